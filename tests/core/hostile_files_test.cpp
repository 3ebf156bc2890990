// SPDX-License-Identifier: GPL-3.0-or-later
// Files cut short or with hostile size fields: a performance file cut at every
// byte, and each of its size fields replaced by values around the real sizes
// and at the extremes. Nothing crashes, nothing allocates by what a field
// claims, the whole records read are kept, and a file that ends before what its
// fields announce is reported as damaged by the reader and by the check alike.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "model/FileCheck.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Every allocation through operator new in this test binary is counted while
// counting is on, so a test can see what one call allocated in all.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocated{0};

void *allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocated.fetch_add(size, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}
void *operator new[](std::size_t size)
{
    return allocate(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &t) noexcept
{
    return operator new(size, t);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace trovell {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Bytes one LoadFile may allocate beyond its seats: the reason of a damaged
// file and the like.
constexpr std::size_t kSlack = 4096;

class AllocationCount
{
public:
    AllocationCount()
    {
        g_allocated = 0;
        g_counting = true;
    }
    ~AllocationCount() { g_counting = false; }
    std::size_t Bytes() const { return g_allocated.load(); }
};

int32_t Int32At(const std::string &bytes, std::size_t at)
{
    int32_t v = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A performance of three seats with everything filled in: performance texts,
// seat types, play guides, sales with memo and entering person in Shift-JIS.
std::string PerformanceBytes(const TempFolder &tmp)
{
    SeatTable t;
    test::SetPerformanceHeader(t, "大ホール", "春の公演", "20040518", "1830", ReservedSeating);
    for (int i = 0; i < 3; ++i) {
        SeatRecord s = test::Seat(1, 1, i + 1, 10 * i, 0, "Ａ");
        s.seatType = i;
        s.playGuide = 19 - i;
        s.amount = 5000 + i;
        s.reservationDate = 5182004;
        s.reservationMethod = ReservationPhone;
        s.paymentMethod = PaymentTransfer;
        s.paid = 1;
        s.deliveryMethod = DeliveryDirect;
        s.paymentDate = 5202004;
        SetText(s.memo, sjis::Text("電話で予約、振込済み"));
        SetText(s.enteredBy, sjis::Text("受付係"));
        t.AddSeat(&s);
    }
    const std::string path = tmp.File("whole.PLY");
    EXPECT_EQ(t.SaveFile(path), 0);
    return ReadBytes(path);
}

// What the fields announce, worked out apart from the reader: true when the
// file ends before the content they announce (or a size makes the rest
// unfindable).
bool EndsBeforeAnnounced(const std::string &bytes)
{
    const int64_t size = int64_t(bytes.size());
    if (size < 8)
        return true;
    const int32_t headerSize = Int32At(bytes, 4);
    if (headerSize < 0 || size < 16 + int64_t(headerSize))
        return true;
    const int32_t recordSize = Int32At(bytes, 8 + headerSize);
    const int32_t count = Int32At(bytes, 12 + headerSize);
    if (count <= 0)
        return false;
    return recordSize <= 0 || size - 16 - headerSize < int64_t(count) * recordSize;
}

struct Outcome
{
    int result;
    int seats;
    std::size_t allocated;
};

// Reads bytes through a file with LoadFile and holds the reader and the check
// to the rules every input must keep.
Outcome ReadAndCheck(const TempFolder &tmp, const std::string &bytes, SeatTable &table)
{
    const std::string path = tmp.File("cut.PLY");
    WriteBytes(path, bytes);
    Outcome out{};
    {
        AllocationCount count;
        out.result = table.LoadFile(path);
        out.allocated = count.Bytes();
    }
    out.seats = table.GetCount();

    const bool announcedMore = EndsBeforeAnnounced(bytes);
    EXPECT_EQ(out.result, announcedMore ? kLoadDamaged : 0);
    if (out.result == kLoadDamaged) {
        EXPECT_FALSE(table.GetLoadProblem().empty());
    }

    const FileReport report = CheckFileBytes(bytes);
    EXPECT_EQ(report.damaged, announcedMore);
    if (report.damaged) {
        EXPECT_FALSE(report.problems.empty());
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file) {
        const FileReport onDisk = CheckFile(file);
        std::fclose(file);
        EXPECT_EQ(onDisk.problems, report.problems);
        EXPECT_EQ(onDisk.damaged, report.damaged);
    }

    // No more seats than the bytes after the count can hold, and no more
    // memory than those seats take.
    const int32_t headerSize = Int32At(bytes, 4);
    if (out.seats > 0) {
        const int32_t recordSize = Int32At(bytes, 8 + headerSize);
        EXPECT_GT(recordSize, 0);
        if (recordSize > 0) {
            EXPECT_LE(int64_t(out.seats), (int64_t(bytes.size()) - 16 - headerSize) / recordSize);
        }
        if (recordSize >= kRecordSize) {
            EXPECT_LE(out.allocated, bytes.size() + kSlack);
        }
    }
    EXPECT_LE(out.allocated, std::size_t(out.seats) * sizeof(SeatRecord) + kSlack);
    EXPECT_EQ(table.GetUndoCount(), 0);

    // Whatever was read is a table the program can work on and write back.
    table.BuildRowLabels();
    (void)table.CheckOrder();
    table.SortSeats();
    return out;
}

TEST(HostileFiles, APerformanceFileCutAtEveryOffsetKeepsItsWholeRecords)
{
    TempFolder tmp;
    const std::string whole = PerformanceBytes(tmp);
    ASSERT_EQ(whole.size(), 1044u + 3 * 660u);
    int offsets = 0;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string bytes = whole.substr(0, cut);
        SeatTable table;
        const Outcome out = ReadAndCheck(tmp, bytes, table);
        ++offsets;
        EXPECT_EQ(out.result, kLoadDamaged);
        const int wholeRecords = cut < 1044 ? 0 : int((cut - 1044) / 660);
        ASSERT_EQ(out.seats, wholeRecords);
        for (int i = 0; i < wholeRecords; ++i)
            EXPECT_EQ(std::memcmp(&table.SeatAt(i), whole.data() + 1044 + 660 * i, 660), 0) << i;
        // The header is taken once the file holds it whole.
        if (cut >= 1036) {
            HallHeader h;
            table.GetHeader(h);
            EXPECT_EQ(std::memcmp(&h, whole.data() + 8, sizeof h), 0);
        }
        if (HasFailure())
            break;
    }
    // The whole file is sound.
    SeatTable table;
    EXPECT_EQ(ReadAndCheck(tmp, whole, table).result, 0);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_TRUE(CheckFileBytes(whole).problems.empty());
    RecordProperty("offsets", offsets);
    std::printf("[ figures  ] %d cut offsets tried\n", offsets);
}

TEST(HostileFiles, EverySizeFieldTakesHostileValues)
{
    TempFolder tmp;
    const std::string whole = PerformanceBytes(tmp);
    const struct
    {
        std::size_t at;
        const char *name;
    } fields[] = {{0, "format number"}, {4, "header size"}, {1036, "record size"}, {1040, "count"}};
    const int32_t values[] = {0, -1, 1, 659, 661, 1027, 1029, INT32_MAX};
    int cases = 0;
    for (const auto &field : fields) {
        for (int32_t value : values) {
            SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(value));
            std::string bytes = whole;
            std::memcpy(&bytes[field.at], &value, 4);
            SeatTable table;
            const Outcome out = ReadAndCheck(tmp, bytes, table);
            ++cases;
            if (field.at == 0) {
                // The format number is not looked at by the reader.
                EXPECT_EQ(out.result, 0);
                EXPECT_EQ(out.seats, 3);
                EXPECT_FALSE(CheckFileBytes(bytes).problems.empty());
            }
            if (field.at == 1040) {
                // The count: every record the file holds up to the count is kept as it is.
                const int kept = value <= 0 ? 0 : std::min(value, 3);
                EXPECT_EQ(out.seats, kept);
                for (int i = 0; i < kept; ++i)
                    EXPECT_EQ(std::memcmp(&table.SeatAt(i), whole.data() + 1044 + 660 * i, 660), 0);
                EXPECT_EQ(out.result, value > 3 ? kLoadDamaged : 0);
            }
            if (field.at == 1036 && value > 0) {
                // Records of another size are read where that size puts them.
                EXPECT_EQ(out.seats, std::min<int>(3, int(3 * 660 / value)));
                EXPECT_EQ(out.result, 3 * int64_t(value) > 3 * 660 ? kLoadDamaged : 0);
            }
        }
    }
    RecordProperty("sizeFieldCases", cases);
    std::printf("[ figures  ] %d size-field cases tried\n", cases);
}

// Loads the table file cut to every length below its size: each load succeeds,
// the entries wholly inside the cut keep their bytes and the others are zero.
template <typename Table, typename Entry>
void ExpectEveryCutKeepsWholeEntries(const std::string &bytes, const char *fileName, int count,
                                     int (Table::*load)(const std::string &),
                                     void (Table::*get)(int, Entry &) const)
{
    TempFolder cut;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        WriteBytes(cut.File(fileName), bytes.substr(0, n));
        Table t;
        ASSERT_EQ((t.*load)(cut.Path()), 0);
        for (int i = 0; i < count; ++i) {
            Entry e;
            (t.*get)(i, e);
            const bool whole = std::size_t(i + 1) * sizeof e <= n;
            const Entry zero{};
            ASSERT_EQ(std::memcmp(&e,
                                  whole ? bytes.data() + i * sizeof e
                                        : reinterpret_cast<const char *>(&zero),
                                  sizeof e),
                      0)
                << fileName << " " << n << " " << i;
        }
    }
}

// The seat-type and play-guide files cut at every offset: the whole entries read
// are kept, the rest are zero, every name ends inside its field.
TEST(HostileFiles, TableFilesCutAtEveryOffsetKeepTheirWholeEntries)
{
    TempFolder tmp;
    SeatTypeTable types;
    PlayGuideTable guides;
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry g{};
        g.used = 1;
        SetText(g.name, sjis::Text("チケット") + std::to_string(i));
        g.colour = MakeColorRef(i, 2 * i, 3 * i);
        guides.SetPlayGuide(g, i);
    }
    ASSERT_EQ(types.SaveSeatTypes(tmp.Path()), 0);
    ASSERT_EQ(guides.SavePlayGuides(tmp.Path()), 0);
    const std::string typeBytes = ReadBytes(tmp.File(kSeatTypeFileName));
    const std::string guideBytes = ReadBytes(tmp.File(kPlayGuideFileName));
    ASSERT_EQ(typeBytes.size(), std::size_t(kSeatTypeFileSize));
    ASSERT_EQ(guideBytes.size(), std::size_t(kPlayGuideFileSize));

    ASSERT_NO_FATAL_FAILURE(ExpectEveryCutKeepsWholeEntries(typeBytes, kSeatTypeFileName,
                                                            kSeatTypeCount,
                                                            &SeatTypeTable::LoadSeatTypes,
                                                            &SeatTypeTable::GetSeatType));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryCutKeepsWholeEntries(guideBytes, kPlayGuideFileName,
                                                            kPlayGuideCount,
                                                            &PlayGuideTable::LoadPlayGuides,
                                                            &PlayGuideTable::GetPlayGuide));
}

} // namespace
} // namespace trovell
