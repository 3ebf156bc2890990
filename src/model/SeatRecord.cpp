// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatRecord.h"

#include "model/ShiftJis.h"

namespace trovell {

void SetFieldText(char *field, std::size_t fieldSize, std::string_view sjis)
{
    if (fieldSize == 0)
        return;
    // A NUL inside the text ends it, as it would when the field is read.
    std::size_t nul = sjis.find('\0');
    if (nul != std::string_view::npos)
        sjis = sjis.substr(0, nul);
    std::size_t n = sjis::CutLength(sjis, fieldSize - 1);
    if (n > 0)
        std::memcpy(field, sjis.data(), n);
    field[n] = '\0';
}

std::string FieldText(const char *field, std::size_t fieldSize)
{
    const void *nul = std::memchr(field, 0, fieldSize);
    std::size_t n =
        nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - field) : fieldSize;
    return std::string(field, n);
}

bool IsTerminated(const char *field, std::size_t fieldSize)
{
    return std::memchr(field, 0, fieldSize) != nullptr;
}

} // namespace trovell
