// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing JSON text by hand: strings escaped, numbers in decimal. The texts given
// are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovell::cli {

void AppendJsonString(std::string &out, std::string_view utf8);
void AppendJsonInt(std::string &out, int64_t value);

// "key": followed by the value, with a leading comma unless first.
void AppendJsonKey(std::string &out, std::string_view key, bool first);
void AppendJsonField(std::string &out, std::string_view key, int64_t value, bool first = false);
void AppendJsonField(std::string &out, std::string_view key, std::string_view utf8,
                     bool first = false);

// A Shift-JIS field of a record as a JSON string: the bytes before the NUL,
// decoded, invalid bytes as U+FFFD.
void AppendJsonSjisField(std::string &out, std::string_view key, const char *field,
                         std::size_t size, bool first = false);

} // namespace trovell::cli
