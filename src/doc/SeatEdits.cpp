// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/SeatEdits.h"

#include "model/SeatTable.h"

namespace trovell {

void TableSeatEdits::SetCurrentSeat(int index)
{
    // Every negative index becomes -1; the upper end is not checked here.
    m_table.SetCurrent(index >= 0 ? index : -1);
}

void TableSeatEdits::SetSeatSelected(int index, int32_t value)
{
    m_table.SetSelected(index, value);
}

void TableSeatEdits::ClearSelection()
{
    m_table.ClearSelection();
}

void TableSeatEdits::SelectSeats(const std::vector<int32_t> &indexes)
{
    for (const int32_t i : indexes)
        m_table.SetSelected(i, 1);
}

void TableSeatEdits::MoveSeat(int index, int dx, int dy)
{
    if (index < 0 || index >= m_table.GetCount())
        return;
    // The whole record is read, shifted and written back, so its other fields stay: (10, 20) moved
    // by (3, -2) becomes (13, 18).
    SeatRecord seat;
    m_table.GetSeat(index, seat);
    seat.x += dx;
    seat.y += dy;
    m_table.SetSeat(seat, index);
}

void TableSeatEdits::TakeBackMoves(int steps)
{
    // Stops early when the history runs out: 5 steps with 3 entries undo 3.
    for (; steps > 0 && m_table.GetUndoCount() > 0; --steps)
        m_table.Undo();
    // Undone steps would otherwise remain redoable.
    m_table.ClearRedo();
}

} // namespace trovell
