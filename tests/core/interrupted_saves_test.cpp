// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that are killed half way, and saves that run at the same time. A killed
// save leaves at most a temporary file that is told from data by its name; the
// next save into the folder removes it, but never the temporary file of a save
// that still runs.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "model/DataListing.h"
#include "model/FileIo.h"
#include "model/FolderLock.h"
#include "model/PerformanceFiles.h"
#include "model/SeatTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trovell {
namespace {

using test::TempFolder;

SeatTable HallOf(int seats, int32_t memoMark)
{
    SeatTable t;
    for (int i = 0; i < seats; ++i) {
        SeatRecord s = test::Seat(1, 1 + i / 100, 1 + i % 100, 10 * (i % 100), 8 * (i / 100));
        s.amount = memoMark;
        t.AddSeat(&s);
    }
    return t;
}

// The folder as the choice lists show it.
std::vector<std::string> DataNames(const TempFolder &tmp)
{
    std::vector<std::string> names = ListedStems(tmp.Path(), false);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs step over and over in a child process and kills the child after the
// given time, cutting whatever step was doing then. True when the child was
// killed by the signal (not ended on its own).
bool CutAfter(std::chrono::microseconds after, const std::function<void()> &step)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        (void)!::write(ready[1], "r", 1); // the steps start now
        for (;;)
            step();
    }
    char byte;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return started && WIFSIGNALED(status);
}

TEST(InterruptedSaves, KilledSavesLeaveNothingThatLooksLikeDataAndTheNextSaveSweepsUp)
{
    TempFolder tmp;
    const std::string path = tmp.File("h.HAL");
    const int kSeats = 20000; // a 13 MB file: a save takes long enough to be cut
    ASSERT_EQ(HallOf(kSeats, 1).SaveFile(path), 0);
    std::mt19937 random(20260518);
    int killed = 0;
    int leftTemporary = 0; // rounds cut while a temporary file was being written
    for (int round = 0; round < 40; ++round) {
        SeatTable t = HallOf(kSeats, 2 + round);
        killed += CutAfter(std::chrono::microseconds(random() % 40000), [&] { t.SaveFile(path); });
        leftTemporary += tmp.Names().size() > 1;
        // Whatever was cut: the data is the one hall file, whole.
        ASSERT_EQ(DataNames(tmp), std::vector<std::string>{"h"}) << "round " << round;
        SeatTable back;
        ASSERT_EQ(back.LoadFile(path), 0) << "round " << round;
        ASSERT_EQ(back.GetCount(), kSeats);
    }
    EXPECT_EQ(killed, 40);
    EXPECT_GT(leftTemporary, 0) << "no save was cut half way";
    // The next save removes every temporary file the killed saves left.
    ASSERT_EQ(HallOf(3, 100).SaveFile(path), 0);
    EXPECT_EQ(tmp.Names(), std::vector<std::string>{"h.HAL"});
}

// Lock attempts killed at any step (making the lock's temporary file, locking,
// writing, linking it into place, removing its temporary name, releasing)
// leave nothing the lists show, and the next save removes what they left, as
// it removes what an earlier version of the program left under its old name.
TEST(InterruptedSaves, KilledLockAttemptsLeaveNothingListedAndTheNextSaveSweepsUp)
{
    TempFolder tmp;
    const std::string path = tmp.File("h.HAL");
    ASSERT_EQ(HallOf(3, 1).SaveFile(path), 0);
    // An earlier version's leftover of long ago, and the one an earlier
    // version on another machine is making right now.
    const std::string oldName = ".trovell-lock-vm-31770.new";
    test::WriteBytes(tmp.File(oldName), "vm 31770\n");
    const time_t longAgo = std::time(nullptr) - 600;
    const struct timespec times[2] = {{longAgo, 0}, {longAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, tmp.File(oldName).c_str(), times, 0), 0);
    const std::string makingNow = ".trovell-lock-pc2-4711.new";
    test::WriteBytes(tmp.File(makingNow), "");
    std::mt19937 random(20270103);
    int leftTemporary = 0;
    for (int round = 0; round < 40; ++round) {
        CutAfter(std::chrono::microseconds(random() % 3000), [&] {
            FolderLock lock;
            lock.Acquire(tmp.Path());
        });
        for (const std::string &name : tmp.Names())
            leftTemporary += name != oldName && name != makingNow && IsTemporaryFileName(name);
        ASSERT_EQ(DataNames(tmp), std::vector<std::string>{"h"}) << "round " << round;
    }
    EXPECT_GT(leftTemporary, 0) << "no lock attempt was cut half way";
    // A performance folder in the same state is deleted whole.
    const std::string show = tmp.File("show");
    ASSERT_EQ(::mkdir(show.c_str(), 0700), 0);
    for (const std::string &name : tmp.Names())
        if (IsTemporaryFileName(name))
            test::WriteBytes(show + "/" + name, "left");
    test::WriteBytes(show + "/show.PLY", "x");
    EXPECT_TRUE(DeletePerformanceFolder(show));
    EXPECT_FALSE(std::filesystem::exists(show));

    // The next save, under the lock as a window's save: a lock file a killed
    // holder left is taken over, the temporary files are swept.
    {
        FolderLock lock;
        ASSERT_TRUE(lock.Acquire(tmp.Path())) << lock.Problem();
        ASSERT_EQ(HallOf(3, 2).SaveFile(path), 0);
    }
    EXPECT_EQ(tmp.Names(), (std::vector<std::string>{makingNow, "h.HAL"}));
}

TEST(InterruptedSaves, ASaveSweepsStaleTemporaryFilesButNotOneARunningSaveHolds)
{
    TempFolder tmp;
    const std::string stale = tmp.File(std::string(kTemporaryPrefix) + "a.HAL.Zq81xY");
    test::WriteBytes(stale, "left by a killed save");
    // A temporary name that is a folder or a link is not a file a save left.
    const std::string folderLike = tmp.File(std::string(kTemporaryPrefix) + "dir");
    ASSERT_EQ(::mkdir(folderLike.c_str(), 0700), 0);

    AtomicFile running(tmp.File("a.HAL"));
    ASSERT_TRUE(running.Open());
    ASSERT_TRUE(running.Write("the other window's hall"));
    std::string held;
    for (const std::string &name : tmp.Names())
        if (IsTemporaryFileName(name) && tmp.File(name) != stale && tmp.File(name) != folderLike)
            held = name;
    ASSERT_FALSE(held.empty()) << "the running save's temporary file is named as one";

    // Another save into the folder: the stale file goes, the held one stays.
    ASSERT_TRUE(WriteFileAtomically(tmp.File("b.HAL"), "this window's hall"));
    const std::vector<std::string> names = tmp.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), held), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::is_directory(folderLike));

    // The running save completes as if nothing had happened.
    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(test::ReadBytes(tmp.File("a.HAL")), "the other window's hall");
    EXPECT_EQ(test::ReadBytes(tmp.File("b.HAL")), "this window's hall");
    std::filesystem::remove(folderLike);
    EXPECT_EQ(tmp.Names(), (std::vector<std::string>{"a.HAL", "b.HAL"}));
}

TEST(InterruptedSaves, TemporaryFilesAndTheLockAreNeverListed)
{
    TempFolder tmp;
    for (const std::string &name :
         {std::string("h.HAL"), std::string(kTemporaryPrefix) + "h.HAL.Ab12Cd",
          std::string(FolderLock::kFileName), std::string(".HAL")})
        test::WriteBytes(tmp.File(name), "x");
    EXPECT_EQ(ListedStems(tmp.Path(), false), std::vector<std::string>{"h"});
    EXPECT_EQ(ListedStems(tmp.Path(), true), std::vector<std::string>{"h"});
}

TEST(InterruptedSaves, TemporaryFileNamesAreToldFromData)
{
    for (const char *name : {".trovell-save.h.HAL.a1B2c3", ".trovell-save.x",
                             ".trovell-save.lock-vm-31770.Ab12Cd", ".trovell-lock-vm-31770.new"})
        EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    for (const char *name : {"h.HAL", ".h.HAL.a1B2c3", ".trovell-save.", "trovell-save.h.HAL",
                             "A_200405181830", ".trovell-lock", ".trovell-lock-.new"})
        EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

} // namespace
} // namespace trovell
