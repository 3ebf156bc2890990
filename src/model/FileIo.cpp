#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// The target's name as the temporary file's stem: "." + stem + ".XXXXXX" must
// be a name the disk takes even when the target's name has the longest length,
// so a long name is cut, at the start of a UTF-8 character.
std::string tempStemOf(const std::string &base)
{
    constexpr std::size_t kMaxName = 255;
    constexpr std::size_t kAround = 1 + 7; // "." and ".XXXXXX"
    if (base.size() + kAround <= kMaxName)
        return base;
    std::size_t n = kMaxName - kAround;
    while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80)
        --n;
    return base.substr(0, n);
}

// The mode a new file gets from the process's umask; mkstemp makes 0600.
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

AtomicFile::AtomicFile(std::string targetPath) : m_target(std::move(targetPath)) {}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        Discard();
}

bool AtomicFile::fault(FileStep step)
{
    const WriteFaultHook &hook = faultHook();
    return hook && hook(step, m_target);
}

bool AtomicFile::Open()
{
    if (m_file || m_failed || m_committed)
        return false;
    std::string base = baseNameOf(m_target);
    if (m_target.empty() || base.empty() || fault(FileStep::Open)) {
        m_failed = true;
        return false;
    }
    std::string folder = folderOf(m_target);
    std::string pattern =
        (folder == "/" ? std::string() : folder) + "/." + tempStemOf(base) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        m_failed = true;
        return false;
    }
    m_temp = name.data();
    struct stat st;
    mode_t mode = ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    (void)::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        Discard();
        m_failed = true;
        return false;
    }
    return true;
}

bool AtomicFile::Write(const void *data, std::size_t size)
{
    if (!m_file || m_failed)
        return false;
    if (fault(FileStep::Write) || (size > 0 && std::fwrite(data, 1, size, m_file) != size)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (m_committed)
        return true;
    bool ok = m_file && !m_failed;
    ok = ok && !fault(FileStep::Flush) && std::fflush(m_file) == 0;
    ok = ok && !fault(FileStep::Sync) && ::fsync(::fileno(m_file)) == 0;
    if (ok) {
        bool closeFault = fault(FileStep::Close);
        int closed = std::fclose(m_file);
        m_file = nullptr;
        ok = !closeFault && closed == 0;
    }
    ok = ok && !fault(FileStep::Rename) && std::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        m_failed = true;
        Discard();
        return false;
    }
    m_committed = true;
    m_temp.clear();
    syncFolder(folderOf(m_target));
    return true;
}

void AtomicFile::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (!m_committed)
        m_failed = true;
}

bool WriteFileAtomically(const std::string &path, std::string_view bytes)
{
    AtomicFile file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

bool ReadWholeFile(const std::string &path, std::string &out)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        out.append(buffer, n);
        if (n < sizeof buffer) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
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
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0)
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
