/*
 * Builds CSV text from the inside out: each cell is normalised, quoted or kept, cells are joined
 * into lines, and lines into grids. The finished text is complete in memory before the one atomic
 * write. Nothing is kept between calls.
 */
#include "model/GridCsv.h"

#include "model/CsvCell.h"
#include "model/FileIo.h"
#include "model/NumberText.h"

#include <cstdio>

namespace trovell {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of a whole-number cell without sign, separators and leading zeros
// ("0" for zero).
std::string plainDigits(std::string_view cell)
{
    std::string digits;
    // Zeros are skipped only while nothing has been collected, so "-0,012" gives "12" and "100"
    // keeps its zeros.
    for (char c : cell)
        if (isDigit(c) && !(digits.empty() && c == '0'))
            digits += c;
    return digits.empty() ? std::string("0") : digits;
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
    // Each step covers one comma and three digits. "12,345" has lead 2 and passes with ",345";
    // "1,23" fails because fewer than four characters remain, and "1234,567" has already failed
    // with lead 4.
    for (std::size_t pos = lead; pos < body.size(); pos += 4) {
        if (body.size() - pos < 4 || body[pos] != ',')
            return false;
        for (std::size_t k = 1; k <= 3; ++k)
            if (!isDigit(body[pos + k]))
                return false;
    }
    return true;
}

std::string GridCsvCell(std::string_view cell)
{
    // This test has to come before the quoting below: "-12,345" holds a comma and would otherwise
    // be written as quoted text.
    if (IsWholeNumberCell(cell)) {
        const std::string digits = plainDigits(cell);
        if (digits == "0")
            // Zero has always been written as typed ("0", "-0"), only without
            // its separators.
            return cell.find(',') == std::string_view::npos ? std::string(cell) : digits;
        return (cell[0] == '-' ? "-" : "") + digits;
    }
    if (cell.find_first_of(",\"") != std::string_view::npos)
        return QuoteCsvCell(cell);
    if (!cell.empty() && isDigit(cell[0]))
        return std::string(cell);
    // The parser gives 0 both for zero and for text without a number, so a 0 here means the cell
    // stays as typed.
    const int32_t value = ParseThousands(cell);
    if (value == 0)
        return std::string(cell);
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

std::string GridCsvText(const TextGrid &grid)
{
    std::string out;
    for (const TextRow &row : grid) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ',';
            out += GridCsvCell(row[c]);
        }
        out += "\r\n";
    }
    return out;
}

std::string GridsCsvText(const std::vector<const TextGrid *> &grids)
{
    std::string out;
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += GridCsvText(*grids[i]);
    }
    return out;
}

bool WriteGridsCsv(const std::string &path, const std::vector<const TextGrid *> &grids)
{
    return !path.empty() && WriteFileAtomically(path, GridsCsvText(grids));
}

} // namespace trovell
