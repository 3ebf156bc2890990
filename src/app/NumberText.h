#pragma once

// Amounts as text with "," between groups of three digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovell {

std::string FormatThousands(int32_t value);
int32_t ParseThousands(std::string_view text);

} // namespace trovell
