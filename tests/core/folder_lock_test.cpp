// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock between processes: held locks keep others out, locks left by
// programs that died are taken over, many savers lose no sale and tear no file.

#include "model/FolderLock.h"
#include "model/SharedFile.h"

#include "MergeTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace trovell {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// Runs body in a child process; the child ends with its result as exit code.
pid_t Child(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class FolderLockTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { FolderLock::SetAdvisoryLocking(GetParam()); }
    void TearDown() override { FolderLock::SetAdvisoryLocking(true); }

    TempFolder tmp;
};

INSTANTIATE_TEST_SUITE_P(Locking, FolderLockTest, ::testing::Values(true, false),
                         [](const auto &info) {
                             return info.param ? "Advisory" : "ByHostAndProcess";
                         });

TEST_P(FolderLockTest, AHeldLockKeepsOthersOutUntilReleased)
{
    FolderLock first;
    ASSERT_TRUE(first.Acquire(tmp.Path()));
    // Another process cannot take it while it is held...
    const pid_t other = Child([&] {
        FolderLock lock;
        return lock.Acquire(tmp.Path(), 100ms) ? 1 : (lock.TimedOut() ? 0 : 2);
    });
    EXPECT_EQ(Wait(other), 0);
    first.Release();
    EXPECT_EQ(tmp.Names(), std::vector<std::string>{}); // no lock file left behind
    const pid_t later = Child([&] {
        FolderLock lock;
        return lock.Acquire(tmp.Path(), 1000ms) ? 0 : 1;
    });
    EXPECT_EQ(Wait(later), 0);
}

TEST_P(FolderLockTest, AChildKilledWhileHoldingTheLockDoesNotBlockOthers)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = Child([&] {
        FolderLock lock;
        if (!lock.Acquire(tmp.Path()))
            return 1;
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(std::filesystem::exists(tmp.File(FolderLock::kFileName)));
    ::kill(holder, SIGKILL);
    Wait(holder);

    FolderLock lock;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(lock.Acquire(tmp.Path(), 5000ms)) << lock.Problem();
    // Far below the rule for other hosts: the dead owner is recognised at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(FolderLock::kStaleSeconds));
}

TEST_P(FolderLockTest, ALockFileOfAnotherHostIsStaleOnlyWhenOld)
{
    const std::string path = tmp.File(FolderLock::kFileName);
    {
        std::ofstream out(path);
        out << "far-away-host 12345\n";
    }
    FolderLock lock;
    if (GetParam()) {
        // Its advisory lock is free: nobody holds it.
        EXPECT_TRUE(lock.Acquire(tmp.Path(), 200ms));
        return;
    }
    EXPECT_FALSE(lock.Acquire(tmp.Path(), 200ms));
    EXPECT_TRUE(lock.TimedOut());
    const time_t old = std::time(nullptr) - FolderLock::kStaleSeconds - 5;
    struct utimbuf times
    {
        old, old
    };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_TRUE(lock.Acquire(tmp.Path(), 200ms)) << lock.Problem();
}

TEST_P(FolderLockTest, AMissingFolderFailsAtOnce)
{
    FolderLock lock;
    EXPECT_FALSE(lock.Acquire(tmp.File("missing"), 5000ms));
    EXPECT_FALSE(lock.TimedOut());
    EXPECT_FALSE(lock.Problem().empty());
}

// Several clerks selling their own seats and saving in a loop end with every
// sale in the file, and a reader never sees a torn file.
TEST_P(FolderLockTest, ManyProcessesSavingInALoopLoseNoSale)
{
    constexpr int kClerks = 4;
    constexpr int kSeatsEach = 40;
    const TableFiles files = test::MakePerformance(tmp.File("show"), kClerks, kSeatsEach);
    const auto until = std::chrono::steady_clock::now() + 2s;

    std::vector<pid_t> clerks;
    for (int clerk = 0; clerk < kClerks; ++clerk)
        clerks.push_back(Child([&, clerk] {
            test::Window w;
            w.Open(files);
            int sold = 0;
            // Sell one seat, save; when every own seat is sold, reopen and start
            // changing the memo, so that saves go on until the time is up.
            for (int round = 0; std::chrono::steady_clock::now() < until || sold < kSeatsEach;
                 ++round) {
                const int index =
                    clerk * kSeatsEach + (sold < kSeatsEach ? sold : round % kSeatsEach);
                w.Sell(index, ReservationDirect + clerk % 3,
                       ("係" + std::to_string(round)).c_str());
                const SaveStatus status = w.Save().status;
                if (status == SaveStatus::Busy)
                    continue;
                if (status != SaveStatus::Saved)
                    return 10 + static_cast<int>(status);
                if (sold < kSeatsEach)
                    ++sold;
            }
            return 0;
        }));
    const pid_t reader = Child([&] {
        while (std::chrono::steady_clock::now() < until) {
            SeatTable t;
            if (t.LoadFile(files.tableFile) != 0 || t.GetCount() != kClerks * kSeatsEach)
                return 1;
        }
        return 0;
    });
    for (pid_t pid : clerks)
        EXPECT_EQ(Wait(pid), 0);
    EXPECT_EQ(Wait(reader), 0);

    const std::vector<SeatRecord> disk = test::SeatsOnDisk(files);
    ASSERT_EQ(disk.size(), std::size_t(kClerks * kSeatsEach));
    for (int clerk = 0; clerk < kClerks; ++clerk)
        for (int s = 0; s < kSeatsEach; ++s)
            EXPECT_EQ(disk[clerk * kSeatsEach + s].reservationMethod, ReservationDirect + clerk % 3)
                << "clerk " << clerk << " seat " << s;
    EXPECT_FALSE(std::filesystem::exists(files.lockFolder + "/" + FolderLock::kFileName));
}

// The stale check's rules, case by case: what each kind of lock file left
// in a folder is taken for.
TEST(LockStaleCheck, EachLockFileIsJudgedByItsOwnerAndItsTimes)
{
    constexpr long long kNow = 1'800'000'000;
    const std::string fresh = " " + std::to_string(kNow - 5) + "\n";
    const std::string old = " " + std::to_string(kNow - 3600) + "\n";
    struct Case
    {
        const char *name;
        std::string content;
        long long modifiedAgo; // seconds before now; negative: in the future
        int advisory;
        bool alive;
        LockVerdict verdict;
    };
    const Case cases[] = {
        {"held by a running program", "pc 7" + old, 3600, 0, false, LockVerdict::Held},
        {"free, with an owner", "pc 7" + fresh, 0, 1, true, LockVerdict::Stale},
        {"free and empty, being made", "", 1, 1, true, LockVerdict::Held},
        {"free and empty, old", "", 3600, 1, true, LockVerdict::Stale},
        {"free and empty, dated in the future", "", -86400, 1, true, LockVerdict::Future},
        {"this host, process gone", "here 7" + fresh, 0, -1, false, LockVerdict::Stale},
        {"this host, process running", "here 7" + fresh, 0, -1, true, LockVerdict::Held},
        {"this host, process id taken again long after", "here 7" + old, 3600, -1, true,
         LockVerdict::Stale},
        {"this host, dated ahead by this host's own clock",
         "here 7 " + std::to_string(kNow + 86400), 3600, -1, true, LockVerdict::Stale},
        {"another host, recent", "far 7" + fresh, 5, -1, true, LockVerdict::Held},
        {"another host, old", "far 7\n", 3600, -1, true, LockVerdict::Stale},
        {"another host, old by its content, dated in the future", "far 7" + old, -86400, -1, true,
         LockVerdict::Stale},
        {"another host, old by its content, just written (a slow clock)", "far 7" + old, 5, -1,
         true, LockVerdict::Held},
        {"another host, dated in the future, no time inside", "far 7\n", -86400, -1, true,
         LockVerdict::Future},
        {"another host, dated in the future, taken just now", "far 7" + fresh, -86400, -1, true,
         LockVerdict::Held},
        {"unreadable owner, old", "\x01\x02 x y z", 3600, -1, true, LockVerdict::Stale},
    };
    for (const Case &c : cases) {
        LockFileFacts facts;
        facts.content = c.content;
        facts.now = kNow;
        facts.modified = kNow - c.modifiedAgo;
        facts.advisory = c.advisory;
        facts.ownHost = "here";
        const bool alive = c.alive;
        EXPECT_EQ(JudgeLockFile(facts, [alive](long long) { return alive; }), c.verdict) << c.name;
    }
    const LockOwner owner = ParseLockOwner("pc-1 4242 1800000000\nrest");
    EXPECT_EQ(owner.host, "pc-1");
    EXPECT_EQ(owner.pid, 4242);
    EXPECT_EQ(owner.since, 1800000000);
    EXPECT_EQ(ParseLockOwner("pc-1 4242\n").since, -1); // written by earlier versions
    for (const char *bad : {"", "pc", "pc -1", "pc 0", "pc 12x", " 12", "pc 1 2 3"})
        EXPECT_TRUE(ParseLockOwner(bad).host.empty()) << bad;
}

} // namespace
} // namespace trovell
