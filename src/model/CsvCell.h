#pragma once

// One cell of a CSV line.

#include <string>
#include <string_view>

namespace trovell {

// A cell made safe for a CSV line: a cell holding "," or '"' is put in '"' with
// every '"' doubled; any other cell is returned as it is.
std::string QuoteCsvCell(std::string_view cell);

} // namespace trovell
