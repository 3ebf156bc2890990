#include "model/NumberText.h"

#include <cstdio>
#include <limits>

namespace trovell {

std::string FormatThousands(int32_t value)
{
    const uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char text[32];
    if (magnitude < 1000) {
        std::snprintf(text, sizeof text, "%s%u", value < 0 ? "-" : "", magnitude);
        return text;
    }
    std::snprintf(text, sizeof text, ",%03u", magnitude % 1000);
    return FormatThousands(value / 1000) + text;
}

int32_t ParseThousands(std::string_view text)
{
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ',')
            digits += c;
    int32_t value = 0;
    return ScanDecimal(digits, value) ? value : 0;
}

bool ScanDecimal(std::string_view text, int32_t &out)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        if (value <= int64_t{1} << 32)
            value = value * 10 + (text[i] - '0');
    }
    if (!any)
        return false;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        value = std::numeric_limits<int32_t>::min();
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace trovell
