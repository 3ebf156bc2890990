#include "model/SeatPositionIndex.h"

#include "model/SeatTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace trovell {

void SeatPositionIndex::Sync(const SeatTable &table)
{
    const std::vector<SeatRecord> &seats = table.Seats();
    if (m_table == &table && m_revision == table.GetRevision() && m_entries.size() == seats.size())
        return;
    m_table = &table;
    m_revision = table.GetRevision();
    m_entries.resize(seats.size());
    m_looks.resize(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const SeatRecord &s = seats[i];
        m_entries[i] = {s.x, s.y, s.floor};
        m_looks[i] = {LabelKey(s.rowLabel), LabelKey(s.seatLabel), s.seatType,
                      s.playGuide,          s.selected != 0,       s.reservationMethod > 0};
    }
}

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
    return static_cast<uint64_t>(px - e.x) <= 10u && static_cast<uint64_t>(py - e.y) <= 7u;
}

} // namespace

int SeatPositionIndex::HitTest(int64_t px, int64_t py) const
{
    const Entry *e = m_entries.data();
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (inSeat(px, py, e[i]))
            return i;
    }
    return -1;
}

int SeatPositionIndex::HitTestOnFloor(int64_t px, int64_t py, int floor) const
{
    if (floor == 0)
        return HitTest(px, py);
    const Entry *e = m_entries.data();
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (inSeat(px, py, e[i]) && e[i].floor == floor)
            return i;
    }
    return -1;
}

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
    int top = 1;
    for (const Entry &e : m_entries)
        top = std::max(top, static_cast<int>(e.floor));
    return top;
}

} // namespace trovell
