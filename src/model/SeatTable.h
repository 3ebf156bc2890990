// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The open hall or performance in memory: the ordered seats, the header, the
// current seat, the undo history and the derived row labels.
//
// Seats go in and out as whole copies. The undo history is also the document's
// state of unsaved changes: non-empty means changed.

#include "model/BlockDeque.h"
#include "model/SeatRecord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace trovell {

class AtomicFile;
class FileReader;

enum class UndoGroup : int32_t { None = 0, Begin = 1, End = 2 };
enum class UndoKind : int32_t { Inserted = 0, Modified = 1, Removed = 2 };

struct UndoEntry
{
    int32_t index;
    UndoGroup group;
    UndoKind kind;
};
static_assert(sizeof(UndoEntry) == 12);

struct RowLabel
{
    int32_t rowNo;
    char label[8];
    int32_t x;
    int32_t y;
    int32_t floor;
};
static_assert(sizeof(RowLabel) == 24);

struct Point
{
    int x = -1;
    int y = -1;
};

struct Extent
{
    int maxX = 0;
    int minX = 9999;
    int maxY = 0;
    int minY = 9999;
};

struct RowRange
{
    int maxRow = 0;
    int minRow = 999;
};

// Result of LoadFile beyond 0 (read) and -1 (cannot open): the file ended before
// the content its size fields announce; whole records read so far are kept.
constexpr int kLoadDamaged = 1;

// NameTarget / NamingKind of ApplyNaming.
enum NameTarget : int { NameRowLabel = 0, NameSeatLabel = 1 };
enum NamingKind : int { NamingNumber = 0, NamingHiragana = 1, NamingAlphabet = 2 };

// Makes room for count seats in list, keeping its seats; a large list is laid
// on huge pages before it is first written (as every seat table's is).
void ReserveSeatList(std::vector<SeatRecord> &list, std::size_t count);

class SeatTable
{
public:
    static constexpr int UndoLimit = 10000;

    SeatTable();
    virtual ~SeatTable();

    // Seat list. An index outside 0 .. count - 1 makes an operation do nothing.
    int GetCount() const;
    void GetSeat(int index, SeatRecord &out) const;
    void SetSeat(const SeatRecord &record, int index);
    void RemoveSeat(int index);
    int AddSeat(const SeatRecord *record);
    // Replaces the seat at index with record and gives it selectedValue as its
    // selection mark. Records no undo: a caller that needs one records it.
    void PutSeat(const SeatRecord &record, int index, int32_t selectedValue);
    void RemoveAllSeats();
    // Makes room for count seats in all, exactly, so that adding up to that
    // many copies nothing; false when memory ran out (nothing changes then).
    bool Reserve(std::size_t count);
    static void InitSeat(SeatRecord &out);
    void GetHeader(HallHeader &out) const;
    void SetHeader(const HallHeader &header);
    void ResetHeader();

    // Removes the seats at the given indexes (ascending, no repeats) with the same
    // undo entries as calling RemoveSeat on each from the highest index down, in
    // one pass over the list.
    void RemoveSeats(const std::vector<int> &ascendingIndexes);

    // Hands the seat list to the caller and leaves the table without seats; for
    // a table read only to look at a file's seats, without copying them.
    std::vector<SeatRecord> TakeSeats();
    // The table takes storage's memory for its seats (emptied, its room kept),
    // so that a file read next lands in memory already in use.
    void GiveStorage(std::vector<SeatRecord> &&storage);

    // Read-only access for drawing and scans that would otherwise copy every
    // record. The reference is valid until the next change to the table.
    const SeatRecord &SeatAt(int index) const { return m_seats[index]; }
    const std::vector<SeatRecord> &Seats() const { return m_seats; }
    // Grows at every change to the seats (content, order or count), selection
    // included; caches over the seats compare it. The current seat is not part
    // of it.
    uint64_t GetRevision() const { return m_revision; }
    // Moves with the changes that can move seats or row labels: order, count,
    // and a seat's position, floor, row or seat number or row label. A change
    // of one seat's other fields or of its selection only moves the revision
    // and is listed: ChangedSince tells which seats changed.
    uint64_t GetLayoutRevision() const { return m_layoutRevision; }
    // Differs between tables and changes when a table is assigned or moved
    // to: revisions compare only under the same identity.
    uint64_t GetIdentity() const { return m_identity.id; }
    // Appends to out the seats changed after revision since (a seat may come
    // more than once) and gives true, when no layout change came since then and
    // the list reaches back that far; false otherwise (rebuild from the seats).
    bool ChangedSince(uint64_t since, std::vector<int32_t> &out) const;

    // The originals: the seats as they were when KeepOriginals was last called
    // (what a shared file's merge starts from). From then on the table keeps
    // the first version of each seat changed in place, and before seats are
    // added, removed, reordered or replaced a copy of all of them as they were
    // (the originals are whole then). LoadFile and DropOriginals stop keeping
    // them. A copy of the table keeps the same originals.
    void KeepOriginals();
    void DropOriginals();
    // Differs at every KeepOriginals; 0 when no originals are kept.
    uint64_t OriginalsMark() const { return m_originals.mark; }
    bool OriginalsWhole() const { return m_originals.whole; }
    // The whole copy (empty unless OriginalsWhole()).
    const std::vector<SeatRecord> &OriginalSeats() const { return m_originals.seats; }
    std::size_t OriginalCount() const;
    // The seat at index as it was; index below OriginalCount().
    const SeatRecord &OriginalAt(std::size_t index) const;
    // Replaces out with the seats changed in place since, ascending, each once:
    // every other seat is its original byte for byte. Empty when the originals
    // are whole.
    void ChangedFromOriginals(std::vector<int32_t> &out) const;
    // The original of seat index becomes record; one equal to the seat as it
    // is now is no longer kept apart.
    void SetOriginal(std::size_t index, const SeatRecord &record);
    // Takes over everything of other (seats, header, history) but this
    // table's originals, which keep what its seats were.
    void ReplaceWith(const SeatTable &other);

    // Current seat and selection; none of these records undo.
    int GetCurrent() const;
    void SetCurrent(int index);
    int IsSelected(int index) const;
    void SetSelected(int index, int32_t value);
    void ClearSelection();

    // Layout queries and row labels.
    void GetMaxPoint(Point &out, int floor) const;
    void GetMinPoint(Point &out, int floor) const;
    Extent GetExtent() const;
    Extent GetFloorExtent(int floor) const;
    RowRange GetRowRange(int floor) const;
    int GetRowCount(int floor) const;
    int GetTotalRowCount() const;
    int GetSeatCountInRow(int rowNo, int floor) const;
    int CountSeatsUpToFloor(int floor) const;
    int CheckOrder() const;
    void SortSeats();
    int BuildRowLabels();
    // Builds the row labels only when the seats changed since the last build
    // (or the labels were cleared); views call it on every update.
    void RefreshRowLabels();
    void ClearRowLabels();
    int GetRowLabelCount() const;
    void GetRowLabel(int index, RowLabel &out) const;
    const std::vector<RowLabel> &RowLabels() const { return m_rowLabels; }

    // Rewrites row labels (target 0) or seat labels (target 1) of the seats from
    // firstIndex to the end from their numbers. No undo, no change.
    void ApplyNaming(NameTarget target, NamingKind kind, int firstIndex);

    // Undo.
    int RecordUndo(int index, UndoGroup group, UndoKind kind);
    int Undo();
    int GetUndoCount() const;
    // Empties the history (entries and snapshots) and the redo history.
    void ClearUndo();
    // Lets change rewrite the snapshot of every entry that replaced a seat
    // (Modified, outside group markers), with the seat's index: for carrying
    // another window's merged change into what undo puts back.
    void ChangeUndoSnapshots(const std::function<void(int index, SeatRecord &snapshot)> &change);

    // Redo. Undo keeps what it undid, a change or a whole group, so that Redo can
    // make it again, recording its undo entries anew; a new change empties it.
    int Redo();
    int GetRedoCount() const; // changes and groups that can be redone
    void ClearRedo();

    // Files: 0 written / read, -1 cannot create / open, kLoadDamaged (LoadFile)
    // when the file is shorter than it says. SaveFile is atomic. A loaded
    // record keeps its bytes as the file stores them, so that it is written back
    // unchanged; a text that fills its field has no NUL and is read up to the
    // field's end (GetText).
    int SaveFile(const std::string &path);
    int LoadFile(const std::string &path);
    // Told, while a file loads, how many of its seats are read (done) of how
    // many its length holds (total); false stops the loading.
    using LoadProgress = std::function<bool(std::size_t done, std::size_t total)>;
    // While set, LoadFile reads the seats aside and tells progress how far it
    // got: until the file is read the table keeps what it held (its header
    // too), so whatever looks at it meanwhile sees no part of the file. When
    // progress stops it, the table stays as it was, LoadFile gives -1 and
    // LoadCancelled() is true until the next LoadFile.
    void SetLoadProgress(LoadProgress progress) { m_loadProgress = std::move(progress); }
    bool LoadCancelled() const { return m_loadCancelled; }
    // Writes the file's bytes into a file being saved; false when writing failed.
    // For saves that commit several files together.
    bool WriteFileTo(AtomicFile &file) const;
    // Why the last LoadFile gave kLoadDamaged, in plain words (UTF-8).
    const std::string &GetLoadProblem() const { return m_loadProblem; }

private:
    LoadProgress m_loadProgress;
    bool m_loadCancelled = false;

    void Touch()
    {
        m_layoutRevision = ++m_revision;
        m_changes.clear();
        m_selectionKnown = false;
    }
    // One seat changed in place; before is what it was.
    void TouchSeat(int index, const SeatRecord &before);
    // The original of a seat about to change in place (before is what it is).
    void keepOriginal(int index, const SeatRecord &before)
    {
        if (m_originals.mark != 0 && !m_originals.whole)
            keepOneOriginal(index, before);
    }
    void keepOneOriginal(int index, const SeatRecord &before);
    // Before the seats are added, removed, reordered or replaced.
    void keepAllOriginals();
    // The originals become seats (the list as it is now) with the kept
    // records put back.
    void makeOriginalsWhole(std::vector<SeatRecord> &&seats);
    // Lists the seat as changed at the current revision.
    void ListChange(int32_t index);
    void NoteSelected(int index);
    void ReserveSeats(std::size_t count);
    void TrimUndo();
    void UndoOne(const UndoEntry &entry, const SeatRecord &snapshot);
    bool UndoRemovedRun();
    void PopUndo();

    // Redo history (SeatTableRedo.cpp). Each unit is one undone change or group:
    // its entries in the order Undo took them back, and for each Modified or
    // Inserted entry the seat that Undo replaced or removed.
    struct RedoUnit
    {
        bool group = false;
        UndoEntry begin{-1, UndoGroup::Begin, UndoKind::Modified};
        UndoEntry end{-1, UndoGroup::End, UndoKind::Modified};
        std::vector<UndoEntry> steps;
        BlockDeque<SeatRecord, 256> seats;
        bool lost = false; // memory ran out while noting it
    };
    void NoteUndone(const UndoEntry &entry);
    void KeepUndone();

    int32_t m_groupOpen = 0;
    int32_t m_current = -1;
    std::vector<SeatRecord> m_seats;
    BlockDeque<SeatRecord, 256> m_undoSnapshots;
    std::deque<UndoEntry> m_undoEntries;
    std::vector<RowLabel> m_rowLabels;
    HallHeader m_header;
    uint64_t m_revision = 0;
    uint64_t m_layoutRevision = 0;
    struct Identity
    {
        uint64_t id = Next();
        Identity() = default;
        Identity(const Identity &) : id(Next()) {}
        Identity &operator=(const Identity &)
        {
            id = Next();
            return *this;
        }
        static uint64_t Next();
    };
    Identity m_identity;
    static constexpr std::size_t kMaxListedChanges = 4096;
    struct SeatChange
    {
        uint64_t revision;
        int32_t index;
    };
    // The changes in place after m_layoutRevision and m_listedFrom, in order.
    std::vector<SeatChange> m_changes;
    uint64_t m_listedFrom = 0;
    // While known, every selected seat is in m_selection (it may hold others).
    bool m_selectionKnown = false;
    std::vector<int32_t> m_selection;
    bool m_rowLabelsBuilt = false;
    uint64_t m_rowLabelRevision = 0; // m_revision the row labels were built at
    std::string m_loadProblem;
    std::vector<std::size_t> m_runPositions; // scratch of UndoRemovedRun
    std::vector<RedoUnit> m_redo;
    RedoUnit m_undoing; // the unit Undo is taking back
    bool m_redoing = false;
    struct Originals
    {
        uint64_t mark = 0;
        bool whole = false;
        std::vector<SeatRecord> seats; // whole: every seat as it was
        // Otherwise the seats changed in place: for each seat its place in
        // kept or -1 (made at the first change), and the kept seats' indexes
        // and originals in the order they were kept.
        std::vector<int32_t> places;
        std::vector<int32_t> indexes;
        std::vector<SeatRecord> kept;
    };
    Originals m_originals;
};

} // namespace trovell
