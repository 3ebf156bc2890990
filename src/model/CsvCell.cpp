#include "model/CsvCell.h"

namespace trovell {

std::string QuoteCsvCell(std::string_view cell)
{
    // Shift-JIS trail bytes start at 0x40, so neither '"' (0x22) nor ',' (0x2C)
    // is ever the second byte of a double-byte character.
    if (cell.find_first_of(",\"") == std::string_view::npos)
        return std::string(cell);
    std::string quoted;
    quoted.reserve(cell.size() + 4);
    quoted += '"';
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace trovell
