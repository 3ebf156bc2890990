// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GridCsv.h"

#include "model/CsvCell.h"
#include "model/FileIo.h"

#include <cerrno>

namespace trovell {

namespace {

// Builds CSV text from grids of cells in memory, then hands it to WriteExportFile in one piece.
// Whole-number cells are reduced to bare digits with an optional minus; other cells go through
// QuoteCsvCell. Rows end in CRLF, the last one too.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of a whole-number cell without sign, separators and leading zeros
// ("0" for zero).
std::string plainDigits(std::string_view cell)
{
    std::string digits;
    // A zero is skipped only while no digit has been kept: "007" gives "7", but "100" stays "100".
    for (char c : cell)
        if (isDigit(c) && !(digits.empty() && c == '0'))
            digits += c;
    return digits.empty() ? std::string("0") : digits;
}

} // namespace

std::string GridCsvCell(std::string_view cell)
{
    if (IsWholeNumberCell(cell)) {
        const std::string digits = plainDigits(cell);
        if (digits == "0")
            // Zero has always been written as typed ("0", "-0"), only without
            // its separators.
            return cell.find(',') == std::string_view::npos ? std::string(cell) : digits;
        // "-1,234" has the digits "1234" and becomes "-1234", which needs no quotes as its comma
        // is gone.
        return (cell[0] == '-' ? "-" : "") + digits;
    }
    return QuoteCsvCell(cell);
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
        // Rows already end in CRLF, so this one makes a blank line between grids.
        if (i > 0)
            out += "\r\n";
        out += GridCsvText(*grids[i]);
    }
    return out;
}

bool WriteGridsCsv(const std::string &path, const std::vector<const TextGrid *> &grids, int *error)
{
    // An empty path fails before any text is built; error may be null.
    if (path.empty()) {
        if (error)
            *error = ENOENT;
        return false;
    }
    return WriteExportFile(path, GridsCsvText(grids), error);
}

} // namespace trovell
