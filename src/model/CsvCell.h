// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One cell of a CSV line.

#include <string>
#include <string_view>

namespace trovell {

// True when the whole cell is a number: an optional sign and digits, with or
// without "," between every three of them ("-12,345", "10000"). A cell with
// anything else in it ("-2F席", " 7", "+1名") is text.
bool IsWholeNumberCell(std::string_view cell);

// A cell made safe for a CSV line that a spreadsheet opens:
// - a cell holding ",", '"', CR or LF is put in '"' with every '"' doubled, so
//   that it stays one cell of one row;
// - a text cell that a spreadsheet would run as a formula (it begins with "=",
//   "+", "-", "@", a tab or CR) is put in '"' with a "'" before its text, so that
//   it is shown as the text it is. Whole numbers ("-5", "+7") and a lone "-"
//   (the totals' "nothing here") are not formulas and stay as they are;
// - any other cell is returned as it is.
std::string QuoteCsvCell(std::string_view cell);
// The same appended to out, for writers that make a whole file in one buffer.
void AppendCsvCell(std::string &out, std::string_view cell);

} // namespace trovell
