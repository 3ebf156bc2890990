// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock's stale check on any lock file: its owner line and its
// times. The check never crashes, a lock whose advisory lock another holds is
// never taken, no lock file is held for ever unless a living process of this
// host holds it, an owner line written back reads the same, and taking the
// lock over a real file of these bytes and times ends at once, leaving the
// folder as it was or with the lock released.
//
// Input: one byte of flags (bits 0-1 the advisory state, bit 2 the owner is
// this host, bit 3 that process is alive), four bytes of the modification
// time's distance from now in seconds (signed, little-endian), then the
// file's content.

#include "FuzzSupport.h"
#include "model/FolderLock.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace trovell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t flags = data[0];
    int32_t offset = 0;
    std::memcpy(&offset, data + 1, 4);
    std::string content(reinterpret_cast<const char *>(data + 5), size - 5);

    const std::string ownHost = "this-host";
    if (flags & 4) {
        // The owner line names this host: put its name in place of the first word.
        const std::size_t space = content.find(' ');
        content = ownHost + (space == std::string::npos ? std::string() : content.substr(space));
    }
    const bool alive = (flags & 8) != 0;
    LockFileFacts facts;
    facts.content = content;
    facts.now = 1'800'000'000;
    facts.modified = facts.now + offset;
    facts.advisory = (flags & 3) == 0 ? -1 : (flags & 3) == 1 ? 0 : 1;
    facts.ownHost = ownHost;
    const auto isAlive = [alive](long long) { return alive; };

    const LockVerdict verdict = JudgeLockFile(facts, isAlive);
    fuzz::Require(facts.advisory != 0 || verdict == LockVerdict::Held,
                  "a lock that a running program holds was judged free");

    const LockOwner owner = ParseLockOwner(content);
    if (!owner.host.empty()) {
        fuzz::Require(owner.pid > 0 && owner.host.find(' ') == std::string::npos &&
                          owner.host.find('\n') == std::string::npos,
                      "an owner line gave a host or process id no lock writes");
        std::string line = owner.host + " " + std::to_string(owner.pid);
        if (owner.since >= 0)
            line += " " + std::to_string(owner.since);
        const LockOwner again = ParseLockOwner(line + "\n");
        fuzz::Require(again.host == owner.host && again.pid == owner.pid &&
                          again.since == owner.since,
                      "an owner line written back read differently");
    } else {
        fuzz::Require(owner.pid == 0 && owner.since == -1, "an owner without a host");
    }

    // Time passes: only a living owner of this host keeps a lock for ever
    // (or one that says nothing of when it was taken, which a living holder
    // of the advisory lock would not leave).
    if (facts.advisory != 0) {
        LockFileFacts later = facts;
        later.now = facts.now + (1LL << 32);
        const bool livingOwner =
            facts.advisory == -1 && alive && owner.host == ownHost && owner.since < 0;
        fuzz::Require(livingOwner || JudgeLockFile(later, isAlive) != LockVerdict::Held,
                      "a lock file would block saving for ever");
    }

    // The same bytes and time on disk, where the lock is taken without waiting.
    static const std::string folder = fuzz::ScratchSubfolder("lock");
    const std::string lockPath = folder + "/" + FolderLock::kFileName;
    const std::string written =
        fuzz::WriteScratch("lock.new", reinterpret_cast<const uint8_t *>(content.data()),
                           content.size());
    if (std::rename(written.c_str(), lockPath.c_str()) != 0)
        fuzz::Fail("cannot place the lock file");
    const time_t when = std::time(nullptr) + offset;
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    (void)::utimensat(AT_FDCWD, lockPath.c_str(), times, 0);
    {
        FolderLock lock;
        const bool taken = lock.Acquire(folder, std::chrono::milliseconds(0));
        fuzz::Require(taken || !lock.Problem().empty(), "a lock not taken gave no reason");
        fuzz::Require(taken == lock.Held(), "Held does not say what Acquire did");
    }
    // Released, or left as it was.
    struct stat st;
    if (::lstat(lockPath.c_str(), &st) == 0)
        fuzz::Require(S_ISREG(st.st_mode), "the lock path became something else");
    ::unlink(lockPath.c_str());
    return 0;
}
