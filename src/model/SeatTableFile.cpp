// Reading and writing hall and performance files: format number, header size,
// header, record size, count, then the records.

#include "model/SeatTable.h"

#include "model/FileIo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace trovell {

namespace {

constexpr std::size_t kPrefixSize = 4 + 4 + kHeaderSize + 4 + 4; // 1044

// Seats read into the seat list with one read(): few calls for a large hall,
// and a slice small enough to be still in the cache when its texts are ended.
constexpr std::size_t kSliceSeats = 256;

void putInt32(unsigned char *at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

// A text that fills its whole field without a NUL (a damaged or foreign file)
// would run into the next field wherever it is read as a string: end it in the
// field's last byte. Sound files always hold the NUL, so their bytes stay. The
// last byte is nearly always the NUL of the padding; only a field where it is
// not is searched.
template <std::size_t N>
void terminate(char (&field)[N])
{
    if (field[N - 1] != '\0' && !IsTerminated(field, N))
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

std::string seatsRead(int announced, std::size_t read)
{
    return "（座席 " + std::to_string(announced) + " 件のうち " + std::to_string(read) +
           " 件を読み込みました）。";
}

std::string shortFileProblem(int announced, std::size_t read)
{
    return "ファイルが途中で終わっています" + seatsRead(announced, read);
}

constexpr const char *kReadError = "ファイルの読み取り中にエラーが起きました";

bool readInt32(FileReader &in, int32_t &value)
{
    return in.Read(&value, 4) == 4;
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
// count and the file last; a file that ends early, or cannot be read further,
// keeps the whole records read and gives kLoadDamaged with the reason in
// m_loadProblem. The file is read with read() calls, so a file cut short by
// another program or a failing medium only ends the reading.
int SeatTable::LoadFile(const std::string &path)
{
    FileReader in(path);
    if (!in.Open())
        return -1;

    m_loadProblem.clear();
    int result = kLoadDamaged;
    const std::size_t before = m_seats.size();
    int32_t format = 0;
    int32_t headerSize = 0;
    int32_t recordSize = 0;
    int32_t count = 0;
    HallHeader header = m_header;
    if (!readInt32(in, format) || !readInt32(in, headerSize)) {
        m_loadProblem = in.Failed()        ? std::string(kReadError) + "。"
                        : in.Offset() == 0 ? "ファイルが空です。"
                                           : "ファイルの先頭が途中で終わっています。";
    } else if (headerSize < 0) {
        m_loadProblem = "見出しの大きさ (" + std::to_string(headerSize) + ") が正しくありません。";
    } else if (const std::size_t used = std::min<std::size_t>(headerSize, kHeaderSize),
               extra = static_cast<std::size_t>(headerSize) - used;
               in.Read(&header, used) != used || in.Skip(extra) != extra) {
        m_loadProblem = in.Failed() ? std::string(kReadError) + "。"
                                    : "ファイルが会場の見出しの途中で終わっています。";
    } else if (!readInt32(in, recordSize) || !readInt32(in, count)) {
        m_header = header;
        m_loadProblem =
            in.Failed() ? std::string(kReadError) + "。" : "ファイルが座席数の前で終わっています。";
    } else {
        m_header = header;
        if (count <= 0) {
            result = 0;
        } else if (recordSize <= 0) {
            m_loadProblem =
                "座席の大きさ (" + std::to_string(recordSize) + ") が正しくありません。";
        } else {
            const std::size_t wanted = static_cast<std::size_t>(count);
            const std::size_t size = static_cast<std::size_t>(recordSize);
            std::size_t loaded = 0;
            try {
                // Room is made up front only for the records the file's length
                // holds; more than that (a file that grew, or one that is not a
                // regular file) is made room for as whole records arrive.
                const std::size_t left =
                    in.LengthHint() > in.Offset() ? in.LengthHint() - in.Offset() : 0;
                const std::size_t held = std::min(wanted, left / size);
                ReserveSeats(before + held);
                bool ended = false;
                if (size == kRecordSize) {
                    // Slice by slice through a buffer that stays in the cache:
                    // the file's bytes land there, their texts are ended there,
                    // and one append copies the slice into the seat list. The
                    // list's memory is written once, as by a plain read.
                    std::vector<SeatRecord> slice(std::min(held, kSliceSeats));
                    while (loaded < held) {
                        const std::size_t n = std::min(held - loaded, kSliceSeats);
                        const std::size_t got =
                            in.Read(slice.data(), n * kRecordSize) / kRecordSize;
                        for (std::size_t i = 0; i < got; ++i)
                            terminateTexts(slice[i]);
                        m_seats.insert(m_seats.end(), slice.begin(), slice.begin() + got);
                        loaded += got;
                        if (got < n) {
                            ended = true;
                            break;
                        }
                    }
                }
                const std::size_t used = std::min<std::size_t>(size, kRecordSize);
                SeatRecord seat;
                while (!ended && loaded < wanted) {
                    std::memset(&seat, 0, sizeof seat);
                    if (in.Read(&seat, used) != used || in.Skip(size - used) != size - used)
                        break;
                    terminateTexts(seat);
                    ReserveSeats(m_seats.size() + 1);
                    m_seats.push_back(seat);
                    ++loaded;
                }
                result = loaded == wanted ? 0 : kLoadDamaged;
            } catch (const std::bad_alloc &) {
                result = kLoadDamaged;
                m_loadProblem = "メモリが足りないため、座席をすべては読み込めませんでした。";
            }
            if (result == kLoadDamaged && m_loadProblem.empty())
                m_loadProblem = in.Failed() ? kReadError + seatsRead(count, loaded)
                                            : shortFileProblem(count, loaded);
        }
    }
    terminateTexts(m_header);
    ClearUndo();
    Touch();
    return result;
}

} // namespace trovell
