// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TableMerge.h"

#include <algorithm>
#include <cstring>

namespace trovell {

namespace {

// One field of a fixed record: where it lies, how wide it is, and whether it
// is a NUL-terminated text (whose bytes after the NUL mean nothing).
struct Field
{
    std::size_t offset;
    std::size_t size;
    bool text;
};

// Offset and width come from the record's own declaration, so a member that changes its type needs
// no change here. A new member does have to be listed by hand: the field comparisons and merges
// see nothing that is not in these tables.
#define TROVELL_FIELD(Record, name, isText)                                                        \
    Field                                                                                          \
    {                                                                                              \
        offsetof(Record, name), sizeof(Record::name), isText                                       \
    }

// Every field of a seat but the selection flag.
constexpr Field kSeatFields[] = {
    TROVELL_FIELD(SeatRecord, rowNo, false),
    TROVELL_FIELD(SeatRecord, seatNo, false),
    TROVELL_FIELD(SeatRecord, rowLabel, true),
    TROVELL_FIELD(SeatRecord, seatLabel, true),
    TROVELL_FIELD(SeatRecord, x, false),
    TROVELL_FIELD(SeatRecord, y, false),
    TROVELL_FIELD(SeatRecord, floor, false),
    TROVELL_FIELD(SeatRecord, seatType, false),
    TROVELL_FIELD(SeatRecord, amount, false),
    TROVELL_FIELD(SeatRecord, reserved1, false),
    TROVELL_FIELD(SeatRecord, reservationDate, false),
    TROVELL_FIELD(SeatRecord, deliveryMethod, false),
    TROVELL_FIELD(SeatRecord, paid, false),
    TROVELL_FIELD(SeatRecord, paymentMethod, false),
    TROVELL_FIELD(SeatRecord, reservationMethod, false),
    TROVELL_FIELD(SeatRecord, playGuide, false),
    TROVELL_FIELD(SeatRecord, paymentDate, false),
    TROVELL_FIELD(SeatRecord, memo, true),
    TROVELL_FIELD(SeatRecord, enteredBy, true),
    TROVELL_FIELD(SeatRecord, reserved2, false),
};

// The fields that tell which seat a record is.
constexpr Field kSeatKeys[] = {
    TROVELL_FIELD(SeatRecord, rowNo, false),   TROVELL_FIELD(SeatRecord, seatNo, false),
    TROVELL_FIELD(SeatRecord, rowLabel, true), TROVELL_FIELD(SeatRecord, seatLabel, true),
    TROVELL_FIELD(SeatRecord, floor, false),
};

constexpr Field kHeaderFields[] = {
    TROVELL_FIELD(HallHeader, hallName, true),
    TROVELL_FIELD(HallHeader, performanceName, true),
    TROVELL_FIELD(HallHeader, performanceDate, true),
    TROVELL_FIELD(HallHeader, startTime, true),
    TROVELL_FIELD(HallHeader, seatingKind, false),
    TROVELL_FIELD(HallHeader, reserved, false),
};

constexpr Field kSeatTypeFields[] = {
    TROVELL_FIELD(SeatTypeEntry, used, false),     TROVELL_FIELD(SeatTypeEntry, name, true),
    TROVELL_FIELD(SeatTypeEntry, price, false),    TROVELL_FIELD(SeatTypeEntry, colour, false),
    TROVELL_FIELD(SeatTypeEntry, reserved, false),
};

constexpr Field kPlayGuideFields[] = {
    TROVELL_FIELD(PlayGuideEntry, used, false),
    TROVELL_FIELD(PlayGuideEntry, name, true),
    TROVELL_FIELD(PlayGuideEntry, colour, false),
};

#undef TROVELL_FIELD

// a and b point to the start of the two records, not to the field; the offset is added here.
bool sameField(const Field &f, const unsigned char *a, const unsigned char *b)
{
    a += f.offset;
    b += f.offset;
    if (!f.text)
        return std::memcmp(a, b, f.size) == 0;
    for (std::size_t i = 0; i < f.size; ++i) {
        if (a[i] != b[i])
            return false;
        // The bytes at i are equal at this point, so a NUL in a is a NUL in b too and both texts
        // end here. "AB", NUL, "x" equals "AB", NUL, "y".
        if (a[i] == '\0')
            return true;
    }
    // A text that fills its field has no NUL; all f.size bytes were compared then.
    return true;
}

template <typename Record, std::size_t N>
bool sameFields(const Field (&fields)[N], const Record &a, const Record &b)
{
    const auto *pa = reinterpret_cast<const unsigned char *>(&a);
    const auto *pb = reinterpret_cast<const unsigned char *>(&b);
    for (const Field &f : fields)
        if (!sameField(f, pa, pb))
            return false;
    return true;
}

// Byte-equal records are equal without looking at their fields; the selection
// flag of a seat is left out.
bool bytesEqual(const SeatRecord &a, const SeatRecord &b)
{
    // The record is compared in two pieces, before and after the flag. A false answer only means
    // that the bytes differ, perhaps just behind a NUL, so callers go on to compare fields or to
    // merge.
    constexpr std::size_t sel = offsetof(SeatRecord, selected);
    constexpr std::size_t after = sel + sizeof(SeatRecord::selected);
    const auto *pa = reinterpret_cast<const unsigned char *>(&a);
    const auto *pb = reinterpret_cast<const unsigned char *>(&b);
    return std::memcmp(pa, pb, sel) == 0 &&
           std::memcmp(pa + after, pb + after, sizeof(SeatRecord) - after) == 0;
}

// The keys of two seats are equal: bytes first, texts up to their NUL when
// the bytes differ.
bool sameKeys(const SeatRecord &a, const SeatRecord &b)
{
    // The shortcut relies on the row and seat numbers and both labels being declared before x. A
    // key moved behind x would have to be compared by itself, as floor is.
    constexpr std::size_t labelsEnd = offsetof(SeatRecord, x);
    if (std::memcmp(&a, &b, labelsEnd) == 0 && a.floor == b.floor)
        return true;
    return sameFields(kSeatKeys, a, b);
}

// For the records without a selection flag. A SeatRecord picks the plain function above, since a
// non-template wins over an equally good template.
template <typename Record>
bool bytesEqual(const Record &a, const Record &b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Declared without a body, so a record type that has no specialisation below does not build
// instead of being compared in some default way.
template <typename Record>
bool same(const Record &a, const Record &b);
template <>
bool same(const SeatRecord &a, const SeatRecord &b)
{
    return bytesEqual(a, b) || sameFields(kSeatFields, a, b);
}
template <>
bool same(const HallHeader &a, const HallHeader &b)
{
    return bytesEqual(a, b) || sameFields(kHeaderFields, a, b);
}
template <>
bool same(const SeatTypeEntry &a, const SeatTypeEntry &b)
{
    return bytesEqual(a, b) || sameFields(kSeatTypeFields, a, b);
}
template <>
bool same(const PlayGuideEntry &a, const PlayGuideEntry &b)
{
    return bytesEqual(a, b) || sameFields(kPlayGuideFields, a, b);
}

enum class Outcome { KeepMine, Merged, Conflict };

// Some field changed on both sides, to different values.
template <std::size_t N>
bool fieldsCollide(const Field (&fields)[N], const unsigned char *pb, const unsigned char *pm,
                   const unsigned char *pt)
{
    // With a base amount of 3000, 3500 here and 4000 there collide; 3500 on both sides does not,
    // nor does 3500 here beside a new memo there.
    for (const Field &f : fields)
        if (!sameField(f, pm, pb) && !sameField(f, pt, pb) && !sameField(f, pm, pt))
            return true;
    return false;
}

// Merges one record field by field into out (which starts as mine). KeepMine:
// nothing of theirs to take; Merged: out differs from mine; Conflict: some
// field changed differently on both sides, out is left as mine.
template <typename Record, std::size_t N>
Outcome mergeRecord(const Field (&fields)[N], const Record &base, const Record &mine,
                    const Record &theirs, Record &out)
{
    // The second test covers both sides having made the same change. out is not written on this
    // path, so the caller must have set it to mine.
    if (same(theirs, base) || same(theirs, mine))
        return Outcome::KeepMine;
    // Nothing of this side's can be lost, so the whole record is taken. For a seat that includes
    // the disk's selection flag, which mergeSeat sets again afterwards.
    if (same(mine, base)) {
        out = theirs;
        return Outcome::Merged;
    }
    const auto *pb = reinterpret_cast<const unsigned char *>(&base);
    const auto *pm = reinterpret_cast<const unsigned char *>(&mine);
    const auto *pt = reinterpret_cast<const unsigned char *>(&theirs);
    // Tested before anything is written, so that a conflict never leaves a half-merged record in
    // out.
    if (fieldsCollide(fields, pb, pm, pt))
        return Outcome::Conflict;
    out = mine;
    auto *po = reinterpret_cast<unsigned char *>(&out);
    // After the collision test, a field that theirs changed is either untouched here, and copied,
    // or changed alike here, and already right in out. The full width is copied, so no rest of a
    // longer text stays behind the NUL. Base amount 3000 with memo "a", mine 3500 with "a", theirs
    // 3000 with "b" gives 3500 with "b".
    for (const Field &f : fields)
        if (sameField(f, pm, pb) && !sameField(f, pt, pb))
            std::memcpy(po + f.offset, pt + f.offset, f.size);
    return Outcome::Merged;
}

// Entries are matched by their slot in the array. indexes and entries grow together, one pair for
// each slot to take over; a slot in conflict goes to conflicts instead and is in neither of them.
template <typename Entry, std::size_t N, std::size_t F>
void mergeEntries(const Field (&fields)[F], const std::array<Entry, N> &base,
                  const std::array<Entry, N> &mine, const std::array<Entry, N> &theirs,
                  MergePart part, std::vector<int> &indexes, std::vector<Entry> &entries,
                  std::vector<MergeItem> &conflicts)
{
    for (std::size_t i = 0; i < N; ++i) {
        Entry out = mine[i];
        switch (mergeRecord(fields, base[i], mine[i], theirs[i], out)) {
        case Outcome::KeepMine: break;
        case Outcome::Merged:
            indexes.push_back(static_cast<int>(i));
            entries.push_back(out);
            break;
        case Outcome::Conflict: conflicts.push_back({part, static_cast<int>(i)}); break;
        }
    }
}

} // namespace

// The header and the entry arrays are copied, but seats is a view into the state's vector: the
// state must outlive the side, and its seats must not be resized meanwhile.
TableSide SideOf(const TableState &state)
{
    TableSide side;
    side.header = state.header;
    side.seats = state.seats;
    side.hasEntries = state.hasEntries;
    side.seatTypes = state.seatTypes;
    side.playGuides = state.playGuides;
    return side;
}

// Does not look at what target changed itself: a field that theirs changed overwrites target's
// value. Where that matters, SeatChangesCollide tells beforehand whether both sides changed a
// field differently. The selection flag stays target's, as kSeatFields does not list it.
void CarryChanges(const SeatRecord &base, const SeatRecord &theirs, SeatRecord &target)
{
    const auto *pb = reinterpret_cast<const unsigned char *>(&base);
    const auto *pt = reinterpret_cast<const unsigned char *>(&theirs);
    auto *po = reinterpret_cast<unsigned char *>(&target);
    for (const Field &f : kSeatFields)
        if (!sameField(f, pt, pb))
            std::memcpy(po + f.offset, pt + f.offset, f.size);
}

bool SeatChangesCollide(const SeatRecord &base, const SeatRecord &mine, const SeatRecord &theirs)
{
    return fieldsCollide(kSeatFields, reinterpret_cast<const unsigned char *>(&base),
                         reinterpret_cast<const unsigned char *>(&mine),
                         reinterpret_cast<const unsigned char *>(&theirs));
}

bool SameSeat(const SeatRecord &a, const SeatRecord &b)
{
    return same(a, b);
}
bool SameHeader(const HallHeader &a, const HallHeader &b)
{
    return same(a, b);
}
bool SameSeatType(const SeatTypeEntry &a, const SeatTypeEntry &b)
{
    return same(a, b);
}
bool SamePlayGuide(const PlayGuideEntry &a, const PlayGuideEntry &b)
{
    return same(a, b);
}

// Seats are compared position by position, so two seats that changed places count as a different
// layout although the same seats are there. Two empty lists do not differ.
bool LayoutDiffers(std::span<const SeatRecord> a, std::span<const SeatRecord> b)
{
    if (a.size() != b.size())
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!bytesEqual(a[i], b[i]) && !sameFields(kSeatKeys, a[i], b[i]))
            return true;
    return false;
}

namespace {

// The header and the entries, into result: they come first in the conflict
// list, before the seats.
void mergeHeaderAndEntries(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                           MergeResult &result)
{
    // Starts as this side's header because mergeRecord leaves it untouched for KeepMine and
    // Conflict.
    HallHeader header = mine.header;
    switch (mergeRecord(kHeaderFields, base.header, mine.header, theirs.header, header)) {
    case Outcome::KeepMine: break;
    case Outcome::Merged:
        result.headerChanged = true;
        result.header = header;
        break;
    case Outcome::Conflict: result.conflicts.push_back({MergePart::Header, -1}); break;
    }
    // All three sides must have entries. Where one has none, its arrays are mere defaults, and
    // comparing them would make every entry in use look changed or deleted.
    if (base.hasEntries && mine.hasEntries && theirs.hasEntries) {
        mergeEntries(kSeatTypeFields, base.seatTypes, mine.seatTypes, theirs.seatTypes,
                     MergePart::SeatType, result.seatTypeIndexes, result.seatTypes,
                     result.conflicts);
        mergeEntries(kPlayGuideFields, base.playGuides, mine.playGuides, theirs.playGuides,
                     MergePart::PlayGuide, result.playGuideIndexes, result.playGuides,
                     result.conflicts);
    }
}

// One seat the disk changed (b its base, m this side's, t the disk's). false
// when its keys changed: the layout differs.
bool mergeSeat(std::size_t i, const SeatRecord &b, const SeatRecord &m, const SeatRecord &t,
               bool keepMySelection, MergeResult &result)
{
    // Compares all but the selection flag. When true, this side's keys are the base's as well, and
    // the key test below is skipped.
    const bool mineSame = bytesEqual(m, b);
    if (!mineSame && !sameFields(kSeatKeys, m, b))
        return false;
    // Each side is held against the base, not against the other, so keys that both sides changed
    // in the same way are a changed layout too.
    if (!sameFields(kSeatKeys, t, b))
        return false;
    SeatRecord out = m;
    Outcome outcome = Outcome::Merged;
    // With nothing changed here, the disk's record is taken whole, without comparing fields;
    // outcome keeps its initial Merged.
    if (mineSame)
        out = t;
    else
        outcome = mergeRecord(kSeatFields, b, m, t, out);
    // The seat stays out of seatIndexes, so ApplyMerge leaves it as it is, selection flag
    // included. The answer is still true, because the layout fits.
    if (outcome == Outcome::Conflict) {
        result.conflicts.push_back({MergePart::Seat, static_cast<int>(i)});
        return true;
    }
    // The selection flag follows the side that changed it; a window keeps its
    // own.
    if (keepMySelection || m.selected != b.selected)
        out.selected = m.selected;
    else
        out.selected = t.selected;
    // out can still equal m here, for instance when the disk changed one field just as this side
    // did and this side changed another one too. Such a seat needs no update and is not listed.
    if (std::memcmp(&out, &m, sizeof out) != 0) {
        result.seatIndexes.push_back(static_cast<int>(i));
        result.seats.push_back(out);
    }
    return true;
}

// The disk left the seat as the base has it.
bool diskLeftAlone(const SeatRecord &b, const SeatRecord &t, bool keepMySelection)
{
    // The first comparison includes the flag and settles the common case. The second lets a seat
    // whose flag alone changed on disk pass as untouched when this side's flag is kept anyway.
    return std::memcmp(&t, &b, sizeof(SeatRecord)) == 0 ||
           (bytesEqual(t, b) && (keepMySelection || t.selected == b.selected));
}

// A fresh result, so that header, entries, seats and conflicts collected before the layout turned
// out to differ are dropped with the caller's own result.
MergeResult layoutChangedResult()
{
    MergeResult result;
    result.layoutChanged = true;
    return result;
}

} // namespace

MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        bool keepMySelection)
{
    const std::size_t count = base.seats.size();
    if (mine.seats.size() != count || theirs.seats.size() != count)
        return layoutChangedResult();
    MergeResult result;
    // Runs before the seat loop because conflicts are appended as they are found, and the header
    // and entries have to come first in that list.
    mergeHeaderAndEntries(base, mine, theirs, result);
    const SeatRecord *b = base.seats.data();
    const SeatRecord *m = mine.seats.data();
    const SeatRecord *t = theirs.seats.data();
    for (std::size_t i = 0; i < count; ++i) {
        // Most seats are the same on all sides, or changed on this side only;
        // of this side's seat only its keys matter then, which lie in its first
        // bytes.
        if (diskLeftAlone(b[i], t[i], keepMySelection)) {
            // The disk did not touch this seat, but this side may have given it other keys, which
            // is a changed layout all the same.
            if (!sameKeys(m[i], b[i]))
                return layoutChangedResult();
            continue;
        }
        if (!mergeSeat(i, b[i], m[i], t[i], keepMySelection, result))
            return layoutChangedResult();
    }
    return result;
}

MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        const DiskSeats &changed, bool keepMySelection,
                        const std::vector<int32_t> *mineChanged)
{
    const std::size_t count = base.seats.size();
    // Only this side's count is compared: the seats of theirs are not read here, the list of
    // changed ones stands for them.
    if (mine.seats.size() != count)
        return layoutChangedResult();
    MergeResult result;
    mergeHeaderAndEntries(base, mine, theirs, result);
    const SeatRecord *b = base.seats.data();
    const SeatRecord *m = mine.seats.data();
    // One seat: t is the disk's when it listed the seat. false: the layout
    // changed.
    const auto step = [&](std::size_t i, const SeatRecord *t) {
        // Without a disk version there is nothing to merge, and this side's seat stays; its keys
        // must still be the base's.
        if (!t || diskLeftAlone(b[i], *t, keepMySelection))
            return sameKeys(m[i], b[i]);
        return mergeSeat(i, b[i], m[i], *t, keepMySelection, result);
    };
    std::size_t next = 0;
    if (mineChanged) {
        // The seats of both lists in ascending order, each once.
        std::size_t own = 0;
        const std::vector<int> &disk = changed.indexes;
        while (next < disk.size() || own < mineChanged->size()) {
            // count stands for a list that is used up: it is larger than every valid index, so the
            // minimum picks the other list. With count 10, disk {2, 5} and own {2, 3}, the seats
            // visited are 2, 3 and 5, seat 2 once with both versions.
            const std::size_t d = next < disk.size() ? static_cast<std::size_t>(disk[next]) : count;
            const std::size_t o =
                own < mineChanged->size() ? static_cast<std::size_t>((*mineChanged)[own]) : count;
            const std::size_t i = std::min(d, o);
            // At least one list still has an entry here, so this is an index outside the base's
            // seats. A negative one becomes a huge number in the cast and ends here too.
            if (i >= count)
                return layoutChangedResult();
            const SeatRecord *t = d == i ? &changed.seats[next++] : nullptr;
            if (o == i)
                ++own;
            if (!step(i, t))
                return layoutChangedResult();
        }
        return result;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Works because the indexes ascend: next waits at the first index not reached yet and
        // moves on when i gets there.
        const bool listed =
            next < changed.indexes.size() && static_cast<std::size_t>(changed.indexes[next]) == i;
        if (!step(i, listed ? &changed.seats[next++] : nullptr))
            return layoutChangedResult();
    }
    return result;
}

MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        const DiskSeats &changed, const std::vector<int32_t> &mineChanged,
                        const std::vector<const SeatRecord *> &baseOfMine, bool keepMySelection)
{
    // The count is this side's, since base.seats is not read in this overload. That all sides have
    // the same number of seats must hold before the call.
    const std::size_t count = mine.seats.size();
    MergeResult result;
    mergeHeaderAndEntries(base, mine, theirs, result);
    const SeatRecord *m = mine.seats.data();
    const std::vector<int> &disk = changed.indexes;
    const std::vector<int32_t> &own = mineChanged;
    std::size_t next = 0;
    std::size_t mineAt = 0;
    // The seats of both lists in ascending order, each once.
    while (next < disk.size() || mineAt < own.size()) {
        const std::size_t d = next < disk.size() ? static_cast<std::size_t>(disk[next]) : count;
        const std::size_t o = mineAt < own.size() ? static_cast<std::size_t>(own[mineAt]) : count;
        const std::size_t i = std::min(d, o);
        if (i >= count)
            return layoutChangedResult();
        const SeatRecord *t = d == i ? &changed.seats[next++] : nullptr;
        // A seat missing from mineChanged is its own base version, so m[i] serves as both and
        // mergeSeat simply takes the disk's. mineAt steps through mineChanged and baseOfMine
        // together; the pointers there must be valid.
        const SeatRecord &b = o == i ? *baseOfMine[mineAt++] : m[i];
        const bool fits = !t || diskLeftAlone(b, *t, keepMySelection)
                              ? sameKeys(m[i], b)
                              : mergeSeat(i, b, m[i], *t, keepMySelection, result);
        if (!fits)
            return layoutChangedResult();
    }
    return result;
}

// Whole records are replaced by index, so mine must be the state that was merged: an edit made
// since then to a listed seat would be overwritten. A result with layoutChanged lists nothing and
// changes nothing.
void ApplyMerge(TableState &mine, const MergeResult &result)
{
    if (result.headerChanged)
        mine.header = result.header;
    for (std::size_t i = 0; i < result.seatIndexes.size(); ++i)
        mine.seats[static_cast<std::size_t>(result.seatIndexes[i])] = result.seats[i];
    for (std::size_t i = 0; i < result.seatTypeIndexes.size(); ++i)
        mine.seatTypes[static_cast<std::size_t>(result.seatTypeIndexes[i])] = result.seatTypes[i];
    for (std::size_t i = 0; i < result.playGuideIndexes.size(); ++i)
        mine.playGuides[static_cast<std::size_t>(result.playGuideIndexes[i])] =
            result.playGuides[i];
}

void RebaseAfterMerge(TableState &base, TableState &theirs, const std::vector<MergeItem> &conflicts)
{
    // From here on base names the disk's state and theirs the old base, which the next line gives
    // a fitting name.
    std::swap(base, theirs);
    const TableState &old = theirs;
    // If the disk's state came without entries, the old ones stay in the base, so that a later
    // merge still has something to compare this side's entries with.
    if (!base.hasEntries && old.hasEntries) {
        base.hasEntries = true;
        base.seatTypes = old.seatTypes;
        base.playGuides = old.playGuides;
    }
    // Example: seat 4 had amount 3000 in the old base, 3500 here and 4000 on disk. With 3000 kept
    // in the base, the next merge finds the same collision; with 4000 it would take 3500 for a
    // plain change of this side. Seat indexes are valid in both states only if the layout did not
    // change. The header's index of -1 is not used.
    for (const MergeItem &item : conflicts) {
        const auto i = static_cast<std::size_t>(item.index);
        switch (item.part) {
        case MergePart::Header: base.header = old.header; break;
        case MergePart::SeatType: base.seatTypes[i] = old.seatTypes[i]; break;
        case MergePart::PlayGuide: base.playGuides[i] = old.playGuides[i]; break;
        case MergePart::Seat: base.seats[i] = old.seats[i]; break;
        }
    }
}

} // namespace trovell
