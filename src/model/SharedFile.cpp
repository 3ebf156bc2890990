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

// "/d/a.HAL" gives "/d". A bare "a.HAL" gives "." and "/a.HAL" gives "/", as neither has text
// before a slash to return.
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
    // Seat types and play guides count only as a pair; with one of them missing, later comparisons
    // skip both.
    side.hasEntries = tables.seatTypes && tables.playGuides;
    if (side.hasEntries) {
        for (int i = 0; i < kSeatTypeCount; ++i)
            tables.seatTypes->GetSeatType(i, side.seatTypes[static_cast<std::size_t>(i)]);
        for (int i = 0; i < kPlayGuideCount; ++i)
            tables.playGuides->GetPlayGuide(i, side.playGuides[static_cast<std::size_t>(i)]);
    }
    return side;
}

// The seat types and play guides of a performance's folder into out
// (hasEntries when both could be read).
void readEntries(const TableFiles &files, TableState &out)
{
    if (files.entriesFolder.empty())
        return;
    SeatTypeTable types;
    PlayGuideTable guides;
    // Both tables are loaded into locals before out is touched, so a failure of either leaves
    // out's entries as they were.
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

void CarryIntoUndo(SeatTable &seats, const std::vector<int> &indexes,
                   const std::function<const SeatRecord *(std::size_t)> &baseSeat,
                   const std::function<const SeatRecord *(std::size_t)> &theirsSeat)
{
    if (indexes.empty() || seats.GetUndoCount() == 0)
        return;
    seats.ChangeUndoSnapshots([&](int index, SeatRecord &snapshot) {
        if (!std::binary_search(indexes.begin(), indexes.end(), index))
            return;
        const auto i = static_cast<std::size_t>(index);
        const SeatRecord *base = baseSeat(i);
        const SeatRecord *theirs = theirsSeat(i);
        if (base && theirs)
            CarryChanges(*base, *theirs, snapshot);
    });
}

void CarryIntoUndo(SeatTable &seats, const std::vector<int> &indexes, const TableState &base,
                   const std::function<const SeatRecord *(std::size_t)> &theirsSeat)
{
    CarryIntoUndo(
        seats, indexes,
        [&base](std::size_t i) { return i < base.seats.size() ? &base.seats[i] : nullptr; },
        theirsSeat);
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
    // folderOf would turn an empty path into ".", so without a table file the lock folder stays
    // empty too.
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
    // One missing path empties all three, so that Empty() holds and Save refuses the target.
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
    // The vector goes into the local table and comes back through TakeSeats; after -1 it has not
    // come back.
    table.GiveStorage(std::move(out.seats));
    const int result = table.LoadFile(files.tableFile);
    if (result == -1)
        return -1;
    table.GetHeader(out.header);
    out.seats = table.TakeSeats();
    // A reused out may still carry true from before, and readEntries never clears it.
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

// The lists of result run in parallel: seats[i] belongs at seatIndexes[i]. The flag passed to
// PutSeat is the one mergeSeat has settled.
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
    // The slots are fixed: table file, seat types, play guides. A file that cannot be looked up
    // keeps an empty stamp, so appearing or vanishing shows as a difference too.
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
        // Seconds and nanoseconds make one number: 2 s and 5 ns give 2000000005.
        s.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        // On POSIX this is the time the inode last changed, not the time of creation, so it also
        // moves on a change of permissions.
        s.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    }
    return stamps;
}

bool SharedFile::FilesChanged() const
{
    // Without a base the disk is not looked at. True can be a false alarm, such as a file
    // rewritten with the same content; PickUp then finds nothing new and stores the new stamps.
    return HasBase() && stampsOf(m_files) != m_stamps;
}

void SharedFile::SetBase(const OpenTables &tables, const TableFiles &files)
{
    m_files = files;
    // The seats of the base stay in the table: it keeps the old version of
    // each seat changed from now on (its originals).
    const TableSide side = sideOf(tables);
    m_base.header = side.header;
    m_base.seats = std::vector<SeatRecord>();
    m_base.hasEntries = side.hasEntries;
    m_base.seatTypes = side.seatTypes;
    m_base.playGuides = side.playGuides;
    tables.seats.KeepOriginals();
    m_baseMark = tables.seats.OriginalsMark();
    digestBase(tables.seats);
    m_theirs = TableState();
    m_stamps = stampsOf(files);
}

void SharedFile::Forget()
{
    m_spare = std::vector<SeatRecord>();
    m_slice = std::vector<SeatRecord>();
    m_changed = DiskSeats();
    m_files = TableFiles();
    m_base = TableState();
    m_baseMark = 0;
    m_digests = std::vector<uint64_t>();
    m_theirs = TableState();
    m_stamps = Stamps{};
}

void SharedFile::digestBase(const SeatTable &mine)
{
    // Just made the base: the seats are their own originals.
    const std::vector<SeatRecord> &seats = mine.Seats();
    m_digests.resize(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i)
        m_digests[i] = SeatDigest(seats[i]);
}

void SharedFile::rebaseDigest(std::size_t index, const SeatRecord &record)
{
    if (index < m_digests.size())
        m_digests[index] = SeatDigest(record);
}

bool SharedFile::baseIn(const SeatTable &mine) const
{
    return m_baseMark != 0 && mine.OriginalsMark() == m_baseMark;
}

const SeatRecord *SharedFile::BaseSeat(const SeatTable &mine, int index) const
{
    if (!HasBase() || !baseIn(mine) || index < 0 || std::size_t(index) >= mine.OriginalCount())
        return nullptr;
    return &mine.OriginalAt(std::size_t(index));
}

TableState SharedFile::baseState(const SeatTable &mine) const
{
    TableState state = m_base;
    if (baseIn(mine)) {
        state.seats.resize(mine.OriginalCount());
        for (std::size_t i = 0; i < state.seats.size(); ++i)
            state.seats[i] = mine.OriginalAt(i);
    }
    return state;
}

namespace {

// Keys of the seat digest, one 64-bit word a word of the record and two more:
// the splitmix64 sequence.
struct DigestKeys
{
    static constexpr std::size_t kCount = sizeof(SeatRecord) / 8 + 2;
    uint64_t key[kCount];
    constexpr DigestKeys() : key()
    {
        uint64_t x = 0x243f6a8885a308d3ull;
        for (uint64_t &k : key) {
            x += 0x9e3779b97f4a7c15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            k = z ^ (z >> 31);
        }
    }
};
constexpr DigestKeys kDigestKeys;

// The two 32-bit halves of a word, each with its half of a key, multiplied.
inline uint64_t keyed(uint64_t word, uint64_t key)
{
    const uint32_t lo = static_cast<uint32_t>(word) + static_cast<uint32_t>(key);
    const uint32_t hi = static_cast<uint32_t>(word >> 32) + static_cast<uint32_t>(key >> 32);
    return static_cast<uint64_t>(lo) * hi;
}

} // namespace

// Two sums of keyed products over the record's words, the second with the
// keys one word on: a change of the record changes them but for a chance of
// about one in 2^64, whatever the bytes. The products are independent of each
// other, so the loop runs in vector registers, as wide as the processor has.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) uint64_t
SeatDigest(const SeatRecord &seat)
{
    static_assert(sizeof(SeatRecord) % 8 == 4);
    constexpr std::size_t kWords = sizeof(SeatRecord) / 8;
    const auto *p = reinterpret_cast<const unsigned char *>(&seat);
    uint64_t a = 0;
    uint64_t b = 0;
    for (std::size_t j = 0; j < kWords; ++j) {
        uint64_t word;
        std::memcpy(&word, p + 8 * j, sizeof word);
        a += keyed(word, kDigestKeys.key[j]);
        b += keyed(word, kDigestKeys.key[j + 1]);
    }
    uint32_t tail;
    std::memcpy(&tail, p + 8 * kWords, sizeof tail);
    a += keyed(tail, kDigestKeys.key[kWords]);
    b += keyed(tail, kDigestKeys.key[kWords + 1]);
    const uint64_t digest = a ^ (b * 0x9e3779b97f4a7c15ull);
    return digest == 0 ? 1 : digest; // 0 stands for none
}

namespace {

// Lists in changed the seats of disk (count of them) that differ by their
// bytes from the base's, index first onwards: one comparison a run of seats
// the base holds in one piece, seat by seat only in a run that differs.
void listDiffering(const SeatRecord *disk, const SeatRecord *base, std::size_t count,
                   std::size_t first, DiskSeats &changed)
{
    if (std::memcmp(disk, base, count * sizeof(SeatRecord)) == 0)
        return;
    for (std::size_t k = 0; k < count; ++k)
        if (std::memcmp(&disk[k], &base[k], sizeof(SeatRecord)) != 0) {
            changed.indexes.push_back(static_cast<int>(first + k));
            changed.seats.push_back(disk[k]);
        }
}

} // namespace

// Compares seats [first, first + count) of the disk, given in disk, with the
// base's; own is the list of seats this side changed (ascending), at is where
// in it to go on from.
void SharedFile::compareWithBase(const SeatTable &mine, const std::vector<int32_t> &own,
                                 std::size_t &at, const SeatRecord *disk, std::size_t first,
                                 std::size_t count, DiskSeats &changed) const
{
    // Whole originals lie in one piece; otherwise every seat this side did not
    // change is its own original, and the runs between its changes are
    // compared where they lie in the table.
    const SeatRecord *whole = mine.OriginalsWhole() ? mine.OriginalSeats().data() : nullptr;
    if (whole) {
        listDiffering(disk, whole + first, count, first, changed);
        return;
    }
    const SeatRecord *seats = mine.Seats().data();
    const std::size_t end = first + count;
    std::size_t i = first;
    while (i < end) {
        while (at < own.size() && std::size_t(own[at]) < i)
            ++at;
        const std::size_t stop = at < own.size() ? std::min(end, std::size_t(own[at])) : end;
        if (stop > i) {
            listDiffering(disk + (i - first), seats + i, stop - i, i, changed);
            i = stop;
            continue;
        }
        // A seat this side changed: against what it was.
        listDiffering(disk + (i - first), &mine.OriginalAt(i), 1, i, changed);
        ++i;
        ++at;
    }
}

bool SharedFile::readChanged(const SeatTable &mine, TableState &head, DiskSeats &changed,
                             bool byDigest)
{
    changed.indexes.clear();
    changed.seats.clear();
    FileReader in(m_files.tableFile);
    const std::size_t count = mine.OriginalCount();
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
    std::vector<int32_t> own;
    mine.ChangedFromOriginals(own);
    std::size_t at = 0;
    constexpr std::size_t kSlice = 256;
    std::vector<SeatRecord> &slice = m_slice;
    slice.resize(std::min(count, kSlice));
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(count - done, kSlice);
        if (in.Read(slice.data(), n * sizeof(SeatRecord)) != n * sizeof(SeatRecord))
            return false;
        if (byDigest && m_digests.size() == count) {
            // The slice is in the cache: a seat's digest costs less than
            // reading the base's record from memory, which is read only for
            // a seat whose digest differs.
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = done + k;
                if (SeatDigest(slice[k]) != m_digests[i] &&
                    std::memcmp(&slice[k], &mine.OriginalAt(i), sizeof(SeatRecord)) != 0) {
                    changed.indexes.push_back(static_cast<int>(i));
                    changed.seats.push_back(slice[k]);
                }
            }
        } else {
            compareWithBase(mine, own, at, slice.data(), done, n, changed);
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

bool SharedFile::listChanged(const SeatTable &mine, const TableState &disk,
                             DiskSeats &changed) const
{
    changed = DiskSeats();
    if (disk.seats.size() != mine.OriginalCount())
        return false;
    std::vector<int32_t> own;
    mine.ChangedFromOriginals(own);
    std::size_t at = 0;
    compareWithBase(mine, own, at, disk.seats.data(), 0, disk.seats.size(), changed);
    return true;
}

bool SharedFile::sameAsBase(const SeatTable &mine, const TableState &head,
                            const DiskSeats &changed) const
{
    bool same = SameHeader(m_base.header, head.header);
    if (same && m_base.hasEntries && head.hasEntries) {
        for (std::size_t i = 0; i < m_base.seatTypes.size(); ++i)
            same = same && SameSeatType(m_base.seatTypes[i], head.seatTypes[i]);
        for (std::size_t i = 0; i < m_base.playGuides.size(); ++i)
            same = same && SamePlayGuide(m_base.playGuides[i], head.playGuides[i]);
    }
    for (std::size_t k = 0; same && k < changed.indexes.size(); ++k)
        same = SameSeat(mine.OriginalAt(std::size_t(changed.indexes[k])), changed.seats[k]);
    return same;
}

MergeResult SharedFile::mergeWithDisk(const OpenTables &mine, const TableState &head,
                                      const DiskSeats &changed, bool keepMySelection) const
{
    TableSide base = SideOf(m_base);
    if (mine.seats.OriginalsWhole()) {
        base.seats = mine.seats.OriginalSeats();
        return MergeTables(base, sideOf(mine), SideOf(head), changed, keepMySelection);
    }
    // The base's version of the seats this side changed, where it lies in
    // the table; every other seat is this side's.
    std::vector<int32_t> own;
    mine.seats.ChangedFromOriginals(own);
    std::vector<const SeatRecord *> originals;
    originals.reserve(own.size());
    for (const int32_t i : own)
        originals.push_back(&mine.seats.OriginalAt(std::size_t(i)));
    return MergeTables(base, sideOf(mine), SideOf(head), changed, own, originals, keepMySelection);
}

void SharedFile::takeOver(const OpenTables &mine, const MergeResult &merge,
                          const DiskSeats &changed)
{
    CarryIntoUndo(
        mine.seats, merge.seatIndexes, [&mine](std::size_t i) { return &mine.seats.OriginalAt(i); },
        [&changed](std::size_t i) { return ListedSeat(changed, i); });
    ApplyMerge(mine, merge);
}

void SharedFile::keepTheirs(const SeatTable &mine, TableState &&head, const DiskSeats &changed)
{
    m_theirs = std::move(head);
    m_theirs.seats.resize(mine.OriginalCount());
    for (std::size_t i = 0; i < m_theirs.seats.size(); ++i)
        m_theirs.seats[i] = mine.OriginalAt(i);
    for (std::size_t k = 0; k < changed.indexes.size(); ++k)
        m_theirs.seats[std::size_t(changed.indexes[k])] = changed.seats[k];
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
    const bool ours = HasBase() && target == m_files;
    if (ours && !baseIn(mine.seats)) {
        // Not the seats the base was taken from (loaded anew without a new
        // base): what the file holds cannot be merged with them.
        report.status = SaveStatus::LayoutChanged;
        return report;
    }
    // The file of the base is read once: when it has the base's layout, only
    // its seats that differ from the base are kept, otherwise whole (and so
    // for a check, which looks at the whole state).
    TableState head;
    DiskSeats changed;
    const bool sparse = ours && !check && readChanged(mine.seats, head, changed);
    const bool whole = ours && !sparse && readTheirs(head);
    if (check) {
        report.problem = check(whole ? head : baseState(mine.seats));
        if (!report.problem.empty()) {
            report.status = SaveStatus::Refused;
            return report;
        }
    }
    if (sparse || whole) {
        const bool sameCount = sparse || listChanged(mine.seats, head, changed);
        if (!sameCount || !sameAsBase(mine.seats, head, changed)) {
            MergeResult merge;
            if (sameCount)
                merge = mergeWithDisk(mine, head, changed, keepMySelection);
            else
                merge.layoutChanged = true;
            if (merge.layoutChanged || !merge.conflicts.empty()) {
                report.status =
                    merge.layoutChanged ? SaveStatus::LayoutChanged : SaveStatus::Conflicts;
                report.conflicts = std::move(merge.conflicts);
                if (whole)
                    m_theirs = std::move(head);
                else
                    keepTheirs(mine.seats, std::move(head), changed);
                return report;
            }
            takeOver(mine, merge, changed);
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
    if (item.part != MergePart::Seat) {
        ResolveItem(mine, item, takeTheirs, m_base, m_theirs);
        return;
    }
    const auto i = static_cast<std::size_t>(item.index);
    if (!baseIn(mine.seats) || item.index < 0 || i >= m_theirs.seats.size() ||
        i >= mine.seats.OriginalCount() || item.index >= mine.seats.GetCount())
        return;
    const SeatRecord theirs = m_theirs.seats[i];
    if (takeTheirs)
        CarryIntoUndo(
            mine.seats, {item.index}, [&mine](std::size_t k) { return &mine.seats.OriginalAt(k); },
            [&theirs, i](std::size_t k) { return k == i ? &theirs : nullptr; });
    // The base takes the other side's version, so that the next save finds
    // the seat settled.
    mine.seats.SetOriginal(i, theirs);
    rebaseDigest(i, theirs);
    if (takeTheirs) {
        mine.seats.PutSeat(theirs, item.index, mine.seats.IsSelected(item.index));
        mine.seats.ClearRedo();
    }
}

PickupReport SharedFile::PickUp(const OpenTables &mine, bool keepMySelection,
                                std::chrono::milliseconds lockTimeout)
{
    PickupReport report;
    if (!HasBase())
        return report;
    if (!baseIn(mine.seats)) {
        report.layoutChanged = true; // nothing can be merged into these seats
        return report;
    }
    // Under the lock the three files are read as one save left them.
    FolderLock lock;
    if (!lock.Acquire(m_files.lockFolder, lockTimeout))
        return report;
    const Stamps stamps = stampsOf(m_files);
    {
        // A file of the base's layout: only the seats it changed are kept.
        // The list of differing seats keeps its memory from one pickup to the
        // next: fresh memory for it would be cleared by the system each time.
        TableState head;
        DiskSeats &changed = m_changed;
        if (readChanged(mine.seats, head, changed, true)) {
            lock.Release();
            report.read = true;
            m_stamps = stamps;
            pickUpChanged(mine, head, changed, keepMySelection, report);
            if (changed.seats.capacity() > kMaxKeptChanges) {
                changed.indexes = std::vector<int>();
                changed.seats = std::vector<SeatRecord>();
            }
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
    DiskSeats changed;
    if (listChanged(mine.seats, theirs, changed))
        pickUpChanged(mine, theirs, changed, keepMySelection, report);
    else
        report.layoutChanged = true;
    m_spare = std::move(theirs.seats);
    return report;
}

void SharedFile::pickUpChanged(const OpenTables &mine, const TableState &head,
                               const DiskSeats &changed, bool keepMySelection, PickupReport &report)
{
    if (sameAsBase(mine.seats, head, changed))
        return;
    MergeResult merge = mergeWithDisk(mine, head, changed, keepMySelection);
    if (merge.layoutChanged) {
        report.layoutChanged = true;
        return;
    }
    takeOver(mine, merge, changed);
    report.changed = merge.HasChanges();
    report.conflicts = merge.conflicts;

    // The base becomes the disk's state, but for the items still in conflict,
    // which keep the old base so that the next save finds them again.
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
        if (!inConflict(MergePart::Seat, changed.indexes[k])) {
            mine.seats.SetOriginal(std::size_t(changed.indexes[k]), changed.seats[k]);
            rebaseDigest(std::size_t(changed.indexes[k]), changed.seats[k]);
        }
}

} // namespace trovell
