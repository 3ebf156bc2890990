// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FileCheck.h"

#include "model/FileMessages.h"
#include "model/SeatRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace trovell {

namespace {

// Where the check reads from: a file or bytes in memory.
class Source
{
public:
    virtual ~Source() = default;
    virtual int64_t Size() const = 0;
    // The bytes at offset; false when they are not all there.
    virtual bool ReadAt(int64_t offset, void *data, std::size_t size) = 0;
};

// Borrows the stream: nothing here closes it. Reads in file order pass without a seek, because
// m_position tells where the last whole read ended.
class FileSource final : public Source
{
public:
    FileSource(std::FILE *file, int64_t size) : m_file(file), m_size(size) {}
    int64_t Size() const override { return m_size; }
    bool ReadAt(int64_t offset, void *data, std::size_t size) override
    {
        // Seeks only when the stream is not already at offset. For a header of 1028 bytes, the
        // reads at 0, 8 and 1036 follow one another, so only the first one seeks.
        if (offset != m_position && ::fseeko(m_file, off_t(offset), SEEK_SET) != 0) {
            m_position = -1;
            return false;
        }
        const bool whole = std::fread(data, 1, size, m_file) == size;
        // After a short read the stream's place is uncertain, so -1, which no real offset equals,
        // forces a seek next time.
        m_position = whole ? offset + int64_t(size) : -1;
        return whole;
    }

private:
    std::FILE *m_file;
    int64_t m_size;
    // Starts at -1 so that even a first read at offset 0 seeks, wherever the caller left the
    // stream.
    int64_t m_position = -1;
};

class BytesSource final : public Source
{
public:
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}
    int64_t Size() const override { return int64_t(m_bytes.size()); }
    bool ReadAt(int64_t offset, void *data, std::size_t size) override
    {
        // The offset is compared first so that the subtraction cannot wrap, and size is compared
        // with what remains because offset + size could overflow.
        if (offset < 0 || uint64_t(offset) > m_bytes.size() ||
            size > m_bytes.size() - std::size_t(offset))
            return false;
        std::memcpy(data, m_bytes.data() + offset, size);
        return true;
    }

private:
    std::string_view m_bytes;
};

// Collects the findings of one check into a report it only refers to. The report must outlive it,
// and is complete only once this object is destroyed.
class Problems
{
public:
    explicit Problems(FileReport &report) : m_report(report) {}
    ~Problems()
    {
        if (m_moreSeatLines > 0)
            Add("ほかに座席の問題が " + std::to_string(m_moreSeatLines) + " 件あります。");
    }
    void Add(std::string line) { m_report.problems.push_back(std::move(line)); }
    void Damaged(std::string line)
    {
        m_report.damaged = true;
        Add(std::move(line));
    }
    // Damaged for a reason a line already given names.
    void Damaged() { m_report.damaged = true; }
    void Unreadable()
    {
        m_report.unreadable = true;
        Add("ファイルを読めません。");
    }
    void AddSeat(int64_t index, const std::string &what)
    {
        // Counts problems, not seats: one bad seat can take several lines. With 1003 seat problems
        // the first 1000 get lines and the destructor's last line gives the other 3.
        if (m_seatLines < kMaxSeatProblemLines)
            Add(std::to_string(index + 1) + " 番目の座席: " + what);
        else
            ++m_moreSeatLines;
        ++m_seatLines;
    }

private:
    FileReport &m_report;
    int64_t m_seatLines = 0;
    int64_t m_moreSeatLines = 0;
};

const char *const kNotTerminated = "が欄の中で終わっていません（NUL がありません）。";

void checkSeat(Problems &problems, int64_t index, const SeatRecord &seat)
{
    if (seat.floor < 1 || seat.floor > kMaxFloor)
        problems.AddSeat(index, "階が 1〜5 の範囲外です（" + std::to_string(seat.floor) + "）。");
    if (seat.seatType < -1 || seat.seatType > 9)
        problems.AddSeat(index,
                         "席種が -1〜9 の範囲外です（" + std::to_string(seat.seatType) + "）。");
    if (seat.playGuide < -1 || seat.playGuide > 19)
        problems.AddSeat(index, "プレイガイドが -1〜19 の範囲外です（" +
                                    std::to_string(seat.playGuide) + "）。");
    struct Text
    {
        const char *field;
        std::size_t size;
        const char *what;
    };
    // The sizes are taken here, where the fields are still arrays; through the pointer in Text,
    // sizeof would give the size of a pointer.
    const Text texts[] = {
        {seat.rowLabel, sizeof seat.rowLabel, "列名"},
        {seat.seatLabel, sizeof seat.seatLabel, "席名"},
        {seat.memo, sizeof seat.memo, "メモ"},
        {seat.enteredBy, sizeof seat.enteredBy, "入力者"},
    };
    for (const Text &text : texts)
        if (!IsTerminated(text.field, text.size))
            problems.AddSeat(index, std::string(text.what) + kNotTerminated);
}

// Follows the reader's steps: format number, header size, header, record size,
// count, records. What the reader reports as damaged is marked so.
void check(Problems &problems, Source &file)
{
    const int64_t size = file.Size();
    int32_t prefix[2];
    if (size < 8) {
        problems.Damaged(size == 0
                             ? std::string(filetext::kEmpty)
                             : "ファイルが短すぎます（" + std::to_string(size) + " バイト）。");
        return;
    }
    // The size was tested just before, so a failure here counts as unreadable, not as damaged. The
    // later reads keep the same order: bounds first, then the read.
    if (!file.ReadAt(0, prefix, sizeof prefix))
        return problems.Unreadable();
    const int32_t format = prefix[0];
    const int32_t headerSize = prefix[1];
    // A wrong format number or header size gets a line but does not stop the check, since the size
    // fields still tell where the next part lies.
    if (format != kFormatNumber)
        problems.Add("形式番号が 1000 ではありません（" + std::to_string(format) + "）。");
    if (headerSize != kHeaderSize)
        problems.Add("見出しの大きさが 1028 ではありません（" + std::to_string(headerSize) +
                     "）。");
    if (headerSize < 0) {
        problems.Damaged(); // nothing after it can be found
        return;
    }

    HallHeader header;
    std::memset(&header, 0, sizeof header);
    // Never reads more than header holds, whatever size is announced. Zeroing it first leaves NULs
    // in the part a short header does not reach.
    const std::size_t headerRead = std::min<std::size_t>(std::size_t(headerSize), sizeof header);
    // Uses the announced size, not headerRead: 1028 puts the record size and count at 1036, and
    // 1100 puts them at 1108. The sum is 64-bit, so a huge headerSize cannot overflow.
    const int64_t afterHeader = 8 + int64_t(headerSize);
    if (afterHeader > size) {
        problems.Damaged(filetext::kEndsInHeader);
        return;
    }
    if (!file.ReadAt(8, &header, headerRead))
        return problems.Unreadable();
    const struct
    {
        const char *field;
        std::size_t size;
        const char *what;
    } headerTexts[] = {
        {header.hallName, sizeof header.hallName, "会場名"},
        {header.performanceName, sizeof header.performanceName, "公演名"},
        {header.performanceDate, sizeof header.performanceDate, "公演日"},
        {header.startTime, sizeof header.startTime, "開演時刻"},
    };
    for (const auto &text : headerTexts)
        if (!IsTerminated(text.field, text.size))
            problems.Add(std::string(text.what) + kNotTerminated);

    int32_t sizes[2];
    if (afterHeader + 8 > size) {
        problems.Damaged(filetext::kEndsBeforeCount);
        return;
    }
    if (!file.ReadAt(afterHeader, sizes, sizeof sizes))
        return problems.Unreadable();
    const int32_t recordSize = sizes[0];
    const int32_t count = sizes[1];
    if (recordSize != kRecordSize)
        problems.Add("座席の大きさが 660 ではありません（" + std::to_string(recordSize) + "）。");
    // Ends the check without the damaged mark, and before the length is compared, so no line about
    // extra bytes follows.
    if (count < 0) {
        problems.Add("座席数が負の数です（" + std::to_string(count) + "）。");
        return;
    }
    // With a count of 0 a bad record size does no harm: needed is then 0, and whatever follows is
    // reported as extra bytes.
    if (count > 0 && recordSize <= 0) {
        problems.Damaged(); // the records cannot be found
        return;
    }

    const int64_t first = afterHeader + 8;
    const int64_t room = size - first;
    const int64_t needed = int64_t(count) * std::max<int32_t>(recordSize, 0);
    // Whole records only. With 2000 bytes left, a count of 5 and records of 660, needed is 3300
    // and present is 3: the file is marked damaged, yet those three seats are still checked.
    const int64_t present = recordSize > 0 ? std::min<int64_t>(count, room / recordSize) : 0;
    if (room < needed)
        problems.Damaged(filetext::EndsInRecords(count, present));
    else if (room > needed)
        problems.Add("座席の後に余分な " + std::to_string(room - needed) + " バイトがあります。");

    // The records present, read as the program reads them: a shorter record
    // leaves the rest zero, a longer one has its excess skipped.
    const std::size_t used =
        std::min<std::size_t>(std::size_t(std::max<int32_t>(recordSize, 0)), kRecordSize);
    for (int64_t i = 0; i < present; ++i) {
        // Made anew and zeroed for each record, so that a short one cannot show bytes of the seat
        // before it.
        SeatRecord seat;
        std::memset(&seat, 0, sizeof seat);
        if (!file.ReadAt(first + i * recordSize, &seat, used))
            return problems.Unreadable();
        checkSeat(problems, i, seat);
    }
}

} // namespace

FileReport CheckFile(std::FILE *file)
{
    FileReport report;
    struct stat st;
    // Only a regular file has a length the check can rely on, so a null stream, a pipe or a device
    // is reported as unreadable.
    if (!file || ::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        Problems(report).Unreadable();
        return report;
    }
    FileSource source(file, int64_t(st.st_size));
    {
        // The inner scope destroys problems before the return, so that the line its destructor may
        // add is in the report handed back.
        Problems problems(report);
        check(problems, source);
    }
    return report;
}

FileReport CheckFileBytes(std::string_view bytes)
{
    FileReport report;
    BytesSource source(bytes);
    {
        Problems problems(report);
        check(problems, source);
    }
    return report;
}

} // namespace trovell
