// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatAssignment.h"

#include "model/SeatTable.h"

#include <algorithm>

namespace trovell {

namespace {

// One pass over the seats; an empty group, which would count as a change, is
// not recorded when there is nobody to assign to.
template <typename Apply>
void assign(SeatTable &seats, bool endSelection, Apply apply)
{
    const int current = seats.GetCurrent();
    const int count = seats.GetCount();
    // The current index may lie outside the list, so it is checked before the seat is read.
    const bool hasCurrent = current >= 0 && current < count;
    const auto &all = seats.Seats();
    const bool anySelected =
        std::any_of(all.begin(), all.end(), [](const SeatRecord &s) { return s.selected != 0; });
    if (hasCurrent || anySelected) {
        seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
        SeatRecord seat;
        // A seat that is both current and selected is written here and again in the loop, which
        // reads it afresh; apply stores a fixed value, so the second write changes at most the
        // selected flag.
        if (hasCurrent) {
            seats.GetSeat(current, seat);
            apply(seat);
            seats.SetSeat(seat, current);
        }
        for (int i = 0; i < count; ++i) {
            if (seats.SeatAt(i).selected == 0)
                continue;
            seats.GetSeat(i, seat);
            apply(seat);
            if (endSelection)
                seat.selected = 0;
            seats.SetSeat(seat, i);
        }
        seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    }
    // This stands outside the block above, so an index that names no seat is also reset when
    // nothing was assigned.
    if (endSelection)
        seats.SetCurrent(-1);
}

} // namespace

void AssignSeatTypeToSeats(SeatTable &seats, int seatType)
{
    assign(seats, true, [seatType](SeatRecord &s) { s.seatType = seatType; });
}

void AssignPlayGuideToSeats(SeatTable &seats, int playGuide)
{
    // Passing false keeps the flags and the current index, so the next call reaches the same
    // seats.
    assign(seats, false, [playGuide](SeatRecord &s) { s.playGuide = playGuide; });
}

} // namespace trovell
