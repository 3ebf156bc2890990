// SPDX-License-Identifier: GPL-3.0-or-later
// Import and export: a start folder goes into the database and comes back
// byte for byte, with files the file store opens; what cannot come back
// exactly is refused, naming the file, and nothing is imported then.

#include "StoreClients.h"

#include "../core/CliProcess.h"
#include "model/DataPaths.h"
#include "model/SeatGenerator.h"
#include "model/SeatTable.h"

#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

class TransferTest : public PgCliTest
{
protected:
    // Imports from, exports into a new folder and compares every file.
    void RoundTrip(const std::string &from)
    {
        const CliRun in = Cli({"db", "import", from, Url()});
        ASSERT_EQ(in.exitCode, 0) << in.err;
        EXPECT_TRUE(in.err.empty()) << in.err; // no progress but on a terminal
        const std::string to = m_temp.File("export-" + std::to_string(++m_exports));
        const CliRun out = Cli({"db", "export", Url(), to});
        ASSERT_EQ(out.exitCode, 0) << out.err;
        EXPECT_EQ(in.out, out.out);
        const std::vector<std::string> files = Tree(from + "/DATA");
        EXPECT_EQ(Tree(to + "/DATA"), files);
        for (const std::string &file : files) {
            if (fs::is_directory(from + "/DATA/" + file))
                continue;
            EXPECT_TRUE(ReadBytes(from + "/DATA/" + file) == ReadBytes(to + "/DATA/" + file))
                << file << " differs after import and export";
        }
    }
    int m_exports = 0;
};

TEST_F(TransferTest, TheDemoComesBackByteForByte)
{
    const std::string demo = m_temp.File("demo");
    ASSERT_EQ(Cli({"demo", demo}).exitCode, 0);
    RoundTrip(demo);
    // The exported performance opens in the file store with every sale.
    const std::string key =
        fs::directory_iterator(demo + "/DATA/PLAYSYS")->path().filename().string();
    const CliRun fromDb = Cli({"list", "--db", Url(), key});
    const CliRun fromFile =
        Cli({"list", m_temp.File("export-1/DATA/PLAYSYS/" + key + "/" + key + ".PLY")});
    ASSERT_EQ(fromDb.exitCode, 0) << fromDb.err;
    EXPECT_EQ(fromDb.out, fromFile.out);
}

// With stderr on a terminal, the import shows the files and seats taken so far
// on one line, ending with every file and seat (elsewhere stderr stays empty:
// RoundTrip).
TEST_F(TransferTest, AnImportOnATerminalShowsItsProgress)
{
    const std::string demo = m_temp.File("demo");
    ASSERT_EQ(Cli({"demo", demo}).exitCode, 0);
    const CliRun run = CliOnTerminal({"db", "import", demo, Url()}, m_temp.File("out"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The demo: one hall and one performance.
    const std::string first = "\rtrovell-cli: 取り込んでいます: 0 / 2 ファイル、0 / ";
    EXPECT_EQ(run.err.rfind(first, 0), 0u) << run.err;
    const std::size_t seats = run.out.find("\"seats\": ");
    ASSERT_NE(seats, std::string::npos) << run.out;
    const std::string total = run.out.substr(seats + 9, run.out.find('}', seats) - seats - 9);
    const std::string last =
        "\rtrovell-cli: 取り込んでいます: 2 / 2 ファイル、" + total + " / " + total + " 席\r\n";
    ASSERT_GE(run.err.size(), last.size());
    EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last) << run.err;
}

TEST_F(TransferTest, TheSharedFixturesComeBackByteForByte)
{
    const std::string start = m_temp.File("fixtures");
    CopyFixtureInto(start);
    for (const char *hall : {"two-floors.HAL", "three-floors-naming.HAL"})
        fs::copy_file(std::string(TROVELL_REFERENCE_FIXTURES) + "/" + hall,
                      start + "/DATA/HALLSYS/" + hall);
    fs::copy_file(std::string(TROVELL_FIXTURES) + "/sales/TICKET.CSV",
                  start + "/DATA/PLAYSYS/" + FixtureStem() + "/TICKET.CSV");
    RoundTrip(start);
}

// Records as old files hold them: bytes after a text's NUL, a text that fills
// its field, invalid Shift-JIS, reserved bytes set, hostile punctuation.
TEST_F(TransferTest, OddBytesOfRecordsAndHostileNamesComeBackExactly)
{
    const std::string start = m_temp.File("odd");
    const std::string name = "a'b;c--d"; // a hall name of SQL punctuation
    fs::create_directories(start + "/DATA/HALLSYS");
    fs::create_directories(start + "/DATA/PLAYSYS");
    SeatTable hall;
    HallHeader header{};
    SetText(header.hallName, name);
    std::memset(header.reserved, 0x5A, sizeof header.reserved);
    hall.SetHeader(header);
    SeatRecord seat;
    std::memset(&seat, 0, sizeof seat);
    std::memcpy(seat.memo, "ab\0leftover' ; -- \\", 20);
    std::memset(seat.enteredBy, 'x', sizeof seat.enteredBy); // no NUL at all
    std::memcpy(seat.rowLabel, "\x81\xff\x82", 3);           // not valid Shift-JIS
    std::memset(seat.reserved2, 7, sizeof seat.reserved2);
    seat.reserved1[2] = 1;
    hall.AddSeat(&seat);
    seat = SeatRecord{};
    std::memset(&seat, 0, sizeof seat);
    hall.AddSeat(&seat);
    ASSERT_EQ(hall.SaveFile(start + "/DATA/HALLSYS/" + name + ".HAL"), 0);
    RoundTrip(start);
}

TEST_F(TransferTest, WhatCannotComeBackExactlyIsRefusedAndNothingIsImported)
{
    struct Case
    {
        const char *what;
        std::function<void(const std::string &start)> spoil;
        const char *message;
    };
    const std::string ply = "/DATA/PLAYSYS/" + FixtureStem() + "/" + FixtureStem() + ".PLY";
    const Case cases[] = {
        {"trailing bytes",
         [&](const std::string &s) { WriteBytes(s + ply, ReadBytes(s + ply) + "junk"); },
         "そのままの形で書き戻せません"},
        {"cut short",
         [&](const std::string &s) {
             const std::string b = ReadBytes(s + ply);
             WriteBytes(s + ply, b.substr(0, b.size() - 100));
         },
         "壊れたファイルは取り込みません"},
        {"seat types without play guides",
         [&](const std::string &s) {
             fs::remove(s + "/DATA/PLAYSYS/" + FixtureStem() + "/PLAYGUIDE.DAT");
         },
         "一方しかありません"},
    };
    for (const Case &c : cases) {
        const std::string start = m_temp.File(std::string("spoilt-") + std::to_string(&c - cases));
        CopyFixtureInto(start);
        fs::copy_file(std::string(TROVELL_REFERENCE_FIXTURES) + "/two-floors.HAL",
                      start + "/DATA/HALLSYS/two-floors.HAL");
        c.spoil(start);
        const CliRun run = Cli({"db", "import", start, Url()});
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("何も取り込みませんでした"), std::string::npos) << run.err;
        const CliRun keys = Cli({"db", "keys", Url()});
        EXPECT_EQ(keys.out, "{\"halls\": [], \"performances\": []}\n") << c.what;
    }
    // A second import of the same performance is refused the same way.
    const std::string start = m_temp.File("twice");
    CopyFixtureInto(start);
    ASSERT_EQ(Cli({"db", "import", start, Url()}).exitCode, 0);
    const CliRun again = Cli({"db", "import", start, Url()});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_NE(again.err.find("既にあります"), std::string::npos) << again.err;
}

// A large performance goes in by COPY and comes back whole. 100,000 seats keep
// the test quick under the sanitizers; the benchmark imports a million.
TEST_F(TransferTest, ALargePerformanceComesBackByteForByte)
{
    const std::string start = m_temp.File("large");
    const std::string key = "大公演_202701011800";
    const std::string folder = start + "/DATA/PLAYSYS/" + key;
    fs::create_directories(folder);
    fs::create_directories(start + "/DATA/HALLSYS");
    SeatTable seats;
    ASSERT_TRUE(seats.Reserve(100000));
    for (int i = 0; i < 100000; ++i) {
        SeatRecord seat;
        SeatTable::InitSeat(seat);
        seat.rowNo = i / 100 + 1;
        seat.seatNo = i % 100 + 1;
        seat.x = i % 100;
        seat.y = i / 100;
        seat.floor = 1;
        seat.reservationMethod = i % 3;
        if (i % 7 == 0)
            SetText(seat.memo, "メモ " + std::to_string(i));
        seats.AddSeat(&seat);
    }
    HallHeader header{};
    SetText(header.hallName, "大ホール");
    SetText(header.performanceName, "大公演");
    seats.SetHeader(header);
    ASSERT_EQ(seats.SaveFile(folder + "/" + key + ".PLY"), 0);
    RoundTrip(start);
}

} // namespace
} // namespace trovell::test
