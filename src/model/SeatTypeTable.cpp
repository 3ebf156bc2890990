// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatTypeTable.h"

#include "model/FileIo.h"
#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <cstring>

namespace trovell {

namespace {

// Keeps two fixed-size tables, seat types and play guides, in memory and copies them to and from
// files as raw bytes. Both classes are thin wrappers round the same templates: a path is built
// from the folder, then the whole array is read or written in one go. Constructors fill in the
// defaults, so a table is usable before any load, and a failed load keeps what it held. Saving
// either commits a file of its own or writes into one the caller has opened.
std::string fileIn(const std::string &folder, const char *name)
{
    // Without this an empty folder would give "/" plus the name, a file in the root directory;
    // readEntries takes the empty path as a failure.
    if (folder.empty())
        return std::string();
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Reads up to count entries of Entry from path into entries: whole entries the
// file holds are taken as they are stored, the rest become zero. false when the
// file cannot be opened or read; the entries are then left as they were.
template <typename Entry>
bool readEntries(const std::string &path, Entry *entries, int count)
{
    if (path.empty())
        return false;
    FileReader in(path);
    if (!in.Open())
        return false;
    // Reading goes into a local buffer so that a failure midway cannot leave entries half
    // replaced. It has room for kPlayGuideCount (20) entries, so count must not exceed that.
    Entry read[kPlayGuideCount];
    std::memset(read, 0, sizeof read);
    // A short read is no failure. With 308-byte seat types, 700 bytes give 700 / 308 = 2 whole
    // entries, and the remaining 84 bytes, from offset 616, are cleared below.
    const std::size_t got = in.Read(read, sizeof(Entry) * static_cast<std::size_t>(count));
    if (in.Failed())
        return false;
    // A part of an entry is not an entry: its bytes stay zero.
    std::memset(reinterpret_cast<char *>(read) + got / sizeof(Entry) * sizeof(Entry), 0,
                got % sizeof(Entry));
    // Copies all count entries, not just those read, so entries beyond a short file's end are
    // zeroed instead of keeping their old values.
    std::memcpy(entries, read, sizeof(Entry) * static_cast<std::size_t>(count));
    return true;
}

// The structs' memory layout is the file format, so a changed field or size makes existing files
// unreadable.
template <typename Entry>
bool writeEntries(AtomicFile &file, const Entry *entries, int count)
{
    return file.Write(entries, sizeof(Entry) * static_cast<std::size_t>(count));
}

template <typename Entry>
int saveEntries(const std::string &folder, const char *name, const Entry *entries, int count)
{
    if (!IsRealFolder(folder))
        return -1;
    AtomicFile file(fileIn(folder, name));
    // The && chain reaches Commit only after the open and the full write succeeded, so a partly
    // written table is not put in place.
    return file.Open() && writeEntries(file, entries, count) && file.Commit() ? 0 : -1;
}

} // namespace

// ---------------------------------------------------------------------------

SeatTypeTable::SeatTypeTable()
{
    ResetSeatTypes(ReservedSeating);
}

SeatTypeTable::~SeatTypeTable() = default;

// An index outside 0 to 9 leaves out untouched, so the caller must give it a value beforehand if
// the index may be wrong.
void SeatTypeTable::GetSeatType(int index, SeatTypeEntry &out) const
{
    if (index >= 0 && index < kSeatTypeCount)
        out = m_entries[index];
}

// An index out of range is ignored without any sign to the caller.
void SeatTypeTable::SetSeatType(const SeatTypeEntry &entry, int index)
{
    if (index >= 0 && index < kSeatTypeCount)
        m_entries[index] = entry;
}

// Every kind other than ReservedSeating gets the free-seating names and prices; used and colour
// are the same for both. Index 1 becomes S席 at 8000 or 一般 at 4000.
void SeatTypeTable::ResetSeatTypes(int kind)
{
    struct Default
    {
        int used;
        ColorRef colour;
        const char *reservedName;
        int reservedPrice;
        const char *freeName;
        int freePrice;
    };
    // A row's position is its seat type number, so rows must not be reordered: the last, 9, is
    // kUnusedSeatType.
    static const Default defaults[kSeatTypeCount] = {
        {1, MakeColorRef(200, 170, 170), "SS席", 10000, "会員席", 3000},
        {1, MakeColorRef(244, 185, 150), "S席", 8000, "一般", 4000},
        {1, MakeColorRef(225, 225, 158), "A席", 5000, "", 0},
        {1, MakeColorRef(180, 255, 180), "B席", 3000, "", 0},
        {0, MakeColorRef(182, 252, 252), "C席", 0, "", 0},
        {0, MakeColorRef(220, 150, 250), "会員席", 0, "", 0},
        {0, MakeColorRef(255, 150, 150), "", 0, "", 0},
        {0, MakeColorRef(176, 150, 250), "", 0, "", 0},
        {0, MakeColorRef(120, 120, 120), "", 0, "", 0},
        {1, MakeColorRef(180, 180, 180), "未使用席", 0, "未使用席", 0},
    };
    const bool reserved = kind == ReservedSeating;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry &e = m_entries[i];
        // The entry is saved byte for byte, so the reserved field and the bytes after the name
        // must be cleared too, or old contents would reach the file.
        std::memset(&e, 0, sizeof e);
        e.used = defaults[i].used;
        e.colour = defaults[i].colour;
        SetText(e.name, sjis::Text(reserved ? defaults[i].reservedName : defaults[i].freeName));
        e.price = reserved ? defaults[i].reservedPrice : defaults[i].freePrice;
    }
}

int SeatTypeTable::LoadSeatTypes(const std::string &folder)
{
    return readEntries(fileIn(folder, kSeatTypeFileName), m_entries, kSeatTypeCount) ? 0 : -1;
}

int SeatTypeTable::SaveSeatTypes(const std::string &folder) const
{
    return saveEntries(folder, kSeatTypeFileName, m_entries, kSeatTypeCount);
}

// Opening and committing stay with the caller, which lets this table be saved together with a
// performance's other files.
bool SeatTypeTable::WriteFileTo(AtomicFile &file) const
{
    return writeEntries(file, m_entries, kSeatTypeCount);
}

// ---------------------------------------------------------------------------

PlayGuideTable::PlayGuideTable()
{
    ResetPlayGuides();
}

PlayGuideTable::~PlayGuideTable() = default;

void PlayGuideTable::GetPlayGuide(int index, PlayGuideEntry &out) const
{
    if (index >= 0 && index < kPlayGuideCount)
        out = m_entries[index];
}

void PlayGuideTable::SetPlayGuide(const PlayGuideEntry &entry, int index)
{
    if (index >= 0 && index < kPlayGuideCount)
        m_entries[index] = entry;
}

void PlayGuideTable::ResetPlayGuides()
{
    static const ColorRef colours[10] = {
        MakeColorRef(255, 0, 0),   MakeColorRef(255, 128, 68), MakeColorRef(255, 255, 0),
        MakeColorRef(128, 255, 0), MakeColorRef(0, 180, 125),  MakeColorRef(150, 255, 230),
        MakeColorRef(0, 0, 200),   MakeColorRef(128, 0, 255),  MakeColorRef(255, 0, 255),
        MakeColorRef(150, 0, 0),
    };
    // Entries 10 to 19 have no colour of their own and share one grey; the i < 10 test also keeps
    // the index inside colours. Clearing first leaves used at 0 and the name empty.
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry &e = m_entries[i];
        std::memset(&e, 0, sizeof e);
        e.colour = i < 10 ? colours[i] : MakeColorRef(180, 180, 180);
    }
}

// Returns 0 even for a file shorter than 20 entries; the missing guides are then all zero, colour
// included, not the defaults.
int PlayGuideTable::LoadPlayGuides(const std::string &folder)
{
    return readEntries(fileIn(folder, kPlayGuideFileName), m_entries, kPlayGuideCount) ? 0 : -1;
}

int PlayGuideTable::SavePlayGuides(const std::string &folder) const
{
    return saveEntries(folder, kPlayGuideFileName, m_entries, kPlayGuideCount);
}

bool PlayGuideTable::WriteFileTo(AtomicFile &file) const
{
    return writeEntries(file, m_entries, kPlayGuideCount);
}

} // namespace trovell
