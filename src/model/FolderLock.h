#pragma once

// A short exclusive lock on a data folder, held while a save reads the file on
// disk again, merges and writes. Several windows of the program, on one machine
// or on several machines sharing the data folder, and trovell-cli take it.
//
// The lock is the file ".trovell-lock" in the folder, made whole under another
// name and linked into place, so it appears at once with its owner's host and
// process id in it. Its owner also holds an advisory lock (flock) on it where
// the file system has one: a lock file whose advisory lock is free was left by
// a program that died. Where the file system has no advisory locks, a lock file
// is stale when its owner ran on this host and that process is gone, or, from
// another host, when it is older than kStaleSeconds.

#include <chrono>
#include <string>

namespace trovell {

class FolderLock
{
public:
    static constexpr const char *kFileName = ".trovell-lock";
    // A lock file of another host that is older than this is taken to be left
    // over: no save holds the lock this long.
    static constexpr int kStaleSeconds = 60;

    // Tests turn the advisory locks off to try the rule by host and process.
    static void SetAdvisoryLocking(bool on);

    FolderLock() = default;
    ~FolderLock(); // releases
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock on folder (UTF-8 path), waiting up to timeout while
    // another holds it. false when it is still held then, or the lock file
    // cannot be made (the folder is missing or read-only).
    bool Acquire(const std::string &folder,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    void Release();
    bool Held() const { return m_fd >= 0; }
    // Why the last Acquire failed, in plain words (UTF-8); TimedOut when
    // another held the lock the whole time.
    const std::string &Problem() const { return m_problem; }
    bool TimedOut() const { return m_timedOut; }

    // "host pid" of this process as the lock file records it.
    static std::string OwnerText();

private:
    enum class Try { Taken, Busy, Failed };
    Try tryOnce();
    bool removeIfStale();

    std::string m_path;
    std::string m_problem;
    int m_fd = -1;
    bool m_timedOut = false;
};

} // namespace trovell
