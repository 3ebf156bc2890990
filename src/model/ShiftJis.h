// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shift-JIS (code page 932) text, as the records and files hold it, and its
// conversion to and from UTF-8, as the user interface and the disk's file names
// use it. Conversions never fail hard: bytes that are not Shift-JIS become
// U+FFFD, characters that Shift-JIS lacks are refused or replaced.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trovell::sjis {

// First byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);

// Shift-JIS bytes to UTF-8; an invalid byte or pair becomes U+FFFD.
std::string ToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS; nothing when the text is not valid UTF-8 or holds a
// character code page 932 does not have.
std::optional<std::string> FromUtf8(std::string_view utf8);

// UTF-8 to Shift-JIS with "?" for every character code page 932 lacks.
std::string FromUtf8Lossy(std::string_view utf8);

// The UTF-8 literal as Shift-JIS; for the program's own constant texts, which
// are all representable. Throws std::logic_error otherwise.
std::string Text(std::string_view utf8);

// Length of the longest prefix of at most maxBytes bytes that does not end in
// the middle of a double-byte character.
std::size_t CutLength(std::string_view sjis, std::size_t maxBytes);

// The text cut to at most maxBytes bytes at a character boundary.
std::string_view Cut(std::string_view sjis, std::size_t maxBytes);

// Number of Shift-JIS bytes the UTF-8 text takes (unrepresentable characters
// count as one byte, as their replacement does).
std::size_t ByteLength(std::string_view utf8);

// True when every byte sequence of the text is valid Shift-JIS.
bool IsValid(std::string_view sjis);

} // namespace trovell::sjis
