// SPDX-License-Identifier: GPL-3.0-or-later
// The layout queries of the seat table: extents, row statistics, the order test
// and repair after generation, the row labels the seat map draws, and the naming
// rule that writes row and seat labels from the numbers.
//
// The results keep the program's fixed starting values (0 for maxima, 999 or
// 9999 for minima). Whatever a file puts into the seats (negative or huge
// coordinates, row numbers far apart, floors outside 1 to 5), no work array is
// indexed outside its bounds and nothing grows with the size of a coordinate or
// row number rather than with the number of seats.

#include "model/SeatTable.h"

#include "model/SeatGenerator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace trovell {

namespace {

int ClampToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The fields the layout scans read, copied out of the records in one pass so
// that the later passes run over 16 bytes a seat instead of 660.
struct SeatKey
{
    int32_t floor;
    int32_t rowNo;
    int32_t seatNo;
    int32_t x;
};

std::vector<SeatKey> ExtractKeys(const std::vector<SeatRecord> &seats)
{
    std::vector<SeatKey> keys(seats.size());
    const size_t count = seats.size();
    constexpr size_t kAhead = 8; // records are 660 bytes apart: fetch ahead of the loop
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&seats[i + kAhead].rowNo);
        const SeatRecord &seat = seats[i];
        keys[i] = SeatKey{seat.floor, seat.rowNo, seat.seatNo, seat.x};
    }
    return keys;
}

template <typename Seat>
bool InRowStructure(const Seat &seat)
{
    return seat.seatNo != 0 && seat.rowNo != 0;
}

// Row number statistics of one floor with the starting values of both rules:
// GetRowRange starts its minimum at 999, GetRowCount at 9999.
struct FloorRows
{
    int32_t maxRow = 0;
    int32_t minRow999 = 999;
    int32_t minRow9999 = 9999;

    void Add(int32_t rowNo)
    {
        maxRow = std::max(maxRow, rowNo);
        minRow999 = std::min(minRow999, rowNo);
        minRow9999 = std::min(minRow9999, rowNo);
    }
    // GetRowCount: 0 without a row number above 0, the only row number when there
    // is one, else the span.
    int64_t RowCount() const
    {
        if (maxRow == 0 || minRow9999 == 9999)
            return 0;
        if (maxRow == minRow9999)
            return maxRow;
        return int64_t(maxRow) - minRow9999 + 1;
    }
    // The part of GetTotalRowCount this floor gives.
    int64_t TotalPart() const
    {
        if (maxRow == 0 && minRow999 == 999)
            return 0;
        return int64_t(maxRow) - minRow999 + 1;
    }
};

FloorRows ScanFloorRows(const std::vector<SeatRecord> &seats, int floor)
{
    FloorRows rows;
    for (const SeatRecord &seat : seats)
        if (seat.floor == floor)
            rows.Add(seat.rowNo);
    return rows;
}

// One step of the row-count rule of GetSeatCountInRow: the counter grows for each
// seat of the row unless it already equals that seat's number + 1.
template <typename Seat>
void CountSeatInRow(int64_t &counter, const Seat &seat)
{
    if (counter != int64_t(seat.seatNo) + 1)
        ++counter;
}

// GetSeatCountInRow for every (floor, row) at once, from the seats given in list
// order, and the row numbers of each floor that count at least one seat.
class RowSeatCounts
{
public:
    template <typename Seat>
    void Add(const Seat &seat)
    {
        const uint64_t key = Key(seat.floor, seat.rowNo);
        if (!m_counter || key != m_lastKey) {
            m_counter = &m_counts[key]; // node-based: the address stays valid
            m_lastKey = key;
        }
        CountSeatInRow(*m_counter, seat);
    }
    // After the last seat.
    void Finish()
    {
        for (const auto &[key, count] : m_counts)
            if (count > 0)
                m_rowsWithSeats.push_back(key);
        std::sort(m_rowsWithSeats.begin(), m_rowsWithSeats.end());
    }

    int64_t Count(int64_t rowNo, int32_t floor) const
    {
        if (rowNo < INT_MIN || rowNo > INT_MAX)
            return 0;
        const auto it = m_counts.find(Key(floor, int32_t(rowNo)));
        return it == m_counts.end() ? 0 : it->second;
    }

    // The smallest row number >= rowNo of the floor whose count is above 0, or
    // nothing (INT64_MAX).
    int64_t NextRowWithSeats(int32_t floor, int64_t rowNo) const
    {
        if (rowNo > INT_MAX)
            return INT64_MAX;
        const uint64_t from = Key(floor, int32_t(std::max<int64_t>(rowNo, INT_MIN)));
        const auto it = std::lower_bound(m_rowsWithSeats.begin(), m_rowsWithSeats.end(), from);
        if (it == m_rowsWithSeats.end() || FloorOf(*it) != floor)
            return INT64_MAX;
        return RowOf(*it);
    }

private:
    // Ordered like (floor, row) as signed numbers.
    static uint64_t Key(int32_t floor, int32_t rowNo)
    {
        return (uint64_t(uint32_t(floor) ^ 0x80000000u) << 32) | (uint32_t(rowNo) ^ 0x80000000u);
    }
    static int32_t FloorOf(uint64_t key) { return int32_t(uint32_t(key >> 32) ^ 0x80000000u); }
    static int32_t RowOf(uint64_t key) { return int32_t(uint32_t(key) ^ 0x80000000u); }

    std::unordered_map<uint64_t, int64_t> m_counts;
    std::vector<uint64_t> m_rowsWithSeats;
    int64_t *m_counter = nullptr;
    uint64_t m_lastKey = 0;
};

// CountSeatsUpToFloor for every floor from one pass.
class FloorCounts
{
public:
    template <typename Seat>
    void Add(const Seat &seat)
    {
        if (seat.floor < 1)
            ++m_below;
        else if (seat.floor <= kMaxFloor)
            ++m_perFloor[seat.floor - 1];
        else
            m_above.push_back(seat.floor);
    }
    // After the last seat.
    void Finish() { std::sort(m_above.begin(), m_above.end()); }

    int64_t UpTo(int64_t floor) const
    {
        if (floor < 1)
            return 0; // the walk asks for floors from 1 up only
        int64_t count = m_below;
        for (int f = 1; f <= kMaxFloor && f <= floor; ++f)
            count += m_perFloor[f - 1];
        if (floor > kMaxFloor)
            count += std::upper_bound(m_above.begin(), m_above.end(),
                                      floor > INT_MAX ? INT_MAX : int32_t(floor)) -
                     m_above.begin();
        return count;
    }

private:
    int64_t m_below = 0;
    std::array<int64_t, kMaxFloor> m_perFloor{};
    std::vector<int32_t> m_above;
};

// The two ends of one row of a floor while the row labels are built.
struct RowEnds
{
    int32_t leftX = 999;
    int32_t leftIdx = -1;
    int32_t rightX = -1;
    int32_t rightIdx = -1;

    void Add(const SeatKey &seat, int32_t index)
    {
        if (leftX >= seat.x) {
            leftX = seat.x;
            leftIdx = index;
        }
        if (seat.x >= rightX) {
            rightX = seat.x;
            rightIdx = index;
        }
    }
};

// A run of empty columns of the aisle grid, from column first to column last.
struct EmptyRun
{
    int64_t first;
    int64_t last;
};

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// The runs of empty columns among cols columns, given the occupied columns in
// ascending order without repeats.
std::vector<EmptyRun> EmptyRuns(const std::vector<int64_t> &occupied, int64_t cols)
{
    std::vector<EmptyRun> runs;
    int64_t next = 0; // first column not yet looked at
    for (int64_t c : occupied) {
        if (c > next)
            runs.push_back({next, c - 1});
        next = c + 1;
    }
    if (next < cols)
        runs.push_back({next, cols - 1});
    return runs;
}

} // namespace

void SeatTable::GetMaxPoint(Point &out, int floor) const
{
    out.x = -1;
    out.y = -1;
    if (floor < 0 || floor > kMaxFloor)
        return;
    for (const SeatRecord &seat : m_seats) {
        if (floor != 0 && seat.floor != floor)
            continue;
        out.x = std::max(out.x, int(seat.x));
        out.y = std::max(out.y, int(seat.y));
    }
}

// The minimum starts from the maximum point, which no seat lies above: so it is
// the smallest value of the floor's seats, or -1 when the floor has none, and
// one pass finds it.
void SeatTable::GetMinPoint(Point &out, int floor) const
{
    out.x = -1;
    out.y = -1;
    if (floor < 0 || floor > kMaxFloor)
        return;
    bool any = false;
    for (const SeatRecord &seat : m_seats) {
        if (floor != 0 && seat.floor != floor)
            continue;
        out.x = any ? std::min(out.x, int(seat.x)) : int(seat.x);
        out.y = any ? std::min(out.y, int(seat.y)) : int(seat.y);
        any = true;
    }
}

namespace {

// The extent of the seats that take says to count, in one pass.
template <typename Take>
Extent ExtentOf(const std::vector<SeatRecord> &seats, Take take)
{
    Extent extent;
    for (const SeatRecord &seat : seats) {
        if (!take(seat))
            continue;
        extent.maxX = std::max(extent.maxX, int(seat.x));
        extent.minX = std::min(extent.minX, int(seat.x));
        extent.maxY = std::max(extent.maxY, int(seat.y));
        extent.minY = std::min(extent.minY, int(seat.y));
    }
    return extent;
}

} // namespace

Extent SeatTable::GetExtent() const
{
    return ExtentOf(m_seats, [](const SeatRecord &) { return true; });
}

Extent SeatTable::GetFloorExtent(int floor) const
{
    return ExtentOf(m_seats, [floor](const SeatRecord &seat) { return seat.floor == floor; });
}

RowRange SeatTable::GetRowRange(int floor) const
{
    const FloorRows rows = ScanFloorRows(m_seats, floor);
    return RowRange{rows.maxRow, rows.minRow999};
}

int SeatTable::GetRowCount(int floor) const
{
    return ClampToInt(ScanFloorRows(m_seats, floor).RowCount());
}

int SeatTable::GetTotalRowCount() const
{
    std::array<FloorRows, kMaxFloor> floors;
    for (const SeatRecord &seat : m_seats)
        if (seat.floor >= 1 && seat.floor <= kMaxFloor)
            floors[seat.floor - 1].Add(seat.rowNo);
    int64_t total = 0;
    for (const FloorRows &rows : floors)
        total += rows.TotalPart();
    return ClampToInt(total);
}

int SeatTable::GetSeatCountInRow(int rowNo, int floor) const
{
    int64_t counter = 0;
    for (const SeatRecord &seat : m_seats)
        if (seat.rowNo == rowNo && seat.floor == floor)
            CountSeatInRow(counter, seat);
    return ClampToInt(counter);
}

int SeatTable::CountSeatsUpToFloor(int floor) const
{
    int count = 0;
    for (const SeatRecord &seat : m_seats)
        if (seat.floor <= floor)
            ++count;
    return count;
}

namespace {

// The numbers the order check walks by, 12 bytes a seat.
struct OrderKey
{
    int32_t floor;
    int32_t rowNo;
    int32_t seatNo;
};

// Walks the rows 1 .. GetTotalRowCount(): each row's seats must follow each other
// on the right floor, in non-decreasing seat number, and row numbers must not go
// back except to 1. The per-row counts and the floor boundaries are worked out
// once, block by block as the numbers the walk reads are copied out of the
// records, and stretches of row numbers that hold no seat are stepped over at
// once: they change nothing in the walk.
int CheckOrderOf(const std::vector<SeatRecord> &records)
{
    const size_t n = records.size();
    const int64_t count = int64_t(n);
    // Filled below before it is read: no zeroing pass.
    const std::unique_ptr<OrderKey[]> seats(new OrderKey[n]);
    std::array<FloorRows, kMaxFloor> floors;
    RowSeatCounts rowCounts;
    FloorCounts floorCounts;
    // A block of numbers is copied out of the records by a tight loop (660 bytes
    // apart, fetched ahead), then counted while it is still in the first-level
    // cache.
    constexpr size_t kBlock = 512;
    constexpr size_t kAhead = 32;
    for (size_t from = 0; from < n; from += kBlock) {
        const size_t to = std::min(n, from + kBlock);
        for (size_t i = from; i < to; ++i) {
            if (i + kAhead < n) {
                // The floor may lie in the record's next cache line.
                __builtin_prefetch(&records[i + kAhead].rowNo);
                __builtin_prefetch(&records[i + kAhead].floor);
            }
            const SeatRecord &record = records[i];
            seats[i] = OrderKey{record.floor, record.rowNo, record.seatNo};
        }
        for (size_t i = from; i < to; ++i) {
            const OrderKey &seat = seats[i];
            if (seat.floor >= 1 && seat.floor <= kMaxFloor)
                floors[seat.floor - 1].Add(seat.rowNo);
            rowCounts.Add(seat);
            floorCounts.Add(seat);
        }
    }
    int64_t totalRows = 0;
    for (const FloorRows &rows : floors)
        totalRows += rows.TotalPart();
    if (totalRows == 0)
        return 0;
    rowCounts.Finish();
    floorCounts.Finish();

    int64_t f = 1;
    int64_t boundary = floorCounts.UpTo(1);
    int64_t j = 0;
    int64_t end = 0;
    int32_t prevRow = 1;
    for (int64_t k = 1; k <= totalRows;) {
        if (j >= count)
            break; // every seat has been looked at
        const OrderKey &first = seats[size_t(j)];
        if (j == boundary) {
            ++f;
            boundary = floorCounts.UpTo(f);
        }
        if (first.floor != f)
            return -1;
        const int64_t inRow = rowCounts.Count(k, first.floor);
        end += inRow;
        if (first.rowNo < prevRow && first.rowNo != 1)
            return -1;
        prevRow = first.rowNo;
        for (int64_t i = j + 1; i < end; ++i) {
            const OrderKey &seat = seats[size_t(i)];
            if (i == boundary) {
                ++f;
                boundary = floorCounts.UpTo(f);
            }
            if (seat.floor != f || seat.rowNo != first.rowNo || first.seatNo > seat.seatNo)
                return -1;
        }
        j = end;
        ++k;
        if (inRow == 0 && j != boundary) {
            // The next rows up to the floor's next row with seats would find the
            // same first seat and count nothing.
            k = std::max(k, std::min(rowCounts.NextRowWithSeats(first.floor, k), totalRows + 1));
        }
    }
    return 0;
}

// The list positions in (floor, rowNo, seatNo) order, equal seats in list order:
// a least-significant-digit radix sort over the three numbers a byte at a time,
// skipping the bytes in which all seats agree. Linear in the number of seats.
std::vector<int32_t> SortedOrder(const std::vector<SeatKey> &seats)
{
    constexpr int kDigits = 12; // seatNo, rowNo, floor: four bytes each, lowest first
    auto digit = [](const SeatKey &key, int d) -> unsigned {
        const int32_t field = d < 4 ? key.seatNo : d < 8 ? key.rowNo : key.floor;
        const uint32_t ordered = uint32_t(field) ^ 0x80000000u; // signed order as unsigned
        return (ordered >> (8 * (d % 4))) & 0xFFu;
    };
    const size_t n = seats.size();
    std::vector<std::array<uint32_t, 256>> counts(kDigits);
    for (auto &c : counts)
        c.fill(0);
    for (const SeatKey &key : seats)
        for (int d = 0; d < kDigits; ++d)
            ++counts[size_t(d)][digit(key, d)];

    std::vector<int32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int32_t(i);
    std::vector<int32_t> next(n);
    for (int d = 0; d < kDigits; ++d) {
        std::array<uint32_t, 256> &c = counts[size_t(d)];
        if (std::find(c.begin(), c.end(), uint32_t(n)) != c.end())
            continue; // every seat has the same byte here
        uint32_t at = 0;
        for (uint32_t &bucket : c) {
            const uint32_t size = bucket;
            bucket = at;
            at += size;
        }
        for (const int32_t index : order)
            next[c[digit(seats[size_t(index)], d)]++] = index;
        order.swap(next);
    }
    return order;
}

} // namespace

int SeatTable::CheckOrder() const
{
    return CheckOrderOf(m_seats);
}

// Floor, row and seat order, by a stable sort on (floor, rowNo, seatNo): the
// order is worked out on the keys, then every record is moved once to its place
// along the cycles of the permutation, without a second list.
void SeatTable::SortSeats()
{
    const std::vector<SeatKey> seatKeys = ExtractKeys(m_seats);
    // The order check compares each seat with the first of its row only, so it
    // passes a row stored as seats 1, 3, 2, 4; sort whenever the keys are not in
    // order, so that the result is always in floor, row and seat order.
    const auto before = [](const SeatKey &a, const SeatKey &b) {
        return std::tie(a.floor, a.rowNo, a.seatNo) < std::tie(b.floor, b.rowNo, b.seatNo);
    };
    if (std::is_sorted(seatKeys.begin(), seatKeys.end(), before))
        return;
    keepAllOriginals();
    // Position p receives the record now at from[p].
    std::vector<int32_t> from = SortedOrder(seatKeys);
    for (size_t start = 0; start < from.size(); ++start) {
        if (from[start] == int32_t(start))
            continue;
        const SeatRecord held = m_seats[start];
        size_t to = start;
        while (true) {
            const size_t source = size_t(from[to]);
            from[to] = int32_t(to);
            if (source == start) {
                m_seats[to] = held;
                break;
            }
            m_seats[to] = m_seats[source];
            to = source;
        }
    }
    Touch();
}

namespace {

// A set of columns 0 .. cols - 1 of the aisle grid. Few columns for the seats
// (dense) keep a byte per column; far more columns than seats keep the sorted
// list of the columns in the set.
class ColumnSet
{
public:
    ColumnSet(int64_t cols, bool dense) : m_dense(dense)
    {
        if (dense)
            m_taken.assign(size_t(cols), 0);
    }

    // c must lie in 0 .. cols - 1.
    void Insert(int64_t c)
    {
        if (m_dense)
            m_taken[size_t(c)] = 1;
        else
            m_list.push_back(c);
    }
    // Call once after the last Insert, before asking.
    void Finish()
    {
        if (m_dense)
            return;
        std::sort(m_list.begin(), m_list.end());
        m_list.erase(std::unique(m_list.begin(), m_list.end()), m_list.end());
    }
    bool Contains(int64_t c) const
    {
        return m_dense ? m_taken[size_t(c)] != 0
                       : std::binary_search(m_list.begin(), m_list.end(), c);
    }
    // The columns in the set, ascending.
    std::vector<int64_t> Members() const
    {
        if (!m_dense)
            return m_list;
        std::vector<int64_t> out;
        for (size_t c = 0; c < m_taken.size(); ++c)
            if (m_taken[c])
                out.push_back(int64_t(c));
        return out;
    }

private:
    bool m_dense;
    std::vector<uint8_t> m_taken;
    std::vector<int64_t> m_list;
};

// The ends of each row of a floor that holds seats in the row structure, in row
// order; only rows whose left end was found. Widens [minX, maxX] to the X of
// every such seat.
std::vector<RowEnds> FloorRowEnds(const std::vector<SeatKey> &keys,
                                  const std::vector<int32_t> &seats, const FloorRows &floorRows,
                                  int32_t &minX, int32_t &maxX)
{
    const int64_t n = floorRows.RowCount();
    const int64_t minRow = floorRows.minRow999;
    // The seats that take part, with their row's place from the floor's lowest row.
    auto eachSeat = [&](auto take) {
        for (int32_t i : seats) {
            const SeatKey &seat = keys[size_t(i)];
            if (!InRowStructure(seat))
                continue;
            const int64_t r = int64_t(seat.rowNo) - minRow;
            if (r < 0 || r >= n)
                continue;
            take(r, i);
            maxX = std::max(maxX, seat.x);
            minX = std::min(minX, seat.x);
        }
    };
    std::vector<RowEnds> rows;
    if (n <= int64_t(seats.size()) * 4 + 1024) {
        std::vector<RowEnds> all(static_cast<size_t>(n));
        eachSeat([&](int64_t r, int32_t i) { all[size_t(r)].Add(keys[size_t(i)], i); });
        for (const RowEnds &row : all)
            if (row.leftIdx != -1)
                rows.push_back(row);
        return rows;
    }
    // Row numbers far apart: only the rows that hold seats, in row order.
    std::vector<std::pair<int64_t, int32_t>> byRow;
    eachSeat([&](int64_t r, int32_t i) { byRow.emplace_back(r, i); });
    std::sort(byRow.begin(), byRow.end());
    for (size_t a = 0; a < byRow.size();) {
        RowEnds row;
        size_t b = a;
        for (; b < byRow.size() && byRow[b].first == byRow[a].first; ++b)
            row.Add(keys[size_t(byRow[b].second)], byRow[b].second);
        if (row.leftIdx != -1)
            rows.push_back(row);
        a = b;
    }
    return rows;
}

// The columns of 10 units from minX in which a seat of the floor (in the row
// structure) starts.
ColumnSet OccupiedColumns(const std::vector<SeatKey> &keys, const std::vector<int32_t> &seats,
                          int32_t minX, int64_t cols, bool dense)
{
    ColumnSet occupied(cols, dense);
    for (int32_t i : seats) {
        const SeatKey &seat = keys[size_t(i)];
        if (!InRowStructure(seat))
            continue;
        const int64_t c = (int64_t(seat.x) - minX) / 10;
        if (c >= 0 && c < cols)
            occupied.Insert(c);
    }
    occupied.Finish();
    return occupied;
}

// A single empty column next to a seat placed half a pitch off the grid is no
// aisle: some seat of the floor starts less than 10 units from the column's
// left edge. Drops such runs.
void DropOffGridSingles(std::vector<EmptyRun> &runs, const std::vector<SeatKey> &keys,
                        const std::vector<int32_t> &seats, int32_t minX, int64_t cols, bool dense)
{
    const bool anySingle =
        std::any_of(runs.begin(), runs.end(), [](const EmptyRun &r) { return r.first == r.last; });
    if (!anySingle)
        return;
    // Columns that have a seat of the floor starting less than 10 units from
    // their left edge: at most two per seat.
    ColumnSet near(cols, dense);
    for (int32_t i : seats) {
        const int64_t d = int64_t(keys[size_t(i)].x) - minX;
        const int64_t lo = std::max<int64_t>(FloorDiv(d - 10, 10) + 1, 0);
        const int64_t hi = std::min<int64_t>(CeilDiv(d + 10, 10) - 1, cols - 1);
        for (int64_t c = lo; c <= hi; ++c)
            near.Insert(c);
    }
    near.Finish();
    std::erase_if(runs, [&](const EmptyRun &run) {
        return run.first == run.last && near.Contains(run.first);
    });
}

// A narrow aisle: a run of empty columns narrower than 50 units, and the X of
// its labels.
struct Aisle
{
    int64_t start;
    int64_t end;
    int64_t mid;
};

std::vector<Aisle> NarrowAisles(const std::vector<EmptyRun> &runs, int32_t minX)
{
    std::vector<Aisle> aisles;
    for (const EmptyRun &run : runs) {
        const int64_t start = minX + 10 * run.first;
        const int64_t end = minX + 10 * run.last;
        const int64_t width = end - start;
        if (width >= 50)
            continue;
        aisles.push_back({start, end, width == 0 ? start : start + width / 2});
    }
    return aisles;
}

// Each aisle takes, in row order, the rows that reach past its start and begin
// before its end. The aisles are disjoint and ascending, so a row spans a
// contiguous range of them: the rows are dealt to the aisles in one pass. The
// (aisle, row) pairs come out aisle by aisle, rows in order within each.
std::vector<std::pair<size_t, size_t>> DealRowsToAisles(const std::vector<RowEnds> &rows,
                                                        const std::vector<Aisle> &aisles)
{
    const size_t aisleCount = aisles.size();
    std::vector<size_t> firstAisle(rows.size());
    std::vector<size_t> endAisle(rows.size());
    std::vector<size_t> perAisle(aisleCount + 1, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int64_t left = rows[r].leftX;
        const int64_t right = rows[r].rightX;
        const size_t a =
            size_t(std::upper_bound(aisles.begin(), aisles.end(), left,
                                    [](int64_t x, const Aisle &aisle) { return x < aisle.end; }) -
                   aisles.begin());
        const size_t b =
            size_t(std::lower_bound(aisles.begin(), aisles.end(), right,
                                    [](const Aisle &aisle, int64_t x) { return aisle.start < x; }) -
                   aisles.begin());
        firstAisle[r] = a;
        endAisle[r] = std::max(a, b);
        for (size_t s = a; s < endAisle[r]; ++s)
            ++perAisle[s + 1];
    }
    for (size_t s = 0; s < aisleCount; ++s)
        perAisle[s + 1] += perAisle[s];
    std::vector<std::pair<size_t, size_t>> dealt(perAisle[aisleCount]);
    std::vector<size_t> fill(perAisle.begin(), perAisle.end() - 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t s = firstAisle[r]; s < endAisle[r]; ++s)
            dealt[fill[s]++] = {s, r};
    return dealt;
}

} // namespace

// Labels at both ends of every row, and one in every narrow aisle (a run of at
// most five empty columns of 10 units) for each row that spans it. The X range of
// the aisle grid carries over from floor to floor.
int SeatTable::BuildRowLabels()
{
    m_rowLabels.clear();
    m_rowLabelsBuilt = false;

    const std::vector<SeatKey> keys = ExtractKeys(m_seats);
    const int64_t count = int64_t(keys.size());
    std::array<std::vector<int32_t>, kMaxFloor> onFloor;
    std::array<FloorRows, kMaxFloor> floorRows;
    for (int64_t i = 0; i < count; ++i) {
        const SeatKey &seat = keys[size_t(i)];
        if (seat.floor >= 1 && seat.floor <= kMaxFloor) {
            onFloor[seat.floor - 1].push_back(int32_t(i));
            floorRows[seat.floor - 1].Add(seat.rowNo);
        }
    }

    auto labelFrom = [this](int32_t index, int64_t x) {
        const SeatRecord &seat = m_seats[size_t(index)];
        RowLabel label;
        label.rowNo = seat.rowNo;
        std::memcpy(label.label, seat.rowLabel, sizeof label.label);
        label.x = ClampToInt(x);
        label.y = seat.y;
        label.floor = seat.floor;
        m_rowLabels.push_back(label);
    };

    int32_t maxX = 0;
    int32_t minX = 999;
    for (int f = 1; f <= kMaxFloor; ++f) {
        const std::vector<int32_t> &seats = onFloor[f - 1];
        if (floorRows[f - 1].RowCount() <= 0)
            continue; // no row can take a seat: nothing to label, no extent to carry

        // 1. The ends of each row, labelled on both sides.
        const std::vector<RowEnds> rows = FloorRowEnds(keys, seats, floorRows[f - 1], minX, maxX);
        for (const RowEnds &row : rows) {
            labelFrom(row.leftIdx, int64_t(row.leftX) - 10);
            // A row whose seats all lie left of X -1 has no right end.
            if (row.rightIdx != -1)
                labelFrom(row.rightIdx, int64_t(row.rightX) + 10);
        }
        if (maxX == 0 || minX == 999 || rows.empty())
            continue;

        // 2. The aisle grid: columns of 10 units from minX, and the runs of
        // columns in which no seat of this floor starts.
        const int64_t cols = (int64_t(maxX) - minX) / 10 + 1;
        const bool dense = cols <= count * 4 + 1024;
        std::vector<EmptyRun> runs =
            EmptyRuns(OccupiedColumns(keys, seats, minX, cols, dense).Members(), cols);
        DropOffGridSingles(runs, keys, seats, minX, cols, dense);

        // 3. The narrow aisles, and in each a label for every row that spans it.
        const std::vector<Aisle> aisles = NarrowAisles(runs, minX);
        if (aisles.empty())
            continue;
        for (const auto &[aisle, row] : DealRowsToAisles(rows, aisles))
            labelFrom(rows[row].leftIdx, aisles[aisle].mid);
    }
    m_rowLabelsBuilt = true;
    m_rowLabelRevision = m_revision;
    return 0;
}

void SeatTable::RefreshRowLabels()
{
    // Row labels follow the layout only (positions, floors, numbers, row labels).
    if (m_rowLabelsBuilt && m_rowLabelRevision >= m_layoutRevision)
        return;
    BuildRowLabels();
}

void SeatTable::ClearRowLabels()
{
    m_rowLabels.clear();
    m_rowLabelsBuilt = false;
}

int SeatTable::GetRowLabelCount() const
{
    return int(m_rowLabels.size());
}

void SeatTable::GetRowLabel(int index, RowLabel &out) const
{
    if (index < 0 || index >= GetRowLabelCount())
        return;
    out = m_rowLabels[size_t(index)];
}

void SeatTable::ApplyNaming(NameTarget target, NamingKind kind, int firstIndex)
{
    if (target != NameRowLabel && target != NameSeatLabel)
        return;
    if (kind != NamingNumber && kind != NamingHiragana && kind != NamingAlphabet)
        return;
    if (firstIndex < 0 || firstIndex >= GetCount())
        return;
    keepAllOriginals();
    // Neighbouring seats mostly share their number (a row's seats their row
    // number), so a label is made only when the number changes.
    bool made = false;
    int32_t madeFor = 0;
    std::string label;
    for (size_t i = size_t(firstIndex); i < m_seats.size(); ++i) {
        SeatRecord &seat = m_seats[i];
        const int32_t number = target == NameRowLabel ? seat.rowNo : seat.seatNo;
        if (!made || number != madeFor) {
            label = NameFor(kind, number);
            madeFor = number;
            made = true;
        }
        static_assert(sizeof seat.rowLabel == sizeof seat.seatLabel);
        char *field = target == NameRowLabel ? seat.rowLabel : seat.seatLabel;
        std::memset(field, 0, sizeof seat.rowLabel);
        SetFieldText(field, sizeof seat.rowLabel, label);
    }
    Touch();
}

} // namespace trovell
