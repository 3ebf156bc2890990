// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the fuzz harnesses: a scratch folder in memory-backed storage
// and a way to hand the input to readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A private scratch folder for this process, made once; ends with "/".
const std::string &ScratchFolder();

// A folder inside ScratchFolder(), made on first use; no trailing "/".
std::string ScratchSubfolder(const std::string &name);

// Writes the bytes to ScratchFolder() + name, replacing it; returns the path.
std::string WriteScratch(const std::string &name, const uint8_t *data, std::size_t size);

// Aborts with a message: a property that must hold after any input did not.
[[noreturn]] void Fail(const char *what);

inline void Require(bool condition, const char *what)
{
    if (!condition)
        Fail(what);
}

} // namespace fuzz
