// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace trovell {

namespace {

WriteFaultHook &faultHook()
{
    static WriteFaultHook hook;
    return hook;
}

ReadFaultHook &readFaultHook()
{
    static ReadFaultHook hook;
    return hook;
}

UniqueTailHook &uniqueTailHook()
{
    static UniqueTailHook hook;
    return hook;
}

std::string randomTail()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        // Names need not be secret: O_EXCL keeps a guessed one harmless.
        thread_local std::mt19937 spare{std::random_device{}()};
        for (unsigned char &b : bytes)
            b = static_cast<unsigned char>(spare());
    }
    std::string tail;
    for (unsigned char b : bytes)
        tail += kLetters[b % (sizeof kLetters - 1)];
    return tail;
}

std::string folderOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The target's name as the temporary file's stem: prefix + stem + ".XXXXXX"
// must be a name the disk takes even when the target's name has the longest
// length, so a long name is cut, at the start of a UTF-8 character.
std::string tempStemOf(const std::string &base)
{
    constexpr std::size_t kMaxName = 255;
    constexpr std::size_t kAround = kTemporaryPrefix.size() + 7; // prefix and ".XXXXXX"
    if (base.size() + kAround <= kMaxName)
        return base;
    std::size_t n = kMaxName - kAround;
    while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80)
        --n;
    return base.substr(0, n);
}

// The mode a new file gets from the process's umask; a temporary file is made
// with 0600.
mode_t newFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string &folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the file itself is on disk by now.
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

void SetWriteFaultHook(WriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

int CreateNewFile(const std::string &path, unsigned mode)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

int CreateUniqueFile(const std::string &stemPath, std::string &madePath, unsigned mode)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const UniqueTailHook &hook = uniqueTailHook();
        const std::string path = stemPath + "." + (hook ? hook(attempt) : randomTail());
        const int fd = CreateNewFile(path, mode);
        if (fd >= 0) {
            madePath = path;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

void SetUniqueTailHook(UniqueTailHook hook)
{
    uniqueTailHook() = std::move(hook);
}

namespace {

// Earlier versions made the lock file under ".trovell-lock-HOST-PID.new",
// without locking it at once; one a killed attempt left is swept up like the
// others once it is old, so that a running earlier version on another machine
// is not robbed of the file it is making.
bool isOldLockTemporaryName(std::string_view name)
{
    constexpr std::string_view kOldLockStart = ".trovell-lock-";
    constexpr std::string_view kOldLockEnd = ".new";
    return name.size() > kOldLockStart.size() + kOldLockEnd.size() &&
           name.substr(0, kOldLockStart.size()) == kOldLockStart &&
           name.substr(name.size() - kOldLockEnd.size()) == kOldLockEnd;
}

constexpr int kOldLockTemporaryAge = 60; // seconds

} // namespace

bool IsTemporaryFileName(std::string_view name)
{
    return (name.size() > kTemporaryPrefix.size() &&
            name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix) ||
           isOldLockTemporaryName(name);
}

void RemoveStaleTemporaryFiles(const std::string &folder)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsTemporaryFileName(entry->d_name))
            continue;
        const std::string path = prefix + entry->d_name;
        // Never through a link, never waiting on a FIFO.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held;
        struct stat named;
        // A running save holds its lock until the file is renamed or removed;
        // the file is removed only while this lock is held, and only when the
        // name still leads to the file that was locked.
        const bool young = isOldLockTemporaryName(entry->d_name) && ::fstat(fd, &held) == 0 &&
                           std::time(nullptr) - held.st_mtime <= kOldLockTemporaryAge;
        if (!young && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

AtomicFile::AtomicFile(std::string targetPath) : m_target(std::move(targetPath)) {}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        Discard();
}

std::string WriteErrorText(int error)
{
    switch (error) {
    case kErrorNotRegularFile: return "通常のファイルではないため、上書きできません";
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません";
    case EROFS: return "読み取り専用の場所です";
    case EACCES:
    case EPERM: return "書き込む権限がありません";
    case ENOENT:
    case ENOTDIR: return "フォルダーがありません";
    case EISDIR: return "フォルダーと同じ名前です";
    case ENAMETOOLONG: return "名前が長すぎます";
    case EIO: return "書き込み中に装置のエラーが起きました";
    case 0: return "書き込めませんでした";
    default: return std::string("書き込めませんでした（") + std::strerror(error) + "）";
    }
}

void AtomicFile::noteError(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

bool AtomicFile::fault(FileStep step)
{
    const WriteFaultHook &hook = faultHook();
    if (!hook)
        return false;
    errno = 0;
    if (!hook(step, m_target))
        return false;
    noteError(errno);
    return true;
}

// Makes the temporary file and takes its lock. A stale-file sweep of another
// save may open the new file before the lock is taken, and remove it: then the
// lock cannot be had or the file has no name any more, and another is made.
bool AtomicFile::makeTemporary(const std::string &stem)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name;
        const int fd = CreateUniqueFile(stem, name);
        if (fd < 0) {
            noteError(errno);
            return false;
        }
        struct stat st;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        // The lock belongs to the open file, so a second descriptor keeps it
        // after the stream is closed, until the file is renamed.
        m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        m_file = m_lock < 0 ? nullptr : ::fdopen(fd, "wb");
        m_temp = name;
        if (!m_file) {
            noteError(errno);
            ::close(fd);
            return false;
        }
        return true;
    }
    noteError(EIO);
    return false;
}

bool AtomicFile::Open()
{
    if (m_file || m_failed || m_committed || m_finished)
        return false;
    std::string base = baseNameOf(m_target);
    if (m_target.empty() || base.empty() || fault(FileStep::Open)) {
        m_failed = true;
        return false;
    }
    std::string folder = folderOf(m_target);
    RemoveStaleTemporaryFiles(folder);
    const std::string stem = (folder == "/" ? std::string() : folder) + "/" +
                             std::string(kTemporaryPrefix) + tempStemOf(base);
    if (!makeTemporary(stem)) {
        Discard();
        return false;
    }
    struct stat st;
    mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    (void)::fchmod(::fileno(m_file), mode);
    return true;
}

bool AtomicFile::Write(const void *data, std::size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (fault(FileStep::Write)) {
        m_failed = true;
        return false;
    }
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size) {
        noteError(errno);
        m_failed = true;
        return false;
    }
    return true;
}

bool AtomicFile::Finish()
{
    if (m_finished || m_committed)
        return !m_failed;
    bool ok = m_file && !m_failed;
    auto step = [this](FileStep s, auto call) {
        if (fault(s))
            return false;
        if (call() == 0)
            return true;
        noteError(errno);
        return false;
    };
    ok = ok && step(FileStep::Flush, [this] { return std::fflush(m_file); });
    ok = ok && step(FileStep::Sync, [this] { return ::fsync(::fileno(m_file)); });
    if (ok) {
        bool closeFault = fault(FileStep::Close);
        int closed = std::fclose(m_file);
        if (closed != 0)
            noteError(errno);
        m_file = nullptr;
        ok = !closeFault && closed == 0;
    }
    if (!ok) {
        Discard();
        return false;
    }
    m_finished = true;
    return true;
}

bool AtomicFile::Publish()
{
    if (m_committed)
        return true;
    if (!m_finished || m_failed || fault(FileStep::Rename)) {
        Discard();
        return false;
    }
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        noteError(errno);
        Discard();
        return false;
    }
    m_committed = true;
    m_temp.clear();
    ::close(m_lock);
    m_lock = -1;
    syncFolder(folderOf(m_target));
    return true;
}

void AtomicFile::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // Removed while still locked, so that no sweep takes it for stale first.
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
    if (!m_committed)
        m_failed = true;
}

bool CommitTogether(AtomicFile *const *files, std::size_t count)
{
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i)
        ok = files[i]->Finish();
    for (std::size_t i = 0; i < count && ok; ++i)
        ok = files[i]->Publish();
    if (!ok)
        for (std::size_t i = 0; i < count; ++i)
            files[i]->Discard(); // leaves a renamed file as it is
    return ok;
}

bool WriteFileAtomically(const std::string &path, std::string_view bytes, int *error)
{
    AtomicFile file(path);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok && error)
        *error = file.Error();
    return ok;
}

int ExportTargetError(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return kErrorNotRegularFile;
    return 0;
}

bool WriteExportFile(const std::string &path, std::string_view bytes, int *error)
{
    if (const int refused = ExportTargetError(path)) {
        if (error)
            *error = refused;
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

int OpenRegularFile(const std::string &path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool IsRealFolder(const std::string &path)
{
    std::string bare = path;
    // "link/" would name the folder the link leads to.
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    struct stat st;
    return !bare.empty() && ::lstat(bare.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPathOf(const std::string &path)
{
    if (path.empty())
        return path;
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out = real;
    std::free(real);
    return out;
}

bool ReadWholeFile(const std::string &path, std::string &out, std::size_t maxBytes)
{
    FileReader in(path);
    if (!in.Open())
        return false;
    out.clear();
    out.reserve(std::min(in.LengthHint(), maxBytes));
    char buffer[65536];
    while (out.size() < maxBytes) {
        const std::size_t n = in.Read(buffer, std::min(sizeof buffer, maxBytes - out.size()));
        out.append(buffer, n);
        if (n == 0)
            break;
    }
    return !in.Failed();
}

void SetReadFaultHook(ReadFaultHook hook)
{
    readFaultHook() = std::move(hook);
}

FileReader::FileReader(std::string path) : m_path(std::move(path)) {}

FileReader::~FileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileReader::Open()
{
    if (m_fd >= 0)
        return true;
    m_fd = OpenRegularFile(m_path);
    if (m_fd < 0)
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0)
        m_lengthHint = static_cast<std::size_t>(st.st_size);
    return true;
}

std::size_t FileReader::readSome(void *out, std::size_t n)
{
    if (m_fd < 0 || m_failed || m_ended || n == 0)
        return 0;
    const ReadFaultHook &hook = readFaultHook();
    if (hook && hook(m_path, m_fileOffset)) {
        m_failed = true;
        return 0;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, out, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_failed = true;
        else if (got == 0)
            m_ended = true;
        if (got <= 0)
            return 0;
        m_fileOffset += static_cast<std::size_t>(got);
        return static_cast<std::size_t>(got);
    }
}

bool FileReader::refill()
{
    m_begin = 0;
    m_end = readSome(m_buffer, sizeof m_buffer);
    return m_end > 0;
}

std::size_t FileReader::Read(void *out, std::size_t n)
{
    auto *to = static_cast<unsigned char *>(out);
    std::size_t done = std::min(n, m_end - m_begin);
    if (done > 0) {
        std::memcpy(to, m_buffer + m_begin, done);
        m_begin += done;
    }
    while (done < n) {
        std::size_t got;
        if (n - done >= sizeof m_buffer) {
            got = readSome(to + done, n - done);
        } else {
            if (!refill())
                break;
            got = std::min(n - done, m_end);
            std::memcpy(to + done, m_buffer, got);
            m_begin = got;
        }
        if (got == 0)
            break;
        done += got;
    }
    m_offset += done;
    return done;
}

std::size_t FileReader::Skip(std::size_t n)
{
    std::size_t done = std::min(n, m_end - m_begin);
    m_begin += done;
    while (done < n && refill()) {
        const std::size_t got = std::min(n - done, m_end);
        m_begin = got;
        done += got;
    }
    m_offset += done;
    return done;
}

} // namespace trovell
