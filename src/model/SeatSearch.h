// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finding a seat by its name as a box office says it: a floor, a row label and
// a seat label, such as "2階 B列 12番" or "2 B 12". Full-width and half-width
// digits and letters both work, and letters match either case. Without a floor
// ("B 12", "B列12番") the first seat of that name on any floor is found.

#include <optional>
#include <string>
#include <string_view>

namespace trovell {

class SeatTable;

struct SeatQuery
{
    int floor = 0;         // 0: any floor
    std::string rowLabel;  // UTF-8, half-width
    std::string seatLabel; // UTF-8, half-width
};

// The query a text names; nothing when it does not name a seat (too few or too
// many parts, a floor that is not 1 to 5).
std::optional<SeatQuery> ParseSeatQuery(std::string_view utf8);

// The first seat in table order on the query's floor whose row and seat labels
// match; a seat whose labels match exactly wins over one that matches only when
// widths and letter case are ignored. -1 when there is none.
int FindSeat(const SeatTable &seats, const SeatQuery &query);

// The text a found or missing seat is named by in messages: "2階 B列 12番"
// ("B列 12番" without a floor).
std::string SeatQueryText(const SeatQuery &query);

} // namespace trovell
