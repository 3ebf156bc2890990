// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the document tells its views after an edit: which seats changed (or all
// of them) and what about them changed, so that each view redraws, recounts or
// re-reads only that.

#include <QFlags>
#include <QMetaType>

#include <cstdint>
#include <vector>

namespace trovell {

enum class SeatChange : unsigned {
    Layout = 1 << 0,    // seats added, removed, moved, renumbered or relabelled
    Sales = 1 << 1,     // reservation, payment, delivery, names, memos
    Selection = 1 << 2, // the current seat or the selection marks
    Looks = 1 << 3,     // a seat's type or play guide, i.e. how it is drawn
    Header = 1 << 4,    // hall or performance name, date, time, seating kind
    Tables = 1 << 5,    // the seat types or the play guides themselves
    Entries = 1 << 6,   // the totals' income and expense entries
};
Q_DECLARE_FLAGS(SeatChanges, SeatChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(SeatChanges)

// The seats an edit touched: a list of indexes (ascending, no repeats) or all.
struct ChangedSeats
{
    bool all = false;
    std::vector<int32_t> seats;

    static ChangedSeats All() { return ChangedSeats{true, {}}; }
    bool Empty() const { return !all && seats.empty(); }
    bool Contains(int index) const;
};

} // namespace trovell

Q_DECLARE_METATYPE(trovell::ChangedSeats)
