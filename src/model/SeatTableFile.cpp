// Reading and writing hall and performance files: format number, header size,
// header, record size, count, then the records.

#include "model/SeatTable.h"

#include "model/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace trovell {

namespace {

constexpr std::size_t kPrefixSize = 4 + 4 + kHeaderSize + 4 + 4; // 1044
constexpr std::size_t kChunkRecords = 4096;

void putInt32(unsigned char *at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

// Reads from a file and remembers whether it ran short.
class Reader
{
public:
    explicit Reader(std::FILE *file) : m_file(file) {}

    bool Read(void *data, std::size_t size)
    {
        return std::fread(data, 1, size, m_file) == size;
    }
    bool ReadInt32(int32_t &value) { return Read(&value, 4); }
    std::size_t ReadRecords(void *data, std::size_t size, std::size_t count)
    {
        return std::fread(data, size, count, m_file);
    }
    bool Skip(std::size_t size)
    {
        char buffer[4096];
        while (size > 0) {
            std::size_t n = std::min(size, sizeof buffer);
            if (!Read(buffer, n))
                return false;
            size -= n;
        }
        return true;
    }

private:
    std::FILE *m_file;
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

std::string shortFileProblem(int announced, int read)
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

int SeatTable::LoadFile(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return -1;
    }

    m_loadProblem.clear();
    Reader in(f);
    int result = kLoadDamaged;
    const std::size_t before = m_seats.size();
    int32_t format = 0;
    int32_t headerSize = 0;
    int32_t recordSize = 0;
    int32_t count = 0;
    HallHeader header = m_header;
    if (!in.ReadInt32(format) || !in.ReadInt32(headerSize)) {
        m_loadProblem = st.st_size == 0 ? "ファイルが空です。"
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
            result = 0;
            std::size_t remaining = static_cast<std::size_t>(count);
            try {
                if (recordSize == kRecordSize) {
                    // Whole chunks straight into the list; a short file allocates
                    // no more than one chunk beyond what it holds.
                    while (remaining > 0) {
                        std::size_t want = std::min(remaining, kChunkRecords);
                        std::size_t at = m_seats.size();
                        m_seats.resize(at + want);
                        std::size_t got = in.ReadRecords(&m_seats[at], kRecordSize, want);
                        remaining -= got;
                        if (got < want) {
                            m_seats.resize(at + got);
                            result = kLoadDamaged;
                            break;
                        }
                    }
                } else {
                    const std::size_t used = std::min<std::size_t>(recordSize, kRecordSize);
                    const std::size_t extra = static_cast<std::size_t>(recordSize) - used;
                    while (remaining > 0) {
                        SeatRecord seat;
                        std::memset(&seat, 0, sizeof seat);
                        if (!in.Read(&seat, used) || !in.Skip(extra)) {
                            result = kLoadDamaged;
                            break;
                        }
                        m_seats.push_back(seat);
                        --remaining;
                    }
                }
            } catch (const std::bad_alloc &) {
                result = kLoadDamaged;
                m_loadProblem = "メモリが足りないため、座席をすべては読み込めませんでした。";
            }
            if (result == kLoadDamaged && m_loadProblem.empty())
                m_loadProblem =
                    shortFileProblem(count, static_cast<int>(m_seats.size() - before));
        }
    }
    std::fclose(f);
    terminateTexts(m_header);
    for (std::size_t i = before; i < m_seats.size(); ++i)
        terminateTexts(m_seats[i]);
    ClearUndo();
    Touch();
    return result;
}

} // namespace trovell
