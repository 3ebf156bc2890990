// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesDate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace trovell {

// Converts dates between calendar fields, the packed number of the records and the texts shown.
// Packing and unpacking both work on decimal digits: the year is the last four, the day the two
// before them, and the month whatever stands in front. A packed 0 means no date: encoding returns
// it when the number does not fit 32 bits, and decoding and formatting turn it into nothing.
int32_t EncodeSalesDate(const CalendarDate &date)
{
    // The record keeps the date as the number that "%02d%02d%04d" of month, day
    // and year reads back as, so odd values come out as that text makes them.
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%04d", date.month, date.day, date.year);
    errno = 0;
    char *end = nullptr;
    // Base 10 has to be given: 18 May 2004 prints as "05182004", and automatic base detection
    // would take the leading 0 for octal.
    long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

std::optional<CalendarDate> DecodeSalesDate(int32_t value)
{
    if (value <= 0)
        return std::nullopt;
    // "%d", then "/" before the last four and before the last seven characters:
    // 5182004 -> 5/18/2004, 12252004 -> 12/25/2004.
    std::string text = std::to_string(value);
    text.insert(text.size() >= 4 ? text.size() - 4 : 0, 1, '/');
    // The text is one longer by now, so seven covers the day, a slash and the year: "518/2004"
    // becomes "5/18/2004". A value with too few digits gets a leading slash, as 2004 becomes
    // "//2004", and the scan below rejects it.
    text.insert(text.size() >= 7 ? text.size() - 7 : 0, 1, '/');
    int month = 0, day = 0, year = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3)
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0)
        return std::nullopt;
    return CalendarDate{year, month, day};
}

std::string FormatSalesDate(int32_t value)
{
    std::optional<CalendarDate> date = DecodeSalesDate(value);
    if (!date)
        return std::string();
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date->year, date->month, date->day);
    return text;
}

std::string PerformanceDateText(const CalendarDate &date)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::string StartTimeText(int hour, int minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d", hour, minute);
    return text;
}

std::string DisplayPerformanceDate(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The slash is added only when another character follows, so "2004" gets no trailing
        // slash.
        if (i == 4 || i == 6)
            out += '/';
        out += text[i];
    }
    return out;
}

std::string DisplayStartTime(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 2)
            out += ':';
        out += text[i];
    }
    return out;
}

} // namespace trovell
