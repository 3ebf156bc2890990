#pragma once

// Seats built the way the program stores them, for tests of the core and of the
// windows (tests/gui includes this file as "../core/SeatBuilders.h").

#include "model/SeatTable.h"
#include "platform/ShiftJis.h"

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

} // namespace trovell::test
