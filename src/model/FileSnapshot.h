// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bytes of a few files as they are now, to put back when a change that
// writes them fails half-way: a file that existed gets its old bytes again, a
// file that did not is removed.

#include <string>
#include <vector>

namespace trovell {

class FileSnapshot
{
public:
    explicit FileSnapshot(std::vector<std::string> paths);

    // Puts every file back as it was when the snapshot was taken. False when a
    // file could not be written back or removed; an existing file that could not
    // be read when the snapshot was taken is left as it is now.
    bool Restore() const;

private:
    struct Kept
    {
        std::string path;
        bool existed = false;
        bool read = false; // false: an existing file whose bytes could not be read
        std::string bytes;
    };
    std::vector<Kept> m_files;
};

} // namespace trovell
