// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A short exclusive lock on a data folder, held while a save reads the file on
// disk again, merges and writes. Several windows of the program, on one machine
// or on several machines sharing the data folder, and trovell-cli take it.
//
// The lock is the file ".trovell-lock" in the folder, made whole under a
// temporary name of its own (".trovell-save.lock-HOST-PID.XXXXXX", which no
// listing shows and which the next save removes when a killed attempt left it)
// and linked into place, so it appears at once with its owner's host, process
// id and the time it was taken in it. Its owner also holds an advisory lock
// (flock) on it where the file system has one: a lock file whose advisory lock
// is free was left by a program that died. Where the file system has no
// advisory locks, a lock file is stale when its owner ran on this host and that
// process is gone, or when it is older than kStaleSeconds.
//
// Waiters queue on an advisory lock of the folder itself, blocking on it until
// it is theirs or their time is up, so that they are served in turn instead of
// whoever polls at the right moment.
//
// Something that is not a lock file where the lock goes never blocks a save
// for ever: a FIFO, a socket or a link that leads nowhere is removed; a folder,
// a device or a link to something that exists is reported with its path, and
// so is a lock file dated in the future that nothing shows to be old.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace trovell {

// What a look at a lock file found, for the stale check.
struct LockFileFacts
{
    std::string content;    // the start of what the file holds
    long long modified = 0; // its modification time, seconds since the epoch
    long long now = 0;      // this host's clock, likewise
    // 1: its advisory lock was free (the looker holds it now); 0: another
    // holds it; -1: the file system has no advisory locks.
    int advisory = -1;
    std::string ownHost; // this host's name
};

enum class LockVerdict {
    Held,   // a save holds it, or is making it: wait
    Stale,  // left by a program that died: remove it
    Future, // dated in the future and nothing shows it to be old: it would never become stale
};

// The owner a lock file names on its first line: "HOST PID TIME".
struct LockOwner
{
    std::string host;     // "" when the line does not name one
    long long pid = 0;    // 0 when unknown
    long long since = -1; // seconds since the epoch; -1 when not recorded
};
LockOwner ParseLockOwner(std::string_view content);

// The stale check. alive(pid) is asked only about a process of this host,
// when the file system has no advisory locks.
LockVerdict JudgeLockFile(const LockFileFacts &facts,
                          const std::function<bool(long long pid)> &alive);

class FolderLock
{
public:
    static constexpr const char *kFileName = ".trovell-lock";
    // A lock file that is older than this is taken to be left over: no save
    // holds the lock this long.
    static constexpr int kStaleSeconds = 60;
    // A lock file dated further ahead than this is dated in the future, not
    // by a clock that is a little fast.
    static constexpr int kFutureSlackSeconds = 10;

    // Tests turn the advisory locks off to try the rule by host and process.
    static void SetAdvisoryLocking(bool on);

    FolderLock() = default;
    ~FolderLock(); // releases
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock on folder (UTF-8 path), waiting up to timeout while
    // another holds it. false when it is still held then, or the lock file
    // cannot be made (the folder is missing or read-only, or something that
    // is not a lock file is in its place).
    bool Acquire(const std::string &folder,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    void Release();
    bool Held() const { return m_fd >= 0; }
    // Why the last Acquire failed, in plain words (UTF-8), with what to do;
    // TimedOut when the lock was held, or could not be judged, the whole time.
    const std::string &Problem() const { return m_problem; }
    bool TimedOut() const { return m_timedOut; }
    // Something that is not a lock file, and that is not removed, is in the
    // lock file's place (a folder, say): Problem names it and what to do.
    bool Blocked() const { return m_blocked; }

    // "host pid" of this process as the lock file records it.
    static std::string OwnerText();

private:
    enum class Try { Taken, Busy, Again, Failed };
    Try tryOnce(std::chrono::steady_clock::time_point deadline);
    // Looks at what is at the lock's path after the lock could not be made.
    Try lookAtLockPath();

    std::string m_path;
    std::string m_problem;
    // What the last look at the lock's path found that waiting may not mend:
    // the problem reported when the time is up.
    std::string m_stuck;
    int m_fd = -1;
    int m_gate = -1; // the folder, whose advisory lock waiters queue on
    bool m_timedOut = false;
    bool m_blocked = false;
};

} // namespace trovell
