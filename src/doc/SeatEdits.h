// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The edits a seat map makes: the current seat, the selection marks and the
// moving of a seat by drag. The document makes them (and tells every view);
// a map shown on a table of its own (a preview, a test) makes them on that
// table through TableSeatEdits.

#include <cstdint>
#include <vector>

namespace trovell {

class SeatTable;

class SeatEdits
{
public:
    virtual ~SeatEdits() = default;

    // -1: no current seat.
    virtual void SetCurrentSeat(int index) = 0;
    virtual void SetSeatSelected(int index, int32_t value) = 0;
    virtual void ClearSelection() = 0;
    // Marks every listed seat selected.
    virtual void SelectSeats(const std::vector<int32_t> &indexes) = 0;
    // One step of a drag: the seat moves by (dx, dy), one undo entry.
    virtual void MoveSeat(int index, int dx, int dy) = 0;
    // A drag cancelled: its steps are taken back with nothing left to redo.
    virtual void TakeBackMoves(int steps) = 0;
    // A drag ended: the seats that moved stay where they are.
    virtual void FinishMoves() {}
};

// The same edits made straight on a table that no document holds.
class TableSeatEdits : public SeatEdits
{
public:
    explicit TableSeatEdits(SeatTable &table) : m_table(table) {}

    void SetCurrentSeat(int index) override;
    void SetSeatSelected(int index, int32_t value) override;
    void ClearSelection() override;
    void SelectSeats(const std::vector<int32_t> &indexes) override;
    void MoveSeat(int index, int dx, int dy) override;
    void TakeBackMoves(int steps) override;

private:
    SeatTable &m_table;
};

} // namespace trovell
