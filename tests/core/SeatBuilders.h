// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Seats built the way the program stores them, for tests of the core and of the
// windows (tests/gui includes this file as "../core/SeatBuilders.h").

#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace trovell::test {

// A plain seat: no seat type, no play guide, not sold and not selected
// (selected = 0, as every stored seat has it). The labels are the row and seat
// numbers unless given (UTF-8).
inline SeatRecord Seat(int floor, int rowNo, int seatNo, int x, int y = 10,
                       const char *rowLabel = nullptr, const char *seatLabel = nullptr)
{
    SeatRecord s;
    SeatTable::InitSeat(s);
    s.floor = floor;
    s.rowNo = rowNo;
    s.seatNo = seatNo;
    s.x = x;
    s.y = y;
    s.selected = 0;
    SetText(s.rowLabel, rowLabel ? sjis::Text(rowLabel) : std::to_string(rowNo));
    SetText(s.seatLabel, seatLabel ? sjis::Text(seatLabel) : std::to_string(seatNo));
    return s;
}

// Gives a table the header of a performance (UTF-8 texts, date as YYYYMMDD, start
// time as HHMM) and returns that header. A seating kind of -1 is "not chosen yet",
// as in a new table.
inline HallHeader SetPerformanceHeader(SeatTable &table, const char *hall, const char *performance,
                                       const char *date = "20040518",
                                       const char *startTime = "1830", int seatingKind = -1)
{
    HallHeader h;
    table.GetHeader(h);
    SetText(h.hallName, sjis::Text(hall));
    SetText(h.performanceName, sjis::Text(performance));
    SetText(h.performanceDate, date);
    SetText(h.startTime, startTime);
    h.seatingKind = seatingKind;
    table.SetHeader(h);
    return h;
}

// Puts bytes into a text field as they are, NUL-terminated: the way a damaged or
// foreign file holds them (SetText would drop a lead byte without its pair).
template <std::size_t N>
void Raw(char (&field)[N], const std::string &bytes)
{
    ASSERT_LT(bytes.size(), N);
    std::memset(field, 0, N);
    std::memcpy(field, bytes.data(), bytes.size());
}

} // namespace trovell::test
