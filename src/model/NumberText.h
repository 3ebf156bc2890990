// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Amounts as text with "," between groups of three digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovell {

std::string FormatThousands(int32_t value);
int32_t ParseThousands(std::string_view text);
// The same reading in 64 bits: the amounts of the totals' entries, whose sums
// go beyond 32 bits. A number beyond 64 bits is held at the nearest limit.
int64_t ParseThousands64(std::string_view text);

// A whole number as typed: white space around it, an optional sign, then digits,
// plain or with "," before each later group of three ("12,345"). Nothing when
// the text is anything else or does not fit 32 bits.
std::optional<int32_t> ParseGroupedNumber(std::string_view text);

// Reads a number as scanning "%d" does: leading white space, an optional sign,
// decimal digits, the rest ignored. false (value untouched) when there are no
// digits. A number beyond 32 bits is held at the nearest limit.
bool ScanDecimal(std::string_view text, int32_t &value);
bool ScanDecimal64(std::string_view text, int64_t &value);

} // namespace trovell
