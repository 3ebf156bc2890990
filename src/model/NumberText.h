#pragma once

// Amounts as text with "," between groups of three digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovell {

std::string FormatThousands(int32_t value);
int32_t ParseThousands(std::string_view text);

// Reads a number as scanning "%d" does: leading white space, an optional sign,
// decimal digits, the rest ignored. false (value untouched) when there are no
// digits. A number beyond 32 bits is held at the nearest limit.
bool ScanDecimal(std::string_view text, int32_t &value);

} // namespace trovell
