// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dates and times as the records hold them.
//
// A SalesDate packs a calendar date into one int32 as month * 1000000 +
// day * 10000 + year (18 May 2004 is 5182004); 0 or less means no date.
// The performance date and start time of the header are texts "%04d%02d%02d"
// and "%02d%02d".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovell {

struct CalendarDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate &) const = default;
};

int32_t EncodeSalesDate(const CalendarDate &date);
// The date of a SalesDate, or nothing for 0 or less and for a value that does
// not read back as a date (the month/day/year digits are taken as the file
// format gives them; no calendar check beyond 1..12 and 1..31).
std::optional<CalendarDate> DecodeSalesDate(int32_t value);
// "%04d/%02d/%02d", or "" when there is no date.
std::string FormatSalesDate(int32_t value);

std::string PerformanceDateText(const CalendarDate &date); // "20040518"
std::string StartTimeText(int hour, int minute);           // "1830"
// For panels: "20040518" -> "2004/05/18", "1830" -> "18:30". Shorter texts are
// shown as far as they go.
std::string DisplayPerformanceDate(std::string_view text);
std::string DisplayStartTime(std::string_view text);

} // namespace trovell
