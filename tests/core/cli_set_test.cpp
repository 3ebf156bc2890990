// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli set, run as a separate program as import scripts run it.

#include "model/FolderLock.h"
#include "model/SalesInput.h"
#include "model/SharedFile.h"

#include "CliProcess.h"
#include "MergeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace trovell {
namespace {

using test::TempFolder;

using test::CliRun;

// Runs trovell-cli set on a small performance and compares its exit code, its messages and the
// seats read back from the table file. The tests about simultaneous changes fix the timing with
// the folder lock: the test takes the lock, starts the tool, waits until it sleeps, changes the
// file as another window would, then releases the lock and collects the result. That order
// matters, because the tool must have read its seat before the change and must not write until
// after it. Start and Finish are separate for this, and Set joins them where nothing happens in
// between.
class CliSetTest : public ::testing::Test
{
protected:
    void SetUp() override { files = test::MakePerformance(tmp.File("show"), 2, 5); }

    // Returns while the tool still runs, and its process id has to go to Finish. The capture files
    // have fixed names, so only one tool started this way may run at a time.
    pid_t Start(const std::vector<std::string> &args)
    {
        std::vector<std::string> all{"set", files.tableFile};
        all.insert(all.end(), args.begin(), args.end());
        return test::StartCli(all, tmp.File("stdout.txt"), tmp.File("stderr.txt"));
    }
    CliRun Finish(pid_t pid)
    {
        return test::FinishCli(pid, tmp.File("stdout.txt"), tmp.File("stderr.txt"));
    }
    CliRun Set(const std::vector<std::string> &args) { return Finish(Start(args)); }

    // Reads the table file again on each call, so it shows what the last save left. The index
    // counts from 0 and has to lie within the file's seats.
    SeatRecord SeatOnDisk(int index) { return test::SeatsOnDisk(files)[std::size_t(index)]; }

    TempFolder tmp;
    // A test may point this at another performance. Start and SeatOnDisk then follow, since both
    // read it at the time of the call.
    TableFiles files;
};

TEST_F(CliSetTest, WritesTheFieldsWithTheSalesInputRules)
{
    std::string fiftyChars; // as many as the sales dialog's memo takes
    // The character takes three bytes in UTF-8 but two in Shift-JIS: the argument carries 150
    // bytes and the stored memo has 100, the size checked in the last case.
    for (int k = 0; k < 50; ++k)
        fiftyChars += "席";
    struct Case
    {
        std::vector<std::string> args;
        void (*check)(const SeatRecord &);
    };
    // The cases run in order on the same seat and build on each other, so moving one changes what
    // the later ones find.
    const Case cases[] = {
        {{"reservationMethod=2", "reservationDate=2026-12-18"},
         [](const SeatRecord &s) {
             EXPECT_EQ(s.reservationMethod, ReservationPhone);
             // Dates are stored as month, day, year in one number: 12 * 1000000 + 18 * 10000 +
             // 2026 = 12182026.
             EXPECT_EQ(s.reservationDate, 12182026);
             EXPECT_EQ(s.paid, 0);
         }},
        {{"paymentMethod=2", "paymentDate=2026-01-05"},
         [](const SeatRecord &s) {
             EXPECT_EQ(s.paid, 1);
             // The month's leading zero drops out of the number: 1 * 1000000 + 5 * 10000 + 2026 =
             // 1052026.
             EXPECT_EQ(s.paymentDate, 1052026);
             EXPECT_EQ(s.reservationMethod, ReservationPhone); // kept from before
         }},
        {{"paymentMethod=3"},
         [](const SeatRecord &s) {
             // Method 3 counts as not paid. It also clears the date 1052026 that the case before
             // had set.
             EXPECT_EQ(s.paid, 0);
             EXPECT_EQ(s.paymentDate, 0);
         }},
        {{"paymentMethod=4"}, // a date is needed: today's, as the dialog's picker
         [](const SeatRecord &s) {
             EXPECT_EQ(s.paid, 1);
             EXPECT_EQ(s.paymentDate, TodaySalesDate());
         }},
        {{"deliveryMethod=3", "enteredBy=山田", "memo=車椅子席", "playGuide=1", "seatType=3"},
         [](const SeatRecord &s) {
             EXPECT_EQ(s.deliveryMethod, DeliveryOther);
             EXPECT_EQ(GetText(s.enteredBy), sjis::Text("山田"));
             EXPECT_EQ(GetText(s.memo), sjis::Text("車椅子席"));
             EXPECT_EQ(s.playGuide, 1);
             EXPECT_EQ(s.seatType, 3);
         }},
        {{"reservationMethod=0"},
         [](const SeatRecord &s) {
             // Taking the sale back also removes the date 12182026, which has stood since the
             // first case.
             EXPECT_EQ(s.reservationMethod, 0);
             EXPECT_EQ(s.reservationDate, 0);
         }},
        {{"memo=" + fiftyChars},
         [](const SeatRecord &s) { EXPECT_EQ(GetText(s.memo).size(), 100u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"--seat", "4"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Set(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        c.check(SeatOnDisk(4));
    }
    EXPECT_EQ(SeatOnDisk(3).reservationMethod, 0); // no other seat changed
}

TEST_F(CliSetTest, ABadFieldOrValueExitsTwoAndWritesNothing)
{
    const std::string before = test::ReadBytes(files.tableFile);
    // Seat 1 is unsold throughout, so a date alone is refused. " 2027-04-1" and "+027-04-01" have
    // ten characters like a good date, so checking the length is not enough. The memo of 100 x
    // would fill the same 100 bytes as the fifty characters accepted above and is still refused:
    // the limit counts characters, not bytes.
    const std::vector<std::vector<std::string>> cases = {
        {"--seat", "1", "paid=1"},
        {"--seat", "1", "selected=1"},
        {"--seat", "1", "reservationMethod=7"},
        {"--seat", "1", "reservationMethod=two"},
        {"--seat", "1", "deliveryMethod=-1"},
        {"--seat", "1", "reservationMethod=1", "reservationDate=2026-02-30"},
        {"--seat", "1", "reservationMethod=1", "reservationDate=20261218"},
        {"--seat", "1", "reservationDate=2026-12-18"}, // not sold
        {"--seat", "1", "paymentMethod=3", "paymentDate=2026-12-18"},
        {"--seat", "1", "seatType=5"},  // not in use
        {"--seat", "1", "playGuide=7"}, // not in use
        {"--seat", "1", "seatType=10"},
        {"--seat", "1", "memo=" + std::string(248, 'x')},
        {"--seat", "1", "enteredBy=\xF0\x9F\x8E\xAD"}, // not in Shift-JIS
        {"--seat", "1", "memo=a", "memo=b"},
        {"--seat", "10", "reservationMethod=1"},
        {"--seat", "-1", "reservationMethod=1"},
        {"reservationMethod=1"},
        {"--seat", "1"},
        // What was let through before: a second --seat, a signed year, a memo
        // longer than the sales dialog takes, control characters in the texts.
        {"--seat", "1", "--seat", "2", "memo=a"},
        {"--seat", "1", "reservationMethod=1", "reservationDate=+027-04-01"},
        {"--seat", "1", "reservationMethod=1", "reservationDate=2027-4-01"},
        {"--seat", "1", "reservationMethod=1", "reservationDate= 2027-04-1"},
        {"--seat", "+1", "memo=a"},
        {"--seat", "1", "memo=" + std::string(100, 'x')},
        {"--seat", "1", "memo=a\rb"},
        {"--seat", "1", "memo=a\nb"},
        {"--seat", "1", "memo=a\x1b[31mb"},
        {"--seat", "1", "enteredBy=\t"},
        {"--seat", "1", "enteredBy=a\nb"},
        {"--seat", "1", "enteredBy=a\x7f"},
        {"--seat", "1", "enteredBy=a\xC2\x85"}, // NEXT LINE, a C1 control
        // The conditions of the save.
        {"--seat", "1", "--expect", "memo", "memo=a"},
        {"--seat", "1", "--expect", "colour=1", "memo=a"},
        {"--seat", "1", "--expect", "paid=2", "memo=a"},
        {"--seat", "1", "--expect", "paid=0", "--expect", "paid=1", "memo=a"},
        {"--seat", "1", "--if-unsold=1", "memo=a"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun run = Set(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("trovell-cli: set: ", 0), 0u) << run.err;
        // Some of the refused values hold line breaks themselves. The message still has to be one
        // line, so such a value cannot be repeated in it as it is.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // One comparison after the loop covers all the cases, since none of them may change the file.
    EXPECT_EQ(test::ReadBytes(files.tableFile), before);
}

// Waits until the process sleeps (in the lock's wait) for a while.
bool WaitUntilSleeping(pid_t pid)
{
    // Counts samples in a row. A process also sleeps briefly while it reads a file, so one
    // sighting proves little: five in a row, 10 ms apart, are taken as waiting for the lock.
    int sleeping = 0;
    // Gives up after 500 samples, about five seconds, and then returns false, so callers have to
    // check the result.
    for (int i = 0; i < 500 && sleeping < 5; ++i) {
        // A process that is gone has no status file. Then no line is read and the sample counts as
        // awake.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        bool asleep = false;
        while (std::getline(status, line))
            if (line.rfind("State:", 0) == 0)
                asleep = line.find("S (sleeping)") != std::string::npos;
        // Any other state starts the count again from zero.
        sleeping = asleep ? sleeping + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return sleeping >= 5;
}

TEST_F(CliSetTest, ASeatChangedMeanwhileIsAConflictThatWritesNothing)
{
    // A window holds the lock while the tool has read the file and waits.
    FolderLock lock;
    // The lock has to be held before the tool starts, or the tool could finish its save before the
    // window's.
    ASSERT_TRUE(lock.Acquire(files.lockFolder));
    const pid_t tool = Start({"--seat", "2", "reservationMethod=2", "enteredBy=電話"});
    ASSERT_TRUE(WaitUntilSleeping(tool));
    // The window's save lands meanwhile: seat 2 sold directly, seat 6 too.
    test::Window w;
    // The window opens the file only now, after the tool has read it, so the tool's copy is the
    // older of the two.
    w.Open(files);
    w.Sell(2, ReservationDirect, "窓口");
    w.Sell(6, ReservationDirect, "窓口");
    ASSERT_TRUE(WriteTables(w.Tables(), files));
    lock.Release();
    const std::string before = test::ReadBytes(files.tableFile);

    const CliRun run = Finish(tool);
    EXPECT_EQ(run.exitCode, 1);
    // The message counts seats from 1, so index 2 is named 3番.
    EXPECT_NE(run.err.find("1階 1列 3番"), std::string::npos) << run.err;
    // Both sides of the conflict are shown: 直接 is what the window saved, 電話 what the tool wanted
    // to write.
    EXPECT_NE(run.err.find("予約方法: 直接"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("予約方法: 電話"), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadBytes(files.tableFile), before);

    // A seat nobody else touched merges with the window's save.
    const CliRun other = Set({"--seat", "7", "reservationMethod=5"});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(SeatOnDisk(7).reservationMethod, ReservationMail);
    // Seat 6 was sold by the window. It is still sold after the tool has rewritten the file for
    // seat 7.
    EXPECT_EQ(SeatOnDisk(6).reservationMethod, ReservationDirect);
}

TEST_F(CliSetTest, AMemoAndAConcurrentSaleOfTheSameUnsoldSeatBothLand)
{
    // An unsold seat as new halls have it: no reservation date (-1).
    ASSERT_EQ(SeatOnDisk(2).reservationDate, -1);
    FolderLock lock;
    ASSERT_TRUE(lock.Acquire(files.lockFolder));
    // The tool changes the memo and nothing else, while the window changes the sale fields. The
    // comparison goes field by field, so the two do not collide. The date of -1 must not count as
    // a change by the tool, or it would stand against the date of the window's sale.
    const pid_t tool = Start({"--seat", "2", "memo=車椅子席"});
    ASSERT_TRUE(WaitUntilSleeping(tool));
    test::Window w;
    w.Open(files);
    w.Sell(2, ReservationDirect, "窓口");
    ASSERT_TRUE(WriteTables(w.Tables(), files));
    lock.Release();

    const CliRun run = Finish(tool);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const SeatRecord seat = SeatOnDisk(2);
    EXPECT_EQ(seat.reservationMethod, ReservationDirect);
    EXPECT_EQ(seat.reservationDate, 12182026);
    EXPECT_EQ(GetText(seat.enteredBy), sjis::Text("窓口"));
    EXPECT_EQ(GetText(seat.memo), sjis::Text("車椅子席"));

    // Alone, the memo leaves every other field as the file held it.
    SeatRecord before = SeatOnDisk(3);
    ASSERT_EQ(Set({"--seat", "3", "memo=x"}).exitCode, 0);
    // The expected record is the old one with just the memo changed.
    SetText(before.memo, "x");
    const SeatRecord after = SeatOnDisk(3);
    // Comparing the raw bytes also covers what no single field check would name, such as the part
    // of a text array behind its end.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(CliSetTest, OfTwoSalesOfOneFreeSeatWithIfUnsoldOnlyOneLands)
{
    // Both tools read the file while the seat is free, then wait for the lock.
    FolderLock lock;
    ASSERT_TRUE(lock.Acquire(files.lockFolder));
    const std::vector<std::string> names = {"一", "二"};
    std::vector<pid_t> tools;
    for (const std::string &name : names) {
        // Two tools run at once, so each gets its own capture files. The number is the size of the
        // list before the tool is added, 0 and then 1, and the loop that collects the results
        // builds the same names from k.
        const std::string out = tmp.File("out" + std::to_string(tools.size()));
        tools.push_back(test::StartCli({"set", files.tableFile, "--seat", "4", "--if-unsold",
                                        "reservationMethod=2", "enteredBy=" + name},
                                       out, out + ".err"));
        // Both tools have to be asleep before the lock is released. One that started late would
        // read the seat as already sold, and the race would not be tested.
        ASSERT_TRUE(WaitUntilSleeping(tools.back()));
    }
    // Read while the lock is still held, so neither sale can be in it.
    const std::string free = test::ReadBytes(files.tableFile);
    lock.Release();
    std::vector<CliRun> runs;
    for (std::size_t k = 0; k < tools.size(); ++k) {
        const std::string out = tmp.File("out" + std::to_string(k));
        runs.push_back(test::FinishCli(tools[k], out, out + ".err"));
    }
    ASSERT_EQ(runs.size(), 2u);
    // Which tool gets the lock first is not fixed, so the test asks for exactly one success and
    // works out the winner from the exit codes.
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(),
                            [](const CliRun &r) { return r.exitCode == 0; }),
              1);
    const CliRun &lost = runs[0].exitCode == 0 ? runs[1] : runs[0];
    EXPECT_EQ(lost.exitCode, 1) << lost.err;
    EXPECT_NE(lost.err.find("販売済み"), std::string::npos) << lost.err;
    const SeatRecord seat = SeatOnDisk(4);
    EXPECT_EQ(seat.reservationMethod, ReservationPhone);
    // The name in the file has to be the winner's: the first when the first run exited 0, else the
    // second.
    EXPECT_EQ(GetText(seat.enteredBy), sjis::Text(names[runs[0].exitCode == 0 ? 0 : 1]));
    EXPECT_NE(test::ReadBytes(files.tableFile), free);
}

TEST_F(CliSetTest, ExpectWritesOnlyWhenTheSeatHoldsEveryValue)
{
    // Payment method 1 is given without a date, so the seat becomes paid with today's date. The
    // cases below rely on both.
    ASSERT_EQ(Set({"--seat", "1", "reservationMethod=2", "reservationDate=2026-12-01",
                   "paymentMethod=1", "memo=団体"})
                  .exitCode,
              0);
    struct Case
    {
        std::vector<std::string> expect;
        int exitCode;
    };
    // Each condition has to hold for the save to go ahead. An empty value means that the field is
    // empty, and texts are compared whole, so 団 does not match the stored 団体.
    const Case cases[] = {
        {{"reservationMethod=2"}, 0},
        {{"reservationMethod=0"}, 1},
        {{"--if-unsold"}, 1},
        {{"reservationDate=2026-12-01", "paymentMethod=1", "paid=1"}, 0},
        {{"reservationDate=2026-12-02"}, 1},
        {{"paymentDate="}, 1}, // it has today's date
        {{"deliveryMethod=0", "memo=団体", "enteredBy="}, 0},
        {{"memo=団"}, 1},
        {{"paid=0"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expect));
        std::vector<std::string> args{"--seat", "1"};
        for (const std::string &e : c.expect) {
            // --if-unsold is an option of its own, while the other entries are values that need
            // --expect before them.
            if (e != "--if-unsold")
                args.push_back("--expect");
            args.push_back(e);
        }
        args.push_back("enteredBy=確認");
        const std::string before = test::ReadBytes(files.tableFile);
        const CliRun run = Set(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(GetText(SeatOnDisk(1).enteredBy), sjis::Text("確認"));
            // Puts the field back to empty. Without this the name from the first case would
            // remain, and the later case that expects an empty enteredBy would fail.
            ASSERT_EQ(Set({"--seat", "1", "enteredBy="}).exitCode, 0);
        } else {
            EXPECT_EQ(test::ReadBytes(files.tableFile), before);
        }
    }
}

// The tool reads only the seat before the lock; what the file became by the
// time it holds the lock decides.
TEST_F(CliSetTest, WhatTheFileHoldsUnderTheLockDecidesTheSave)
{
    struct Case
    {
        const char *name;
        // An ASSERT inside such a function leaves only that function. The failure is recorded, but
        // the loop goes on with the case.
        void (*change)(const TableFiles &files, test::Window &w);
        int exitCode;
        const char *message; // on stderr; nullptr when the sale lands
    };
    const Case cases[] = {
        {"a seat removed",
         [](const TableFiles &files, test::Window &w) {
             // With the first seat gone, index 2 may no longer mean the seat the tool read, so a
             // save by index alone could sell the wrong one.
             w.seats.RemoveSeat(0);
             ASSERT_TRUE(WriteTables(w.Tables(), files));
         },
         1, "座席の配置がほかで変えられました"},
        {"the seat relabelled",
         [](const TableFiles &files, test::Window &w) {
             SeatRecord s = w.seats.SeatAt(2);
             // The position is the same but the label differs, so the tool has to compare the seat
             // itself and not just the number of seats.
             SetText(s.seatLabel, "Z");
             w.seats.SetSeat(s, 2);
             ASSERT_TRUE(WriteTables(w.Tables(), files));
         },
         1, "座席の配置がほかで変えられました"},
        {"the file cut short",
         [](const TableFiles &files, test::Window &) {
             // Cuts the file directly, not through the window, so its end is missing when the tool
             // reads it again under the lock.
             std::filesystem::resize_file(files.tableFile,
                                          std::filesystem::file_size(files.tableFile) - 100);
         },
         1, "壊れたファイルには書き込みません"},
        // Another seat relabelled: the seat is still the one the tool read.
        {"another seat relabelled",
         [](const TableFiles &files, test::Window &w) {
             SeatRecord s = w.seats.SeatAt(5);
             SetText(s.seatLabel, "Z");
             w.seats.SetSeat(s, 5);
             ASSERT_TRUE(WriteTables(w.Tables(), files));
         },
         0, nullptr},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own performance, because a removed seat or a shortened file would
        // spoil the next one. Assigning the member also directs Start and SeatOnDisk to it.
        files = test::MakePerformance(tmp.File("case" + std::to_string(k++)), 2, 5);
        FolderLock lock;
        ASSERT_TRUE(lock.Acquire(files.lockFolder));
        const pid_t tool = Start({"--seat", "2", "reservationMethod=2"});
        ASSERT_TRUE(WaitUntilSleeping(tool));
        test::Window w;
        // The window reads the file before the change, so w holds the same seats as the tool's
        // copy.
        w.Open(files);
        c.change(files, w);
        lock.Release();
        const std::string before = test::ReadBytes(files.tableFile);
        const CliRun run = Finish(tool);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.message) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(test::ReadBytes(files.tableFile), before);
        } else {
            // Both changes are in the file: the tool's sale of seat 2 and the window's new label
            // on seat 5.
            EXPECT_EQ(SeatOnDisk(2).reservationMethod, ReservationPhone);
            EXPECT_EQ(GetText(SeatOnDisk(5).seatLabel), "Z");
        }
    }
}

} // namespace
} // namespace trovell
