// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"
#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace trovell {
namespace {

using test::ReadBytes;
using test::ReferenceFile;
using test::TempFolder;
using test::WriteBytes;

// Checks how a SeatTable is read from and written to the binary hall layout, how a file is
// replaced atomically, and how names become paths in the data folder. The byte builders at the top
// assemble a file field by field, so a test can vary sizes, count and records independently and
// compare the table with the bytes it wrote. Failures are injected through read and write fault
// hooks, which must be cleared again before other file work follows. Files are written in a
// TempFolder, while the reference file is just read.
std::string Int32Bytes(int32_t v)
{
    return std::string(reinterpret_cast<const char *>(&v), 4);
}

// A file of the hall layout from its parts.
std::string HallBytes(int32_t headerSize, const std::string &header, int32_t recordSize,
                      int32_t count, const std::string &records)
{
    // Four 4-byte integers surround the header, so with a 1028-byte header the count sits at
    // offset 1040 and the records begin at 1044, the offsets the tests below calculate with. The
    // sizes and the count are written as given and not taken from the strings, which lets a test
    // announce something other than what follows.
    return Int32Bytes(1000) + Int32Bytes(headerSize) + header + Int32Bytes(recordSize) +
           Int32Bytes(count) + records;
}

// Every byte patterned, each text ended early so that the bytes after its NUL
// are patterned too (the reader ends a text that fills its whole field).
SeatRecord PatternSeat(int i)
{
    SeatRecord r;
    // Seat 0 starts with the bytes 0, 1, 2 and seat 1 with 7, 8, 9, so a record shifted by a byte
    // or swapped with its neighbour is noticed. The cast wraps at 256, which means that seats
    // whose numbers differ by 256 have identical bytes.
    for (std::size_t b = 0; b < sizeof r; ++b)
        reinterpret_cast<unsigned char *>(&r)[b] = static_cast<unsigned char>(i * 7 + b);
    r.rowLabel[3] = r.seatLabel[3] = r.memo[3] = r.enteredBy[3] = '\0';
    return r;
}

// Filler bytes with a NUL at the end of each text field of the header or a record.
std::string HeaderFiller(char c)
{
    std::string s(1028, c);
    for (std::size_t end : {255, 511, 767, 895})
        s[end] = '\0';
    return s;
}

std::string RecordFiller(char c, std::size_t size)
{
    std::string s(size, c);
    // Records shorter than 660 bytes are built here too, so an end beyond the size is skipped: 600
    // bytes still get all four NULs, a one-byte record gets none.
    for (std::size_t end : {15, 23, 323, 579})
        if (end < size)
            s[end] = '\0';
    return s;
}

std::string RecordBytes(const SeatRecord &r)
{
    return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

TEST(HallFile, ReferenceFileReadsAndWritesBackByteForByte)
{
    const std::string original = ReadBytes(ReferenceFile("two-floors.HAL"));
    // 1044 bytes before the records and 20 records of 660 bytes make 14244, which agrees with the
    // count checked after the load.
    ASSERT_EQ(original.size(), 14244u);
    SeatTable table;
    // Gives the table an undo step beforehand, so that the zero after the load shows the load
    // emptied the list and not that it was empty anyway.
    table.RecordUndo(-1, UndoGroup::None, UndoKind::Modified);
    ASSERT_EQ(table.LoadFile(ReferenceFile("two-floors.HAL")), 0);
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(table.GetCount(), 20);
    HallHeader h;
    table.GetHeader(h);
    EXPECT_EQ(sjis::ToUtf8(GetText(h.hallName)), "小ホール");
    EXPECT_EQ(GetText(h.performanceName), "");
    EXPECT_EQ(h.seatingKind, -1);
    EXPECT_EQ(table.SeatAt(0).rowNo, 1);
    EXPECT_EQ(table.SeatAt(0).y, 10);
    EXPECT_EQ(table.SeatAt(19).floor, 2);

    TempFolder tmp;
    ASSERT_EQ(table.SaveFile(tmp.File("copy.HAL")), 0);
    EXPECT_EQ(ReadBytes(tmp.File("copy.HAL")), original);
}

TEST(HallFile, SaveThenLoadKeepsEveryByteAndEmptiesUndo)
{
    TempFolder tmp;
    SeatTable table;
    HallHeader h;
    std::memset(&h, 0xA5, sizeof h); // bytes after each NUL survive too
    SetText(h.hallName, sjis::Text("大ホール"));
    SetText(h.performanceName, "P");
    SetText(h.performanceDate, "20040518");
    SetText(h.startTime, "1830");
    table.SetHeader(h);
    for (int i = 0; i < 5; ++i) {
        SeatRecord r = PatternSeat(i);
        table.AddSeat(&r);
    }
    // Overwriting a seat records an undo step but the five AddSeat calls do not, hence a count of
    // 1. Without this step the check after the save would prove nothing.
    table.SetSeat(PatternSeat(9), 2);
    ASSERT_EQ(table.GetUndoCount(), 1);
    ASSERT_EQ(table.SaveFile(tmp.File("a.HAL")), 0);
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(std::filesystem::file_size(tmp.File("a.HAL")), 1044u + 5 * 660);

    SeatTable loaded;
    // The table is still empty, so this call must not leave a seat behind: a load appends, and the
    // count below would then be 6 instead of 5.
    loaded.SetSeat(PatternSeat(1), 0);
    ASSERT_EQ(loaded.LoadFile(tmp.File("a.HAL")), 0);
    EXPECT_EQ(loaded.GetUndoCount(), 0);
    HallHeader back;
    loaded.GetHeader(back);
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
    ASSERT_EQ(loaded.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::memcmp(&loaded.SeatAt(i), &table.SeatAt(i), 660), 0) << i;
}

TEST(HallFile, EmptyTableWritesA1044ByteFile)
{
    TempFolder tmp;
    SeatTable table;
    ASSERT_EQ(table.SaveFile(tmp.File("e.HAL")), 0);
    const std::string bytes = ReadBytes(tmp.File("e.HAL"));
    ASSERT_EQ(bytes.size(), 1044u);
    // The last four bytes, from offset 1040, are the record count; a table without seats still
    // writes its header and both sizes.
    EXPECT_EQ(bytes.substr(1040), Int32Bytes(0));
    SeatTable loaded;
    EXPECT_EQ(loaded.LoadFile(tmp.File("e.HAL")), 0);
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(HallFile, LoadAppendsToTheSeatsThere)
{
    SeatTable table;
    SeatRecord r = PatternSeat(3);
    table.AddSeat(&r);
    ASSERT_EQ(table.LoadFile(ReferenceFile("two-floors.HAL")), 0);
    EXPECT_EQ(table.GetCount(), 21);
    // The seat that was there stays at index 0 and the 20 seats of the file follow it, which makes
    // 21.
    EXPECT_EQ(std::memcmp(&table.SeatAt(0), &r, sizeof r), 0);
}

TEST(HallFile, OtherHeaderAndRecordSizesRead)
{
    HallHeader previous;
    // Header bytes that survive the load show as P and bytes taken from the file as H, so the
    // boundary between them can be checked exactly.
    const std::string previousBytes = HeaderFiller('P');
    std::memcpy(&previous, previousBytes.data(), sizeof previous);
    const std::string header = HeaderFiller('H');
    struct Case
    {
        int32_t headerSize;
        int32_t recordSize;
        const char *what;
    };
    const Case cases[] = {
        {900, 660, "a smaller header replaces only its bytes"},
        {1100, 660, "a larger header reads 1028 bytes and skips the rest"},
        {1028, 600, "a smaller record leaves the rest zero"},
        {1028, 700, "a larger record reads 660 bytes and skips the rest"},
        {0, 1, "nothing of the header, one-byte records"},
        {1001, 660, "a header of odd size leaves the records unaligned in the file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string records;
        for (int i = 0; i < 3; ++i)
            records += RecordFiller(static_cast<char>('a' + i), c.recordSize);
        TempFolder tmp;
        // The header text is padded to 1128 bytes so that the 1100-byte case can be cut from it.
        // The records start right after whatever header size is announced, so a reader that
        // skipped the wrong number of bytes would get shifted records.
        WriteBytes(tmp.File("s.HAL"),
                   HallBytes(c.headerSize, (header + std::string(100, 'H')).substr(0, c.headerSize),
                             c.recordSize, 3, records));
        SeatTable table;
        table.SetHeader(previous);
        ASSERT_EQ(table.LoadFile(tmp.File("s.HAL")), 0) << table.GetLoadProblem();
        HallHeader h;
        table.GetHeader(h);
        // With a header size of 900 the first 900 bytes come from the file and the last 128 keep
        // the table's previous content; with 0 the whole previous header stays.
        const std::size_t replaced = std::min<std::size_t>(c.headerSize, 1028);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(&h), replaced), header.substr(0, replaced));
        EXPECT_EQ(std::string(reinterpret_cast<char *>(&h) + replaced, 1028 - replaced),
                  previousBytes.substr(replaced));
        ASSERT_EQ(table.GetCount(), 3);
        // A 600-byte record fills the first 600 bytes of the seat and leaves 60 zero, a one-byte
        // record leaves 659 zero, and of a 700-byte record the last 40 bytes are dropped.
        const std::size_t used = std::min<std::size_t>(c.recordSize, 660);
        for (int i = 0; i < 3; ++i) {
            const std::string got = RecordBytes(table.SeatAt(i));
            EXPECT_EQ(got.substr(0, used), RecordFiller(static_cast<char>('a' + i), used));
            EXPECT_EQ(got.substr(used), std::string(660 - used, '\0'));
        }
    }
}

TEST(HallFile, DamagedFilesKeepWholeRecordsAndSaySo)
{
    const std::string header(1028, '\0');
    const std::string three =
        RecordBytes(PatternSeat(0)) + RecordBytes(PatternSeat(1)) + RecordBytes(PatternSeat(2));
    const std::string full = HallBytes(1028, header, 660, 3, three);
    struct Case
    {
        std::string bytes;
        int seats;
        const char *what;
    };
    // The seats expected are the whole records present in the bytes, whatever the count announces:
    // 1044 + 660 + 300 bytes hold one, and 1000 bytes in records of 100 hold ten although the
    // count is 0x7FFFFFFF. A negative or huge size, or a record size of 0, keeps no seat. The huge
    // values also show that sizes are not trusted for allocation or offset arithmetic.
    const Case cases[] = {
        {"", 0, "empty file"},
        {full.substr(0, 6), 0, "ends in the sizes"},
        {full.substr(0, 500), 0, "ends in the header"},
        {full.substr(0, 1040), 0, "ends before the count"},
        {full.substr(0, 1044 + 660 + 300), 1, "ends inside the second record"},
        {full.substr(0, full.size() - 1), 2, "one byte short"},
        {HallBytes(1028, header, 660, 0x7FFFFFFF, three), 3, "huge count in a short file"},
        {HallBytes(1028, header, 0, 1000000, ""), 0, "records of no size"},
        {HallBytes(1028, header, -5, 3, three), 0, "negative record size"},
        {HallBytes(-1, "", 660, 3, three), 0, "negative header size"},
        {HallBytes(0x7FFFFFFF, header, 660, 3, three), 0, "huge header size"},
        {HallBytes(1028, header, 0x7FFFFFF0, 2, three), 0, "huge record size"},
        {HallBytes(1028, header, 100, 0x7FFFFFFF, std::string(1000, 'r')), 10,
         "huge count of small records"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        WriteBytes(tmp.File("d.HAL"), c.bytes);
        SeatTable table;
        table.RecordUndo(-1, UndoGroup::None, UndoKind::Modified);
        EXPECT_EQ(table.LoadFile(tmp.File("d.HAL")), kLoadDamaged);
        EXPECT_FALSE(table.GetLoadProblem().empty());
        EXPECT_EQ(table.GetCount(), c.seats);
        // The find condition limits the comparison to files whose first record is the first
        // pattern seat at offset 1044. It leaves out the file of 100-byte records, whose ten seats
        // have other contents than three.
        for (int i = 0; i < c.seats && c.bytes.find(three.substr(0, 660)) == 1044; ++i)
            EXPECT_EQ(std::memcmp(&table.SeatAt(i), &three[660 * i], 660), 0);
        // A damaged load empties the undo list just as a good one does, unlike a load that returns
        // -1.
        EXPECT_EQ(table.GetUndoCount(), 0);
    }
    // A sound file after a damaged one clears the reason.
    TempFolder tmp;
    WriteBytes(tmp.File("ok.HAL"), full);
    SeatTable table;
    WriteBytes(tmp.File("bad.HAL"), "x");
    EXPECT_EQ(table.LoadFile(tmp.File("bad.HAL")), kLoadDamaged);
    EXPECT_EQ(table.LoadFile(tmp.File("ok.HAL")), 0);
    EXPECT_TRUE(table.GetLoadProblem().empty());
    // Bytes after the announced records are not looked at.
    WriteBytes(tmp.File("long.HAL"), full + "trailing");
    SeatTable longer;
    EXPECT_EQ(longer.LoadFile(tmp.File("long.HAL")), 0);
    EXPECT_EQ(longer.GetCount(), 3);
}

// A table's seats and header as bytes, for comparing whole tables.
std::string TableBytes(const SeatTable &table)
{
    HallHeader h;
    table.GetHeader(h);
    std::string out(reinterpret_cast<const char *>(&h), sizeof h);
    for (const SeatRecord &s : table.Seats())
        out += RecordBytes(s);
    return out;
}

// A load that tells its progress reads every file as the plain load does:
// sound, odd sizes, damaged, appended to seats already there.
TEST(HallFile, LoadingWithProgressReadsAsThePlainLoad)
{
    constexpr int kMany = 17000; // more than one step of the progress
    std::string many;
    for (int i = 0; i < kMany; ++i)
        many += RecordBytes(PatternSeat(i));
    const std::string header = HeaderFiller('H');
    const std::string three = many.substr(0, 3 * 660);
    const std::string small = RecordFiller('a', 600) + RecordFiller('b', 600);
    const std::string files[] = {
        HallBytes(1028, header, 660, kMany, many),
        HallBytes(1028, header, 660, kMany, many.substr(0, many.size() - 100)),
        HallBytes(1028, header, 660, 0, ""),
        HallBytes(900, header.substr(0, 900), 600, 2, small),
        HallBytes(1028, header, 700, 2, RecordFiller('c', 700) + RecordFiller('d', 700)),
        HallBytes(1028, header, 660, 0x7FFFFFFF, three),
        HallBytes(1028, header, -5, 3, three),
        HallBytes(1028, header, 660, 3, three).substr(0, 500),
        "",
    };
    // Starts from a header and a seat of its own, so that a header replaced in part, or a seat
    // lost in front of the appended ones, shows up in the comparison.
    SeatTable before;
    before.SetHeader([] {
        HallHeader h;
        std::memset(&h, 'P', sizeof h);
        return h;
    }());
    SeatRecord first = PatternSeat(99);
    before.AddSeat(&first);
    int fileNo = 0;
    for (const std::string &bytes : files) {
        SCOPED_TRACE(fileNo++);
        TempFolder tmp;
        const std::string path = tmp.File("p.HAL");
        WriteBytes(path, bytes);
        for (const bool emptyFirst : {true, false}) {
            // Both tables are copies of the same start, so any difference after the two loads
            // comes from the progress callback. The plain load supplies the expected result, which
            // is why the damaged files need no expected values of their own.
            SeatTable plain = before;
            SeatTable told = before;
            if (emptyFirst) {
                plain.RemoveAllSeats();
                told.RemoveAllSeats();
            }
            const int expected = plain.LoadFile(path);
            std::size_t lastDone = 0;
            std::size_t lastTotal = 0;
            // The callback must see done values that never go down, and returning true lets the
            // load go on. For a file where it is not called at all, lastDone and lastTotal both
            // stay 0 and the final comparison still holds.
            told.SetLoadProgress([&](std::size_t done, std::size_t total) {
                EXPECT_GE(done, lastDone);
                lastDone = done;
                lastTotal = total;
                return true;
            });
            EXPECT_EQ(told.LoadFile(path), expected);
            EXPECT_FALSE(told.LoadCancelled());
            EXPECT_EQ(TableBytes(told), TableBytes(plain));
            EXPECT_EQ(told.GetLoadProblem(), plain.GetLoadProblem());
            EXPECT_EQ(told.GetUndoCount(), 0);
            EXPECT_LE(lastDone, lastTotal);
        }
    }
}

// A load stopped by its progress leaves the table as it was, whatever it
// held, and says so until the next load; while it reads, the table shows none
// of the file.
TEST(HallFile, ALoadStoppedByItsProgressLeavesTheTableAsItWas)
{
    constexpr int kSeats = 40000;
    std::string records;
    for (int i = 0; i < kSeats; ++i)
        records += RecordBytes(PatternSeat(i));
    TempFolder tmp;
    const std::string path = tmp.File("big.HAL");
    WriteBytes(path, HallBytes(1028, HeaderFiller('h'), 660, kSeats, records));
    for (const int seatsBefore : {0, 2}) {
        SCOPED_TRACE(seatsBefore);
        SeatTable table;
        for (int i = 0; i < seatsBefore; ++i) {
            SeatRecord r = PatternSeat(500 + i);
            table.AddSeat(&r);
            // AddSeat records no undo step by itself, so one is recorded for each seat. The undo
            // count then equals seatsBefore, and a stopped load that cleared the list would be
            // noticed when seatsBefore is 2.
            table.RecordUndo(i, UndoGroup::None, UndoKind::Inserted);
        }
        const std::string was = TableBytes(table);
        const uint64_t revision = table.GetRevision();
        // With stopAt 0 the very first call has to report 0 and is refused, since 0 < 0 is false.
        // With 16384 the calls below that number pass and the load must stop at a call that
        // reports exactly 16384, well before the 40000 seats are read.
        for (const std::size_t stopAt : {std::size_t{0}, std::size_t{16384}}) {
            std::vector<std::size_t> told;
            table.SetLoadProgress([&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, std::size_t{kSeats});
                // Compares the table from inside the callback, while the load is running: records
                // already read must not be visible in it yet, or stopping would have to undo them.
                EXPECT_EQ(TableBytes(table), was);
                told.push_back(done);
                return done < stopAt;
            });
            // A file that cannot be opened gives -1 as well, so LoadCancelled is what tells a
            // stopped load from that failure.
            EXPECT_EQ(table.LoadFile(path), -1);
            EXPECT_TRUE(table.LoadCancelled());
            EXPECT_EQ(told.back(), stopAt);
            EXPECT_EQ(TableBytes(table), was);
            // An unchanged revision matters besides equal bytes: code that compares revisions
            // would otherwise take the stopped load for a change.
            EXPECT_EQ(table.GetRevision(), revision);
            EXPECT_EQ(table.GetUndoCount(), seatsBefore);
        }
        // Removes the callback, which refers to variables of the loop above that are gone by now.
        // The full load that follows also shows that the stopped ones left no records behind,
        // because the count is exactly seatsBefore + 40000.
        table.SetLoadProgress(nullptr);
        EXPECT_EQ(table.LoadFile(path), 0);
        EXPECT_FALSE(table.LoadCancelled());
        EXPECT_EQ(table.GetCount(), seatsBefore + kSeats);
    }
}

// Sets a read fault hook for one test.
class ReadHook
{
public:
    explicit ReadHook(ReadFaultHook hook) { SetReadFaultHook(std::move(hook)); }
    // The hooks passed in capture local variables by reference. Clearing in the destructor takes
    // the hook away even when a failed ASSERT returns early; a hook declared after those variables
    // is destroyed before them.
    ~ReadHook() { SetReadFaultHook(nullptr); }
    // Copying is ruled out because the destructor of a copy would clear the hook while the
    // original is still in use.
    ReadHook(const ReadHook &) = delete;
    ReadHook &operator=(const ReadHook &) = delete;
};

// A medium that fails at some point of the file, or another program that cuts
// the file short or adds to it while it is read: the reading ends (or goes on)
// without a crash, the whole records read before are kept, and a file not read
// to its announced end is reported as damaged with the reason.
TEST(HallFile, ReadErrorsAndFilesChangedWhileReadEndTheReadingSoundly)
{
    constexpr int kSeats = 1000;
    std::string records;
    for (int i = 0; i < kSeats; ++i)
        records += RecordBytes(PatternSeat(i));
    const std::string full = HallBytes(1028, HeaderFiller('h'), 660, kSeats, records);
    // Compares each seat in the table with the record at the same position in the full file. An
    // empty table passes, so the tests check the number of seats separately.
    auto keptAsInFile = [&](const SeatTable &table) {
        for (int i = 0; i < table.GetCount(); ++i)
            if (std::memcmp(&table.SeatAt(i), full.data() + 1044 + 660 * i, 660) != 0)
                return false;
        return true;
    };
    const std::string readError = "ファイルの読み取り中にエラーが起きました";
    const std::string cutShort = "ファイルが途中で終わっています";

    // Every read from an offset on fails.
    for (std::size_t failAt :
         {std::size_t{0}, std::size_t{4}, std::size_t{500}, std::size_t{1044},
          std::size_t{1044 + 256 * 660}, std::size_t{1044 + 700 * 660 + 10}, full.size() - 1}) {
        SCOPED_TRACE(failAt);
        TempFolder tmp;
        WriteBytes(tmp.File("e.HAL"), full);
        bool failed = false;
        // Returning true makes the read fail. The flag notes whether a read at or beyond failAt
        // was asked for at all: an offset close to the end may lie inside a block that began
        // earlier, and then no read fails and the load is expected to return 0.
        ReadHook hook([&](const std::string &, std::size_t offset) {
            failed = failed || offset >= failAt;
            return offset >= failAt;
        });
        SeatTable table;
        const int result = table.LoadFile(tmp.File("e.HAL"));
        EXPECT_EQ(result, failed ? kLoadDamaged : 0);
        if (result == kLoadDamaged) {
            EXPECT_EQ(table.GetLoadProblem().rfind(readError, 0), 0u) << table.GetLoadProblem();
        }
        // Everything before the failing read was read.
        if (failAt >= 1044) {
            // This is a lower bound, because a read that began before failAt may have brought in
            // records beyond it. For 1044 + 700 * 660 + 10 the table must hold at least 700 seats.
            EXPECT_GE(table.GetCount(), int((failAt - 1044) / 660));
        }
        EXPECT_TRUE(keptAsInFile(table));
        EXPECT_EQ(table.GetUndoCount(), 0);
    }

    // The file is cut short once the reading reaches an offset.
    const struct
    {
        std::size_t when;
        std::size_t cutTo;
    } cuts[] = {{0, 1044 + 123 * 660 + 7}, {0, 600}, {1044 + 300 * 660, 1044 + 600 * 660 + 1}};
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.cutTo);
        TempFolder tmp;
        const std::string path = tmp.File("c.HAL");
        WriteBytes(path, full);
        bool done = false;
        // Here the hook is used just as a signal that the reading has reached an offset. It
        // returns false, so the damage comes from the shortened file and not from an injected
        // error.
        ReadHook hook([&](const std::string &, std::size_t offset) {
            if (!done && offset >= cut.when) {
                std::filesystem::resize_file(path, cut.cutTo);
                done = true;
            }
            return false;
        });
        SeatTable table;
        EXPECT_EQ(table.LoadFile(path), kLoadDamaged);
        EXPECT_TRUE(done);
        // The sizes are unsigned, so a cut inside the header has to be handled before subtracting:
        // 600 - 1044 would wrap to a huge number. A cut to 1044 + 123 * 660 + 7 leaves 123 whole
        // records, and the 7 bytes over are no seat.
        const int whole = cut.cutTo < 1044 ? 0 : int((cut.cutTo - 1044) / 660);
        // The exact number is known when the file is cut before the first read. In the cut made at
        // record 300 the result depends on how far the reading had got, so it is just bounded: at
        // least 300 seats, at most 600.
        if (cut.when == 0) {
            EXPECT_EQ(table.GetCount(), whole);
        }
        EXPECT_GE(table.GetCount(), cut.when < 1044 ? 0 : int((cut.when - 1044) / 660));
        EXPECT_LE(table.GetCount(), whole);
        // For the cut inside the header the test asks for some reason to be given but does not fix
        // its wording.
        if (cut.cutTo >= 1044) {
            EXPECT_EQ(table.GetLoadProblem().rfind(cutShort, 0), 0u) << table.GetLoadProblem();
        }
        EXPECT_FALSE(table.GetLoadProblem().empty());
        EXPECT_TRUE(keptAsInFile(table));
    }

    // A file written on while it is read: the records that arrive after it
    // was opened are read too.
    {
        TempFolder tmp;
        const std::string path = tmp.File("g.HAL");
        // The count field already announces 1000 records although 100 are present at first. The
        // hook writes the complete file at the first read, so a reader that relied on the file
        // size at opening would stop at 100 and report damage.
        WriteBytes(path, full.substr(0, 1044 + 100 * 660));
        bool done = false;
        ReadHook hook([&](const std::string &, std::size_t) {
            if (!done)
                WriteBytes(path, full);
            done = true;
            return false;
        });
        SeatTable table;
        EXPECT_EQ(table.LoadFile(path), 0) << table.GetLoadProblem();
        EXPECT_EQ(table.GetCount(), kSeats);
        EXPECT_TRUE(keptAsInFile(table));
    }

    // A real read error from the system: the process's memory at address 0.
    {
        SeatTable table;
        // This Linux file can be opened and fails when it is read, so the result is kLoadDamaged
        // and not the -1 of a file that cannot be opened.
        EXPECT_EQ(table.LoadFile("/proc/self/mem"), kLoadDamaged);
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(table.GetLoadProblem().rfind(readError, 0), 0u) << table.GetLoadProblem();
    }
}

TEST(HallFile, FilesThatCannotBeOpenedLeaveTheTableAsItWas)
{
    TempFolder tmp;
    SeatTable table;
    SeatRecord r = PatternSeat(1);
    table.AddSeat(&r);
    // Leaves one undo step, which has to survive the loads and saves that fail below.
    table.SetSeat(PatternSeat(2), 0);
    HallHeader h;
    table.GetHeader(h);
    // A missing file, a folder and an empty path are treated alike: nothing is read, and the seat
    // and the undo step stay.
    for (const std::string &path : {tmp.File("missing.HAL"), tmp.Path(), std::string()}) {
        EXPECT_EQ(table.LoadFile(path), -1);
        EXPECT_EQ(table.GetCount(), 1);
        EXPECT_EQ(table.GetUndoCount(), 1);
    }
    EXPECT_EQ(table.SaveFile(tmp.File("no/such/folder.HAL")), -1);
    EXPECT_EQ(table.SaveFile(""), -1);
    EXPECT_EQ(table.GetUndoCount(), 1); // a failed save leaves the changes unsaved
}

// Every step of a save that fails leaves the old file as it was, no temporary
// file behind, and reports the failure.
TEST(AtomicSave, FaultAtAnyStepKeepsTheOldFile)
{
    const FileStep steps[] = {FileStep::Open, FileStep::Write, FileStep::Flush,
                              FileStep::Sync, FileStep::Close, FileStep::Rename};
    for (FileStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        TempFolder tmp;
        const std::string path = tmp.File("h.HAL");
        WriteBytes(path, "old contents");
        SeatTable table;
        SeatRecord r = PatternSeat(4);
        table.AddSeat(&r);
        // The undo step stands for unsaved changes. It must still be there after the failed save,
        // or the table would pass for saved while the file holds the old contents.
        table.SetSeat(PatternSeat(5), 0);
        int asked = 0;
        // Fails one step and lets the others pass. The hook is told the final path even though the
        // bytes go to a temporary file first, so a hook can recognise a save by its target.
        SetWriteFaultHook([&](FileStep s, const std::string &target) {
            EXPECT_EQ(target, path);
            ++asked;
            return s == step;
        });
        EXPECT_EQ(table.SaveFile(path), -1);
        // The hook refers to local variables of this round, so it is taken away before they go out
        // of scope.
        SetWriteFaultHook(nullptr);
        // Shows that the save consulted the hook, so the failure is not put down to the injected
        // fault when the steps were never reached.
        EXPECT_GT(asked, 0);
        EXPECT_EQ(ReadBytes(path), "old contents");
        EXPECT_EQ(tmp.Names(), std::vector<std::string>{"h.HAL"});
        EXPECT_EQ(table.GetUndoCount(), 1);
    }
}

TEST(AtomicSave, ReplacesTheFileKeepingItsModeAndAsksEveryStepInOrder)
{
    TempFolder tmp;
    const std::string path = tmp.File("f.DAT");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    std::vector<FileStep> asked;
    // Returning false lets each step go ahead, so the hook merely records the order. The rename
    // must come last, after sync and close: the old file may be replaced only when the new bytes
    // are complete.
    SetWriteFaultHook([&](FileStep s, const std::string &) {
        asked.push_back(s);
        return false;
    });
    AtomicFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new "));
    // Each Write call asks the hook once, which is why Write appears twice in the expected list.
    ASSERT_TRUE(file.Write("bytes", 5));
    ASSERT_TRUE(file.Commit());
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(asked, (std::vector<FileStep>{FileStep::Open, FileStep::Write, FileStep::Write,
                                            FileStep::Flush, FileStep::Sync, FileStep::Close,
                                            FileStep::Rename}));
    EXPECT_EQ(ReadBytes(path), "new bytes");
    EXPECT_EQ(tmp.Names(), std::vector<std::string>{"f.DAT"});
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The rename puts a different file in place of the old one, so its mode has to be carried over
    // on purpose. The mask removes the file type bits that stat also returns.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicSave, UncommittedFileIsDiscarded)
{
    TempFolder tmp;
    {
        // Leaving the block without a Commit runs the destructor, which must remove the temporary
        // file and not create x.
        AtomicFile file(tmp.File("x"));
        ASSERT_TRUE(file.Open());
        file.Write("abc");
    }
    EXPECT_TRUE(tmp.Names().empty());
    AtomicFile file(tmp.File("y"));
    ASSERT_TRUE(file.Open());
    file.Discard();
    // After Discard there is nothing left to put in place, so Commit has to report failure and
    // must not create y.
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(tmp.Names().empty());
    EXPECT_TRUE(WriteFileAtomically(tmp.File("z"), ""));
    EXPECT_EQ(std::filesystem::file_size(tmp.File("z")), 0u);
    // Starts with old text so that reading the empty file is seen to replace the string and not
    // just leave it untouched.
    std::string read = "stale";
    EXPECT_TRUE(ReadWholeFile(tmp.File("z"), read));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(ReadWholeFile(tmp.File("none"), read));
    EXPECT_FALSE(ReadWholeFile(tmp.Path(), read));
}

TEST(DataPaths, SafeNames)
{
    // 0x5C is the backslash in ASCII, and a backslash is refused in names. The check therefore has
    // to step through Shift-JIS characters: a plain byte search would refuse this name.
    const std::string hyou = sjis::Text("表"); // second byte 0x5C
    // Dots are refused just when the whole name is . or .., so "..." and "x.." pass. The 255-byte
    // name is the longest accepted; the list below has one of 256.
    for (const std::string &name :
         {std::string("a"), sjis::Text("小ホール"), hyou, std::string("a.b"), std::string("a:b"),
          std::string(255, 'x'), sjis::Text("ｱｲｳ"), std::string("Vol..2"), sjis::Text("公演..."),
          std::string("x.."), std::string("..."), std::string(".x")})
        EXPECT_TRUE(IsSafeName(name)) << name;
    // The name with a NUL inside needs its length given, as the constructor would otherwise stop
    // at the NUL and make the accepted name "a". \x82 is the first byte of a two-byte character
    // whose second byte is missing.
    for (const std::string &name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("a\\b"), std::string("../x"), std::string("..\\"), std::string(256, 'x'),
          std::string("a\tb"), std::string("a\x7F"), std::string("a\0b", 3), std::string("\x82"),
          std::string("\xFF")})
        EXPECT_FALSE(IsSafeName(name)) << name;
}

TEST(DataPaths, PathsUseUtf8NamesBelowTheDataFolder)
{
    HallHeader h;
    std::memset(&h, 0, sizeof h);
    SetText(h.performanceName, sjis::Text("春の公演"));
    SetText(h.performanceDate, "20040518");
    SetText(h.startTime, "1830");
    // The key joins the name, an underscore, the date and the start time: 20040518 and 1830 become
    // 200405181830. It stays in Shift-JIS, and the path functions turn it into UTF-8.
    const std::string key = PerformanceKey(h);
    EXPECT_EQ(sjis::ToUtf8(key), "春の公演_200405181830");

    EXPECT_EQ(DataFolderPath("/d/"), "/d/DATA/");
    EXPECT_EQ(DataFolderPath("/d"), "/d/DATA/");
    EXPECT_EQ(HallFolderPath("/d/"), "/d/DATA/HALLSYS/");
    EXPECT_EQ(PerformancesFolderPath("/d/"), "/d/DATA/PLAYSYS/");
    EXPECT_EQ(HallFilePath("/d/", sjis::Text("小ホール")), "/d/DATA/HALLSYS/小ホール.HAL");
    EXPECT_EQ(PerformanceFolderPath("/d/", key), "/d/DATA/PLAYSYS/春の公演_200405181830");
    EXPECT_EQ(PerformanceFilePath("/d/", key),
              "/d/DATA/PLAYSYS/春の公演_200405181830/春の公演_200405181830.PLY");
    // An unsafe name gives an empty path and not a shortened or cleaned one, so a caller can test
    // for it, and opening it fails.
    EXPECT_EQ(HallFilePath("/d/", "../../etc/x"), "");
    EXPECT_EQ(PerformanceFolderPath("/d/", "a/b"), "");
    EXPECT_EQ(PerformanceFilePath("/d/", ".."), "");

    // A save to the path of an unsafe name fails and writes nothing.
    TempFolder tmp;
    SeatTable table;
    // HallFilePath returns an empty string for a/b, and SaveFile fails on an empty path, so the
    // two rules together keep the save from writing anywhere.
    EXPECT_EQ(table.SaveFile(HallFilePath(tmp.Path(), "a/b")), -1);
    EXPECT_TRUE(tmp.Names().empty());
}

} // namespace
} // namespace trovell
