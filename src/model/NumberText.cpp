// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace trovell {

// Converts whole numbers to text and back. ParseThousands and ParseThousands64 drop the commas,
// read the leading number and give 0 when there is none, whereas ParseGroupedNumber refuses a text
// that does not fit its form as a whole. ScanDecimal64 does the reading for the lenient functions,
// and the 32-bit ones clamp its result. FormatThousands writes the last three digits and calls
// itself for the rest: -12345 becomes "-12" followed by ",345".
std::string FormatThousands(int32_t value)
{
    // Unsigned subtraction also gives the magnitude of the lowest int32_t, 2147483648, where
    // negating the signed value would overflow.
    const uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char text[32];
    if (magnitude < 1000) {
        std::snprintf(text, sizeof text, "%s%u", value < 0 ? "-" : "", magnitude);
        return text;
    }
    // The padding keeps zeros inside the number: 1005 gives "1" and ",005". The quotient passed on
    // is never 0 here, so a minus sign is not lost.
    std::snprintf(text, sizeof text, ",%03u", magnitude % 1000);
    return FormatThousands(value / 1000) + text;
}

int32_t ParseThousands(std::string_view text)
{
    const int64_t value = ParseThousands64(text);
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t ParseThousands64(std::string_view text)
{
    std::string digits;
    digits.reserve(text.size());
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123.
    for (char c : text)
        if (c != ',')
            digits += c;
    int64_t value = 0;
    return ScanDecimal64(digits, value) ? value : 0;
}

std::optional<int32_t> ParseGroupedNumber(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const bool grouped = text.find(',') != std::string_view::npos;
    int64_t value = 0;
    int sinceComma = 0; // digits since the last ","
    bool anyComma = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            // The first group has at least one digit, every later one three.
            if (sinceComma == 0 || (anyComma && sinceComma != 3))
                return std::nullopt;
            anyComma = true;
            sinceComma = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++sinceComma;
        // Once past 2^32 the value stops growing, which keeps it within 64 bits yet too large for
        // the range test below; the loop still checks the remaining characters.
        if (value <= int64_t{1} << 32)
            value = value * 10 + (c - '0');
    }
    // The loop checks a group only when the next comma comes, so the last one is checked here:
    // "12,34" ends with 2 digits and "12," with 0, and both are refused.
    if (grouped && sinceComma != 3)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool ScanDecimal(std::string_view text, int32_t &out)
{
    int64_t value = 0;
    if (!ScanDecimal64(text, value))
        return false;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
    return true;
}

bool ScanDecimal64(std::string_view text, int64_t &out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The magnitude is gathered in unsigned 64 bits and held once it passes
    // what a signed one holds.
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        const uint64_t digit = uint64_t(text[i] - '0');
        // kLimit + 1 marks an overflow and makes this test false from then on, while the loop
        // still consumes the digits.
        if (magnitude <= kLimit)
            magnitude = magnitude > (kLimit - digit) / 10 ? kLimit + 1 : magnitude * 10 + digit;
    }
    if (!any)
        return false;
    // A magnitude of exactly 2^63 is the lowest int64_t; it is returned as the limit because it
    // cannot be converted to a positive signed value first.
    if (negative)
        out = magnitude >= kLimit ? std::numeric_limits<int64_t>::min()
                                  : -static_cast<int64_t>(magnitude);
    else
        out = magnitude >= kLimit ? std::numeric_limits<int64_t>::max()
                                  : static_cast<int64_t>(magnitude);
    return true;
}

} // namespace trovell
