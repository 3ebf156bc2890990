#include "model/CsvCell.h"

namespace trovell {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool startsFormula(std::string_view cell)
{
    if (cell.empty() || cell == "-")
        return false;
    switch (cell.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return !IsWholeNumberCell(cell);
    default: return false;
    }
}

} // namespace

bool IsWholeNumberCell(std::string_view cell)
{
    std::size_t i = 0;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-'))
        ++i;
    const std::string_view body = cell.substr(i);
    if (body.empty())
        return false;
    if (body.find(',') == std::string_view::npos) {
        for (char c : body)
            if (!isDigit(c))
                return false;
        return true;
    }
    // Groups: one to three digits, then ",ddd" groups to the end.
    std::size_t lead = 0;
    while (lead < body.size() && isDigit(body[lead]))
        ++lead;
    if (lead == 0 || lead > 3)
        return false;
    for (std::size_t pos = lead; pos < body.size(); pos += 4) {
        if (body.size() - pos < 4 || body[pos] != ',')
            return false;
        for (std::size_t k = 1; k <= 3; ++k)
            if (!isDigit(body[pos + k]))
                return false;
    }
    return true;
}

std::string QuoteCsvCell(std::string_view cell)
{
    // Shift-JIS trail bytes start at 0x40, so none of '"', ',', CR and LF is
    // ever the second byte of a double-byte character, and the first byte of a
    // cell is always a whole character.
    const bool formula = startsFormula(cell);
    if (!formula && cell.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(cell);
    std::string quoted;
    quoted.reserve(cell.size() + 4);
    quoted += '"';
    if (formula)
        quoted += '\'';
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace trovell
