// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FolderLock.h"

#include "model/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trovell {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_advisory{true};

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

// The host as part of a file name: letters, digits, "-" and "_" only, short
// enough that the temporary name stays a name the disk takes.
std::string fileNamePart(const std::string &text)
{
    std::string out;
    for (char c : text.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool advisoryUnsupported(int error)
{
    // EBADF: a file system (NFS) that locks only files open for writing.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
           error == ENOTSUP || error == EBADF;
}

// Takes the advisory lock on fd without waiting: 1 taken, 0 held by another,
// -1 the file system has none (or locking is turned off).
int lockAdvisory(int fd)
{
    if (!g_advisory.load())
        return -1;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 1;
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return 0;
        return advisoryUnsupported(errno) ? -1 : 0;
    }
}

// flock has no time limit of its own. A timer of this thread sends it a
// signal whose handler does nothing, at the deadline and every few
// milliseconds after it (one that came just before flock began to wait is
// not lost), and flock returns EINTR.
void onWake(int) {}

int wakeSignal()
{
    return SIGRTMIN + 5;
}

bool wakeHandlerInstalled()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction old
        {
        };
        if (::sigaction(wakeSignal(), nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            return; // the signal belongs to someone else: poll instead
        struct sigaction action
        {
        };
        action.sa_handler = onWake;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the wait must end
        installed = ::sigaction(wakeSignal(), &action, nullptr) == 0;
    });
    return installed;
}

class WakeTimer
{
public:
    explicit WakeTimer(Clock::time_point deadline)
    {
        sigset_t blocked;
        if (!wakeHandlerInstalled() || ::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 ||
            sigismember(&blocked, wakeSignal()) == 1)
            return;
        struct sigevent event
        {
        };
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = wakeSignal();
        event._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        const auto left = std::max(deadline - Clock::now(), Clock::duration(1000));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        struct itimerspec when
        {
        };
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count());
        when.it_interval.tv_nsec = 5'000'000;
        m_armed = ::timer_settime(m_timer, 0, &when, nullptr) == 0;
        if (!m_armed)
            ::timer_delete(m_timer);
    }
    ~WakeTimer()
    {
        // A signal already sent is handled when this call returns, so none is
        // left to cut short a later wait of this thread.
        if (m_armed)
            ::timer_delete(m_timer);
    }
    WakeTimer(const WakeTimer &) = delete;
    WakeTimer &operator=(const WakeTimer &) = delete;
    bool Armed() const { return m_armed; }

private:
    timer_t m_timer{};
    bool m_armed = false;
};

// Takes the advisory lock on fd, waiting for it until deadline in the queue
// of its waiters: 1 taken, 0 the time is up, -1 the file system has none.
int lockAdvisoryUntil(int fd, Clock::time_point deadline)
{
    const int now = lockAdvisory(fd);
    if (now != 0 || Clock::now() >= deadline)
        return now;
    WakeTimer timer(deadline);
    if (!timer.Armed()) {
        // No timer: ask again and again instead.
        auto pause = std::chrono::milliseconds(1);
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(10));
            const int again = lockAdvisory(fd);
            if (again != 0)
                return again;
        }
        return 0;
    }
    while (true) {
        if (::flock(fd, LOCK_EX) == 0)
            return 1;
        if (errno != EINTR)
            return advisoryUnsupported(errno) ? -1 : 0;
        if (Clock::now() >= deadline)
            return 0;
    }
}

bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The start of a lock file: enough for any owner line.
std::string readOwner(int fd)
{
    char buffer[512];
    std::string text;
    while (text.size() < 4096) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
           (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// Removes path when it is still what was seen there.
bool removeIfStill(const std::string &path, const struct stat &seen)
{
    struct stat now;
    if (::lstat(path.c_str(), &now) != 0)
        return errno == ENOENT;
    return sameFile(now, seen) && (::unlink(path.c_str()) == 0 || errno == ENOENT);
}

bool pidAlive(long long pid)
{
    return !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// A number of the owner line: decimal digits only, within limits.
bool parseNumber(std::string_view text, long long low, long long high, long long &out)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        text.front() == '-' || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

LockOwner ParseLockOwner(std::string_view content)
{
    LockOwner owner;
    const std::size_t lineEnd = content.find('\n');
    if (lineEnd == std::string_view::npos && content.size() >= 512)
        return owner; // no owner line writes this much
    const std::string_view line = content.substr(0, lineEnd);
    std::string_view parts[3];
    std::size_t count = 0;
    std::size_t at = 0;
    while (at <= line.size() && count < 4) {
        const std::size_t space = line.find(' ', at);
        const std::string_view part =
            line.substr(at, space == std::string_view::npos ? line.size() - at : space - at);
        if (count < 3)
            parts[count] = part;
        ++count;
        if (space == std::string_view::npos)
            break;
        at = space + 1;
    }
    if (count < 2 || count > 3 || parts[0].empty())
        return owner;
    for (char c : parts[0])
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F)
            return owner;
    long long pid = 0;
    if (!parseNumber(parts[1], 1, 0x7FFFFFFF, pid))
        return owner;
    owner.host = std::string(parts[0]);
    owner.pid = pid;
    long long since = 0;
    if (count == 3 && parseNumber(parts[2], 0, 1LL << 40, since))
        owner.since = since;
    return owner;
}

LockVerdict JudgeLockFile(const LockFileFacts &facts,
                          const std::function<bool(long long pid)> &alive)
{
    if (facts.advisory == 0)
        return LockVerdict::Held; // a running program holds it
    // Ages in seconds; far-off times must not overflow.
    auto ageOf = [&facts](long long time) {
        const long long limit = 1LL << 50;
        const long long t = std::clamp(time, -limit, limit);
        const long long n = std::clamp(facts.now, -limit, limit);
        return n - t;
    };
    const long long age = ageOf(facts.modified);
    const bool oldByTime = age > FolderLock::kStaleSeconds;
    const bool future = age < -FolderLock::kFutureSlackSeconds;
    const bool freshByTime = !oldByTime && !future;

    const LockOwner owner = ParseLockOwner(facts.content);
    const long long ownerAge = owner.since < 0 ? 0 : ageOf(owner.since);
    const bool oldByContent = owner.since >= 0 && ownerAge > FolderLock::kStaleSeconds;
    const bool freshByContent =
        owner.since >= 0 && !oldByContent && ownerAge >= -FolderLock::kFutureSlackSeconds;
    // The time it was taken, in the file, tells a lock that is old whatever
    // its modification time says; a recent modification time (a clock of
    // another host that is slow) waits for that time to grow old instead.
    if (oldByContent && !freshByTime)
        return LockVerdict::Stale;

    if (facts.advisory == 1) {
        // Nobody holds it, so its owner is gone. An empty one is still being
        // made on a file system without hard links, which locks it first.
        if (!facts.content.empty() || oldByTime)
            return LockVerdict::Stale;
        return future ? LockVerdict::Future : LockVerdict::Held;
    }
    // A process of this host is asked. Its own clock cannot have dated the
    // lock in the future: then the process id was taken by another program
    // since, and the times decide as for another host.
    const bool ownerFuture = owner.since >= 0 && ownerAge < -FolderLock::kFutureSlackSeconds;
    if (!facts.ownHost.empty() && owner.host == facts.ownHost && owner.pid > 0 && !ownerFuture)
        return alive && alive(owner.pid) ? LockVerdict::Held : LockVerdict::Stale;
    if (oldByTime)
        return LockVerdict::Stale;
    if (future && !freshByContent)
        return LockVerdict::Future;
    return LockVerdict::Held;
}

void FolderLock::SetAdvisoryLocking(bool on)
{
    g_advisory.store(on);
}

std::string FolderLock::OwnerText()
{
    return hostName() + " " + std::to_string(::getpid());
}

FolderLock::~FolderLock()
{
    Release();
}

bool FolderLock::Acquire(const std::string &folder, std::chrono::milliseconds timeout)
{
    Release();
    m_problem.clear();
    m_stuck.clear();
    m_timedOut = false;
    m_blocked = false;
    m_path = joinPath(folder, kFileName);
    const auto deadline = Clock::now() + timeout;
    auto busy = [this] {
        m_timedOut = true;
        m_problem = m_stuck.empty() ? "ほかのウィンドウが保存中です。"
                                      "しばらくしてからもう一度保存してください。"
                                    : m_stuck;
        Release();
        return false;
    };

    // In the queue of the folder's waiters first. A file system without
    // advisory locks has no queue: then the lock file alone decides.
    m_gate = ::open(folder.empty() ? "." : folder.c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (m_gate < 0) {
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(errno);
        return false;
    }
    if (lockAdvisoryUntil(m_gate, deadline) == 0)
        return busy();

    auto pause = std::chrono::milliseconds(1);
    int againInARow = 0;
    while (true) {
        const Try result = tryOnce(deadline);
        if (result == Try::Taken)
            return true;
        if (result == Try::Failed) {
            Release();
            return false;
        }
        // Something else made or removed the lock file in between, or a stale
        // one was removed here: look again at once, but never spin.
        if (result == Try::Again && ++againInARow < 8)
            continue;
        againInARow = 0;
        if (Clock::now() >= deadline)
            return busy();
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

FolderLock::Try FolderLock::tryOnce(Clock::time_point deadline)
{
    const std::string owner = OwnerText() + " " + std::to_string(std::time(nullptr)) + "\n";
    const std::size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
    std::string stem = folder;
    stem.append(kTemporaryPrefix);
    stem.append("lock-");
    stem.append(fileNamePart(hostName()));
    stem.append("-");
    stem.append(std::to_string(::getpid()));
    std::string temp;
    int fd = CreateUniqueFile(stem, temp, 0644);
    if (fd < 0) {
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(errno);
        return Try::Failed;
    }
    (void)::fchmod(fd, 0644);
    // Locked before it has its lock's name. A sweep of stale temporary files
    // may have taken it first, or removed it: then make another.
    struct stat made;
    if (lockAdvisory(fd) == 0 || ::fstat(fd, &made) != 0 || made.st_nlink == 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Try::Again;
    }
    if (!writeAll(fd, owner)) {
        m_problem = std::string("ロックファイルを書けません: ") + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return Try::Failed;
    }
    // The lock appears whole and already locked, or not at all.
    if (::link(temp.c_str(), m_path.c_str()) == 0) {
        ::unlink(temp.c_str());
        m_fd = fd;
        return Try::Taken;
    }
    const int linkError = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    if (linkError == EEXIST)
        return lookAtLockPath();
    if (linkError == ENOENT)
        return Try::Again; // the temporary file was swept away
    if (linkError != EPERM && linkError != ENOTSUP && linkError != ENOSYS &&
        linkError != EOPNOTSUPP) {
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(linkError);
        return Try::Failed;
    }

    // A file system without hard links: make the lock file in place.
    fd = CreateNewFile(m_path, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return lookAtLockPath();
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(errno);
        return Try::Failed;
    }
    (void)::fchmod(fd, 0644);
    // One who looks at it meanwhile holds its advisory lock for a moment.
    lockAdvisoryUntil(fd, std::max(deadline, Clock::now() + std::chrono::milliseconds(500)));
    writeAll(fd, owner);
    m_fd = fd;
    return Try::Taken;
}

FolderLock::Try FolderLock::lookAtLockPath()
{
    struct stat seen;
    if (::lstat(m_path.c_str(), &seen) != 0) {
        if (errno == ENOENT)
            return Try::Again; // released in between
        m_problem = "ロックファイル「" + m_path + "」を調べられません: " + std::strerror(errno);
        return Try::Failed;
    }
    const std::string where = "「" + m_path + "」";
    const std::string cannot = "保存のためのロックファイルではないため、保存できません。";

    if (S_ISLNK(seen.st_mode)) {
        struct stat target;
        if (::stat(m_path.c_str(), &target) != 0 &&
            (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)) {
            // A link that leads nowhere (or round in a circle) holds nothing.
            return removeIfStill(m_path, seen) ? Try::Again : Try::Busy;
        }
        char to[4096];
        const ssize_t n = ::readlink(m_path.c_str(), to, sizeof to - 1);
        const std::string shown = n > 0 ? std::string(to, static_cast<std::size_t>(n)) : "?";
        m_problem = where + "は「" + shown + "」へのリンクで、" + cannot +
                    "このリンクを削除してから、もう一度保存してください。";
        m_blocked = true;
        return Try::Failed;
    }
    if (S_ISFIFO(seen.st_mode) || S_ISSOCK(seen.st_mode))
        return removeIfStill(m_path, seen) ? Try::Again : Try::Busy;
    if (S_ISDIR(seen.st_mode)) {
        m_problem = where + "はフォルダーで、" + cannot +
                    "中身を確かめてから、このフォルダーを別の場所へ移すか名前を変え、"
                    "もう一度保存してください。";
        m_blocked = true;
        return Try::Failed;
    }
    if (!S_ISREG(seen.st_mode)) {
        m_problem = where + "は特殊なファイル（デバイスなど）で、" + cannot +
                    "このファイルを削除してから、もう一度保存してください。";
        m_blocked = true;
        return Try::Failed;
    }

    // Without waiting, and not through a link put there meanwhile.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ELOOP)
            return Try::Again;
        m_stuck = "ロックファイル" + where + "を読めません（" + std::strerror(errno) +
                  "）。ほかに保存中のウィンドウがないことを確かめてから、"
                  "このファイルを削除し、もう一度保存してください。";
        return Try::Busy;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, seen)) {
        ::close(fd);
        return Try::Again;
    }
    LockFileFacts facts;
    facts.content = readOwner(fd);
    facts.modified = static_cast<long long>(opened.st_mtime);
    facts.now = static_cast<long long>(std::time(nullptr));
    facts.advisory = lockAdvisory(fd);
    facts.ownHost = hostName();
    const LockVerdict verdict = JudgeLockFile(facts, pidAlive);
    Try result = Try::Busy;
    if (verdict == LockVerdict::Stale) {
        // Removed while its advisory lock is held here, so that no other
        // waiter removes the lock of one who took it over in between.
        result = removeIfStill(m_path, opened) ? Try::Again : Try::Busy;
    } else if (verdict == LockVerdict::Future) {
        m_stuck = "ロックファイル" + where +
                  "の日時が未来になっています（時計が狂っているか、壊れたファイルです）。"
                  "ほかに保存中のウィンドウがないことを確かめてから、このファイルを削除し、"
                  "もう一度保存してください。";
        if (facts.advisory == 1) {
            // Nobody holds it: waiting would not change anything.
            m_problem = m_stuck;
            m_blocked = true;
            result = Try::Failed;
        }
    }
    ::close(fd);
    return result;
}

void FolderLock::Release()
{
    if (m_fd >= 0) {
        struct stat mine;
        struct stat now;
        // Only our own lock file goes: one that replaced ours after ours was
        // taken for stale stays.
        if (::fstat(m_fd, &mine) == 0 && ::lstat(m_path.c_str(), &now) == 0 && sameFile(mine, now))
            ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
    // The next waiter in the folder's queue goes on.
    if (m_gate >= 0) {
        ::close(m_gate);
        m_gate = -1;
    }
}

} // namespace trovell
