// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Grids of cell texts, as the totals dialog shows them, and how they are written
// as CSV files. Texts are Shift-JIS; lines end with CR LF.

#include "model/CsvCell.h"

#include <string>
#include <string_view>
#include <vector>

namespace trovell {

using TextRow = std::vector<std::string>;
using TextGrid = std::vector<TextRow>;

// One cell of a grid as a CSV file holds it. A cell that is a whole number is
// written as plain digits ("-12,345" -> -12345, "+7" -> 7); every other cell is
// text, written by QuoteCsvCell ("2F席", " 7日分" as they are, "+3席" as
// "'+3席" in quotes).
std::string GridCsvCell(std::string_view cell);

// Every row of the grid, titles and totals included, as one line of cells joined
// by ",", each line ended by CR LF.
std::string GridCsvText(const TextGrid &grid);

// Several grids one after the other, with an empty line after each but the last.
std::string GridsCsvText(const std::vector<const TextGrid *> &grids);

// Writes the grids to path atomically by the rules above; false when the file
// could not be written (the old file is then as it was), with *error, when
// given, set as AtomicFile::Error() says. A target that exists and is not a
// regular file is refused.
bool WriteGridsCsv(const std::string &path, const std::vector<const TextGrid *> &grids,
                   int *error = nullptr);

} // namespace trovell
