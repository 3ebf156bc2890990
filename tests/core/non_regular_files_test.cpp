// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Whatever is where the folder lock goes, taking the lock ends within its
// limit: what holds nothing (a FIFO, a socket, a link that leads nowhere) is
// removed and the lock taken; what may be the user's (a folder and what is in
// it, a device, a link to something that exists) stays, and the save fails at
// once with the path and what to do. Both ways of judging a lock file left
// over (advisory locks, or host and process) are tried.
struct LockPathCase
{
    const char *name;
    std::function<bool(const std::string &lockPath, const std::string &folder)> make;
    bool taken; // the lock is taken; otherwise the save fails at once
};

void setTime(const std::string &path, time_t when)
{
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool makeSocket(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address
    {
    };
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

const LockPathCase kLockPaths[] = {
    {"dangling link",
     [](const std::string &p, const std::string &) { return ::symlink("nowhere", p.c_str()) == 0; },
     true},
    {"link loop",
     [](const std::string &p, const std::string &) { return ::symlink(p.c_str(), p.c_str()) == 0; },
     true},
    {"FIFO",
     [](const std::string &p, const std::string &) { return ::mkfifo(p.c_str(), 0600) == 0; },
     true},
    {"socket", [](const std::string &p, const std::string &) { return makeSocket(p); }, true},
    {"lock file dated in the future whose content says it is old",
     [](const std::string &p, const std::string &) {
         test::WriteBytes(p, "far-away-host 12345 " + std::to_string(std::time(nullptr) - 3600) +
                                 "\n");
         setTime(p, std::time(nullptr) + 86400);
         return true;
     },
     true},
    {"folder with a file in it",
     [](const std::string &p, const std::string &) {
         return ::mkdir(p.c_str(), 0700) == 0 && (test::WriteBytes(p + "/keep", "k"), true);
     },
     false},
    {"link to a folder",
     [](const std::string &p, const std::string &folder) {
         return ::mkdir((folder + "elsewhere").c_str(), 0700) == 0 &&
                ::symlink((folder + "elsewhere").c_str(), p.c_str()) == 0;
     },
     false},
    {"link to a device",
     [](const std::string &p, const std::string &) {
         return ::symlink("/dev/null", p.c_str()) == 0;
     },
     false},
    {"empty lock file dated in the future",
     [](const std::string &p, const std::string &) {
         test::WriteBytes(p, "");
         setTime(p, std::time(nullptr) + 86400);
         return true;
     },
     false},
};

TEST(NonRegularFiles, WhateverIsWhereTheFolderLockGoesASaveEndsWithinItsLimit)
{
    for (const bool advisory : {true, false}) {
        for (const LockPathCase &c : kLockPaths) {
            SCOPED_TRACE(std::string(c.name) + (advisory ? ", advisory locks" : ", by host"));
            TempFolder tmp;
            const std::string folder = tmp.Path();
            const std::string lockPath = tmp.File(FolderLock::kFileName);
            ASSERT_TRUE(c.make(lockPath, folder));
            struct stat before;
            ASSERT_EQ(::lstat(lockPath.c_str(), &before), 0);
            const std::string problemFile = tmp.File("problem.txt");
            const auto code = RunInChild([&] {
                FolderLock::SetAdvisoryLocking(advisory);
                FolderLock lock;
                const bool taken = lock.Acquire(folder, std::chrono::milliseconds(1000));
                test::WriteBytes(problemFile, lock.Problem());
                return taken ? 0 : lock.TimedOut() ? 2 : lock.Blocked() ? 1 : 3;
            });
            ASSERT_TRUE(code.has_value()) << "taking the lock hung or crashed";
            const std::string problem = test::ReadBytes(problemFile);
            struct stat after;
            const bool stays = ::lstat(lockPath.c_str(), &after) == 0;
            if (c.taken) {
                EXPECT_EQ(*code, 0) << problem;
                EXPECT_FALSE(stays) << "neither removed nor released";
                continue;
            }
            // Without advisory locks a future-dated lock may be a live save of
            // a host whose clock is fast: that one is waited for first.
            const bool waits = !advisory && S_ISREG(before.st_mode);
            EXPECT_EQ(*code, waits ? 2 : 1);
            EXPECT_NE(problem.find(lockPath), std::string::npos) << problem;
            EXPECT_NE(problem.find("もう一度保存してください"), std::string::npos) << problem;
            ASSERT_TRUE(stays);
            EXPECT_EQ(after.st_ino, before.st_ino);
            if (S_ISDIR(before.st_mode)) {
                EXPECT_EQ(test::ReadBytes(lockPath + "/keep"), "k");
            }
            const std::vector<std::string> names = tmp.Names();
            EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string &n) {
                return IsTemporaryFileName(n);
            })) << "a temporary file of the lock was left behind";
        }
    }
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
