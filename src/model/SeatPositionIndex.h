// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A compact copy of every seat's position and floor, in table order, for the
// map's hit tests, extents and the choice of seats to draw, and beside it what
// the map draws of each seat. The seat records are 660 bytes apart and a
// drawing would touch three cache lines of each; this keeps 12 bytes of
// position and 32 of drawing facts per seat, and one byte of what the
// smallest zooms show of it. It is rebuilt when the seat table's layout
// revision moves; a change in place of seats' other fields or of their
// selection updates the looks of those seats only.

#include "model/SeatMapGeometry.h"

#include <cstddef>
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

    // What the map draws of a seat.
    struct Look
    {
        uint64_t rowKey;  // the row label's bytes (see LabelKey)
        uint64_t seatKey; // the seat label's bytes
        int32_t seatType;
        int32_t playGuide;
        bool selected;
        bool sold;
    };

    // The bytes of a label field up to its first NUL, as one number: equal
    // labels give equal keys.
    static uint64_t LabelKey(const char (&field)[8]);

    // Brings the copy up to date with the table (cheap when nothing changed).
    void Sync(const SeatTable &table);
    // Forgets the copy; the next Sync rebuilds it.
    void Invalidate() { m_table = nullptr; }

    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry &At(int index) const { return m_entries[index]; }
    const std::vector<Entry> &Entries() const { return m_entries; }
    const std::vector<Look> &Looks() const { return m_looks; }

    // The first seat in table order with X <= px <= X + 10 and Y <= py <= Y + 7,
    // on any floor; -1 when none. Looks only at the grid's buckets around the
    // point.
    int HitTest(int64_t px, int64_t py) const;
    // The same among the seats of one floor (0: every floor).
    int HitTestOnFloor(int64_t px, int64_t py, int floor) const;

    // The extent of the seats of a floor (0: every floor).
    WorldRect Extent(int floor) const;
    // The highest floor number among all seats, at least 1.
    int HighestFloor() const;

    // Appends to out, in table order, the indexes of the seats with minX <= X
    // <= maxX and minY <= Y <= maxY on the floor (0: every floor). Looks only
    // at the buckets of the grid the window touches, so the cost follows the
    // window rather than the hall.
    void SeatsIn(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int floor,
                 std::vector<int32_t> &out) const;

    // True when every seat lies in the window (minX <= X <= maxX, minY <= Y <= maxY).
    bool WithinWindow(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) const
    {
        return m_gridCols == 0 ||
               (m_gridX >= minX && m_gridY >= minY && m_maxX <= maxX && m_maxY <= maxY);
    }

    // ---- Versions of the content, for caches of what is drawn from it ----
    // Moves whenever a Sync changes any entry or look. Versions are drawn from
    // one counter for every index of the program, so a version names one
    // content: equal versions (of this index or a copy of it) mean equal
    // entries and looks.
    uint64_t Version() const { return m_version; }
    // Appends to out the seats whose looks changed after this index was at
    // version since (a seat may come more than once) and gives true, when the
    // entries did not change since then and the log of recent changes reaches
    // back that far; false when that is not known (anything may have changed).
    bool ChangedSince(uint64_t since, std::vector<int32_t> &out) const;

    // What the map shows of a seat whose cell is a pixel or less, one byte a
    // seat: the play guide (0 .. 19; kNoDotGuide for none or out of range)
    // and kDotSold for a sold seat: a 32nd of the looks to read.
    static constexpr uint8_t kDotGuide = 0x1F; // the bits of the play guide
    static constexpr uint8_t kNoDotGuide = 0x1F;
    static constexpr uint8_t kDotSold = 0x80;
    static uint8_t DotOf(const Look &look);
    const std::vector<uint8_t> &Dots() const { return m_dots; }

private:
    void buildGrid();

    // The grid: the world from (m_gridX, m_gridY) cut into squares of
    // 2^m_gridShift units, m_gridCols × m_gridRows of them; the seats of
    // bucket b are m_bucketSeats[m_bucketStart[b] .. m_bucketStart[b + 1]),
    // ascending.
    int64_t m_gridX = 0;
    int64_t m_gridY = 0;
    int64_t m_maxX = 0;
    int64_t m_maxY = 0;
    int m_gridShift = 8;
    int64_t m_gridCols = 0;
    int64_t m_gridRows = 0;
    std::vector<uint32_t> m_bucketStart;
    std::vector<int32_t> m_bucketSeats;

    const SeatTable *m_table = nullptr;
    uint64_t m_tableIdentity = 0;
    uint64_t m_revision = 0;
    std::vector<Entry> m_entries;
    std::vector<Look> m_looks;
    std::vector<int32_t> m_changed; // scratch of Sync

    // The log of recent changes in place: the content at version m_logBase
    // became that of m_logSteps[k].version by the looks of the seats
    // m_logSeats[m_logSteps[k - 1].end .. m_logSteps[k].end) (from 0 for k = 0).
    struct LogStep
    {
        uint64_t version;
        std::size_t end;
    };
    void newVersion(bool entriesChanged);
    std::vector<uint8_t> m_dots;
    uint64_t m_version = 0;
    uint64_t m_logBase = 0;
    std::vector<LogStep> m_logSteps;
    std::vector<int32_t> m_logSeats;
};

} // namespace trovell
