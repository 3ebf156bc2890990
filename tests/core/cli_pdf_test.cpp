// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli's printouts: chart and list --pdf, their arguments and their
// output without a display.

#include "CliProcess.h"
#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <regex>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovell {
namespace {

namespace fs = std::filesystem;

// Runs trovell-cli as a child process and judges it from outside: by its exit code, by the text
// caught from its two output streams and by what lies in the scratch folder afterwards. The tool
// itself first makes the hall or the sample performance, then prints it. For layout, the finished
// PDF goes through pdftotext, and the word boxes are compared with the page size, so that program
// has to be installed. Runs made with Cli share two capture files in the folder, so within a test
// they go one after another.
class CliPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folders.
        m_dir = fs::temp_directory_path() /
                ("trovell-cli-pdf-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would survive
        // create_directories with its files, and the checks for absent files would then see them.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string &name) const { return (m_dir / name).string(); }

    // Starts the tool and waits for its end in one call. The interrupted-list test uses the two
    // halves itself, because it has to act while the tool runs.
    test::CliRun Cli(const std::vector<std::string> &args)
    {
        const std::string out = Path("stdout.txt");
        const std::string err = Path("stderr.txt");
        return test::FinishCli(test::StartCli(args, out, err), out, err);
    }
    // Gives at most n bytes. A shorter file gives what it has, since gcount holds the bytes really
    // read, and a file that cannot be opened gives an empty string.
    static std::string Head(const std::string &path, size_t n)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), std::streamsize(n));
        bytes.resize(size_t(in.gcount()));
        return bytes;
    }

    // The words pdftotext finds on the first page, with their boxes in points.
    struct Word
    {
        std::string text;
        double x0, y0, x1, y1;
    };
    // Leaves both page sizes at 0 when the output holds no page element. The sizes and the boxes
    // are both in points, so callers can compare them directly.
    std::vector<Word> Words(const std::string &pdf, double &pageWidth, double &pageHeight)
    {
        const std::string out = Path("bbox.html");
        const std::string command = "pdftotext -bbox -f 1 -l 1 '" + pdf + "' '" + out + "'";
        // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function with a
        // result cannot do. After a failed command the work goes on with whatever output there is.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out);
        const std::string html((std::istreambuf_iterator<char>(in)), {});
        std::smatch m;
        pageWidth = pageHeight = 0;
        if (std::regex_search(html, m,
                              std::regex("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"")))
            pageWidth = std::stod(m[1]), pageHeight = std::stod(m[2]);
        std::vector<Word> words;
        // The minus sign belongs to the number pattern so that a word left of or above the page
        // still matches and then fails the caller's check, instead of dropping out of the list
        // unseen.
        const std::regex word("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" "
                              "yMax=\"([0-9.-]+)\">([^<]*)</word>");
        // The iterator keeps pointers into html and to the regex, so both are named locals that
        // outlive the loop.
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
             it != std::sregex_iterator(); ++it)
            words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]),
                             std::stod((*it)[3]), std::stod((*it)[4])});
        return words;
    }

    fs::path m_dir;
};

TEST_F(CliPdfTest, BadArgumentsAreRefusedOnOneLineAndWriteNothing)
{
    const std::string hall = Path("h.HAL");
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", hall, "--floor", "2x3"}).exitCode, 0);
    const std::string pdf = Path("out.pdf");
    // The hall file is there and readable, so apart from the missing.HAL case a refusal comes from
    // the arguments alone: no target or an empty one, no hall or two of them, a mode, paper or
    // option that is not accepted, or --landscape without --pdf.
    const std::vector<std::vector<std::string>> cases = {
        {"chart", hall},
        {"chart", "--pdf", pdf},
        {"chart", hall, "--pdf", pdf, "--mode", "list"},
        {"chart", hall, "--pdf", pdf, "--paper", "A5"},
        {"chart", hall, "--pdf", pdf, "--portrait"},
        {"chart", hall, hall, "--pdf", pdf},
        {"chart", Path("missing.HAL"), "--pdf", pdf},
        {"chart", hall, "--pdf"},
        {"list", hall, "--landscape"},
        {"list", hall, "--pdf", ""},
    };
    for (const std::vector<std::string> &args : cases) {
        const test::CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(run.err.rfind("trovell-cli: ", 0), 0u) << run.err;
        // The cases share one target path. A file written by one of them would make the later ones
        // fail too, so the first failure is the one to look at.
        EXPECT_FALSE(fs::exists(pdf)) << ::testing::PrintToString(args);
    }
}

// DISPLAY is removed from the test process itself and not put back, so tests that run later in the
// same process have none either.
TEST_F(CliPdfTest, ChartsAndListsBecomePdfFilesWithoutADisplay)
{
    const std::string hall = Path("h.HAL");
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", hall, "--floor", "3x4", "--floor", "2x2"})
                  .exitCode,
              0);
    ::unsetenv("DISPLAY");
    // The target has to stay the fourth argument in each case, because the loop reads it back as
    // args[3]. The second case also shows that the paper name is taken in lower case.
    const std::vector<std::vector<std::string>> cases = {
        {"chart", hall, "--pdf", Path("a.pdf")},
        {"chart", hall, "--pdf", Path("b.pdf"), "--paper", "b4", "--landscape", "--mode",
         "reservation"},
        {"list", hall, "--pdf", Path("c.pdf"), "--landscape"},
    };
    for (const std::vector<std::string> &args : cases) {
        const test::CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(args) << run.err;
        // The result goes to the named file alone, so nothing may appear on standard output.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(Head(args[3], 5), "%PDF-") << ::testing::PrintToString(args);
    }
}

// Results that cannot be written whole exit 1 with the file and the reason, and
// leave what lay at the target as it was: a device or a FIFO is never replaced
// by a file (nor written to), a folder is never touched.
TEST_F(CliPdfTest, ResultsThatCannotBeWrittenExitOneAndSayWhy)
{
    const std::string hall = Path("h.HAL");
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", hall, "--floor", "3x4"}).exitCode, 0);
    const std::string device = Path("full.pdf");
    // Writes to /dev/full fail with "no space left". A tool that opened the link and wrote would
    // report that error, not the one expected below, so the target has to be looked at before it
    // is written.
    fs::create_symlink("/dev/full", device);
    const std::string fifo = Path("fifo.pdf");
    // Nobody reads this FIFO, so a plain open for writing would block for ever. The refusal has to
    // come before such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Path("folder.pdf");
    fs::create_directory(folder);
    // The path already begins with the scratch folder. When that is absolute, joining it again
    // changes nothing, because an absolute right side replaces the left one. The inner folder
    // shows later that the contents were left alone.
    fs::create_directory(Path(folder + "/inside"));
    struct Case
    {
        std::string target;
        const char *why;
    };
    const Case targets[] = {
        {device, "通常のファイルではないため"},
        {"/dev/full", "通常のファイルではないため"},
        {fifo, "通常のファイルではないため"},
        {folder, "通常のファイルではないため"},
        {Path("no/such/out.pdf"), "フォルダーがありません"},
    };
    for (const Case &c : targets) {
        for (const char *command : {"chart", "list"}) {
            for (const char *option : {"--pdf", "--csv"}) {
                // Skipping this pair leaves chart --pdf, list --pdf and list --csv: three runs for
                // each of the five targets, 15 in all.
                if (std::string(command) == "chart" && std::string(option) == "--csv")
                    continue;
                const std::vector<std::string> args = {command, hall, option, c.target};
                const test::CliRun run = Cli(args);
                EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(args) << run.err;
                // The last line (a hall's list first says that it has no tables).
                const size_t from = run.err.rfind('\n', run.err.size() - 2);
                // The search started at size - 2 to pass over the final line break. For "a\nb\n",
                // of size 4, it starts at 2, finds the break at 1, and the last line is "b\n".
                // With a single line nothing is found and the whole text is taken.
                const std::string last = run.err.substr(from == std::string::npos ? 0 : from + 1);
                EXPECT_EQ(last.rfind("trovell-cli: ファイルを書き込めません: " + c.target, 0), 0u)
                    << run.err;
                EXPECT_NE(last.find(c.why), std::string::npos) << run.err;
            }
        }
    }
    // is_symlink looks at the link and not at what it points to, so a save that renamed a new file
    // over the link would show here.
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    // The saver's temporary files start with this prefix. After the failed saves none may be left
    // beside the targets.
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().rfind(".trovell-save.", 0), std::string::npos)
            << entry.path();
}

// The chart is scaled by what it draws: seats above y 10 or at the ends of the
// int32 range stay on the page, each with its seat label, and the row and
// floor labels stay inside the page.
TEST_F(CliPdfTest, EverySeatOfEveryFloorIsOnThePageWithItsLabel)
{
    const std::string generated = Path("g.HAL");
    // Ten rows of ten give the seats 0 to 99, which is why the second case below can take seat 99
    // as the last one.
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", generated, "--floor", "10x10"}).exitCode, 0);
    struct Case
    {
        const char *name;
        std::function<void(SeatTable &)> change;
        bool labels; // seat labels big enough to print
    };
    const Case cases[] = {
        {"the first seat at y -50",
         [](SeatTable &t) {
             // s is a copy, so the change reaches the table only through SetSeat with the same
             // index.
             SeatRecord s = t.SeatAt(0);
             s.y = -50;
             t.SetSeat(s, 0);
         },
         true},
        {"seats at the ends of the range",
         [](SeatTable &t) {
             SeatRecord s = t.SeatAt(0);
             s.x = INT_MIN;
             s.y = INT_MIN;
             t.SetSeat(s, 0);
             // With seat 0 at INT_MIN and this one at INT_MAX the hall spans 4294967295 units,
             // more than an int holds. Extents or scales worked out in int would overflow.
             s = t.SeatAt(99);
             s.x = INT_MAX;
             s.y = INT_MAX;
             t.SetSeat(s, 99);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SeatTable table;
        // Loaded afresh for each case, so the changes of one case do not carry over into the next.
        ASSERT_EQ(table.LoadFile(generated), 0);
        c.change(table);
        const std::string hall = Path("h.HAL");
        ASSERT_EQ(table.SaveFile(hall), 0);
        const std::string pdf = Path("chart.pdf");
        const test::CliRun run = Cli({"chart", hall, "--mode", "hall", "--pdf", pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        double width = 0;
        double height = 0;
        const std::vector<Word> words = Words(pdf, width, height);
        // A width of 0 means that no page was found, and the comparisons below would then measure
        // against nothing.
        ASSERT_GT(width, 0);
        for (const Word &w : words) {
            EXPECT_GE(w.x0, 0) << w.text;
            EXPECT_LE(w.x1, width) << w.text;
            EXPECT_GE(w.y0, 0) << w.text;
            EXPECT_LE(w.y1, height) << w.text;
        }
        // Only whole words count: "1" does not match inside "10" or "1階席".
        auto count = [&](const std::string &text) {
            return std::count_if(words.begin(), words.end(),
                                 [&](const Word &w) { return w.text == text; });
        };
        if (!c.labels)
            continue; // far too small to print: only their arithmetic is checked
        EXPECT_EQ(count("1階席"), 1);
        // Every seat label of the hall ("1" to "10" once in each of the ten
        // rows) and every row label (the rows are numbered too).
        table.BuildRowLabels();
        // Seat labels and row labels look alike on the page, so they are summed under their text.
        // The ten rows give "7" a count of 10, and each row label that reads "7" adds one more.
        std::map<std::string, int> expected;
        for (int i = 0; i < table.GetCount(); ++i)
            ++expected[sjis::ToUtf8(table.SeatAt(i).seatLabel)];
        // The label is a fixed array that may be full without a closing zero, so its length is
        // bounded by the array size.
        for (const RowLabel &r : table.RowLabels())
            ++expected[sjis::ToUtf8(std::string(r.label, ::strnlen(r.label, sizeof r.label)))];
        // The counts must be equal, so a label printed twice fails just as a missing one does.
        for (const auto &[text, n] : expected)
            EXPECT_EQ(count(text), n) << text;
    }
}

// The printed list of the sample performance: no text below 5 points (long
// payment methods and play guides take two lines instead) and every text
// inside the page, upright and on its side.
TEST_F(CliPdfTest, EveryListTextIsAtLeastFivePointsAndInsideThePage)
{
    ASSERT_EQ(Cli({"demo", Path("demo")}).exitCode, 0);
    std::string ply;
    // The folders are searched because the name is not fixed here. With several performances the
    // last one visited is used.
    for (const auto &e : fs::recursive_directory_iterator(Path("demo")))
        if (e.path().extension() == ".PLY")
            ply = e.path().string();
    ASSERT_FALSE(ply.empty());
    for (const bool landscape : {false, true}) {
        std::vector<std::string> args = {"list", ply, "--pdf", Path("list.pdf")};
        if (landscape)
            args.push_back("--landscape");
        ASSERT_EQ(Cli(args).exitCode, 0);
        double width = 0;
        double height = 0;
        const std::vector<Word> words = Words(Path("list.pdf"), width, height);
        // Enough words must be found for the box checks to mean something, since a loop over an
        // empty list would pass.
        ASSERT_GT(words.size(), 100u);
        bool twoLines = false;
        for (const Word &w : words) {
            // The height of the word's box stands for the text size.
            EXPECT_GE(w.y1 - w.y0, 5.0) << w.text;
            EXPECT_GE(w.x0, 0) << w.text;
            EXPECT_LE(w.x1, width) << w.text;
            EXPECT_GE(w.y0, 0) << w.text;
            EXPECT_LE(w.y1, height) << w.text;
            // This is the second half of the payment method. On one line it would be joined to
            // 当日窓口 as a single word and this exact comparison would not match.
            twoLines = twoLines || w.text == "(支払い予定）";
        }
        EXPECT_TRUE(twoLines) << "当日窓口(支払い予定） on two lines";
    }
}

// Interrupted while it writes a long list, the tool stops at the next page:
// the old file keeps its bytes and no temporary file is left.
TEST_F(CliPdfTest, AnInterruptedListLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string hall = Path("h.HAL");
    std::vector<std::string> generate = {"generate", "--name", "H", "--out", hall};
    // Five floors of 100 by 100 make 50,000 seats, a list long enough for the signal to arrive
    // while it is still being written.
    for (int f = 0; f < 5; ++f) {
        generate.push_back("--floor");
        generate.push_back("100x100");
    }
    ASSERT_EQ(Cli(generate).exitCode, 0);
    const std::string pdf = Path("list.pdf");
    {
        // The inner block closes the stream, so the three bytes are in the file before the tool
        // starts.
        std::ofstream old(pdf, std::ios::binary);
        old << "old";
    }
    auto temporaries = [this] {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().rfind(".trovell-save.", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    const std::string out = Path("stdout.txt");
    const std::string err = Path("stderr.txt");
    const pid_t tool = test::StartCli({"list", hall, "--pdf", pdf}, out, err);
    // The pages are being written once the temporary file is there.
    for (int i = 0; i < 6000 && temporaries().empty(); ++i)
        ::usleep(10000);
    // The wait gives up after 6000 rounds of 10 ms, about a minute, and this fails when no
    // temporary file was seen by then.
    ASSERT_FALSE(temporaries().empty());
    ASSERT_EQ(::kill(tool, SIGINT), 0);
    const test::CliRun run = test::FinishCli(tool, out, err);
    // The tool has to handle the signal itself: it ends with its own exit code and a message.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("中断しました"), std::string::npos) << run.err;
    // Up to 100 bytes are read, so anything added behind the three old bytes would show too.
    EXPECT_EQ(Head(pdf, 100), "old");
    EXPECT_TRUE(temporaries().empty());
}

} // namespace
} // namespace trovell
