// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The halls the seat-map benchmarks draw: every seat type and play guide in
// use with a colour of its own, and generated floors with a seat type every ten
// rows, a play guide every five seats and a third of the seats sold.

#include "model/SeatGenerator.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

namespace trovell::bench {

inline void ColourEveryEntry(SeatTypeTable &types, PlayGuideTable &guides)
{
    for (int t = 0; t < kSeatTypeCount; ++t) {
        SeatTypeEntry e{};
        types.GetSeatType(t, e);
        e.used = 1;
        e.colour = MakeColorRef(120 + 12 * t, 200 - 9 * t, 160);
        types.SetSeatType(e, t);
    }
    for (int g = 0; g < kPlayGuideCount; ++g) {
        PlayGuideEntry e{};
        guides.GetPlayGuide(g, e);
        e.used = 1;
        e.colour = MakeColorRef(40 + 10 * g, 80, 220 - 8 * g);
        guides.SetPlayGuide(e, g);
    }
}

// The given number of seats over every floor the generator makes, that many
// rows on each.
inline void GenerateSoldHall(SeatTable &table, int seats, int rows)
{
    FloorLayouts floors{};
    for (FloorLayout &f : floors) {
        f.rows = rows;
        f.seats = seats / (kMaxFloor * rows);
    }
    GenerateSeats(table, floors);
    for (int i = 0, n = table.GetCount(); i < n; ++i) {
        SeatRecord s = table.SeatAt(i);
        s.seatType = (s.rowNo / 10) % 9;
        s.playGuide = (s.seatNo / 5) % kPlayGuideCount;
        s.reservationMethod = i % 3 == 0 ? 1 : 0;
        table.PutSeat(s, i, 0);
    }
    table.ClearUndo();
    table.BuildRowLabels();
}

} // namespace trovell::bench
