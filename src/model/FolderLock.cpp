#include "model/FolderLock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trovell {

namespace {

std::atomic<bool> g_advisory{true};

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

// The host as part of a file name: letters, digits, "-" and "_" only.
std::string fileNamePart(const std::string &text)
{
    std::string out;
    for (char c : text) {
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
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
           error == ENOTSUP;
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

std::string readOwner(int fd)
{
    char buffer[512];
    std::string text;
    while (true) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > 4096)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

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
    m_timedOut = false;
    m_path = joinPath(folder, kFileName);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(2);
    while (true) {
        switch (tryOnce()) {
        case Try::Taken: return true;
        case Try::Failed: return false;
        case Try::Busy: break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_timedOut = true;
            m_problem = "ほかのウィンドウが保存中です。しばらくしてからもう一度保存してください。";
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
}

FolderLock::Try FolderLock::tryOnce()
{
    const std::string owner = OwnerText() + "\n";
    const std::string temp =
        m_path + "-" + fileNamePart(hostName()) + "-" + std::to_string(::getpid()) + ".new";
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(errno);
        return Try::Failed;
    }
    lockAdvisory(fd);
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
        return removeIfStale() ? tryOnce() : Try::Busy;
    if (linkError != EPERM && linkError != ENOTSUP && linkError != ENOSYS &&
        linkError != EOPNOTSUPP) {
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(linkError);
        return Try::Failed;
    }

    // A file system without hard links: make the lock file in place.
    fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return removeIfStale() ? tryOnce() : Try::Busy;
        m_problem = std::string("ロックファイルを作れません: ") + std::strerror(errno);
        return Try::Failed;
    }
    lockAdvisory(fd);
    writeAll(fd, owner);
    m_fd = fd;
    return Try::Taken;
}

// Removes the lock file when the program that made it is gone. true when the
// lock file is gone now (removed here or by its owner).
bool FolderLock::removeIfStale()
{
    // Without waiting: something that is not a lock file (a FIFO) is never
    // stale, and never blocks the save that looks at it.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat seen;
    if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        ::close(fd);
        return false;
    }
    const std::string owner = readOwner(fd);
    const std::size_t space = owner.find(' ');
    const std::string host = space == std::string::npos ? std::string() : owner.substr(0, space);
    const long pid = space == std::string::npos ? 0 : std::atol(owner.c_str() + space + 1);
    const bool old = std::time(nullptr) - seen.st_mtime > kStaleSeconds;

    bool stale = false;
    const int advisory = lockAdvisory(fd);
    if (advisory == 1) {
        // Nobody holds it, so its owner is gone. An empty one is still being
        // made on a file system without hard links, which locks it first.
        stale = !owner.empty() || old;
    } else if (advisory == -1) {
        if (host == hostName() && pid > 0)
            stale = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        else
            stale = old;
    }
    if (stale) {
        struct stat now;
        if (::stat(m_path.c_str(), &now) == 0 && sameFile(now, seen))
            ::unlink(m_path.c_str());
    }
    ::close(fd);
    return stale;
}

void FolderLock::Release()
{
    if (m_fd < 0)
        return;
    struct stat mine;
    struct stat now;
    // Only our own lock file goes: one that replaced ours after ours was taken
    // for stale stays.
    if (::fstat(m_fd, &mine) == 0 && ::stat(m_path.c_str(), &now) == 0 && sameFile(mine, now))
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace trovell
