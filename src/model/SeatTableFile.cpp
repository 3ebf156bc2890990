// Reading and writing hall and performance files: format number, header size,
// header, record size, count, then the records.

#include "model/SeatTable.h"

#include "model/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {

namespace {

constexpr std::size_t kPrefixSize = 4 + 4 + kHeaderSize + 4 + 4; // 1044

void putInt32(unsigned char *at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

// A file's bytes: mapped for a regular file (one copy from the page cache into
// the seat list, as fast as a plain read), read into memory otherwise.
class FileBytes
{
public:
    ~FileBytes()
    {
        if (m_map)
            ::munmap(m_map, m_size);
    }

    // false when the file cannot be opened or read.
    bool Open(const std::string &path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
        if (ok && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                               MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (map != MAP_FAILED) {
                m_map = map;
                m_size = static_cast<std::size_t>(st.st_size);
                ::close(fd);
                return true;
            }
        }
        if (ok) {
            char buffer[65536];
            for (;;) {
                ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    ok = false;
                if (n <= 0)
                    break;
                m_copy.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        m_size = m_copy.size();
        return ok;
    }

    const unsigned char *Data() const
    {
        return m_map ? static_cast<const unsigned char *>(m_map)
                     : reinterpret_cast<const unsigned char *>(m_copy.data());
    }
    std::size_t Size() const { return m_size; }

private:
    void *m_map = nullptr;
    std::size_t m_size = 0;
    std::string m_copy;
};

// Reads forward through the bytes; every read checks that they are there.
class Cursor
{
public:
    Cursor(const unsigned char *data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Left() const { return m_size - m_pos; }
    const unsigned char *Here() const { return m_data + m_pos; }
    bool Read(void *out, std::size_t n)
    {
        if (n > Left())
            return false;
        if (n > 0)
            std::memcpy(out, Here(), n);
        m_pos += n;
        return true;
    }
    bool ReadInt32(int32_t &value) { return Read(&value, 4); }
    bool Skip(std::size_t n)
    {
        if (n > Left())
            return false;
        m_pos += n;
        return true;
    }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A text that fills its whole field without a NUL (a damaged or foreign file)
// would run into the next field wherever it is read as a string: end it in the
// field's last byte. Sound files always hold the NUL, so their bytes stay.
template <std::size_t N>
void terminate(char (&field)[N])
{
    if (!IsTerminated(field, N))
        field[N - 1] = '\0';
}

void terminateTexts(SeatRecord &s)
{
    terminate(s.rowLabel);
    terminate(s.seatLabel);
    terminate(s.memo);
    terminate(s.enteredBy);
}

void terminateTexts(HallHeader &h)
{
    terminate(h.hallName);
    terminate(h.performanceName);
    terminate(h.performanceDate);
    terminate(h.startTime);
}

std::string shortFileProblem(int announced, std::size_t read)
{
    return "ファイルが途中で終わっています（座席 " + std::to_string(announced) + " 件のうち " +
           std::to_string(read) + " 件を読み込みました）。";
}

} // namespace

int SeatTable::SaveFile(const std::string &path)
{
    unsigned char prefix[kPrefixSize];
    putInt32(prefix, kFormatNumber);
    putInt32(prefix + 4, kHeaderSize);
    std::memcpy(prefix + 8, &m_header, kHeaderSize);
    putInt32(prefix + 8 + kHeaderSize, kRecordSize);
    putInt32(prefix + 12 + kHeaderSize, static_cast<int32_t>(m_seats.size()));

    AtomicFile file(path);
    if (!file.Open())
        return -1;
    file.Write(prefix, sizeof prefix);
    if (!m_seats.empty())
        file.Write(m_seats.data(), m_seats.size() * sizeof(SeatRecord));
    if (!file.Commit())
        return -1;
    ClearUndo();
    return 0;
}

// Sizes in the file are not trusted: a header above 1028 bytes reads 1028 and
// skips the rest, a record above 660 bytes reads 660 and skips the rest, a
// smaller record leaves the rest of the seat zero. Records are taken while the
// count and the file last; a file that ends early keeps the whole records read
// and gives kLoadDamaged with the reason in m_loadProblem.
int SeatTable::LoadFile(const std::string &path)
{
    FileBytes bytes;
    if (!bytes.Open(path))
        return -1;

    m_loadProblem.clear();
    Cursor in(bytes.Data(), bytes.Size());
    int result = kLoadDamaged;
    const std::size_t before = m_seats.size();
    int32_t format = 0;
    int32_t headerSize = 0;
    int32_t recordSize = 0;
    int32_t count = 0;
    HallHeader header = m_header;
    if (!in.ReadInt32(format) || !in.ReadInt32(headerSize)) {
        m_loadProblem = bytes.Size() == 0 ? "ファイルが空です。"
                                          : "ファイルの先頭が途中で終わっています。";
    } else if (headerSize < 0) {
        m_loadProblem = "見出しの大きさ (" + std::to_string(headerSize) + ") が正しくありません。";
    } else if (!in.Read(&header, std::min<std::size_t>(headerSize, kHeaderSize)) ||
               (headerSize > kHeaderSize && !in.Skip(headerSize - kHeaderSize))) {
        m_loadProblem = "ファイルが会場の見出しの途中で終わっています。";
    } else if (!in.ReadInt32(recordSize) || !in.ReadInt32(count)) {
        m_header = header;
        m_loadProblem = "ファイルが座席数の前で終わっています。";
    } else {
        m_header = header;
        if (count <= 0) {
            result = 0;
        } else if (recordSize <= 0) {
            m_loadProblem =
                "座席の大きさ (" + std::to_string(recordSize) + ") が正しくありません。";
        } else {
            // Only the records the file really holds are ever made room for.
            const std::size_t size = static_cast<std::size_t>(recordSize);
            const std::size_t held = std::min<std::size_t>(count, in.Left() / size);
            result = held == static_cast<std::size_t>(count) ? 0 : kLoadDamaged;
            try {
                ReserveSeats(before + held);
                const unsigned char *at = in.Here();
                if (size == kRecordSize &&
                    reinterpret_cast<std::uintptr_t>(at) % alignof(SeatRecord) == 0) {
                    // In slices, so that each slice's texts are checked while
                    // it is still in the cache.
                    const auto *first = reinterpret_cast<const SeatRecord *>(at);
                    for (std::size_t done = 0; done < held;) {
                        const std::size_t n = std::min<std::size_t>(held - done, 64);
                        m_seats.insert(m_seats.end(), first + done, first + done + n);
                        for (std::size_t i = m_seats.size() - n; i < m_seats.size(); ++i)
                            terminateTexts(m_seats[i]);
                        done += n;
                    }
                } else {
                    const std::size_t used = std::min<std::size_t>(size, kRecordSize);
                    SeatRecord seat;
                    for (std::size_t i = 0; i < held; ++i, at += size) {
                        std::memset(&seat, 0, sizeof seat);
                        std::memcpy(&seat, at, used);
                        terminateTexts(seat);
                        m_seats.push_back(seat);
                    }
                }
            } catch (const std::bad_alloc &) {
                result = kLoadDamaged;
                m_loadProblem = "メモリが足りないため、座席をすべては読み込めませんでした。";
            }
            if (result == kLoadDamaged && m_loadProblem.empty())
                m_loadProblem = shortFileProblem(count, m_seats.size() - before);
        }
    }
    terminateTexts(m_header);
    ClearUndo();
    Touch();
    return result;
}

} // namespace trovell
