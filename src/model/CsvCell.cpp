// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CsvCell.h"

#include <algorithm>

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
    std::string quoted;
    AppendCsvCell(quoted, cell);
    return quoted;
}

void AppendCsvCell(std::string &out, std::string_view cell)
{
    // Shift-JIS trail bytes start at 0x40, so none of '"', ',', CR and LF is
    // ever the second byte of a double-byte character, and the first byte of a
    // cell is always a whole character.
    const bool formula = startsFormula(cell);
    if (!formula && std::none_of(cell.begin(), cell.end(), [](char c) {
            return c == ',' || c == '"' || c == '\r' || c == '\n';
        })) {
        out.append(cell);
        return;
    }
    out += '"';
    if (formula)
        out += '\'';
    for (std::size_t from = 0;;) {
        const std::size_t quote = cell.find('"', from);
        if (quote == std::string_view::npos) {
            out.append(cell.substr(from));
            break;
        }
        out.append(cell.substr(from, quote + 1 - from));
        out += '"';
        from = quote + 1;
    }
    out += '"';
}

} // namespace trovell
