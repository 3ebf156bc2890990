// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SharedFile.h"

#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/PerformanceFiles.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace trovell {

namespace {

std::string joinPath(const std::string &folder, const char *name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

TableSide sideOf(const OpenTables &tables)
{
    TableSide side;
    tables.seats.GetHeader(side.header);
    side.seats = tables.seats.Seats();
    side.hasEntries = tables.seatTypes && tables.playGuides;
    if (side.hasEntries) {
        for (int i = 0; i < kSeatTypeCount; ++i)
            tables.seatTypes->GetSeatType(i, side.seatTypes[static_cast<std::size_t>(i)]);
        for (int i = 0; i < kPlayGuideCount; ++i)
            tables.playGuides->GetPlayGuide(i, side.playGuides[static_cast<std::size_t>(i)]);
    }
    return side;
}

// The disk holds nothing new against the base: selection flags aside, every
// seat, the header and the entries are the same.
bool unchanged(const TableSide &base, const TableSide &theirs)
{
    if (!SameHeader(base.header, theirs.header) || base.seats.size() != theirs.seats.size())
        return false;
    if (base.hasEntries && theirs.hasEntries) {
        for (std::size_t i = 0; i < base.seatTypes.size(); ++i)
            if (!SameSeatType(base.seatTypes[i], theirs.seatTypes[i]))
                return false;
        for (std::size_t i = 0; i < base.playGuides.size(); ++i)
            if (!SamePlayGuide(base.playGuides[i], theirs.playGuides[i]))
                return false;
    }
    for (std::size_t i = 0; i < base.seats.size(); ++i)
        if (!SameSeat(base.seats[i], theirs.seats[i]))
            return false;
    return true;
}

void carryIntoUndo(SeatTable &seats, const std::vector<int> &indexes, const TableState &base,
                   const TableState &theirs)
{
    CarryIntoUndo(seats, indexes, base, [&theirs](std::size_t i) {
        return i < theirs.seats.size() ? &theirs.seats[i] : nullptr;
    });
}

// The seat types and play guides of a performance's folder into out
// (hasEntries when both could be read).
void readEntries(const TableFiles &files, TableState &out)
{
    if (files.entriesFolder.empty())
        return;
    SeatTypeTable types;
    PlayGuideTable guides;
    if (types.LoadSeatTypes(files.entriesFolder) != 0 ||
        guides.LoadPlayGuides(files.entriesFolder) != 0)
        return;
    out.hasEntries = true;
    for (int i = 0; i < kSeatTypeCount; ++i)
        types.GetSeatType(i, out.seatTypes[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kPlayGuideCount; ++i)
        guides.GetPlayGuide(i, out.playGuides[static_cast<std::size_t>(i)]);
}

// Takes the lock of the folder a save writes; when it cannot, the report says
// why (another save holds it, or something that is no lock is in its place).
bool LockForSave(FolderLock &lock, const std::string &folder, SaveReport &report)
{
    if (lock.Acquire(folder))
        return true;
    report.status = lock.TimedOut() ? SaveStatus::Busy : SaveStatus::Failed;
    report.problem = lock.Problem();
    report.lockBlocked = lock.Blocked();
    return false;
}

} // namespace

void CarryIntoUndo(SeatTable &seats, const std::vector<int> &indexes, const TableState &base,
                   const std::function<const SeatRecord *(std::size_t)> &theirsSeat)
{
    if (indexes.empty() || seats.GetUndoCount() == 0)
        return;
    seats.ChangeUndoSnapshots([&](int index, SeatRecord &snapshot) {
        if (!std::binary_search(indexes.begin(), indexes.end(), index))
            return;
        const auto i = static_cast<std::size_t>(index);
        const SeatRecord *theirs = theirsSeat(i);
        if (i < base.seats.size() && theirs)
            CarryChanges(base.seats[i], *theirs, snapshot);
    });
}

const SeatRecord *ListedSeat(const DiskSeats &changed, std::size_t i)
{
    const auto at = std::lower_bound(changed.indexes.begin(), changed.indexes.end(), int(i));
    if (at == changed.indexes.end() || std::size_t(*at) != i)
        return nullptr;
    return &changed.seats[std::size_t(at - changed.indexes.begin())];
}

bool ResolveItem(const OpenTables &mine, const MergeItem &item, bool takeTheirs, TableState &base,
                 const TableState &theirs)
{
    const auto i = static_cast<std::size_t>(item.index);
    switch (item.part) {
    case MergePart::Header:
        base.header = theirs.header;
        if (takeTheirs)
            mine.seats.SetHeader(theirs.header);
        break;
    case MergePart::SeatType:
        if (i >= theirs.seatTypes.size())
            return false;
        base.seatTypes[i] = theirs.seatTypes[i];
        if (takeTheirs && mine.seatTypes)
            mine.seatTypes->SetSeatType(theirs.seatTypes[i], item.index);
        break;
    case MergePart::PlayGuide:
        if (i >= theirs.playGuides.size())
            return false;
        base.playGuides[i] = theirs.playGuides[i];
        if (takeTheirs && mine.playGuides)
            mine.playGuides->SetPlayGuide(theirs.playGuides[i], item.index);
        break;
    case MergePart::Seat:
        if (i >= theirs.seats.size() || i >= base.seats.size() ||
            static_cast<int>(i) >= mine.seats.GetCount())
            return false;
        if (takeTheirs)
            CarryIntoUndo(mine.seats, {item.index}, base, [&theirs](std::size_t k) {
                return k < theirs.seats.size() ? &theirs.seats[k] : nullptr;
            });
        base.seats[i] = theirs.seats[i];
        if (takeTheirs) {
            mine.seats.PutSeat(theirs.seats[i], item.index, mine.seats.IsSelected(item.index));
            mine.seats.ClearRedo();
        }
        break;
    }
    return true;
}

TableFiles HallFiles(const std::string &dataFolder, std::string_view sjisHallName)
{
    TableFiles files;
    files.tableFile = HallFilePath(dataFolder, sjisHallName);
    if (!files.tableFile.empty())
        files.lockFolder = folderOf(files.tableFile);
    return files;
}

TableFiles PerformanceFiles(const std::string &dataFolder, std::string_view sjisKey)
{
    TableFiles files;
    files.tableFile = PerformanceFilePath(dataFolder, sjisKey);
    files.entriesFolder = PerformanceFolderPath(dataFolder, sjisKey);
    files.lockFolder = files.entriesFolder;
    if (files.tableFile.empty() || files.entriesFolder.empty())
        files = TableFiles();
    return files;
}

TableFiles FilesOfPath(const std::string &path)
{
    TableFiles files;
    files.tableFile = path;
    files.lockFolder = folderOf(path);
    return files;
}

TableState StateOf(const OpenTables &tables)
{
    const TableSide side = sideOf(tables);
    TableState state;
    state.header = side.header;
    ReserveSeatList(state.seats, side.seats.size());
    state.seats.assign(side.seats.begin(), side.seats.end());
    state.hasEntries = side.hasEntries;
    state.seatTypes = side.seatTypes;
    state.playGuides = side.playGuides;
    return state;
}

int ReadTableState(const TableFiles &files, TableState &out)
{
    SeatTable table;
    table.GiveStorage(std::move(out.seats));
    const int result = table.LoadFile(files.tableFile);
    if (result == -1)
        return -1;
    table.GetHeader(out.header);
    out.seats = table.TakeSeats();
    out.hasEntries = false;
    readEntries(files, out);
    return result;
}

bool WriteTables(const OpenTables &tables, const TableFiles &files)
{
    if (files.tableFile.empty())
        return false;
    // A performance's three files are committed together (PerformanceFiles.h).
    if (!files.entriesFolder.empty() && tables.playGuides && tables.seatTypes)
        return SavePerformanceFiles(files.entriesFolder, files.tableFile, *tables.playGuides,
                                    *tables.seatTypes, tables.seats) == 0;
    return tables.seats.SaveFile(files.tableFile) == 0;
}

void ApplyMerge(const OpenTables &mine, const MergeResult &result)
{
    if (result.headerChanged)
        mine.seats.SetHeader(result.header);
    for (std::size_t i = 0; i < result.seatIndexes.size(); ++i)
        mine.seats.PutSeat(result.seats[i], result.seatIndexes[i], result.seats[i].selected);
    if (!result.seatIndexes.empty())
        mine.seats.ClearRedo(); // what was undone no longer fits the seats
    if (mine.seatTypes)
        for (std::size_t i = 0; i < result.seatTypeIndexes.size(); ++i)
            mine.seatTypes->SetSeatType(result.seatTypes[i], result.seatTypeIndexes[i]);
    if (mine.playGuides)
        for (std::size_t i = 0; i < result.playGuideIndexes.size(); ++i)
            mine.playGuides->SetPlayGuide(result.playGuides[i], result.playGuideIndexes[i]);
}

bool ReadOneSeat(const std::string &path, int index, HallHeader &header, int &count,
                 SeatRecord &seat)
{
    FileReader in(path);
    constexpr std::size_t kPrefix = 4 + 4 + kHeaderSize + 4 + 4;
    if (index < 0 || !in.Open() || in.LengthHint() < kPrefix)
        return false;
    unsigned char prefix[kPrefix];
    if (in.Read(prefix, kPrefix) != kPrefix)
        return false;
    int32_t headerSize = 0, recordSize = 0, seatCount = 0;
    std::memcpy(&headerSize, prefix + 4, 4);
    std::memcpy(&recordSize, prefix + 8 + kHeaderSize, 4);
    std::memcpy(&seatCount, prefix + 12 + kHeaderSize, 4);
    if (headerSize != kHeaderSize || recordSize != kRecordSize || seatCount < 0 ||
        in.LengthHint() != kPrefix + std::size_t(seatCount) * sizeof(SeatRecord) ||
        index >= seatCount)
        return false;
    const std::size_t skip = std::size_t(index) * sizeof(SeatRecord);
    if (in.Skip(skip) != skip || in.Read(&seat, sizeof seat) != sizeof seat || in.Failed())
        return false;
    std::memcpy(&header, prefix + 8, kHeaderSize);
    count = seatCount;
    return true;
}

SaveReport SaveOneSeat(const TableFiles &files, const HallHeader &baseHeader, int baseCount,
                       int index, const SeatRecord &before, const SeatRecord &after,
                       const SaveCheck &check, TableState *theirs)
{
    SaveReport report;
    if (files.Empty())
        return report;
    FolderLock lock;
    if (!LockForSave(lock, files.lockFolder, report))
        return report;
    SeatTable table;
    const int read = table.LoadFile(files.tableFile);
    if (read != 0) {
        report.problem = read == -1
                             ? std::string("ファイルを読めませんでした。")
                             : table.GetLoadProblem() + " 壊れたファイルには書き込みません。";
        return report;
    }
    TableState disk;
    table.GetHeader(disk.header);
    const bool sameCount = table.GetCount() == baseCount && index < baseCount;
    if (sameCount)
        disk.seats.push_back(table.SeatAt(index));
    if (check) {
        report.problem = check(disk);
        if (!report.problem.empty()) {
            report.status = SaveStatus::Refused;
            return report;
        }
    }
    TableSide base;
    base.header = baseHeader;
    base.seats = std::span<const SeatRecord>(&before, 1);
    TableSide mine = base;
    mine.seats = std::span<const SeatRecord>(&after, 1);
    MergeResult merge = sameCount ? MergeTables(base, mine, SideOf(disk), false) : MergeResult();
    if (!sameCount || merge.layoutChanged || !merge.conflicts.empty()) {
        report.status =
            !sameCount || merge.layoutChanged ? SaveStatus::LayoutChanged : SaveStatus::Conflicts;
        for (MergeItem item : merge.conflicts) {
            if (item.part == MergePart::Seat)
                item.index = index;
            report.conflicts.push_back(item);
        }
        if (theirs)
            *theirs = std::move(disk);
        return report;
    }
    // The file's seat with this change merged in; the file's selection flag.
    SeatRecord saved = merge.seatIndexes.empty() ? after : merge.seats.front();
    saved.selected = disk.seats.front().selected;
    table.PutSeat(saved, index, saved.selected);
    report.merged = merge.HasChanges();
    if (!WriteTables(OpenTables{table}, files)) {
        report.status = SaveStatus::Failed;
        return report;
    }
    report.status = SaveStatus::Saved;
    return report;
}

// ---------------------------------------------------------------------------

SharedFile::Stamps SharedFile::stampsOf(const TableFiles &files)
{
    Stamps stamps{};
    const std::string paths[3] = {
        files.tableFile,
        files.entriesFolder.empty() ? std::string()
                                    : joinPath(files.entriesFolder, kSeatTypeFileName),
        files.entriesFolder.empty() ? std::string()
                                    : joinPath(files.entriesFolder, kPlayGuideFileName),
    };
    for (std::size_t i = 0; i < 3; ++i) {
        struct stat st;
        if (paths[i].empty() || ::stat(paths[i].c_str(), &st) != 0)
            continue;
        Stamp &s = stamps[i];
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = static_cast<unsigned long long>(st.st_size);
        s.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        s.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    }
    return stamps;
}

bool SharedFile::FilesChanged() const
{
    return HasBase() && stampsOf(m_files) != m_stamps;
}

void SharedFile::SetBase(const OpenTables &tables, const TableFiles &files)
{
    m_files = files;
    m_base = StateOf(tables);
    m_theirs = TableState();
    m_stamps = stampsOf(files);
    m_mineIdentity = tables.seats.GetIdentity();
    m_mineRevision = tables.seats.GetRevision();
}

void SharedFile::Forget()
{
    m_spare = std::vector<SeatRecord>();
    m_files = TableFiles();
    m_base = TableState();
    m_theirs = TableState();
    m_stamps = Stamps{};
    m_mineIdentity = 0;
    m_mineRevision = 0;
}

bool SharedFile::readChanged(TableState &head, DiskSeats &changed) const
{
    changed = DiskSeats();
    FileReader in(m_files.tableFile);
    const std::size_t count = m_base.seats.size();
    constexpr std::size_t kPrefix = 4 + 4 + kHeaderSize + 4 + 4;
    if (!in.Open() || in.LengthHint() != kPrefix + count * sizeof(SeatRecord))
        return false;
    unsigned char prefix[kPrefix];
    if (in.Read(prefix, kPrefix) != kPrefix)
        return false;
    int32_t headerSize = 0, recordSize = 0, seatCount = 0;
    std::memcpy(&headerSize, prefix + 4, 4);
    std::memcpy(&recordSize, prefix + 8 + kHeaderSize, 4);
    std::memcpy(&seatCount, prefix + 12 + kHeaderSize, 4);
    // Anything but the layout a save writes is read whole, as loading does.
    if (headerSize != kHeaderSize || recordSize != kRecordSize ||
        seatCount != static_cast<int32_t>(count))
        return false;
    std::memcpy(&head.header, prefix + 8, kHeaderSize);
    // Slice by slice through a buffer that stays in the cache, each seat
    // compared with the base's while it is there.
    constexpr std::size_t kSlice = 256;
    std::vector<SeatRecord> slice(std::min(count, kSlice));
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(count - done, kSlice);
        if (in.Read(slice.data(), n * sizeof(SeatRecord)) != n * sizeof(SeatRecord))
            return false;
        for (std::size_t k = 0; k < n; ++k)
            if (std::memcmp(&slice[k], &m_base.seats[done + k], sizeof(SeatRecord)) != 0) {
                changed.indexes.push_back(static_cast<int>(done + k));
                changed.seats.push_back(slice[k]);
            }
        done += n;
    }
    unsigned char more = 0;
    if (in.Read(&more, 1) != 0 || in.Failed())
        return false; // the file grew while it was read
    head.seats.clear();
    head.hasEntries = false;
    readEntries(m_files, head);
    if (!head.hasEntries && m_base.hasEntries) {
        head.hasEntries = true;
        head.seatTypes = m_base.seatTypes;
        head.playGuides = m_base.playGuides;
    }
    return true;
}

bool SharedFile::readTheirs(TableState &theirs) const
{
    if (ReadTableState(m_files, theirs) == -1)
        return false;
    if (!theirs.hasEntries && m_base.hasEntries) {
        // Tables that cannot be read now are taken as unchanged.
        theirs.hasEntries = true;
        theirs.seatTypes = m_base.seatTypes;
        theirs.playGuides = m_base.playGuides;
    }
    return true;
}

SaveReport SharedFile::Save(const OpenTables &mine, const TableFiles &target, bool keepMySelection,
                            const SaveCheck &check)
{
    SaveReport report;
    if (target.Empty())
        return report;
    FolderLock lock;
    if (!LockForSave(lock, target.lockFolder, report))
        return report;
    TableState theirs;
    const bool read = HasBase() && target == m_files && readTheirs(theirs);
    if (check) {
        report.problem = check(read ? theirs : m_base);
        if (!report.problem.empty()) {
            report.status = SaveStatus::Refused;
            return report;
        }
    }
    if (read) {
        const TableSide base = SideOf(m_base);
        const TableSide disk = SideOf(theirs);
        if (!unchanged(base, disk)) {
            MergeResult merge = MergeTables(base, sideOf(mine), disk, keepMySelection);
            if (merge.layoutChanged || !merge.conflicts.empty()) {
                report.status =
                    merge.layoutChanged ? SaveStatus::LayoutChanged : SaveStatus::Conflicts;
                report.conflicts = std::move(merge.conflicts);
                m_theirs = std::move(theirs);
                return report;
            }
            carryIntoUndo(mine.seats, merge.seatIndexes, m_base, theirs);
            ApplyMerge(mine, merge);
            report.merged = merge.HasChanges();
        }
    }
    if (!WriteTables(mine, target)) {
        report.status = SaveStatus::Failed;
        return report;
    }
    SetBase(mine, target);
    report.status = SaveStatus::Saved;
    return report;
}

void SharedFile::Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs)
{
    ResolveItem(mine, item, takeTheirs, m_base, m_theirs);
}

PickupReport SharedFile::PickUp(const OpenTables &mine, bool keepMySelection,
                                std::chrono::milliseconds lockTimeout)
{
    PickupReport report;
    if (!HasBase())
        return report;
    // Under the lock the three files are read as one save left them.
    FolderLock lock;
    if (!lock.Acquire(m_files.lockFolder, lockTimeout))
        return report;
    const Stamps stamps = stampsOf(m_files);
    {
        // A file of the base's layout: only the seats it changed are kept.
        TableState head;
        DiskSeats changed;
        if (readChanged(head, changed)) {
            lock.Release();
            report.read = true;
            m_stamps = stamps;
            pickUpChanged(mine, head, changed, keepMySelection, report);
            return report;
        }
    }
    TableState theirs;
    theirs.seats = std::move(m_spare);
    if (!readTheirs(theirs)) {
        // Gone (renamed or deleted elsewhere): look again when it changes.
        m_stamps = stamps;
        return report;
    }
    lock.Release();
    report.read = true;
    m_stamps = stamps;
    const TableSide base = SideOf(m_base);
    const TableSide disk = SideOf(theirs);
    if (unchanged(base, disk)) {
        m_spare = std::move(theirs.seats);
        return report;
    }
    MergeResult merge = MergeTables(base, sideOf(mine), disk, keepMySelection);
    if (merge.layoutChanged) {
        report.layoutChanged = true;
        m_spare = std::move(theirs.seats);
        return report;
    }
    carryIntoUndo(mine.seats, merge.seatIndexes, m_base, theirs);
    ApplyMerge(mine, merge);
    report.changed = merge.HasChanges();
    report.conflicts = merge.conflicts;
    RebaseAfterMerge(m_base, theirs, merge.conflicts);
    m_spare = std::move(theirs.seats);
    return report;
}

void SharedFile::pickUpChanged(const OpenTables &mine, const TableState &head,
                               const DiskSeats &changed, bool keepMySelection, PickupReport &report)
{
    const TableSide base = SideOf(m_base);
    const TableSide disk = SideOf(head);
    bool same = SameHeader(base.header, disk.header);
    if (same && base.hasEntries && disk.hasEntries) {
        for (std::size_t i = 0; i < base.seatTypes.size(); ++i)
            same = same && SameSeatType(base.seatTypes[i], disk.seatTypes[i]);
        for (std::size_t i = 0; i < base.playGuides.size(); ++i)
            same = same && SamePlayGuide(base.playGuides[i], disk.playGuides[i]);
    }
    for (std::size_t k = 0; same && k < changed.indexes.size(); ++k)
        same = SameSeat(m_base.seats[std::size_t(changed.indexes[k])], changed.seats[k]);
    if (same)
        return;
    // The seats this side changed since the base, when the table can tell:
    // the merge then looks at those and the disk's only.
    std::vector<int32_t> mineChanged;
    const bool listed = m_mineIdentity != 0 && mine.seats.GetIdentity() == m_mineIdentity &&
                        mine.seats.ChangedSince(m_mineRevision, mineChanged);
    if (listed) {
        std::sort(mineChanged.begin(), mineChanged.end());
        mineChanged.erase(std::unique(mineChanged.begin(), mineChanged.end()), mineChanged.end());
    }
    MergeResult merge = MergeTables(base, sideOf(mine), disk, changed, keepMySelection,
                                    listed ? &mineChanged : nullptr);
    if (merge.layoutChanged) {
        report.layoutChanged = true;
        return;
    }
    CarryIntoUndo(mine.seats, merge.seatIndexes, m_base,
                  [&changed](std::size_t i) { return ListedSeat(changed, i); });
    ApplyMerge(mine, merge);
    report.changed = merge.HasChanges();
    report.conflicts = merge.conflicts;

    // The base becomes the disk's state in place, but for the items still in
    // conflict (RebaseAfterMerge does the same for a whole reading).
    auto inConflict = [&merge](MergePart part, int index) {
        return std::find(merge.conflicts.begin(), merge.conflicts.end(), MergeItem{part, index}) !=
               merge.conflicts.end();
    };
    if (!inConflict(MergePart::Header, -1))
        m_base.header = head.header;
    if (head.hasEntries) {
        m_base.hasEntries = true;
        for (std::size_t i = 0; i < head.seatTypes.size(); ++i)
            if (!inConflict(MergePart::SeatType, int(i)))
                m_base.seatTypes[i] = head.seatTypes[i];
        for (std::size_t i = 0; i < head.playGuides.size(); ++i)
            if (!inConflict(MergePart::PlayGuide, int(i)))
                m_base.playGuides[i] = head.playGuides[i];
    }
    for (std::size_t k = 0; k < changed.indexes.size(); ++k)
        if (!inConflict(MergePart::Seat, changed.indexes[k]))
            m_base.seats[std::size_t(changed.indexes[k])] = changed.seats[k];
}

} // namespace trovell
