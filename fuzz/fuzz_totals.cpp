// SPDX-License-Identifier: GPL-3.0-or-later
// "TOTAL.CSV" and the grid CSV rule on any bytes: reading never crashes, what is
// read and written back reads the same the second time round, and every cell
// written by the grid rule keeps the line's columns.

#include "FuzzSupport.h"
#include "model/GridCsv.h"
#include "model/SalesTotals.h"
#include "model/SeatExtract.h"

#include <string_view>

using namespace trovell;

namespace {

// The number of cells of a CSV line, quoted cells counted as one.
std::size_t CountCells(std::string_view line)
{
    std::size_t cells = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++cells;
    }
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    // Amounts settle after one save: a second save and read changes nothing.
    const TotalSheet once = ParseTotalText(bytes);
    const TotalSheet twice = ParseTotalText(TotalFileText(once));
    const TotalSheet thrice = ParseTotalText(TotalFileText(twice));
    fuzz::Require(twice.income == thrice.income && twice.expense == thrice.expense,
                  "a saved TOTAL.CSV did not read back the same");
    fuzz::Require(once.income.size() == twice.income.size() &&
                      once.expense.size() == twice.expense.size(),
                  "saving and reading moved entries between the lists");
    (void)EntrySum(once.income);
    (void)EntryGrid(once.expense);

    // Each cell, whatever it holds, stays one column of the line (line breaks
    // aside, which the grids' texts never hold).
    const std::string_view cell = bytes.substr(0, bytes.find_first_of("\r\n"));
    const TextGrid grid{{std::string(cell), std::string(cell)}};
    const std::string text = GridCsvText(grid);
    fuzz::Require(CountCells(std::string_view(text).substr(0, text.size() - 2)) == 2,
                  "a cell split its line");

    (void)ContainsSjis(bytes, cell.substr(0, cell.size() / 2));
    return 0;
}
