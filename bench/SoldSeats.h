// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sold performance of the sales benchmarks.

#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <string>

namespace trovell::bench {

// Rows of 100 seats over five floors; four seat types in turn, every other seat
// with a play guide, every third seat sold by phone with a date and a name,
// added to an empty table one by one, so that its list grows as the program
// grows it.
inline void BuildSoldPerformance(SeatTable &table, int seatCount)
{
    const std::string name = sjis::Text("山田花子");
    for (int i = 0; i < seatCount; ++i) {
        SeatRecord r;
        SeatTable::InitSeat(r);
        r.floor = 1 + i / (seatCount / kMaxFloor);
        r.rowNo = 1 + i / 100;
        r.seatNo = 1 + i % 100;
        r.x = (i % 100) * 10;
        r.y = (i / 100) * 10;
        r.selected = 0;
        SetText(r.rowLabel, std::to_string(r.rowNo));
        SetText(r.seatLabel, std::to_string(r.seatNo));
        r.seatType = i % 4;
        r.playGuide = i % 2 ? 0 : -1;
        if (i % 3 == 0) {
            r.reservationMethod = ReservationPhone;
            r.reservationDate = 5012004 + (i % 28) * 10000;
            SetText(r.enteredBy, name);
        }
        table.AddSeat(&r);
    }
}

inline SeatTable SoldPerformance(int seatCount)
{
    SeatTable table;
    BuildSoldPerformance(table, seatCount);
    return table;
}

} // namespace trovell::bench
