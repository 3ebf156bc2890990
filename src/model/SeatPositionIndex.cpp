// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatPositionIndex.h"

#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace trovell {

namespace {

// The log keeps the seats of this many recent changes in place, at most.
constexpr std::size_t kMaxLoggedSeats = 4096;
// Steps have a limit of their own because ChangedSince searches them one by one, and many small
// changes would stay under the seat limit for long.
constexpr std::size_t kMaxLogSteps = 256;

// One counter serves all indexes, so two of them never hand out the same version, even from
// different threads. The first version is 1.
uint64_t NextVersion()
{
    static std::atomic<uint64_t> next{0};
    return ++next;
}

SeatPositionIndex::Look LookOf(const SeatRecord &s)
{
    return {SeatPositionIndex::LabelKey(s.rowLabel),
            SeatPositionIndex::LabelKey(s.seatLabel),
            s.seatType,
            s.playGuide,
            s.selected != 0,
            s.reservationMethod > 0};
}

// Only what the look keeps is compared: a seat going from one reservation method above 0 to
// another stays sold and counts as unchanged.
bool SameLook(const SeatPositionIndex::Look &a, const SeatPositionIndex::Look &b)
{
    return a.rowKey == b.rowKey && a.seatKey == b.seatKey && a.seatType == b.seatType &&
           a.playGuide == b.playGuide && a.selected == b.selected && a.sold == b.sold;
}

} // namespace

// Brings the index up to the table by the cheapest of three ways: nothing when the revision is the
// same, new looks for the seats listed as changed, or a full rebuild. The queries read only the
// copies made here, so they answer for the table as it was at the last Sync.
void SeatPositionIndex::Sync(const SeatTable &table)
{
    const std::vector<SeatRecord> &seats = table.Seats();
    const bool same = m_table == &table && m_tableIdentity == table.GetIdentity();
    if (same && m_revision == table.GetRevision() && m_entries.size() == seats.size())
        return;
    // Changes in place that move nothing: only the looks of the seats listed.
    m_changed.clear();
    // When the table cannot list its changes since our revision, control falls through to the full
    // rebuild. This branch leaves m_entries and the grid as they are, so it holds only for changes
    // that keep every position and floor.
    if (same && m_entries.size() == seats.size() && table.ChangedSince(m_revision, m_changed)) {
        const std::size_t logged = m_logSeats.size();
        for (const int32_t i : m_changed) {
            const Look look = LookOf(seats[static_cast<std::size_t>(i)]);
            Look &kept = m_looks[static_cast<std::size_t>(i)];
            // A seat listed twice is logged once, since the second time its kept look already
            // matches.
            if (SameLook(kept, look))
                continue;
            kept = look;
            m_dots[static_cast<std::size_t>(i)] = DotOf(look);
            m_logSeats.push_back(i);
        }
        // The revision moves on even when no look changed, so the same list is not gone through
        // again. The version changes only when seats were logged, and readers comparing versions
        // then have nothing to redo.
        m_revision = table.GetRevision();
        if (m_logSeats.size() != logged)
            newVersion(false);
        return;
    }
    m_table = &table;
    m_tableIdentity = table.GetIdentity();
    m_revision = table.GetRevision();
    m_entries.resize(seats.size());
    m_looks.resize(seats.size());
    m_dots.resize(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const SeatRecord &s = seats[i];
        m_entries[i] = {s.x, s.y, s.floor};
        m_looks[i] = LookOf(s);
        m_dots[i] = DotOf(m_looks[i]);
    }
    // The grid is built from m_entries, so the copies must be complete first. The new version
    // empties the log, and readers holding an older one are told to take everything again.
    buildGrid();
    newVersion(true);
}

uint8_t SeatPositionIndex::DotOf(const Look &look)
{
    // As unsigned, a negative play guide becomes a huge number, so one comparison sends values off
    // either end to kNoDotGuide.
    const auto guide = static_cast<uint32_t>(look.playGuide);
    return static_cast<uint8_t>(
        (guide < static_cast<uint32_t>(kPlayGuideCount) ? guide : kNoDotGuide) |
        (look.sold ? kDotSold : 0));
}

// Each step of the log holds a version and the end of its seats in m_logSeats; its seats begin
// where the previous step ends. m_logBase is the version just before the first step.
void SeatPositionIndex::newVersion(bool entriesChanged)
{
    m_version = NextVersion();
    // The seats of this change are already at the end of the log.
    const std::size_t from = m_logSteps.empty() ? 0 : m_logSteps.back().end;
    // The log cannot describe a rebuild or a change of more than 4096 seats, so it starts empty
    // from the new version.
    if (entriesChanged || m_logSeats.size() - from > kMaxLoggedSeats) {
        m_logBase = m_version;
        m_logSteps.clear();
        m_logSeats.clear();
        return;
    }
    m_logSteps.push_back({m_version, m_logSeats.size()});
    // The oldest changes go first when the log is full.
    // The seats left when the first n steps are dropped; the newest step
    // alone fits.
    auto left = [this](std::size_t n) {
        return n == 0 ? m_logSeats.size() : m_logSeats.size() - m_logSteps[n - 1].end;
    };
    // With steps ending at 3000 and 5000 seats, 5000 is over the limit, so the first step goes and
    // 2000 seats stay.
    std::size_t dropSteps = 0;
    while (m_logSteps.size() - dropSteps > kMaxLogSteps || left(dropSteps) > kMaxLoggedSeats)
        ++dropSteps;
    if (dropSteps == 0)
        return;
    // A copy, because the erasing below removes this step while its end is still needed.
    const LogStep last = m_logSteps[dropSteps - 1];
    m_logBase = last.version;
    m_logSeats.erase(m_logSeats.begin(),
                     m_logSeats.begin() + static_cast<std::ptrdiff_t>(last.end));
    m_logSteps.erase(m_logSteps.begin(),
                     m_logSteps.begin() + static_cast<std::ptrdiff_t>(dropSteps));
    // Ends count from the front of m_logSeats, which has just moved: the end 5000 of the example
    // becomes 2000.
    for (LogStep &step : m_logSteps)
        step.end -= last.end;
}

// Appends the seats whose look changed after the version since; a seat changed in several steps
// comes several times. False, with out untouched, when the log does not know that version: the
// caller must then treat every seat as changed.
bool SeatPositionIndex::ChangedSince(uint64_t since, std::vector<int32_t> &out) const
{
    if (since == m_version)
        return true;
    std::size_t from = 0;
    if (since != m_logBase) {
        auto it = std::find_if(m_logSteps.begin(), m_logSteps.end(),
                               [since](const LogStep &step) { return step.version == since; });
        if (it == m_logSteps.end())
            return false;
        from = it->end;
    }
    out.insert(out.end(), m_logSeats.begin() + static_cast<std::ptrdiff_t>(from), m_logSeats.end());
    return true;
}

// Sorts the seat indexes into buckets by counting, row by row of the grid. Without seats
// m_gridCols stays 0, which the queries test before using the grid.
void SeatPositionIndex::buildGrid()
{
    m_bucketStart.clear();
    m_bucketSeats.clear();
    m_gridCols = m_gridRows = 0;
    if (m_entries.empty())
        return;
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (const Entry &e : m_entries) {
        minX = std::min<int64_t>(minX, e.x);
        minY = std::min<int64_t>(minY, e.y);
        maxX = std::max<int64_t>(maxX, e.x);
        maxY = std::max<int64_t>(maxY, e.y);
    }
    // Squares of 256 units (about 25 × 32 seats) unless the seats lie so far
    // apart that the grid would outgrow the seats.
    const int64_t limit = std::max<int64_t>(1024, static_cast<int64_t>(m_entries.size()));
    m_gridShift = 8;
    // Each step doubles the side of the squares. Seats spread over 100000 × 100000 units need 391
    // × 391 squares at shift 8 and 25 × 25 at shift 12, the first count within 1024. At shift 32
    // any int32 spread fits in one square, so the loop ends.
    while (m_gridShift < 32 &&
           (((maxX - minX) >> m_gridShift) + 1) * (((maxY - minY) >> m_gridShift) + 1) > limit)
        ++m_gridShift;
    m_gridX = minX;
    m_gridY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    m_gridCols = ((maxX - minX) >> m_gridShift) + 1;
    m_gridRows = ((maxY - minY) >> m_gridShift) + 1;
    const std::size_t buckets = static_cast<std::size_t>(m_gridCols * m_gridRows);
    // One entry more than there are buckets, so that bucket b runs from entry b to entry b + 1 for
    // the last one too.
    m_bucketStart.assign(buckets + 1, 0);
    auto bucketOf = [this](const Entry &e) {
        return static_cast<std::size_t>(((e.y - m_gridY) >> m_gridShift) * m_gridCols +
                                        ((e.x - m_gridX) >> m_gridShift));
    };
    // Counting one place ahead lets the running sum turn counts into starts: buckets of 2, 0 and 3
    // seats give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (const Entry &e : m_entries)
        ++m_bucketStart[bucketOf(e) + 1];
    for (std::size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_bucketSeats.resize(m_entries.size());
    // The write positions advance in a copy, keeping the starts intact. Going through the seats in
    // table order leaves each bucket ascending, which HitTestOnFloor relies on.
    std::vector<uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_bucketSeats[fill[bucketOf(m_entries[i])]++] = static_cast<int32_t>(i);
}

// Appends, in ascending order, the seats whose own X and Y lie in the window, ends included; floor
// 0 means every floor. A seat that only reaches into the window with its area is not found.
void SeatPositionIndex::SeatsIn(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int floor,
                                std::vector<int32_t> &out) const
{
    if (m_gridCols == 0 || minX > maxX || minY > maxY)
        return;
    // The right shift rounds down, so a window lying wholly left of or above the grid gets a
    // negative last column or row and leaves at the test below.
    const int64_t c0 = std::max<int64_t>(0, (minX - m_gridX) >> m_gridShift);
    const int64_t c1 = std::min<int64_t>(m_gridCols - 1, (maxX - m_gridX) >> m_gridShift);
    const int64_t r0 = std::max<int64_t>(0, (minY - m_gridY) >> m_gridShift);
    const int64_t r1 = std::min<int64_t>(m_gridRows - 1, (maxY - m_gridY) >> m_gridShift);
    if (c0 > c1 || r0 > r1)
        return;
    auto inside = [&](const Entry &e) {
        return e.x >= minX && e.x <= maxX && e.y >= minY && e.y <= maxY &&
               (floor == 0 || e.floor == floor);
    };
    const std::size_t first = out.size();
    const Entry *entries = m_entries.data();
    // A window over most of the grid reads the seats in order instead.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) * 2 > m_gridCols * m_gridRows) {
        for (int32_t i = 0, n = Count(); i < n; ++i)
            if (inside(entries[i]))
                out.push_back(i);
        return;
    }
    // Neighbouring buckets of a grid row lie next to each other in m_bucketSeats, so columns c0 to
    // c1 are read as one run.
    for (int64_t r = r0; r <= r1; ++r) {
        const uint32_t from = m_bucketStart[static_cast<std::size_t>(r * m_gridCols + c0)];
        const uint32_t to = m_bucketStart[static_cast<std::size_t>(r * m_gridCols + c1 + 1)];
        for (uint32_t p = from; p < to; ++p) {
            const int32_t i = m_bucketSeats[p];
            if (inside(entries[i]))
                out.push_back(i);
        }
    }
    // A single bucket is already ascending. Otherwise only the part added here is sorted, and what
    // out held before stays in place.
    if (r1 > r0 || c1 > c0)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

// Copying only the bytes before the first NUL into a zeroed key makes equal labels give equal
// keys, whatever follows the NUL. A field with all 8 bytes used needs no NUL. The number depends
// on the byte order, so it serves for comparing equality, not for sorting.
uint64_t SeatPositionIndex::LabelKey(const char (&field)[8])
{
    uint64_t key = 0;
    std::size_t n = 0;
    while (n < 8 && field[n] != '\0')
        ++n;
    std::memcpy(&key, field, n);
    return key;
}

namespace {

// Unsigned differences test both ends of each range at once; in 64 bits, so a
// point near the int32 limits never wraps onto a seat at the other end.
bool inSeat(int64_t px, int64_t py, const SeatPositionIndex::Entry &e)
{
    // A point left of or above the seat gives a negative difference, which becomes huge as
    // unsigned and fails. Both ends count, so seats at X 0 and X 10 both hold px = 10, and the hit
    // test returns the lower index.
    return static_cast<uint64_t>(px - e.x) <= 10u && static_cast<uint64_t>(py - e.y) <= 7u;
}

} // namespace

int SeatPositionIndex::HitTest(int64_t px, int64_t py) const
{
    return HitTestOnFloor(px, py, 0);
}

int SeatPositionIndex::HitTestOnFloor(int64_t px, int64_t py, int floor) const
{
    // A seat holds the point when X <= px <= X + 10 and Y <= py <= Y + 7: only
    // the buckets of that small window are looked at. Each bucket lists its
    // seats in table order, so the first that holds the point is its lowest.
    if (m_gridCols == 0)
        return -1;
    // A seat starting up to 10 units to the left or 7 above can still cover the point, so the
    // window reaches back that far and may touch a neighbouring bucket.
    const int64_t c0 = std::max<int64_t>(0, (px - 10 - m_gridX) >> m_gridShift);
    const int64_t c1 = std::min<int64_t>(m_gridCols - 1, (px - m_gridX) >> m_gridShift);
    const int64_t r0 = std::max<int64_t>(0, (py - 7 - m_gridY) >> m_gridShift);
    const int64_t r1 = std::min<int64_t>(m_gridRows - 1, (py - m_gridY) >> m_gridShift);
    int32_t first = -1;
    for (int64_t r = r0; r <= r1; ++r)
        for (int64_t c = c0; c <= c1; ++c) {
            const std::size_t b = static_cast<std::size_t>(r * m_gridCols + c);
            for (uint32_t p = m_bucketStart[b]; p < m_bucketStart[b + 1]; ++p) {
                const int32_t i = m_bucketSeats[p];
                // Indexes ascend within a bucket, so from here on it cannot hold a lower one than
                // that already found.
                if (first >= 0 && i >= first)
                    break;
                const Entry &e = m_entries[static_cast<std::size_t>(i)];
                if (inSeat(px, py, e) && (floor == 0 || e.floor == floor)) {
                    first = i;
                    break;
                }
            }
        }
    return first;
}

// Goes through every seat; floor 0 takes them all. When none matches, the starting bounds are
// meaningless, and any = false makes ExtentFromBounds ignore them.
WorldRect SeatPositionIndex::Extent(int floor) const
{
    bool any = false;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const Entry &e : m_entries) {
        if (floor != 0 && e.floor != floor)
            continue;
        any = true;
        minX = std::min(minX, e.x);
        minY = std::min(minY, e.y);
        maxX = std::max(maxX, e.x);
        maxY = std::max(maxY, e.y);
    }
    return SeatMapGeometry::ExtentFromBounds(any, minX, minY, maxX, maxY);
}

int SeatPositionIndex::HighestFloor() const
{
    // Starting from 1 gives an empty index, or one whose floors are all below 1, a highest floor
    // of 1.
    int top = 1;
    for (const Entry &e : m_entries)
        top = std::max(top, static_cast<int>(e.floor));
    return top;
}

} // namespace trovell
