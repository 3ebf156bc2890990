// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Three-way merging of a hall or performance that two windows (or a window and
// a script) changed at the same time. The base is what both started from (the
// file as it was loaded or last saved), "mine" what this side holds now and
// "theirs" what the file on disk holds now.
//
// The seats, the header, the seat types and the play guides merge field by
// field: a field changed on one side only takes that side's value, a field
// changed the same way on both sides is fine, a field changed differently on the
// two sides makes the whole seat (header, entry) a conflict that the user
// settles. Seats are known by their position only, so when either side added,
// removed or moved seats (the seat count or a seat's floor, row or seat key
// differs) nothing is merged seat by seat: the layout changed.
//
// The selection flag of a seat belongs to the window that made it: it never
// conflicts, and with keepMySelection the merged seat keeps this side's flag.

#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace trovell {

// What one side holds. A hall has no seat types or play guides (hasEntries
// false); their arrays then take no part in a merge.
struct TableState
{
    HallHeader header{};
    std::vector<SeatRecord> seats;
    bool hasEntries = false;
    std::array<SeatTypeEntry, kSeatTypeCount> seatTypes{};
    std::array<PlayGuideEntry, kPlayGuideCount> playGuides{};
};

// The same without owning the seats: the open document's side is merged where
// it lies.
struct TableSide
{
    HallHeader header{};
    std::span<const SeatRecord> seats;
    bool hasEntries = false;
    std::array<SeatTypeEntry, kSeatTypeCount> seatTypes{};
    std::array<PlayGuideEntry, kPlayGuideCount> playGuides{};
};
TableSide SideOf(const TableState &state);

enum class MergePart { Header, SeatType, PlayGuide, Seat };

// One item both sides changed differently: the header (index -1), a seat type,
// a play guide or a seat, by index.
struct MergeItem
{
    MergePart part = MergePart::Seat;
    int index = -1;
    bool operator==(const MergeItem &) const = default;
};

struct MergeResult
{
    // Seat count or keys differ: nothing else below is filled in.
    bool layoutChanged = false;
    // What this side takes over from the disk, merged with its own changes.
    bool headerChanged = false;
    HallHeader header{};
    std::vector<int> seatIndexes;  // ascending
    std::vector<SeatRecord> seats; // parallel to seatIndexes
    std::vector<int> seatTypeIndexes;
    std::vector<SeatTypeEntry> seatTypes;
    std::vector<int> playGuideIndexes;
    std::vector<PlayGuideEntry> playGuides;
    // Items changed differently on both sides, in the order header, seat
    // types, play guides, seats. This side's version stays for them.
    std::vector<MergeItem> conflicts;

    bool HasChanges() const
    {
        return headerChanged || !seatIndexes.empty() || !seatTypeIndexes.empty() ||
               !playGuideIndexes.empty();
    }
};

// True when the seat counts or any seat's floor, row number, seat number, row
// label or seat label differ.
bool LayoutDiffers(std::span<const SeatRecord> a, std::span<const SeatRecord> b);

MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        bool keepMySelection);

// The seats of the disk that differ from the base, ascending by index; every
// other seat of the disk is the base's, byte for byte.
struct DiskSeats
{
    std::vector<int> indexes;
    std::vector<SeatRecord> seats;
};
// The same merge with the disk's seats given as those that differ; theirs
// gives the header and the entries (its seats are not looked at). When
// mineChanged is given (ascending, no index twice), every seat of this side
// not in it is the base's, byte for byte, and only the seats of either list
// are looked at.
MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        const DiskSeats &changed, bool keepMySelection,
                        const std::vector<int32_t> *mineChanged = nullptr);

// The same merge with the base given as this side's seats but for those in
// mineChanged (ascending, each once), the seats this side changed, whose base
// versions are baseOfMine's (parallel to it); base gives the header and the
// entries (its seats are not looked at). Only the seats of either list are
// looked at.
MergeResult MergeTables(const TableSide &base, const TableSide &mine, const TableSide &theirs,
                        const DiskSeats &changed, const std::vector<int32_t> &mineChanged,
                        const std::vector<const SeatRecord *> &baseOfMine, bool keepMySelection);

// Applies what the merge takes over to a state of this side (not for
// conflicts).
void ApplyMerge(TableState &mine, const MergeResult &result);

// The base after this side took over the disk's state: the disk's state,
// except for the items still in conflict, which keep the old base so that the
// next save finds them again. The two swap places: theirs is left holding the
// old base, whose memory can take the next reading.
void RebaseAfterMerge(TableState &base, TableState &theirs,
                      const std::vector<MergeItem> &conflicts);

// Copies into target the fields (selection flag aside) that theirs changed
// against base.
void CarryChanges(const SeatRecord &base, const SeatRecord &theirs, SeatRecord &target);

// Some field (selection flag aside) changed against base on both sides, to
// different values: what makes a seat a conflict of a merge.
bool SeatChangesCollide(const SeatRecord &base, const SeatRecord &mine, const SeatRecord &theirs);

// Two seats hold the same: every field equal, texts compared up to their NUL,
// the selection flag left out.
bool SameSeat(const SeatRecord &a, const SeatRecord &b);
bool SameHeader(const HallHeader &a, const HallHeader &b);
bool SameSeatType(const SeatTypeEntry &a, const SeatTypeEntry &b);
bool SamePlayGuide(const PlayGuideEntry &a, const PlayGuideEntry &b);

} // namespace trovell
