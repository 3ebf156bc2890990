// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing hall and performance files: format number, header size,
// header, record size, count, then the records.
//
// Loading keeps every byte of the header and the records as the file holds
// them, a text that fills its whole field included: such a text has no NUL, and
// every reader of a text stops at the field's end instead (GetText, FromField).

#include "model/SeatTable.h"
#include "model/SeatFileReader.h"

#include "model/FileIo.h"
#include "model/FileMessages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace trovell {

namespace {

constexpr std::size_t kPrefixSize = 4 + 4 + kHeaderSize + 4 + 4; // 1044

// Seats read into the seat list with one read(): few calls for a large hall,
// and a slice small enough to be still in the cache when it is appended.
constexpr std::size_t kSliceSeats = 256;
// A loading's progress is told this often (about 10 MB).
constexpr std::size_t kProgressSeats = 16384;

using filetext::kReadError;

void putInt32(unsigned char *at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

bool readInt32(FileReader &in, int32_t &value)
{
    return in.Read(&value, 4) == 4;
}

// What the file announces before its records.
struct FilePrefix
{
    HallHeader header;
    int32_t recordSize = 0;
    int32_t count = 0;
};

enum class PrefixRead {
    Whole,      // header, record size and count
    HeaderOnly, // the header, but the file ends before the record size or count
    Nothing,    // not even the header
};

// Format number (not looked at), header size, header, record size, count. A
// header size above 1028 reads 1028 bytes and skips the rest; a smaller one
// replaces only the bytes it covers of prefix.header, which comes in holding
// the table's header. When the prefix is not whole, problem says why.
PrefixRead readPrefix(FileReader &in, FilePrefix &prefix, std::string &problem)
{
    int32_t format = 0;
    int32_t headerSize = 0;
    if (!readInt32(in, format) || !readInt32(in, headerSize)) {
        problem = in.Failed()        ? std::string(kReadError) + "。"
                  : in.Offset() == 0 ? filetext::kEmpty
                                     : "ファイルの先頭が途中で終わっています。";
        return PrefixRead::Nothing;
    }
    if (headerSize < 0) {
        problem = "見出しの大きさ (" + std::to_string(headerSize) + ") が正しくありません。";
        return PrefixRead::Nothing;
    }
    const std::size_t used = std::min<std::size_t>(headerSize, kHeaderSize);
    const std::size_t extra = static_cast<std::size_t>(headerSize) - used;
    if (in.Read(&prefix.header, used) != used || in.Skip(extra) != extra) {
        problem = in.Failed() ? std::string(kReadError) + "。" : filetext::kEndsInHeader;
        return PrefixRead::Nothing;
    }
    if (!readInt32(in, prefix.recordSize) || !readInt32(in, prefix.count)) {
        problem = in.Failed() ? std::string(kReadError) + "。" : filetext::kEndsBeforeCount;
        return PrefixRead::HeaderOnly;
    }
    return PrefixRead::Whole;
}

// Why fewer records than announced were read.
std::string describeShortFile(const FileReader &in, int32_t announced, std::size_t read)
{
    return filetext::EndsInRecords(announced, static_cast<int64_t>(read), in.Failed());
}

} // namespace

bool SeatTable::WriteFileTo(AtomicFile &file) const
{
    unsigned char prefix[kPrefixSize];
    putInt32(prefix, kFormatNumber);
    putInt32(prefix + 4, kHeaderSize);
    std::memcpy(prefix + 8, &m_header, kHeaderSize);
    putInt32(prefix + 8 + kHeaderSize, kRecordSize);
    putInt32(prefix + 12 + kHeaderSize, static_cast<int32_t>(m_seats.size()));
    bool ok = file.Write(prefix, sizeof prefix);
    if (ok && !m_seats.empty())
        ok = file.Write(m_seats.data(), m_seats.size() * sizeof(SeatRecord));
    return ok;
}

int SeatTable::SaveFile(const std::string &path)
{
    AtomicFile file(path);
    if (!file.Open())
        return -1;
    WriteFileTo(file);
    if (!file.Commit())
        return -1;
    ClearUndo();
    return 0;
}

namespace {

// Up to wanted records of recordSize bytes each, handed to take in runs of up
// to kSliceSeats; a record above 660 bytes reads 660 and skips the rest, a
// smaller one leaves the rest of the seat zero. The number of whole records
// read.
std::size_t readRuns(FileReader &in, std::size_t recordSize, std::size_t wanted,
                     const SeatFileReader::Visitor &visitor)
{
    // Room is asked for up front only for the records the file's length holds;
    // more than that (a file that grew) arrives in runs all the same.
    const std::size_t left = in.LengthHint() > in.Offset() ? in.LengthHint() - in.Offset() : 0;
    const std::size_t held = std::min(wanted, left / recordSize);
    if (visitor.reserve)
        visitor.reserve(held);
    std::size_t loaded = 0;
    if (recordSize == kRecordSize) {
        // Slice by slice through a buffer small enough to stay in the cache
        // while it is taken.
        std::vector<SeatRecord> slice(std::min(held, kSliceSeats));
        while (loaded < held) {
            const std::size_t n = std::min(held - loaded, kSliceSeats);
            const std::size_t got = in.Read(slice.data(), n * kRecordSize) / kRecordSize;
            if (got > 0)
                visitor.take(slice.data(), got);
            loaded += got;
            if (got < n || (visitor.stop && visitor.stop()))
                return loaded;
        }
    }
    // Other record sizes, and records past what the length held, one by one.
    const std::size_t used = std::min<std::size_t>(recordSize, kRecordSize);
    SeatRecord seat;
    while (loaded < wanted) {
        std::memset(&seat, 0, sizeof seat);
        if (in.Read(&seat, used) != used || in.Skip(recordSize - used) != recordSize - used)
            break;
        visitor.take(&seat, 1);
        ++loaded;
        if (visitor.stop && visitor.stop())
            break;
    }
    return loaded;
}

} // namespace

SeatFileReader::SeatFileReader(const std::string &path) : m_in(path) {}

bool SeatFileReader::Open()
{
    return m_in.Open();
}

// Sizes in the file are not trusted (see readPrefix and readRuns). Records
// are taken while the count and the file last; a file that ends early, or
// cannot be read further, has handed over the whole records read and gives
// kLoadDamaged. The file is read with read() calls, so a file cut short by
// another program or a failing medium only ends the reading.
int SeatFileReader::Read(HallHeader &header, const Visitor &visitor)
{
    m_problem.clear();
    FilePrefix prefix;
    prefix.header = header;
    const PrefixRead got = readPrefix(m_in, prefix, m_problem);
    if (got != PrefixRead::Nothing)
        header = prefix.header;
    if (got != PrefixRead::Whole)
        return kLoadDamaged;
    if (prefix.count <= 0)
        return 0;
    if (prefix.recordSize <= 0) {
        m_problem = "座席の大きさ (" + std::to_string(prefix.recordSize) + ") が正しくありません。";
        return kLoadDamaged;
    }
    const std::size_t wanted = static_cast<std::size_t>(prefix.count);
    std::size_t loaded = 0;
    try {
        loaded = readRuns(m_in, static_cast<std::size_t>(prefix.recordSize), wanted, visitor);
    } catch (const std::bad_alloc &) {
        m_problem = "メモリが足りないため、座席をすべては読み込めませんでした。";
        return kLoadDamaged;
    }
    if (loaded == wanted)
        return 0;
    m_problem = describeShortFile(m_in, prefix.count, loaded);
    return kLoadDamaged;
}

int SeatTable::LoadFile(const std::string &path)
{
    m_loadCancelled = false;
    SeatFileReader file(path);
    if (!file.Open())
        return -1;
    if (!m_loadProgress) {
        DropOriginals(); // the seats read are not those they were kept for
        const int result =
            file.Read(m_header, {[this](std::size_t held) { ReserveSeats(m_seats.size() + held); },
                                 [this](const SeatRecord *seats, std::size_t count) {
                                     ReserveSeats(m_seats.size() + count);
                                     m_seats.insert(m_seats.end(), seats, seats + count);
                                 },
                                 {}});
        m_loadProblem = file.Problem();
        ClearUndo();
        Touch();
        return result;
    }

    // With progress told, the seats are read aside (into this table's room
    // when it is empty) and taken over once read, so that nothing looking at
    // the table meanwhile sees a part of the file; stopped, the table stays as
    // it was.
    std::vector<SeatRecord> incoming;
    if (m_seats.empty())
        incoming.swap(m_seats);
    HallHeader header = m_header;
    std::size_t total = 0;
    std::size_t told = 0;
    bool stopped = false;
    const int result =
        file.Read(header, {[&](std::size_t held) {
                               total = held;
                               ReserveSeatList(incoming, held);
                               stopped = !m_loadProgress(0, total);
                           },
                           [&](const SeatRecord *seats, std::size_t count) {
                               if (incoming.size() + count > incoming.capacity())
                                   ReserveSeatList(incoming, std::max(incoming.size() + count,
                                                                      incoming.capacity() * 3 / 2));
                               incoming.insert(incoming.end(), seats, seats + count);
                           },
                           [&] {
                               if (stopped || incoming.size() - told < kProgressSeats)
                                   return stopped;
                               told = incoming.size();
                               stopped = !m_loadProgress(told, total);
                               return stopped;
                           }});
    if (stopped) {
        m_loadCancelled = true;
        return -1;
    }
    DropOriginals(); // the seats read are not those they were kept for
    m_header = header;
    m_loadProblem = file.Problem();
    int taken = result;
    if (m_seats.empty()) {
        m_seats.swap(incoming);
    } else {
        try {
            ReserveSeats(m_seats.size() + incoming.size());
            m_seats.insert(m_seats.end(), incoming.begin(), incoming.end());
        } catch (const std::bad_alloc &) {
            m_loadProblem = "メモリが足りないため、座席をすべては読み込めませんでした。";
            taken = kLoadDamaged;
        }
    }
    ClearUndo();
    Touch();
    return taken;
}

} // namespace trovell
