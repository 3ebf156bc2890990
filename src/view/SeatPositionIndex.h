#pragma once

// A compact copy of every seat's position and floor, in table order, for the
// map's hit tests, extents and the choice of seats to draw. The seat records
// are 660 bytes apart; this keeps 12 bytes per seat. It is rebuilt whenever the
// seat table's revision moves.

#include "view/SeatMapGeometry.h"

#include <cstdint>
#include <vector>

namespace trovell {

class SeatTable;

class SeatPositionIndex
{
public:
    struct Entry
    {
        int32_t x;
        int32_t y;
        int32_t floor;
    };

    // Brings the copy up to date with the table (cheap when nothing changed).
    void Sync(const SeatTable &table);
    // Forgets the copy; the next Sync rebuilds it.
    void Invalidate() { m_table = nullptr; }

    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry &At(int index) const { return m_entries[index]; }
    const std::vector<Entry> &Entries() const { return m_entries; }

    // The first seat in table order with X <= px <= X + 10 and Y <= py <= Y + 7,
    // on any floor; -1 when none.
    int HitTest(int px, int py) const;
    // The same among the seats of one floor (0: every floor).
    int HitTestOnFloor(int px, int py, int floor) const;

    // The extent of the seats of a floor (0: every floor).
    WorldRect Extent(int floor) const;
    // The highest floor number among all seats, at least 1.
    int HighestFloor() const;

private:
    const SeatTable *m_table = nullptr;
    uint64_t m_revision = 0;
    std::vector<Entry> m_entries;
};

} // namespace trovell
