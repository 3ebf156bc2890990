// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a hall or performance file is sound: the sizes it announces, a count
// its length holds, floors 1 to 5, seat-type and play-guide indexes in range,
// texts NUL-terminated inside their fields. The file is read field by field,
// trusting none of its sizes, and never held whole in memory. Used by
// trovell-cli check and by the fuzz harnesses.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace trovell {

struct FileReport
{
    std::vector<std::string> problems; // one line each, UTF-8; empty = sound
    // The reader reports the file as damaged (LoadFile gives kLoadDamaged): it
    // ends before what its fields announce, or a size field makes the rest
    // unreadable.
    bool damaged = false;
    // The file could not be read at all (a read error, not a short file).
    bool unreadable = false;
};

// Problems about single seats beyond this many are counted in one last line.
constexpr int kMaxSeatProblemLines = 1000;

// The file open for reading, from its start; its length comes from the file.
FileReport CheckFile(std::FILE *file);
// The same check over bytes held in memory.
FileReport CheckFileBytes(std::string_view bytes);

} // namespace trovell
