#pragma once

// Whether a hall or performance file is sound: the sizes it announces, a count
// its length holds, floors 1 to 5, seat-type and play-guide indexes in range,
// texts NUL-terminated inside their fields. Used by trovell-cli check and by the
// fuzz harnesses.

#include <string>
#include <string_view>
#include <vector>

namespace trovell {

struct FileReport
{
    std::vector<std::string> problems; // one line each, UTF-8; empty = sound
    // The reader reports the file as damaged: it ends before what its fields
    // announce, or a size field makes the rest unreadable.
    bool damaged = false;
};

FileReport CheckFileBytes(std::string_view bytes);

} // namespace trovell
