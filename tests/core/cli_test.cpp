// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli run as a separate program, as organisers' scripts run it.

#include "model/FileIo.h"
#include "model/ReservationRows.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include "CliProcess.h"
#include "ReferenceFiles.h"
#include "SalesFixture.h"
#include "SeatBuilders.h"
#include "TimeLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace trovell {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and an
// empty text 0. A test that expects 1 therefore also asks that the message end with a newline.
int CountLines(const std::string &text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Gives each test its own scratch directory and the helpers that run the program and judge how it
// ended. Two kinds of failure are kept apart: ExpectRefused stands for exit 2, ExpectWriteFailed
// for exit 1.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep tests apart when several test processes
        // run at the same time, since they all share the system's temporary directory.
        m_dir = fs::temp_directory_path() /
                ("trovell-cli-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run skips TearDown, and process ids come round again, so a directory of this
        // name may still hold old files. Removing one that does not exist is no error. Without
        // this, a check that a file was not written could fail on a leftover.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Only joins the names; nothing is created. Path("no/such/folder/x.HAL") therefore names a
    // file whose parent folders are missing, which the tests for unwritable output rely on.
    std::string Path(const std::string &name) const { return (m_dir / name).string(); }

    void WriteFile(const std::string &path, const std::string &bytes)
    {
        // Binary mode keeps CR LF, NUL and damaged bytes as they are given. Opening the stream
        // empties an existing file, and its destructor closes it on return, so a command started
        // afterwards sees the complete contents.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Starts the program and collects its exit code and both output streams. Every run in a test
    // uses the same two capture files, so runs must follow one another. The captures lie in m_dir,
    // where tests that walk the directory meet them too.
    CliRun Cli(const std::vector<std::string> &args)
    {
        const std::string outPath = Path("stdout.txt");
        const std::string errPath = Path("stderr.txt");
        return test::FinishCli(test::StartCli(args, outPath, errPath), outPath, errPath);
    }

    // A usage error or unopenable file: exit 2, one line on stderr, nothing else.
    void ExpectRefused(const std::vector<std::string> &args)
    {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // same idiom is used throughout the tests below.
        EXPECT_EQ(run.err.rfind("trovell-cli: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }

    // A result file that cannot be written: exit 1, one line naming the file
    // and why.
    void ExpectWriteFailed(const std::vector<std::string> &args, const std::string &why)
    {
        // Standard output is not looked at here, unlike in ExpectRefused: the arguments were
        // accepted, and only the writing of the result failed.
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(args);
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("trovell-cli: ファイルを書き込めません: ", 0), 0u) << run.err;
        // The reason is searched for anywhere in the line, because the part between the fixed
        // prefix and the reason is left unchecked.
        EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
    }

    // Set by SetUp and removed with everything in it by TearDown, so whatever a test creates
    // through Path needs no clean-up of its own.
    fs::path m_dir;
};

// The commands whose help is tested. A new command has to be added here, or neither its line in
// the general help nor its own usage is checked.
const char *const kCommands[] = {"generate", "dump",    "rowlabels", "check", "totals",
                                 "extract",  "set",     "demo",      "list",  "chart",
                                 "tickets",  "checkin", "checkins"};

TEST_F(CliTest, VersionAndEachCommandsUsageGoToStdoutWithExitZero)
{
    const CliRun version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("trovell-cli ", 0), 0u) << version.out;
    EXPECT_EQ(CountLines(version.out), 1);
    const CliRun overview = Cli({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char *command : kCommands) {
        SCOPED_TRACE(command);
        // The space after the command matters: without it the entry for "checkin" would also
        // satisfy the search for "check", and a missing "check" would go unnoticed.
        EXPECT_NE(overview.out.find(std::string("trovell-cli ") + command + " "),
                  std::string::npos);
        // --help wins wherever it stands, even among arguments that are wrong.
        for (const std::vector<std::string> &args : {std::vector<std::string>{command, "--help"},
                                                     {command, "-h"},
                                                     {command, "--bogus", "x", "--help"},
                                                     {"help", command}}) {
            // Four forms are run for each command: the long option, the short one, the long one
            // after an unknown option and a stray argument, and the help command with the name
            // behind it. All must give the same kind of answer, on stdout with nothing on stderr.
            const CliRun run = Cli(args);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(run.err.empty()) << run.err;
            EXPECT_EQ(run.out.rfind(std::string("使い方: trovell-cli ") + command, 0), 0u)
                << run.out;
            EXPECT_NE(run.out.find("--help"), std::string::npos);
        }
    }
    // After "--" it is an argument like any other.
    ExpectRefused({"dump", "--", "--help"});
}

// Runs wrong command lines against several commands and checks that the message names the command,
// states the problem and points to that command's help. The cases cover repeated, unknown,
// missing, empty and surplus arguments.
TEST_F(CliTest, EveryCommandParsesItsArgumentsByTheSameRules)
{
    const std::string hall = testref::ReferencePath("two-floors.HAL");
    struct Case
    {
        // The first entry must be the command itself, because the expected start of the message is
        // built from it.
        std::vector<std::string> args;
        const char *message;
    };
    // A repeated option is refused however it is spelt: as two words, with "=", or one of each as
    // in the --csv case. Giving the same value twice, as in the second --seat=1 case, does not
    // excuse it.
    const Case cases[] = {
        {{"set", hall, "--seat", "1", "--seat", "2", "memo=a"}, "--seat は一度だけ"},
        {{"set", hall, "--seat=1", "--seat=1", "memo=a"}, "--seat は一度だけ"},
        {{"chart", hall, "--pdf", Path("a.pdf"), "--pdf", Path("b.pdf")}, "--pdf は一度だけ"},
        {{"extract", hall, "--cond", "{}", "--cond", "{}"}, "--cond は一度だけ"},
        {{"generate", "--name", "A", "--name", "B", "--out", Path("x.HAL")}, "--name は一度だけ"},
        {{"list", hall, "--csv", Path("a.csv"), "--csv=" + Path("b.csv")}, "--csv は一度だけ"},
        {{"dump", hall, "--seat", "1"}, "不明なオプションです: --seat"},
        {{"totals", "-x", hall}, "不明なオプションです: -x"},
        {{"chart", hall, "--pdf", Path("a.pdf"), "--landscape=yes"}, "値を取りません"},
        {{"extract", hall, "--cond"}, "--cond の後に JSON がありません"},
        {{"list", hall, "--pdf="}, "--pdf の OUT が空です"},
        {{"dump", hall, hall}, "余分な引数があります"},
        {{"check"}, "FILE がありません"},
        {{"dump", ""}, "FILE が空です"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectRefused(c.args);
        // ExpectRefused keeps its result to itself, so the command is run a second time to read
        // the message. That works only because a refused command changes nothing.
        const CliRun run = Cli(c.args);
        const std::string head = "trovell-cli: " + c.args[0] + ": ";
        EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("trovell-cli " + c.args[0] + " --help"), std::string::npos);
    }
    // These names appear as valid first options in lines that are wrong further on. Their absence
    // shows that the whole command line is judged before any output file is opened.
    EXPECT_FALSE(fs::exists(Path("a.pdf")));
    EXPECT_FALSE(fs::exists(Path("x.HAL")));
    EXPECT_FALSE(fs::exists(Path("a.csv")));
}

// Creates two halls from their --floor options and compares the files with stored references. The
// order of the floors counts, and the second case mixes the two-word and the "=" spelling of the
// option.
TEST_F(CliTest, GenerateWritesTheReferenceHallsByteForByte)
{
    struct Case
    {
        const char *file;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"two-floors.HAL", {"--name", "小ホール", "--floor", "2x6", "--floor", "2x4"}},
        {"three-floors-naming.HAL",
         {"--name", "大ホール", "--floor", "3x4:1:2", "--floor", "2x3:2:0:restart",
          "--floor=1x30:0:2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Both cases write to the same out.HAL, so the second run also has to replace the file of
        // the first.
        std::vector<std::string> args{"generate", "--out", Path("out.HAL")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.err.empty());
        const std::string expected = testref::ReadBytes(testref::ReferencePath(c.file));
        const std::string written = testref::ReadBytes(Path("out.HAL"));
        // The size is compared first and stops the test, so a wrong length is reported as two
        // numbers. The contents are then compared as a plain true or false, which keeps a whole
        // binary file out of the failure message.
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

TEST_F(CliTest, GenerateAppliesTheSummaryRuleAndStopsAtAnEmptyFloor)
{
    // Floor 2 has seats but no rows: both counts become 0, so its 10 seats no
    // longer widen the hall (floor 1 stays at x 0), and floor 3 is not made.
    const CliRun gen = Cli({"generate", "--name", "H", "--out", Path("h.HAL"), "--floor", "1x3",
                            "--floor", "0x10", "--floor", "1x2"});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    const CliRun dump = Cli({"dump", Path("h.HAL")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const cli::JsonValue hall = cli::ReadJson(dump.out);
    // Only the 1x3 floor counts. Were the other two floors kept as asked for, there would be 3 +
    // 10 + 2 = 15 seats.
    ASSERT_EQ(hall["count"].Int(), 3);
    EXPECT_EQ(hall["seats"][0]["x"].Int(), 0);
    EXPECT_EQ(hall["header"]["hallName"].Str(), "H");
    EXPECT_EQ(hall["header"]["seatingKind"].Int(), -1);

    // Dots inside a name are an ordinary part of it; "/" and ".." alone are not.
    for (const char *name : {"Vol..2", "公演...", "..x"}) {
        const CliRun dotted = Cli({"generate", "--name", name, "--out", Path("dots.HAL")});
        ASSERT_EQ(dotted.exitCode, 0) << name << ": " << dotted.err;
        // The name is read back through dump, which shows that it was stored unchanged and not
        // merely accepted.
        EXPECT_EQ(cli::ReadJson(Cli({"dump", Path("dots.HAL")}).out)["header"]["hallName"].Str(),
                  name);
    }

    // Without floors the hall has no seats.
    ASSERT_EQ(Cli({"generate", "--name", "空", "--out", Path("e.HAL")}).exitCode, 0);
    // The size of a file without records: 8 bytes before the header, 1028 of header, 4 for the
    // record size and 4 for the count make 1044. Other tests use the same number as the offset of
    // the first seat.
    EXPECT_EQ(fs::file_size(Path("e.HAL")), 1044u);
}

TEST_F(CliTest, GenerateRefusesBadArguments)
{
    // Nearly all the cases name this one file, so a single check after the loop is enough to show
    // that none of them created it.
    const std::string out = Path("bad.HAL");
    // The name of 256 letters is one too long, because the field holds 256 bytes and needs one for
    // the closing NUL. The two floors of 1000x1000 ask for 2,000,000 seats together. A missing
    // output folder counts as a refusal with exit 2 here, whereas the CSV exports of totals and
    // list answer it with exit 1. The last case is a call with no arguments at all.
    const std::vector<std::vector<std::string>> cases = {
        {"generate"},
        {"generate", "--name", "H"},
        {"generate", "--out", out},
        {"generate", "--name", "H", "--out"},
        {"generate", "--name", "H", "--out", out, "--floor", "3y4"},
        {"generate", "--name", "H", "--out", out, "--floor", "3x"},
        {"generate", "--name", "H", "--out", out, "--floor", "-1x4"},
        {"generate", "--name", "H", "--out", out, "--floor", "3x4:1"},
        {"generate", "--name", "H", "--out", out, "--floor", "3x4:3:0"},
        {"generate", "--name", "H", "--out", out, "--floor", "3x4:0:0:again"},
        {"generate", "--name", "H", "--out", out, "--floor", "99999x4"},
        {"generate", "--name", "H", "--out", out, "--floor", "1000x1000", "--floor", "1000x1000"},
        {"generate", "--name", "H", "--out", out, "--floor", "1x1", "--floor", "1x1", "--floor",
         "1x1", "--floor", "1x1", "--floor", "1x1", "--floor", "1x1"},
        {"generate", "--name", "", "--out", out},
        {"generate", "--name", "\xF0\x9F\x98\x80", "--out", out}, // no Shift-JIS for it
        {"generate", "--name", std::string(256, 'a'), "--out", out},
        {"generate", "--name", "../x", "--out", out},
        {"generate", "--name", "..", "--out", out},
        {"generate", "--name", ".", "--out", out},
        {"generate", "--name", "H", "--out", out, "--rows", "3"},
        {"generate", "--name", "H", "--out", Path("no/such/folder/x.HAL"), "--floor", "1x1"},
        {"unknown"},
        {},
    };
    for (const auto &args : cases)
        ExpectRefused(args);
    EXPECT_FALSE(fs::exists(out));

    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("generate"), std::string::npos);
}

// Compares the dump of a stored hall with a stored JSON file, field by field and not as text, so
// spacing and the order of members do not matter.
TEST_F(CliTest, DumpListsEveryFieldOfTheReferenceHall)
{
    const CliRun run = Cli({"dump", testref::ReferencePath("three-floors-naming.HAL")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::JsonValue dump = cli::ReadJson(run.out);
    const cli::JsonValue expected = testref::ReadJson("three-floors-naming.dump.json");
    EXPECT_EQ(dump["formatNumber"].Int(), 1000);
    EXPECT_EQ(dump["headerSize"].Int(), 1028);
    EXPECT_EQ(dump["recordSize"].Int(), 660);
    // The floors of this hall are 3x4, 2x3 and 1x30, as the generate test spells them out: 12 + 6
    // + 30 = 48 seats.
    EXPECT_EQ(dump["count"].Int(), 48);
    for (const char *key :
         {"hallName", "performanceName", "performanceDate", "startTime", "seatingKind"}) {
        const cli::JsonValue &want = expected["header"][key];
        const cli::JsonValue &got = dump["header"][key];
        // The expected value decides whether a text or a number is compared, so the reference file
        // also fixes the type of each field.
        if (want.type == cli::JsonValue::Type::String)
            EXPECT_EQ(got.Str(), want.Str()) << key;
        else
            EXPECT_EQ(got.Int(), want.Int()) << key;
    }
    const cli::JsonValue &seats = dump["seats"];
    ASSERT_EQ(seats.Size(), expected["seats"].Size());
    for (size_t i = 0; i < seats.Size(); ++i) {
        const cli::JsonValue &want = expected["seats"][i];
        const cli::JsonValue &got = seats[i];
        // The loop below visits only the members of the reference, so it would not notice an extra
        // one in the dump. The fixed count does.
        EXPECT_EQ(got.Size(), 19u);
        for (const auto &[key, value] : want.object) {
            // The reference numbers its seats for the reader. That member is passed over, since
            // the position in the array already pairs the seats.
            if (key == "index")
                continue;
            if (value.type == cli::JsonValue::Type::String)
                EXPECT_EQ(got[key].Str(), value.Str()) << i << " " << key;
            else
                EXPECT_EQ(got[key].Int(), value.Int()) << i << " " << key;
        }
    }
}

TEST_F(CliTest, DumpEscapesTextsAndShowsInvalidBytesAsReplacement)
{
    SeatTable table;
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    seat.floor = 1;
    // One memo with all the awkward kinds of character: a quote, a backslash, a newline, a control
    // character, a byte that is no Shift-JIS, and a valid Japanese character after it to show that
    // decoding picks up again.
    SetText(seat.memo, std::string("a\"b\\c\nd\x01") + "\xFF" + sjis::Text("席"));
    // The literal is the lead byte and its closing NUL, hence 2 bytes: the text ends in the middle
    // of a character.
    std::memcpy(seat.enteredBy, "\x82", 2); // half of a double-byte character
    table.AddSeat(&seat);
    ASSERT_EQ(table.SaveFile(Path("t.HAL")), 0);
    const CliRun run = Cli({"dump", Path("t.HAL")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Looked for in the raw output, because after parsing the escape has turned back into the
    // character and its spelling can no longer be seen.
    EXPECT_NE(run.out.find("\\u0001"), std::string::npos);
    const cli::JsonValue dump = cli::ReadJson(run.out);
    // The three bytes EF BF BD are U+FFFD in UTF-8, the replacement character. One stands for the
    // bad byte, and the character after it survives.
    EXPECT_EQ(dump["seats"][0]["memo"].Str(), "a\"b\\c\nd\x01\xEF\xBF\xBD席");
    EXPECT_EQ(dump["seats"][0]["enteredBy"].Str(), "\xEF\xBF\xBD");
}

TEST_F(CliTest, TextsThatFillTheirWholeFieldAreDumpedWholeAndWrittenBackUnchanged)
{
    // Every text of the header and of a seat fills its field, with no NUL: a
    // foreign or damaged file. Loading keeps the bytes; dump shows each text
    // to the field's end, and the file written back is the file read.
    std::string bytes = testref::ReadBytes(testref::ReferencePath("two-floors.HAL"));
    // Describes one text field by its place and size. The offset counts from the start of the
    // header or of the seat record, not from the start of the file.
    struct Field
    {
        const char *key; // in the dump
        bool header;
        std::size_t offset;
        std::size_t size;
        char fill;
    };
    // Each field gets its own letter, so a read that runs past the end of one field shows up as
    // foreign letters in its text. The sizes are written out as numbers, so a changed field length
    // makes the test fail.
    const Field fields[] = {
        {"hallName", true, offsetof(HallHeader, hallName), 256, 'H'},
        {"performanceName", true, offsetof(HallHeader, performanceName), 256, 'P'},
        {"performanceDate", true, offsetof(HallHeader, performanceDate), 256, '2'},
        {"startTime", true, offsetof(HallHeader, startTime), 128, '1'},
        {"rowLabel", false, offsetof(SeatRecord, rowLabel), 8, 'R'},
        {"seatLabel", false, offsetof(SeatRecord, seatLabel), 8, 'S'},
        {"memo", false, offsetof(SeatRecord, memo), 248, 'm'},
        {"enteredBy", false, offsetof(SeatRecord, enteredBy), 256, 'e'},
    };
    for (const Field &f : fields)
        std::memset(&bytes[(f.header ? 8 : 1044) + f.offset], f.fill, f.size);
    // Replaces the row of R's with eight different letters, so that the order and the last byte of
    // the shortest kind of field are checked too. The expected value below makes an exception for
    // this field.
    std::memcpy(&bytes[1044 + offsetof(SeatRecord, rowLabel)], "ABCDEFGH", 8);
    WriteFile(Path("full.HAL"), bytes);

    const CliRun run = Cli({"dump", Path("full.HAL")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::JsonValue dump = cli::ReadJson(run.out);
    for (const Field &f : fields) {
        const cli::JsonValue &v = f.header ? dump["header"][f.key] : dump["seats"][0][f.key];
        const std::string expected = std::string(f.key) == "rowLabel" ? std::string("ABCDEFGH")
                                                                      : std::string(f.size, f.fill);
        EXPECT_EQ(v.Str(), expected) << f.key;
    }

    // The second half leaves the program aside and loads and saves within the test. Comparing the
    // entire file shows that no NUL was put into a full field and that the untouched seats came
    // through as well.
    SeatTable table;
    ASSERT_EQ(table.LoadFile(Path("full.HAL")), 0);
    ASSERT_EQ(table.SaveFile(Path("again.HAL")), 0);
    EXPECT_EQ(testref::ReadBytes(Path("again.HAL")), bytes);
}

TEST_F(CliTest, InvalidShiftJisInEveryTextFieldIsDumpedAsReplacement)
{
    // Each text holds bytes that are no Shift-JIS: a lone lead byte, a lead
    // byte before a space, bytes no character starts with.
    SeatTable table;
    HallHeader h;
    table.GetHeader(h);
    test::Raw(h.hallName, "H\x81 ");
    test::Raw(h.performanceName, "\xFF\xFE");
    test::Raw(h.performanceDate, "2004\x80");
    test::Raw(h.startTime, "\xA0");
    table.SetHeader(h);
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    // Ordinary numbers, so that the texts are the only unusual thing the check command meets at
    // the end of the test.
    seat.rowNo = seat.seatNo = seat.floor = 1;
    test::Raw(seat.rowLabel, "\x85\x40");
    test::Raw(seat.seatLabel, "1\xFD");
    test::Raw(seat.memo, "\x81");
    test::Raw(seat.enteredBy, "\xFC\xFC");
    table.AddSeat(&seat);
    ASSERT_EQ(table.SaveFile(Path("bad.PLY")), 0);

    const std::string r = "\xEF\xBF\xBD";
    const CliRun run = Cli({"dump", Path("bad.PLY")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::JsonValue dump = cli::ReadJson(run.out);
    // Only the lone lead byte is replaced. The space after it is kept, as it cannot be the second
    // half of a character.
    EXPECT_EQ(dump["header"]["hallName"].Str(), "H" + r + " ");
    EXPECT_EQ(dump["header"]["performanceName"].Str(), r + r);
    EXPECT_EQ(dump["header"]["performanceDate"].Str(), "2004" + r);
    EXPECT_EQ(dump["header"]["startTime"].Str(), r);
    const cli::JsonValue &s = dump["seats"][0];
    // Two bytes but one replacement: 85 40 has the form of a double-byte character, though no
    // character is assigned to it. FF FE above gives two, because neither byte can start one.
    EXPECT_EQ(s["rowLabel"].Str(), r);
    EXPECT_EQ(s["seatLabel"].Str(), "1" + r);
    EXPECT_EQ(s["memo"].Str(), r);
    // Only the start is compared, which leaves open how many replacements the two bytes become.
    EXPECT_EQ(s["enteredBy"].Str().find(r), 0u);

    const CliRun labels = Cli({"rowlabels", Path("bad.PLY")});
    ASSERT_EQ(labels.exitCode, 0) << labels.err;
    EXPECT_NE(labels.out.find(r), std::string::npos);
    EXPECT_NO_THROW(cli::ReadJson(labels.out));
    // Undecodable text is no problem in the eyes of check, which ends with 0 here. A text without
    // its closing NUL is one, as the next check test shows.
    const CliRun check = Cli({"check", Path("bad.PLY")});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_F(CliTest, RowLabelsOfTheReferenceHalls)
{
    for (const char *name : {"two-floors", "three-floors-naming"}) {
        SCOPED_TRACE(name);
        const CliRun run = Cli({"rowlabels", testref::ReferencePath(std::string(name) + ".HAL")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const cli::JsonValue labels = cli::ReadJson(run.out);
        const cli::JsonValue expected = testref::ReadJson(std::string(name) + ".rowlabels.json");
        ASSERT_EQ(labels.Size(), expected.Size());
        for (size_t i = 0; i < labels.Size(); ++i) {
            // As with the dump, the fixed number of members catches an extra one, which the loop
            // over the reference would miss.
            EXPECT_EQ(labels[i].Size(), 5u);
            for (const auto &[key, value] : expected[i].object) {
                if (value.type == cli::JsonValue::Type::String)
                    EXPECT_EQ(labels[i][key].Str(), value.Str()) << i << key;
                else
                    EXPECT_EQ(labels[i][key].Int(), value.Int()) << i << key;
            }
        }
    }
}

// Damages a good file in known places and counts the lines of the report. Only the number of lines
// is compared, not their wording.
TEST_F(CliTest, CheckFindsEachProblemOnItsOwnLine)
{
    const std::string sound = testref::ReadBytes(testref::ReferencePath("two-floors.HAL"));
    WriteFile(Path("sound.HAL"), sound);
    const CliRun ok = Cli({"check", Path("sound.HAL")});
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_EQ(CountLines(ok.out), 1);

    // Seat 0: floor 6; seat 1: seat type 10 and play guide -2; seat 2: an
    // unterminated row label; the header: an unterminated start time.
    std::string bad = sound;
    // Overwrites a 4-byte integer at a byte offset of the file image. memcpy is used because the
    // offset need not be aligned for an int32_t.
    auto put = [&bad](size_t at, int32_t value) { std::memcpy(&bad[at], &value, 4); };
    // Seat n starts at 1044 + n * 660, so seat 2 starts at 2364.
    const size_t records = 1044;
    put(records + offsetof(SeatRecord, floor), 6);
    put(records + 660 + offsetof(SeatRecord, seatType), 10);
    put(records + 660 + offsetof(SeatRecord, playGuide), -2);
    std::memset(&bad[records + 2 * 660 + offsetof(SeatRecord, rowLabel)], 'A', 8);
    std::memset(&bad[8 + offsetof(HallHeader, startTime)], '1', 128);
    WriteFile(Path("bad.HAL"), bad);
    const CliRun run = Cli({"check", Path("bad.HAL")});
    EXPECT_EQ(run.exitCode, 1);
    // One line each for the floor, the seat type, the play guide, the row label and the start
    // time. Seat 1 has two faults and takes two lines, so the report goes by problem and not by
    // seat.
    EXPECT_EQ(CountLines(run.out), 5) << run.out;

    // Wrong sizes and bytes after the last record.
    std::string odd = sound + "xyz";
    std::memcpy(&odd[0], "\x01\x00\x00\x00", 4);
    WriteFile(Path("odd.HAL"), odd);
    const CliRun oddRun = Cli({"check", Path("odd.HAL")});
    EXPECT_EQ(oddRun.exitCode, 1);
    // The changed number at the start and the three bytes at the end make one line each.
    EXPECT_EQ(CountLines(oddRun.out), 2) << oddRun.out;
}

TEST_F(CliTest, EveryCommandRefusesAFifoOrADeviceAtOnce)
{
    // Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody
    // does here. /dev/zero opens at once but never comes to an end. The two cover both ways of
    // getting stuck.
    ASSERT_EQ(::mkfifo(Path("fifo.HAL").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", Path("zero.HAL").c_str()), 0);
    for (const char *command : {"dump", "rowlabels", "check"}) {
        for (const char *file : {"fifo.HAL", "zero.HAL"}) {
            SCOPED_TRACE(std::string(command) + " " + file);
            const std::string path = Path(file);
            // In a child with a time limit: a command that waits on the FIFO
            // or reads the device without end fails here instead of hanging.
            const auto code = test::RunInChild([&] {
                // The child's standard streams go to /dev/null, so its messages stay out of the
                // test's own output and it cannot wait for input from a terminal.
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execl(TROVELL_CLI, TROVELL_CLI, command, path.c_str(), nullptr);
                // Reached only when execl fails, since on success the program has taken the place
                // of this code. 127 differs from the expected 2, so a program that cannot be
                // started does not pass as a refusal.
                return 127;
            });
            ASSERT_TRUE(code.has_value()) << "the command hung or crashed";
            EXPECT_EQ(*code, 2); // as for a file that cannot be opened
        }
    }
}

TEST_F(CliTest, DamagedFilesNeverCrashAnyCommand)
{
    const std::string sound = testref::ReadBytes(testref::ReferencePath("two-floors.HAL"));
    // Cuts at telling places: nothing at all, two bytes, an end just before the seat count at
    // offset 1040, and three whole records followed by 100 bytes of the fourth.
    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"tiny", "\xE8\x03"},
        {"no-count", sound.substr(0, 1040)},
        {"truncated", sound.substr(0, 1044 + 660 * 3 + 100)},
    };
    // The fixed seed gives the same files on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(12252004);
    for (int i = 0; i < 6; ++i) {
        std::string bytes(std::uniform_int_distribution<size_t>(1, 5000)(random), '\0');
        for (char &c : bytes)
            c = char(random());
        if (i >= 3) // plausible sizes with garbage records and a wild count
            std::memcpy(bytes.data(), sound.data(), std::min<size_t>(1044, bytes.size()));
        // Sets the count to 7FFFFFFF, that is 2,147,483,647 seats, in a file of at most 5000
        // bytes. A reader that reserved memory by the count alone would ask for over a terabyte.
        // The length is tested first because the write needs bytes 1040 to 1043.
        if (i == 5 && bytes.size() >= 1044)
            std::memcpy(&bytes[1040], "\xFF\xFF\xFF\x7F", 4);
        files.emplace_back("random" + std::to_string(i), bytes);
    }
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = Path(name + ".HAL");
        WriteFile(path, bytes);
        const CliRun check = Cli({"check", path});
        // check has to find fault with every one of these files and report it on stdout. stderr
        // stays empty, as the file could be opened and the report is the command's result.
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_GE(CountLines(check.out), 1);
        EXPECT_TRUE(check.err.empty()) << check.err;
        for (const char *command : {"dump", "rowlabels"}) {
            const CliRun run = Cli({command, path});
            // Either code is accepted, as random bytes may still load. What is fixed is that the
            // program ends normally, that a failure takes one line on stderr, and that stdout is
            // valid JSON even then.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << command << run.err;
            if (run.exitCode == 1) {
                EXPECT_EQ(CountLines(run.err), 1) << command << run.err;
            }
            EXPECT_NO_THROW(cli::ReadJson(run.out)) << command;
        }
    }

    // The truncated file keeps its whole records.
    const CliRun dump = Cli({"dump", Path("truncated.HAL")});
    EXPECT_EQ(dump.exitCode, 1);
    const cli::JsonValue partial = cli::ReadJson(dump.out);
    // The count is the one the file announces, 2x6 + 2x4 = 20, while the seats are those really
    // present. The partial fourth record is dropped.
    EXPECT_EQ(partial["count"].Int(), 20);
    EXPECT_EQ(partial["seats"].Size(), 3u);

    // Files that cannot be read at all end with 2, unlike the damaged ones above, which end with
    // 1. A directory belongs to the first group.
    ExpectRefused({"check", Path("missing.HAL")});
    ExpectRefused({"dump", Path("missing.HAL")});
    ExpectRefused({"rowlabels", m_dir.string()});
    ExpectRefused({"check"});
    ExpectRefused({"dump", Path("empty.HAL"), Path("tiny.HAL")});
}

using test::SalesFixturePath;
// Names the folder of the sold performance and also, with .PLY added, the file in it.
const std::string kSoldFolder = "冬の演奏会_202612241830";

TEST_F(CliTest, TotalsPrintsTheFourGridsAndWritesBothExports)
{
    const std::string folder = SalesFixturePath(kSoldFolder);
    // The two exports are asked for in the two spellings of an option, so both are covered in one
    // run.
    const CliRun run = Cli({"totals", folder, "--ticket-csv", Path("ticket.csv"),
                            "--balance-csv=" + Path("balance.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const cli::JsonValue got = cli::ReadJson(run.out);
    const cli::JsonValue expected =
        cli::ReadJson(testref::ReadBytes(SalesFixturePath("totals.json")));
    for (const char *grid : {"ticket", "income", "expense", "balance"}) {
        SCOPED_TRACE(grid);
        ASSERT_EQ(got[grid].Size(), expected[grid].Size());
        for (std::size_t r = 0; r < got[grid].Size(); ++r)
            for (std::size_t c = 0; c < got[grid][r].Size(); ++c)
                EXPECT_EQ(got[grid][r][c].Str(), expected[grid][r][c].Str()) << r << "," << c;
    }
    // The CSV files are compared byte for byte, which takes in their encoding and line ends as
    // well as the figures.
    EXPECT_EQ(testref::ReadBytes(Path("ticket.csv")),
              testref::ReadBytes(SalesFixturePath("TICKET.CSV")));
    EXPECT_EQ(testref::ReadBytes(Path("balance.csv")),
              testref::ReadBytes(SalesFixturePath("BALANCE.CSV")));

    // Nothing is written into the performance's folder.
    EXPECT_FALSE(fs::exists(folder + "/TICKET.CSV"));
}

TEST_F(CliTest, TotalsWithoutATotalFileShowsOneEmptyEntryEach)
{
    // The folder keeps its original name, and only two of its files are copied. Without the totals
    // file the program has to work from the sales alone.
    const fs::path folder = m_dir / kSoldFolder;
    fs::create_directories(folder);
    for (const char *file : {"RESEVESYS.DAT", "冬の演奏会_202612241830.PLY"})
        fs::copy_file(SalesFixturePath(kSoldFolder + "/" + file), folder / file);
    const CliRun run = Cli({"totals", folder.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const cli::JsonValue got = cli::ReadJson(run.out);
    ASSERT_EQ(got["income"].Size(), 3u);
    // The text of the empty entry stays empty, while its amount is shown as "0". The balance is
    // still filled in from the seats.
    EXPECT_EQ(got["income"][1][1].Str(), "");
    EXPECT_EQ(got["expense"][2][1].Str(), "0");
    EXPECT_EQ(got["balance"][4][1].Str(), "170,000");

    ExpectRefused({"totals"});
    ExpectRefused({"totals", Path("missing")});
    ExpectRefused({"totals", m_dir.string()}); // no performance file in it
    ExpectRefused({"totals", folder.string(), "--ticket-csv"});
    // The folder is readable and the options are in order, so this is a failed write with exit 1.
    // The cases around it are wrong before any work begins and end with 2.
    ExpectWriteFailed({"totals", folder.string(), "--ticket-csv", Path("no/such/folder.csv")},
                      "フォルダーがありません");
    ExpectRefused({"totals", folder.string(), "--balance-csv="});
}

TEST_F(CliTest, ExtractPrintsTheSeatsEveryConditionKeeps)
{
    const std::string file = SalesFixturePath(kSoldFolder + "/" + kSoldFolder + ".PLY");
    const cli::JsonValue cases =
        cli::ReadJson(testref::ReadBytes(SalesFixturePath("extract.json")));
    // The conditions as the fixture writes them, one case a line.
    const std::vector<std::string> conds = {
        "{}",
        R"({"reservation": [2]})",
        R"({"reservation": [2], "payment": [0]})",
        R"({"seatTypes": [1]})",
        R"({"playGuide": 1})",
        R"({"reservationRange": [[2026, 11, 1], [2026, 11, 15]]})",
        R"({"enteredBy": "花子"})",
        R"({"memo": "\u56e3\u4f53"})",
        R"({"delivery": [3], "paymentRange": [[2026, 12, 1], [2026, 12, 10]]})",
    };
    ASSERT_EQ(cases.Size(), conds.size());
    for (std::size_t k = 0; k < conds.size(); ++k) {
        const CliRun run = Cli({"extract", file, "--cond", conds[k]});
        ASSERT_EQ(run.exitCode, 0) << conds[k] << run.err;
        const cli::JsonValue got = cli::ReadJson(run.out);
        const cli::JsonValue &expected = cases[k]["indexes"];
        ASSERT_EQ(got.Size(), expected.Size()) << conds[k];
        for (std::size_t i = 0; i < got.Size(); ++i)
            EXPECT_EQ(got[i].Int(), expected[i].Int()) << conds[k];
    }
    // Empty lists and nulls are no condition.
    const CliRun open = Cli(
        {"extract", file, "--cond", R"({"seatTypes": [], "reservationRange": null, "memo": ""})"});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    // All 34 seats of the file, so these members leave nothing out.
    EXPECT_EQ(cli::ReadJson(open.out).Size(), 34u);

    for (const char *bad :
         {"", "[1]", "{\"reservation\": [7]}", "{\"payment\": [1.5]}", "{\"playGuide\": 3}",
          "{\"colour\": 1}", "{\"memo\": 5}", "{\"memo\": \"\\ud83c\\udfb5\"}",
          "{\"paymentRange\": [[2026, 1]]}", "{\"seatTypes\": [1]", "{\"memo\": \"a\"} x"}) {
        SCOPED_TRACE(bad);
        ExpectRefused({"extract", file, "--cond", bad});
    }
    ExpectRefused({"extract"});
    ExpectRefused({"extract", Path("missing.PLY")});
    ExpectRefused({"extract", file, "--cond"});
}

// The cells of a CSV line (quoted cells with doubled quotes), decoded to UTF-8.
std::vector<std::string> CsvCells(const std::string &line)
{
    // Starts with one empty cell, so an empty line gives one cell and a comma at the end of a line
    // gives an empty last cell.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one, and the extra step of i skips its second
        // half. It has to be tested before the single quote, which would otherwise close the cell.
        // The line "a""b",c gives the cells a"b and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    // Decoding waits until the line is split. Splitting by bytes works on Shift-JIS because the
    // second byte of a character is 40 hex or higher, so it is never a comma (2C) or a quote (22).
    for (std::string &cell : cells)
        cell = sjis::ToUtf8(cell);
    return cells;
}

// Splits at CR LF only, so a lone newline stays in its line and shows up in a comparison. Quotes
// are not considered, so no cell may contain a line break. A final CR LF adds no empty line.
std::vector<std::string> CsvLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // An unfinished last line is marked instead of dropped, so that the comparison of its
            // last cell fails visibly.
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST_F(CliTest, ListShowsTheRowsOfTheSoldPerformance)
{
    const CliRun run = Cli({"list", test::SoldFile()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const cli::JsonValue json = cli::ReadJson(run.out);
    const auto expected = test::ExpectedListRows();
    ASSERT_EQ(json.Size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> cells;
        for (const cli::JsonValue &cell : json[i].array)
            cells.push_back(cell.Str());
        EXPECT_EQ(cells, expected[i]) << "seat " << i;
    }
    // Two lines more than there are rows: 36 for the 34 seats.
    EXPECT_EQ(CountLines(run.out), int(expected.size()) + 2); // one row a line
}

TEST_F(CliTest, ListWritesTheTitlesAndRowsAsShiftJisCsv)
{
    // The sold performance with a memo holding a comma and quotes.
    const std::string folder = Path("perf");
    // The performance is rebuilt in the scratch directory with its two tables beside it, since one
    // seat is to be changed and the fixture must stay as it is.
    fs::create_directories(folder);
    for (const char *name : {"RESEVESYS.DAT", "PLAYGUIDE.DAT"})
        fs::copy_file(fs::path(test::SoldFolder()) / name, fs::path(folder) / name);
    SeatTable table;
    ASSERT_EQ(table.LoadFile(test::SoldFile()), 0);
    SeatRecord seat;
    table.GetSeat(1, seat);
    SetText(seat.memo, sjis::Text("車椅子, 付き添い\"1名\""));
    table.SetSeat(seat, 1);
    const std::string ply = folder + "/perf.PLY";
    ASSERT_EQ(table.SaveFile(ply), 0);

    const std::string csv = Path("list.csv");
    // An existing file must be replaced completely. Any rest of it would upset the line count or
    // the comparison below.
    WriteFile(csv, "old");
    const CliRun run = Cli({"list", ply, "--csv", csv});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    const std::string bytes = testref::ReadBytes(csv);
    EXPECT_TRUE(sjis::IsValid(bytes));
    const std::vector<std::string> lines = CsvLines(bytes);
    auto expected = test::ExpectedListRows();
    // Row 1 belongs to the seat changed above. The other rows stay as the fixture has them.
    expected[1][ListMemo] = "車椅子, 付き添い\"1名\"";
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(CsvCells(lines[0])[0], "配列番号");
    EXPECT_EQ(CsvCells(lines[0])[14], "メモ");
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CsvCells(lines[i + 1]), expected[i]) << "seat " << i;
    EXPECT_NE(lines[2].find(sjis::Text(",\"車椅子, 付き添い\"\"1名\"\"\"")), std::string::npos)
        << lines[2];
    // Cells without a comma or a quote go as they are.
    EXPECT_EQ(lines[1].rfind("0,1,", 0), 0u);
    // Looks for temporary files left behind beside list.csv. The iterator does not go into
    // subfolders, and the CSV file lies directly in m_dir.
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// list --csv of a file reads the seats a slice at a time, without a table:
// its bytes and its verdict must be those of the loaded table, for files of
// several slices and for every shape of damage the loader knows.
TEST_F(CliTest, ListCsvOfAFileIsTheListOfItsLoadedTable)
{
    const std::string folder = Path("perf");
    fs::create_directories(folder);
    for (const char *name : {"RESEVESYS.DAT", "PLAYGUIDE.DAT"})
        fs::copy_file(fs::path(test::SoldFolder()) / name, fs::path(folder) / name);
    // Loaded once for all cases, because only the .PLY file changes from case to case.
    SeatTypeTable types;
    PlayGuideTable guides;
    ASSERT_EQ(types.LoadSeatTypes(folder), 0);
    ASSERT_EQ(guides.LoadPlayGuides(folder), 0);

    // The sold performance's 34 seats twenty times over: 680 seats, three slices.
    const std::string sold = testref::ReadBytes(test::SoldFile());
    constexpr std::size_t kPrefix = 1044;
    // Everything before the record size and the count, the last two integers ahead of the records.
    // The cases put their own values there.
    const std::string prefix = sold.substr(0, kPrefix - 8);
    const std::string records = sold.substr(kPrefix);
    ASSERT_EQ(records.size(), 34u * 660);
    auto int32 = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    // Builds a file image whose announced sizes and real contents can disagree: recordSize and
    // count go only into the numbers, copies and recordBytes decide what follows. With 20 copies
    // there are 20 * 34 = 680 records.
    auto file = [&](int32_t recordSize, int32_t count, int copies, int recordBytes) {
        std::string bytes = prefix + int32(recordSize) + int32(count);
        for (int k = 0; k < copies; ++k)
            for (std::size_t at = 0; at < records.size(); at += 660) {
                std::string record = records.substr(at, 660);
                // Cuts the record to recordBytes or fills it up with z. At 700 bytes the last 40
                // are filler, which must not turn up in the list; at 600 the last 60 bytes of the
                // record are missing.
                record.resize(std::size_t(recordBytes), 'z');
                bytes += record;
            }
        return bytes;
    };
    const std::string whole = file(660, 680, 20, 660);
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    // The first cut leaves 300 whole records and 30 bytes, the one with shorter records 500 and 7
    // bytes. The last two cases end before the count is complete, so there is not even a number of
    // seats to go by.
    const std::vector<Case> cases = {
        {"whole", whole},
        {"cut inside a record of the second slice", whole.substr(0, kPrefix + 660 * 300 + 30)},
        {"announcing more seats than it holds", file(660, 1000, 20, 660)},
        {"longer records", file(700, 680, 20, 700)},
        {"shorter records, cut", file(600, 680, 20, 600).substr(0, kPrefix + 600 * 500 + 7)},
        {"no seats", file(660, 0, 0, 660)},
        {"a record size of 0", file(0, 680, 20, 660)},
        {"ending before its count", prefix + int32(660)},
        {"empty", ""},
    };
    const std::string csv = Path("list.csv");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ply = folder + "/perf.PLY";
        WriteFile(ply, c.bytes);
        SeatTable table;
        // The loader's result is the measure for the program: 0 must match exit 0, another value
        // exit 1. The test goes no further on -1.
        const int loaded = table.LoadFile(ply);
        ASSERT_NE(loaded, -1);
        std::string expected;
        AppendListCsv(expected, table, types, guides);
        // Put back for each case, so that a run which writes nothing cannot pass with the list of
        // the case before.
        WriteFile(csv, "old");
        const CliRun run = Cli({"list", ply, "--csv", csv});
        // Compared for damaged files too: the seats that could be read are still written out,
        // although the run ends with 1.
        EXPECT_EQ(testref::ReadBytes(csv), expected);
        EXPECT_EQ(run.exitCode, loaded == 0 ? 0 : 1);
        // The message must carry the loader's own wording for the damage, so reading in slices has
        // to recognise it in the same way as loading the whole file.
        EXPECT_EQ(run.err, loaded == 0
                               ? std::string()
                               : "trovell-cli: " + ply + ": " + table.GetLoadProblem() + "\n");
        EXPECT_TRUE(run.out.empty());
    }
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
}

TEST_F(CliTest, ListRefusalsAndAFolderWithoutItsTables)
{
    const std::string ply = Path("alone.PLY");
    fs::copy_file(test::SoldFile(), ply);
    // No tables beside the file: the defaults, said on stderr.
    const CliRun run = Cli({"list", ply});
    EXPECT_EQ(run.exitCode, 0);
    // One line for each of the two tables that are missing. The exit code stays 0, since the
    // defaults are enough to print the list.
    EXPECT_EQ(CountLines(run.err), 2) << run.err;
    const cli::JsonValue json = cli::ReadJson(run.out);
    EXPECT_EQ(json[1][4].Str(), "SS席");
    EXPECT_EQ(json.Size(), 34u);

    const std::string csv = Path("keep.csv");
    WriteFile(csv, "old");
    ExpectWriteFailed({"list", test::SoldFile(), "--csv", Path("no/such/folder/out.csv")},
                      "フォルダーがありません");
    ExpectRefused({"list", Path("missing.PLY"), "--csv", csv});
    // An input that cannot be opened must leave the earlier output file alone, so the list may not
    // be opened for writing before the input has been.
    EXPECT_EQ(testref::ReadBytes(csv), "old");
    ExpectRefused({"list"});
    ExpectRefused({"list", ply, ply});
    ExpectRefused({"list", ply, "--csv"});
    ExpectRefused({"list", ply, "--bogus"});

    // A damaged file lists the seats read and ends with exit 1.
    const std::string bytes = testref::ReadBytes(test::SoldFile());
    const std::string cut = Path("cut.PLY");
    // Two whole records and 30 bytes of the third. The JSON output must then hold exactly two
    // rows.
    WriteFile(cut, bytes.substr(0, 1044 + 660 * 2 + 30));
    const CliRun damaged = Cli({"list", cut});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(cli::ReadJson(damaged.out).Size(), 2u);
}

} // namespace
} // namespace trovell
