// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saving a hall or performance that other windows (or trovell-cli) may save at
// the same time. The open file keeps its base: what its files held when they
// were loaded or last saved. A save takes the folder's lock, reads the files
// again and merges what changed on disk since the base with what changed here
// (TableMerge.h), writes the result and makes it the new base. Picking up
// another window's save merges the same way without writing.

#include "model/FolderLock.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/TableMerge.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trovell {

// Where an open hall or performance lives on disk (UTF-8 paths).
struct TableFiles
{
    std::string tableFile; // the .HAL or .PLY file
    std::string
        entriesFolder; // the performance folder of the seat types and play guides; "" for a hall
    std::string lockFolder; // the folder whose lock a save takes

    bool operator==(const TableFiles &) const = default;
    bool Empty() const { return tableFile.empty(); }
};
// "" paths when the name or key cannot name a file.
TableFiles HallFiles(const std::string &dataFolder, std::string_view sjisHallName);
TableFiles PerformanceFiles(const std::string &dataFolder, std::string_view sjisKey);
// A hall or performance file named by its path alone (the command-line tool):
// its own folder is locked; a performance's seat types and play guides are not
// touched.
TableFiles FilesOfPath(const std::string &path);

// The open tables of one side; a hall has no seat types or play guides.
struct OpenTables
{
    SeatTable &seats;
    SeatTypeTable *seatTypes = nullptr;
    PlayGuideTable *playGuides = nullptr;
};

// A copy of what the tables hold.
TableState StateOf(const OpenTables &tables);
// Reads what the files hold into out: 0, -1 when the table file cannot be
// opened, kLoadDamaged when it is shorter than it says. Seat types and play
// guides that cannot be read are left out (hasEntries false).
// out's seat memory is reused for the reading.
int ReadTableState(const TableFiles &files, TableState &out);
// Writes the tables to their files; the one place a save writes. true on success.
bool WriteTables(const OpenTables &tables, const TableFiles &files);

enum class SaveStatus {
    Saved,         // written
    Conflicts,     // both sides changed the same items differently; nothing written
    LayoutChanged, // the seats were added, removed or moved on one side; nothing written
    Busy,          // another save held the lock too long; nothing written
    Failed,        // the files could not be written (or the lock file made)
    Refused,       // the save's check refused what the files held; nothing written
};

struct SaveReport
{
    SaveStatus status = SaveStatus::Failed;
    // The disk held changes of another side that were merged in.
    bool merged = false;
    std::vector<MergeItem> conflicts;
    std::string problem; // UTF-8, for Busy, Failed and Refused
    // Failed because something in the lock file's place is not a lock file;
    // problem names it and says what to do.
    bool lockBlocked = false;
    // Failed, and problem says why and what to do in words meant for the
    // user (a server that cannot be reached, a save the server refused).
    bool explained = false;
};

// A condition a save checks under the lock against what the files hold at that
// moment (before anything is merged): "" lets the save go on, any other text
// (UTF-8) says why nothing was written.
using SaveCheck = std::function<std::string(const TableState &disk)>;

struct PickupReport
{
    bool read = false;                // the files were read and compared
    bool changed = false;             // something of the other side was taken over
    bool layoutChanged = false;       // the other side changed the layout: nothing taken
    std::vector<MergeItem> conflicts; // wait for the next save
};

// A 64-bit digest of a seat's bytes, never 0.
uint64_t SeatDigest(const SeatRecord &seat);

class SharedFile
{
public:
    // The tables as just loaded from (or written to) files become the base.
    void SetBase(const OpenTables &tables, const TableFiles &files);
    // Nothing open.
    void Forget();
    bool HasBase() const { return !m_files.Empty(); }
    const TableFiles &Files() const { return m_files; }
    // The header and the entries of the base. Its seats are not here: the
    // table given to SetBase keeps them, as its originals (BaseSeat).
    const TableState &Base() const { return m_base; }
    // The base's version of seat index of mine, the table given to SetBase;
    // nullptr when there is none.
    const SeatRecord *BaseSeat(const SeatTable &mine, int index) const;

    // Saves the tables to target under the lock of its folder. When target is
    // the file of the base, what changed there since the base is merged in
    // first; keepMySelection keeps the tables' selection flags (a window's).
    // A check, when given, decides under the lock whether the save goes on.
    SaveReport Save(const OpenTables &mine, const TableFiles &target, bool keepMySelection,
                    const SaveCheck &check = {});

    // What the disk held at the last Save or PickUp that found conflicts or a
    // changed layout: the other side's version of each conflicting item.
    const TableState &Theirs() const { return m_theirs; }
    // Settles one conflict of the last Save: takeTheirs puts the other side's
    // version into the tables, otherwise this side's stays; either way the
    // next Save writes it unless the disk changed the item again.
    void Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs);

    // Merges what another side saved into the tables, without writing. Items
    // in conflict keep this side's version until the next Save.
    PickupReport PickUp(const OpenTables &mine, bool keepMySelection,
                        std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(2000));

    // True when the files of the base were replaced since they were last read
    // or written here: a cheap look (size, time, file identity), no reading.
    bool FilesChanged() const;

private:
    struct Stamp
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long mtime = 0, ctime = 0; // nanoseconds
        bool operator==(const Stamp &) const = default;
    };
    using Stamps = std::array<Stamp, 3>;
    static Stamps stampsOf(const TableFiles &files);
    // The base's seats are the originals of these seats.
    bool baseIn(const SeatTable &mine) const;
    // The base, its seats copied out of the table (for a check).
    TableState baseState(const SeatTable &mine) const;
    // Reads the files of the base when the table file has the layout a save
    // writes with the base's seat count: the header and the entries whole, of
    // the seats those that differ from the base. false: read it whole instead.
    // With byDigest (a pickup), a seat of the file whose digest is the base
    // seat's is taken as the base's without reading the base's record: the
    // digests lie in a list of 8 bytes a seat, the records 660 bytes apart in
    // the table. A save compares every seat by its bytes.
    bool readChanged(const SeatTable &mine, TableState &head, DiskSeats &changed,
                     bool byDigest = false);
    // The digests of the base's seats, from the table just made the base.
    void digestBase(const SeatTable &mine);
    // The base's seat index is record now.
    void rebaseDigest(std::size_t index, const SeatRecord &record);
    void compareWithBase(const SeatTable &mine, const std::vector<int32_t> &own, std::size_t &at,
                         const SeatRecord *disk, std::size_t first, std::size_t count,
                         DiskSeats &changed) const;
    // The seats of a state read whole that differ from the base; false when
    // their count is not the base's.
    bool listChanged(const SeatTable &mine, const TableState &disk, DiskSeats &changed) const;
    // The files read hold what the base holds (selection flags aside).
    bool sameAsBase(const SeatTable &mine, const TableState &head, const DiskSeats &changed) const;
    MergeResult mergeWithDisk(const OpenTables &mine, const TableState &head,
                              const DiskSeats &changed, bool keepMySelection) const;
    // Puts the merge into the tables, and into what undo puts back.
    void takeOver(const OpenTables &mine, const MergeResult &merge, const DiskSeats &changed);
    void pickUpChanged(const OpenTables &mine, const TableState &head, const DiskSeats &changed,
                       bool keepMySelection, PickupReport &report);
    // What readChanged read, whole, as the other side's version (Theirs).
    void keepTheirs(const SeatTable &mine, TableState &&head, const DiskSeats &changed);
    // Reads the files of the base; false when the table file cannot be read.
    bool readTheirs(TableState &theirs) const;

    TableFiles m_files;
    Stamps m_stamps{};
    TableState m_base; // without seats
    // The originals of the table given to SetBase: the base's seats.
    uint64_t m_baseMark = 0;
    // The digest of each seat of the base (SeatDigest).
    std::vector<uint64_t> m_digests;
    TableState m_theirs;
    std::vector<SeatRecord> m_spare; // memory of an earlier base, for the next reading
    // The memory of the pickups' reading: its slice and the seats that
    // differed (kept up to kMaxKeptChanges seats).
    static constexpr std::size_t kMaxKeptChanges = 4096;
    std::vector<SeatRecord> m_slice;
    DiskSeats m_changed;
};

// Applies a merge's result to the open tables (without undo).
void ApplyMerge(const OpenTables &mine, const MergeResult &result);

// The header, the seat count and the seat at index of a table file of the
// layout a save writes, read without the other seats. false when the file
// cannot be opened, has another layout or length, or no seat at index: load it
// whole instead.
bool ReadOneSeat(const std::string &path, int index, HallHeader &header, int &count,
                 SeatRecord &seat);

// One seat of a file changed from before to after, as the file held it when
// before was read (with baseHeader and baseCount), saved as a window's save
// would save it: under the folder's lock the file is read once, the change is
// merged field by field with what the file holds then in that seat, and the
// file is written once. Nothing else of the file changes, so that the heap
// holds the file's seats once. check sees the seat as the file holds it under
// the lock (the only seat of its state). For Conflicts and LayoutChanged,
// theirs (when given) gets that seat the same way. For files without seat
// types and play guides of their own (FilesOfPath).
SaveReport SaveOneSeat(const TableFiles &files, const HallHeader &baseHeader, int baseCount,
                       int index, const SeatRecord &before, const SeatRecord &after,
                       const SaveCheck &check, TableState *theirs = nullptr);

// What undo puts back of the seats at indexes (ascending), which a merge
// changed, keeps the other side's changes (theirsSeat(i): its seat i, or
// nullptr): undoing this window's change does not undo the other window's.
void CarryIntoUndo(SeatTable &seats, const std::vector<int> &indexes, const TableState &base,
                   const std::function<const SeatRecord *(std::size_t)> &theirsSeat);
// The same with the base's seat i given by baseSeat(i) (or nullptr).
void CarryIntoUndo(SeatTable &seats, const std::vector<int> &indexes,
                   const std::function<const SeatRecord *(std::size_t)> &baseSeat,
                   const std::function<const SeatRecord *(std::size_t)> &theirsSeat);
// The disk's seat listed in changed, by index; nullptr for one not listed.
const SeatRecord *ListedSeat(const DiskSeats &changed, std::size_t i);

// Settles one conflict as Resolve does, for any store: base takes theirs'
// version of the item, and with takeTheirs so do the tables. false when the
// item's index lies outside the tables (nothing changed).
bool ResolveItem(const OpenTables &mine, const MergeItem &item, bool takeTheirs, TableState &base,
                 const TableState &theirs);

} // namespace trovell
