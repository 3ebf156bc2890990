// trovell-cli's printouts: chart and list --pdf, their arguments and their
// output without a display.

#include "CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovell {
namespace {

namespace fs = std::filesystem;

class CliPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("trovell-cli-pdf-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string &name) const { return (m_dir / name).string(); }

    test::CliRun Cli(const std::vector<std::string> &args)
    {
        const std::string out = Path("stdout.txt");
        const std::string err = Path("stderr.txt");
        return test::FinishCli(test::StartCli(args, out, err), out, err);
    }
    static std::string Head(const std::string &path, size_t n)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), std::streamsize(n));
        bytes.resize(size_t(in.gcount()));
        return bytes;
    }

    fs::path m_dir;
};

TEST_F(CliPdfTest, BadArgumentsAreRefusedOnOneLineAndWriteNothing)
{
    const std::string hall = Path("h.HAL");
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", hall, "--floor", "2x3"}).exitCode, 0);
    const std::string pdf = Path("out.pdf");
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
        EXPECT_EQ(run.err.rfind("trovell-cli: ", 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(pdf)) << ::testing::PrintToString(args);
    }
}

TEST_F(CliPdfTest, ChartsAndListsBecomePdfFilesWithoutADisplay)
{
    const std::string hall = Path("h.HAL");
    ASSERT_EQ(Cli({"generate", "--name", "H", "--out", hall, "--floor", "3x4", "--floor", "2x2"})
                  .exitCode,
              0);
    ::unsetenv("DISPLAY");
    const std::vector<std::vector<std::string>> cases = {
        {"chart", hall, "--pdf", Path("a.pdf")},
        {"chart", hall, "--pdf", Path("b.pdf"), "--paper", "b4", "--landscape", "--mode",
         "reservation"},
        {"list", hall, "--pdf", Path("c.pdf"), "--landscape"},
    };
    for (const std::vector<std::string> &args : cases) {
        const test::CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(args) << run.err;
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
    fs::create_symlink("/dev/full", device);
    const std::string fifo = Path("fifo.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Path("folder.pdf");
    fs::create_directory(folder);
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
                if (std::string(command) == "chart" && std::string(option) == "--csv")
                    continue;
                const std::vector<std::string> args = {command, hall, option, c.target};
                const test::CliRun run = Cli(args);
                EXPECT_EQ(run.exitCode, 1) << ::testing::PrintToString(args) << run.err;
                // The last line (a hall's list first says that it has no tables).
                const size_t from = run.err.rfind('\n', run.err.size() - 2);
                const std::string last = run.err.substr(from == std::string::npos ? 0 : from + 1);
                EXPECT_EQ(last.rfind("trovell-cli: ファイルを書き込めません: " + c.target, 0), 0u)
                    << run.err;
                EXPECT_NE(last.find(c.why), std::string::npos) << run.err;
            }
        }
    }
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().rfind(".trovell-save.", 0), std::string::npos)
            << entry.path();
}

} // namespace
} // namespace trovell
