// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace trovell {

SeatTable::SeatTable()
{
    ResetHeader();
}

SeatTable::~SeatTable() = default;

// A large list is asked to lie on huge pages before it is first written: every
// scan and copy over 50,000 seats then misses the address cache far less often.
void ReserveSeatList(std::vector<SeatRecord> &list, std::size_t count)
{
    if (count <= list.capacity())
        return;
    std::vector<SeatRecord> grown;
    grown.reserve(count);
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(grown.data());
    const std::uintptr_t begin = (first + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (first + count * sizeof(SeatRecord)) & ~(kHuge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
    grown.insert(grown.end(), list.begin(), list.end());
    list.swap(grown);
}

// Makes room for count seats, growing by at least half.
void SeatTable::ReserveSeats(std::size_t count)
{
    if (count <= m_seats.capacity())
        return;
    ReserveSeatList(m_seats, std::max(count, m_seats.capacity() + m_seats.capacity() / 2));
}

bool SeatTable::Reserve(std::size_t count)
{
    if (count <= m_seats.capacity())
        return true;
    try {
        if (m_seats.empty()) {
            // Nothing to carry over: the old list goes before the new is made.
            std::vector<SeatRecord>().swap(m_seats);
        }
        ReserveSeats(count);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Seat list

int SeatTable::GetCount() const
{
    return static_cast<int>(m_seats.size());
}

void SeatTable::GetSeat(int index, SeatRecord &out) const
{
    if (index < 0 || index >= GetCount())
        return;
    out = m_seats[index];
}

void SeatTable::SetSeat(const SeatRecord &record, int index)
{
    if (index < 0 || index >= GetCount())
        return;
    RecordUndo(index, UndoGroup::None, UndoKind::Modified);
    const SeatRecord before = m_seats[index];
    m_seats[index] = record;
    TouchSeat(index, before);
}

void SeatTable::RemoveSeat(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    RecordUndo(index, UndoGroup::None, UndoKind::Removed);
    keepAllOriginals();
    m_seats.erase(m_seats.begin() + index);
    Touch();
}

void SeatTable::RemoveSeats(const std::vector<int> &ascendingIndexes)
{
    const int count = GetCount();
    std::vector<int> indexes;
    indexes.reserve(ascendingIndexes.size());
    for (int i : ascendingIndexes)
        if (i >= 0 && i < count)
            indexes.push_back(i);
    if (!std::is_sorted(indexes.begin(), indexes.end()))
        std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.empty())
        return;

    // Removing from the highest index down leaves every lower seat where it was,
    // so each entry's snapshot is the seat at that index now.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        RecordUndo(*it, UndoGroup::None, UndoKind::Removed);

    keepAllOriginals();
    // Close each gap by moving the run of kept seats after it down at once.
    std::size_t write = static_cast<std::size_t>(indexes.front());
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        const std::size_t from = static_cast<std::size_t>(indexes[k]) + 1;
        const std::size_t to =
            k + 1 < indexes.size() ? static_cast<std::size_t>(indexes[k + 1]) : m_seats.size();
        if (to > from) {
            std::memmove(&m_seats[write], &m_seats[from], (to - from) * sizeof(SeatRecord));
            write += to - from;
        }
    }
    m_seats.resize(write);
    Touch();
}

int SeatTable::AddSeat(const SeatRecord *record)
{
    if (!record)
        return -1;
    try {
        const SeatRecord copy = *record; // the record may lie in the list itself
        keepAllOriginals();
        ReserveSeats(m_seats.size() + 1);
        m_seats.push_back(copy);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    Touch();
    return 0;
}

void SeatTable::PutSeat(const SeatRecord &record, int index, int32_t selectedValue)
{
    if (index < 0 || index >= GetCount())
        return;
    const SeatRecord before = m_seats[index];
    m_seats[index] = record;
    m_seats[index].selected = selectedValue;
    TouchSeat(index, before);
}

std::vector<SeatRecord> SeatTable::TakeSeats()
{
    keepAllOriginals();
    std::vector<SeatRecord> seats;
    seats.swap(m_seats);
    m_redo.clear();
    Touch();
    return seats;
}

void SeatTable::GiveStorage(std::vector<SeatRecord> &&storage)
{
    storage.clear();
    if (storage.capacity() > m_seats.capacity() && m_seats.empty())
        m_seats.swap(storage);
    Touch();
}

void SeatTable::RemoveAllSeats()
{
    if (m_originals.mark != 0 && !m_originals.whole && !m_seats.empty())
        makeOriginalsWhole(std::move(m_seats)); // the seats go: no copy
    m_seats.clear();
    m_redo.clear();
    Touch();
}

void SeatTable::InitSeat(SeatRecord &out)
{
    std::memset(&out, 0, sizeof out);
    out.rowNo = -1;
    out.seatNo = -1;
    out.seatType = -1;
    out.playGuide = -1;
    out.reservationDate = -1;
    out.paymentDate = 0;
    out.selected = -1;
}

void SeatTable::GetHeader(HallHeader &out) const
{
    out = m_header;
}

void SeatTable::SetHeader(const HallHeader &header)
{
    m_header = header;
}

void SeatTable::ResetHeader()
{
    std::memset(&m_header, 0, sizeof m_header);
    m_header.seatingKind = -1;
}

// ---------------------------------------------------------------------------
// Current seat and selection

int SeatTable::GetCurrent() const
{
    return m_current;
}

void SeatTable::SetCurrent(int index)
{
    m_current = index;
}

int SeatTable::IsSelected(int index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    return m_seats[index].selected != 0 ? 1 : 0;
}

void SeatTable::SetSelected(int index, int32_t value)
{
    if (index < 0 || index >= GetCount())
        return;
    const SeatRecord &before = m_seats[index];
    if (before.selected == value) {
        ++m_revision; // as before: every call moves the revision
        return;
    }
    keepOriginal(index, before);
    m_seats[index].selected = value;
    ++m_revision;
    ListChange(index);
    if (value != 0)
        NoteSelected(index);
}

void SeatTable::ClearSelection()
{
    // Only the seats that may be selected are looked at when they are known.
    std::vector<int32_t> cleared;
    if (m_selectionKnown) {
        for (const int32_t i : m_selection)
            if (i >= 0 && i < GetCount() && m_seats[size_t(i)].selected != 0)
                cleared.push_back(i);
    } else {
        for (size_t i = 0; i < m_seats.size(); ++i)
            if (m_seats[i].selected != 0)
                cleared.push_back(int32_t(i));
    }
    ++m_revision;
    for (const int32_t i : cleared) {
        keepOriginal(i, m_seats[size_t(i)]);
        m_seats[size_t(i)].selected = 0;
    }
    if (cleared.size() > kMaxListedChanges) {
        // More than the list holds: asking from before now finds nothing.
        m_changes.clear();
        m_listedFrom = m_revision;
    } else {
        for (const int32_t i : cleared)
            ListChange(i);
    }
    m_selection.clear();
    m_selectionKnown = true;
}

uint64_t SeatTable::Identity::Next()
{
    static std::atomic<uint64_t> next{0};
    return ++next;
}

bool SeatTable::ChangedSince(uint64_t since, std::vector<int32_t> &out) const
{
    if (since < m_layoutRevision || since < m_listedFrom || since > m_revision)
        return false;
    auto first =
        std::upper_bound(m_changes.begin(), m_changes.end(), since,
                         [](uint64_t r, const SeatChange &change) { return r < change.revision; });
    for (auto it = first; it != m_changes.end(); ++it)
        out.push_back(it->index);
    return true;
}

// ---------------------------------------------------------------------------
// Originals

namespace {

uint64_t NextOriginalsMark()
{
    static std::atomic<uint64_t> next{0};
    return ++next;
}

} // namespace

void SeatTable::KeepOriginals()
{
    Originals &o = m_originals;
    o.mark = NextOriginalsMark();
    o.whole = false;
    o.seats = std::vector<SeatRecord>();
    if (o.places.size() == m_seats.size()) {
        for (const int32_t i : o.indexes)
            o.places[std::size_t(i)] = -1;
    } else {
        o.places = std::vector<int32_t>();
    }
    o.indexes.clear();
    o.kept.clear();
    if (o.kept.capacity() > kMaxListedChanges) {
        o.indexes.shrink_to_fit();
        o.kept.shrink_to_fit();
    }
}

void SeatTable::DropOriginals()
{
    m_originals = Originals();
}

std::size_t SeatTable::OriginalCount() const
{
    return m_originals.whole ? m_originals.seats.size() : m_seats.size();
}

const SeatRecord &SeatTable::OriginalAt(std::size_t index) const
{
    const Originals &o = m_originals;
    if (o.whole)
        return o.seats[index];
    if (index < o.places.size() && o.places[index] >= 0)
        return o.kept[std::size_t(o.places[index])];
    return m_seats[index];
}

void SeatTable::ChangedFromOriginals(std::vector<int32_t> &out) const
{
    out.clear();
    if (m_originals.mark == 0 || m_originals.whole)
        return;
    out = m_originals.indexes;
    std::sort(out.begin(), out.end());
}

void SeatTable::SetOriginal(std::size_t index, const SeatRecord &record)
{
    Originals &o = m_originals;
    if (o.mark == 0)
        return;
    if (o.whole) {
        if (index < o.seats.size())
            o.seats[index] = record;
        return;
    }
    if (index >= m_seats.size())
        return;
    const bool same = std::memcmp(&record, &m_seats[index], sizeof record) == 0;
    const int32_t slot = index < o.places.size() ? o.places[index] : -1;
    if (slot < 0) {
        if (!same)
            keepOneOriginal(int(index), record);
        return;
    }
    if (!same) {
        o.kept[std::size_t(slot)] = record;
        return;
    }
    // The last kept seat takes the freed place.
    const std::size_t last = o.kept.size() - 1;
    if (std::size_t(slot) != last) {
        o.kept[std::size_t(slot)] = o.kept[last];
        o.indexes[std::size_t(slot)] = o.indexes[last];
        o.places[std::size_t(o.indexes[last])] = slot;
    }
    o.kept.pop_back();
    o.indexes.pop_back();
    o.places[index] = -1;
}

void SeatTable::keepOneOriginal(int index, const SeatRecord &before)
{
    Originals &o = m_originals;
    if (o.places.size() != m_seats.size())
        o.places.assign(m_seats.size(), -1);
    int32_t &slot = o.places[std::size_t(index)];
    if (slot >= 0)
        return;
    o.indexes.push_back(index);
    o.kept.push_back(before);
    slot = int32_t(o.kept.size() - 1);
}

void SeatTable::keepAllOriginals()
{
    if (m_originals.mark != 0 && !m_originals.whole)
        makeOriginalsWhole(std::vector<SeatRecord>(m_seats));
}

void SeatTable::makeOriginalsWhole(std::vector<SeatRecord> &&seats)
{
    Originals &o = m_originals;
    for (std::size_t k = 0; k < o.indexes.size(); ++k)
        seats[std::size_t(o.indexes[k])] = o.kept[k];
    o.seats = std::move(seats);
    o.whole = true;
    o.places = std::vector<int32_t>();
    o.indexes = std::vector<int32_t>();
    o.kept = std::vector<SeatRecord>();
}

void SeatTable::ReplaceWith(const SeatTable &other)
{
    if (this == &other)
        return;
    keepAllOriginals();
    Originals originals = std::move(m_originals);
    *this = other;
    m_originals = std::move(originals);
}

void SeatTable::ListChange(int32_t index)
{
    // A full list drops its older half; ChangedSince from before what is left
    // gives false.
    if (m_changes.size() >= kMaxListedChanges) {
        const std::size_t drop = m_changes.size() / 2;
        m_listedFrom = m_changes[drop - 1].revision;
        m_changes.erase(m_changes.begin(), m_changes.begin() + std::ptrdiff_t(drop));
    }
    m_changes.push_back({m_revision, index});
}

void SeatTable::NoteSelected(int index)
{
    if (!m_selectionKnown)
        return;
    if (m_selection.size() >= kMaxListedChanges) {
        m_selectionKnown = false;
        m_selection.clear();
        return;
    }
    m_selection.push_back(index);
}

void SeatTable::TouchSeat(int index, const SeatRecord &before)
{
    keepOriginal(index, before);
    const SeatRecord &now = m_seats[size_t(index)];
    const bool layout = before.x != now.x || before.y != now.y || before.floor != now.floor ||
                        before.rowNo != now.rowNo || before.seatNo != now.seatNo ||
                        std::memcmp(before.rowLabel, now.rowLabel, sizeof now.rowLabel) != 0;
    if (layout) {
        Touch();
        return;
    }
    ++m_revision;
    ListChange(index);
    if (now.selected != 0)
        NoteSelected(index);
}

// ---------------------------------------------------------------------------
// Undo

void SeatTable::ChangeUndoSnapshots(
    const std::function<void(int index, SeatRecord &snapshot)> &change)
{
    for (std::size_t pos = 0; pos < m_undoEntries.size(); ++pos) {
        const UndoEntry &e = m_undoEntries[pos];
        if (e.group == UndoGroup::None && e.kind == UndoKind::Modified)
            change(e.index, m_undoSnapshots[pos]);
    }
}

int SeatTable::RecordUndo(int index, UndoGroup group, UndoKind kind)
{
    static const SeatRecord kNoSeat{};
    const int at = std::max(index, 0);
    const SeatRecord &snapshot = at < GetCount() ? m_seats[at] : kNoSeat;
    try {
        m_undoSnapshots.push_back(snapshot);
        try {
            m_undoEntries.push_back(UndoEntry{index, group, kind});
        } catch (const std::bad_alloc &) {
            m_undoSnapshots.pop_back();
            throw;
        }
    } catch (const std::bad_alloc &) {
        return -1;
    }

    if (!m_redoing)
        m_redo.clear(); // a new change: what was undone can no longer be redone
    if (group == UndoGroup::Begin)
        m_groupOpen = 1;
    else if (group == UndoGroup::End)
        m_groupOpen = 0;
    if (m_groupOpen == 0)
        TrimUndo();
    return 0;
}

// Drops the oldest units (a plain entry, or a group from its Begin to its first
// End) while the history is over the limit. The unit that holds the entry just
// recorded is never dropped: the change the user just made stays undoable even
// when its group alone is longer than the limit.
void SeatTable::TrimUndo()
{
    while (m_undoEntries.size() > static_cast<std::size_t>(UndoLimit)) {
        std::size_t unit = 1;
        if (m_undoEntries.front().group == UndoGroup::Begin) {
            unit = m_undoEntries.size(); // no End: the unit reaches the newest entry
            for (std::size_t i = 1; i < m_undoEntries.size(); ++i) {
                if (m_undoEntries[i].group == UndoGroup::End) {
                    unit = i + 1;
                    break;
                }
            }
        }
        if (unit >= m_undoEntries.size())
            break;
        m_undoEntries.erase(m_undoEntries.begin(), m_undoEntries.begin() + unit);
        m_undoSnapshots.pop_front(unit);
    }
}

void SeatTable::UndoOne(const UndoEntry &entry, const SeatRecord &snapshot)
{
    const int count = GetCount();
    switch (entry.kind) {
    case UndoKind::Removed:
        if (entry.index < 0 || entry.index > count)
            return;
        NoteUndone(entry);
        keepAllOriginals();
        ReserveSeats(m_seats.size() + 1);
        m_seats.insert(m_seats.begin() + entry.index, snapshot);
        break;
    case UndoKind::Modified: {
        if (entry.index < 0 || entry.index >= count)
            return;
        NoteUndone(entry);
        // A seat put back where it was is a change in place, listed as such.
        const SeatRecord before = m_seats[entry.index];
        m_seats[entry.index] = snapshot;
        TouchSeat(entry.index, before);
        return;
    }
    case UndoKind::Inserted:
        if (entry.index < 0 || entry.index >= count)
            return;
        NoteUndone(entry);
        keepAllOriginals();
        m_seats.erase(m_seats.begin() + entry.index);
        break;
    default: return;
    }
    Touch();
}

void SeatTable::PopUndo()
{
    m_undoEntries.pop_back();
    m_undoSnapshots.pop_back();
}

// Undoes the run of Removed entries at the end of the history whose indexes grow
// from newest to oldest, as a group delete records them. Inserting those seats
// one after another would move the tail of the list once per seat; since each
// insertion lies above the ones before it, every restored seat ends at its own
// index and the list can be rebuilt in one pass from the back. Returns false when
// the newest entry does not start such a run of at least two.
bool SeatTable::UndoRemovedRun()
{
    const std::size_t count = m_seats.size();
    std::size_t taken = 0;    // entries consumed from the end of the history
    std::size_t restored = 0; // of which seats to put back
    int last = -1;
    m_runPositions.clear();
    for (std::size_t k = m_undoEntries.size(); k-- > 0;) {
        const UndoEntry &e = m_undoEntries[k];
        if (e.group != UndoGroup::None || e.kind != UndoKind::Removed)
            break;
        if (e.index < 0 || static_cast<std::size_t>(e.index) > count + restored) {
            ++taken; // does not fit the list: no effect
            continue;
        }
        if (e.index <= last)
            break;
        last = e.index;
        m_runPositions.push_back(k);
        ++taken;
        ++restored;
    }
    if (restored < 2)
        return false;
    for (std::size_t pos : m_runPositions)
        NoteUndone(m_undoEntries[pos]);

    // From the back: the old seats after each restored position move up by the
    // number of restored seats before them, then the snapshot goes in.
    keepAllOriginals();
    ReserveSeats(count + restored);
    m_seats.resize(count + restored);
    std::size_t src = count; // one past the old seats not moved yet
    std::size_t end = count + restored;
    for (std::size_t j = restored; j-- > 0;) {
        const std::size_t pos = m_runPositions[j];
        const std::size_t at = static_cast<std::size_t>(m_undoEntries[pos].index);
        const std::size_t moved = end - at - 1;
        if (moved > 0)
            std::memmove(&m_seats[at + 1], &m_seats[src - moved], moved * sizeof(SeatRecord));
        src -= moved;
        m_seats[at] = m_undoSnapshots[pos];
        end = at;
    }
    for (std::size_t i = 0; i < taken; ++i)
        PopUndo();
    Touch();
    return true;
}

int SeatTable::Undo()
{
    if (m_undoEntries.empty())
        return 0;
    const UndoEntry last = m_undoEntries.back();
    m_undoing = RedoUnit{};
    if (last.group == UndoGroup::None) {
        UndoOne(last, m_undoSnapshots.back());
        PopUndo();
        KeepUndone();
        return 0;
    }
    PopUndo();
    if (last.group == UndoGroup::Begin)
        return 0; // an empty group that was never closed
    m_undoing.group = true;
    m_undoing.end = last;
    while (!m_undoEntries.empty()) {
        const UndoEntry &e = m_undoEntries.back();
        if (e.group != UndoGroup::None) {
            m_undoing.begin = e;
            PopUndo();
            break;
        }
        if (e.kind == UndoKind::Removed && UndoRemovedRun())
            continue;
        UndoOne(e, m_undoSnapshots.back());
        PopUndo();
    }
    KeepUndone();
    return 0;
}

int SeatTable::GetUndoCount() const
{
    return static_cast<int>(m_undoEntries.size());
}

void SeatTable::ClearUndo()
{
    m_undoEntries.clear();
    m_undoSnapshots.clear();
    m_redo.clear();
}

} // namespace trovell
