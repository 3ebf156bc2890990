// trovell-cli check: whether a hall or performance file is sound. The file is
// read as it lies on disk, field by field, trusting none of its sizes.

#include "cli/Commands.h"

#include "model/SeatRecord.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace trovell::cli {

namespace {

// Problems about single seats beyond this many are only counted.
constexpr int64_t kMaxSeatLines = 1000;

class Problems
{
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    void AddSeat(int64_t index, const std::string &what)
    {
        if (m_seatLines < kMaxSeatLines)
            Add(std::to_string(index + 1) + " 番目の座席: " + what);
        else
            ++m_moreSeatLines;
        ++m_seatLines;
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string &line : m_lines)
            text += line + "\n";
        if (m_moreSeatLines > 0)
            text += "ほかに座席の問題が " + std::to_string(m_moreSeatLines) + " 件あります。\n";
        return text;
    }
    bool Empty() const { return m_lines.empty(); }

private:
    std::vector<std::string> m_lines;
    int64_t m_seatLines = 0;
    int64_t m_moreSeatLines = 0;
};

class File
{
public:
    explicit File(const std::string &path) : m_file(std::fopen(path.c_str(), "rb")) {}
    ~File()
    {
        if (m_file)
            std::fclose(m_file);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    bool ReadAt(int64_t offset, void *data, size_t size)
    {
        if (offset != m_position && ::fseeko(m_file, off_t(offset), SEEK_SET) != 0) {
            m_position = -1;
            return false;
        }
        const bool whole = std::fread(data, 1, size, m_file) == size;
        m_position = whole ? offset + int64_t(size) : -1;
        return whole;
    }

private:
    std::FILE *m_file;
    int64_t m_position = 0;
};

void CheckText(Problems &problems, const char *field, size_t size, const char *what)
{
    if (!IsTerminated(field, size))
        problems.Add(std::string(what) + "が欄の中で終わっていません（NUL がありません）。");
}

void CheckSeat(Problems &problems, int64_t index, const SeatRecord &seat)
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
        size_t size;
        const char *what;
    };
    const Text texts[] = {
        {seat.rowLabel, sizeof seat.rowLabel, "列名"},
        {seat.seatLabel, sizeof seat.seatLabel, "席名"},
        {seat.memo, sizeof seat.memo, "メモ"},
        {seat.enteredBy, sizeof seat.enteredBy, "入力者"},
    };
    for (const Text &text : texts)
        if (!IsTerminated(text.field, text.size))
            problems.AddSeat(index,
                             std::string(text.what) + "が欄の中で終わっていません（NUL がありません）。");
}

void CheckFile(Problems &problems, File &file, int64_t size)
{
    int32_t prefix[2];
    if (size < 8 || !file.ReadAt(0, prefix, sizeof prefix)) {
        problems.Add(size == 0 ? std::string("ファイルが空です。")
                               : "ファイルが短すぎます（" + std::to_string(size) + " バイト）。");
        return;
    }
    const int32_t format = prefix[0];
    const int32_t headerSize = prefix[1];
    if (format != kFormatNumber)
        problems.Add("形式番号が 1000 ではありません（" + std::to_string(format) + "）。");
    if (headerSize != kHeaderSize)
        problems.Add("見出しの大きさが 1028 ではありません（" + std::to_string(headerSize) + "）。");
    if (headerSize < 0)
        return; // nothing after it can be found

    HallHeader header;
    std::memset(&header, 0, sizeof header);
    const size_t headerRead = std::min<size_t>(size_t(headerSize), sizeof header);
    const int64_t afterHeader = 8 + int64_t(headerSize);
    if (afterHeader > size || !file.ReadAt(8, &header, headerRead)) {
        problems.Add("ファイルが会場の見出しの途中で終わっています。");
        return;
    }
    CheckText(problems, header.hallName, sizeof header.hallName, "会場名");
    CheckText(problems, header.performanceName, sizeof header.performanceName, "公演名");
    CheckText(problems, header.performanceDate, sizeof header.performanceDate, "公演日");
    CheckText(problems, header.startTime, sizeof header.startTime, "開演時刻");

    int32_t sizes[2];
    if (afterHeader + 8 > size || !file.ReadAt(afterHeader, sizes, sizeof sizes)) {
        problems.Add("ファイルが座席数の前で終わっています。");
        return;
    }
    const int32_t recordSize = sizes[0];
    const int32_t count = sizes[1];
    if (recordSize != kRecordSize)
        problems.Add("座席の大きさが 660 ではありません（" + std::to_string(recordSize) + "）。");
    if (count < 0) {
        problems.Add("座席数が負の数です（" + std::to_string(count) + "）。");
        return;
    }
    if (count > 0 && recordSize <= 0)
        return; // the records cannot be found

    const int64_t first = afterHeader + 8;
    const int64_t room = size - first;
    const int64_t needed = int64_t(count) * std::max<int32_t>(recordSize, 0);
    const int64_t present = recordSize > 0 ? std::min<int64_t>(count, room / recordSize) : 0;
    if (room < needed)
        problems.Add("ファイルが途中で終わっています（座席 " + std::to_string(count) +
                     " 件のうち " + std::to_string(present) + " 件分しかありません）。");
    else if (room > needed)
        problems.Add("座席の後に余分な " + std::to_string(room - needed) + " バイトがあります。");

    // The records present, read as the program reads them: a shorter record
    // leaves the rest zero, a longer one has its excess skipped.
    const size_t used = std::min<size_t>(size_t(std::max<int32_t>(recordSize, 0)), kRecordSize);
    for (int64_t i = 0; i < present; ++i) {
        SeatRecord seat;
        std::memset(&seat, 0, sizeof seat);
        if (!file.ReadAt(first + i * recordSize, &seat, used)) {
            problems.Add("ファイルを読めません。");
            return;
        }
        CheckSeat(problems, i, seat);
    }
}

} // namespace

int RunCheck(const Args &args)
{
    if (args.size() != 1 || args[0].empty())
        throw CliError("check にはファイルを一つ指定してください");
    const std::string &path = args[0];
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw CliError("ファイルを開けません: " + path);
    File file(path);
    if (!file.IsOpen())
        throw CliError("ファイルを開けません: " + path);

    Problems problems;
    CheckFile(problems, file, int64_t(st.st_size));
    if (problems.Empty()) {
        if (!WriteOut("問題はありません。\n"))
            throw CliError("出力を書き込めません");
        return kExitOk;
    }
    if (!WriteOut(problems.Text()))
        throw CliError("出力を書き込めません");
    return kExitDamaged;
}

} // namespace trovell::cli
