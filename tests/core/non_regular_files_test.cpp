// Files that are not regular files where the program expects one: a FIFO that
// no one writes, a link to /dev/zero, a folder. Every reader returns at once
// with what it gives for a missing file; none waits, none reads without end.
// Each read runs in a child process with a time limit, so a reader that hangs
// fails its case instead of the whole run.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "TimeLimit.h"
#include "model/Settings.h"
#include "model/FileIo.h"
#include "model/FolderLock.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {
namespace {

namespace fs = std::filesystem;
using test::RunInChild;
using test::TempFolder;

struct NonRegular
{
    const char *name;
    std::function<bool(const std::string &path)> make;
};

const NonRegular kNonRegularFiles[] = {
    {"FIFO", [](const std::string &p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
    {"link to /dev/zero",
     [](const std::string &p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
    {"folder", [](const std::string &p) { return ::mkdir(p.c_str(), 0700) == 0; }},
    {"link to a FIFO",
     [](const std::string &p) {
         const std::string fifo = p + ".fifo";
         return ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink(fifo.c_str(), p.c_str()) == 0;
     }},
};

// A reader in a child: what it must do with a file that is not a regular one where its file
// should be, given as an exit code of 0 when it did.
struct Reader
{
    const char *name;
    const char *file; // the file's name in the folder
    std::function<int(const std::string &folder)> readAndJudge;
};

const Reader kReaders[] = {
    {"hall or performance file", "h.HAL",
     [](const std::string &folder) {
         SeatTable t;
         SeatRecord s = test::Seat(1, 1, 1, 0, 0);
         t.AddSeat(&s);
         // As for a missing file: -1 and the table as it was.
         return t.LoadFile(folder + "h.HAL") == -1 && t.GetCount() == 1 ? 0 : 1;
     }},
    {"seat types", kSeatTypeFileName,
     [](const std::string &folder) {
         SeatTypeTable t;
         t.ResetSeatTypes(FreeSeating);
         SeatTypeEntry e;
         const int r = t.LoadSeatTypes(folder);
         t.GetSeatType(0, e);
         return r == -1 && e.price == 3000 ? 0 : 1;
     }},
    {"play guides", kPlayGuideFileName,
     [](const std::string &folder) {
         PlayGuideTable t;
         PlayGuideEntry e{};
         e.used = 1;
         t.SetPlayGuide(e, 0);
         const int r = t.LoadPlayGuides(folder);
         t.GetPlayGuide(0, e);
         return r == -1 && e.used == 1 ? 0 : 1;
     }},
    {"settings file", kSettingsFileName,
     [](const std::string &folder) {
         // As for a missing file: the defaults, written anew. A folder in
         // its place cannot be replaced, so its save fails.
         AppSettings s;
         const int r = LoadSettings(folder, s);
         const bool folderInPlace = fs::is_directory(folder + kSettingsFileName);
         return s.soldColor == 3289800 && r == (folderInPlace ? -1 : 0) ? 0 : 1;
     }},
    {"any file read whole", "f.txt",
     [](const std::string &folder) {
         std::string out = "old";
         return !ReadWholeFile(folder + "f.txt", out) ? 0 : 1;
     }},
};

TEST(NonRegularFiles, EveryReaderRefusesAtOnceWhatIsNotARegularFile)
{
    for (const Reader &reader : kReaders) {
        for (const NonRegular &nonRegular : kNonRegularFiles) {
            SCOPED_TRACE(std::string(reader.name) + " as a " + nonRegular.name);
            TempFolder tmp;
            ASSERT_TRUE(nonRegular.make(tmp.File(reader.file)));
            const std::string folder = tmp.Path();
            const auto code = RunInChild([&] { return reader.readAndJudge(folder); });
            ASSERT_TRUE(code.has_value()) << "the reader hung or crashed";
            EXPECT_EQ(*code, 0);
        }
    }
}

TEST(NonRegularFiles, AFifoWhereTheFolderLockGoesMakesASaveWaitNoLongerThanItsLimit)
{
    TempFolder tmp;
    ASSERT_EQ(::mkfifo(tmp.File(FolderLock::kFileName).c_str(), 0600), 0);
    const std::string folder = tmp.Path();
    const auto code = RunInChild([&] {
        FolderLock lock;
        return lock.Acquire(folder, std::chrono::milliseconds(200)) ? 1 : 0;
    });
    ASSERT_TRUE(code.has_value()) << "taking the lock hung";
    EXPECT_EQ(*code, 0); // held by something else: the save reports that
}

TEST(NonRegularFiles, TheSettingsReaderReadsNoMoreThanASaneSize)
{
    TempFolder tmp;
    // A sound first line, filler past the limit, then a line that would set
    // another colour if it were read.
    std::string text = sjis::Text("販売済み表示色:1\r\n");
    text += std::string(kMaxSettingsBytes, ' ') + "\r\n";
    text += sjis::Text("座席名色:2\r\n");
    test::WriteBytes(tmp.File(kSettingsFileName), text);
    AppSettings s;
    s.seatNameColor = 99;
    EXPECT_EQ(LoadSettings(tmp.Path(), s), 0);
    EXPECT_EQ(s.soldColor, 1);
    EXPECT_EQ(s.seatNameColor, 99);
}

} // namespace
} // namespace trovell
