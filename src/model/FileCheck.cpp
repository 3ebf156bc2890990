#include "model/FileCheck.h"

#include "model/SeatRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace trovell {

namespace {

int32_t readInt32(std::string_view bytes, std::size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string seatName(int index)
{
    return "座席 " + std::to_string(index + 1) + ": ";
}

void checkSeat(const SeatRecord &s, int index, std::vector<std::string> &problems)
{
    if (s.floor < 1 || s.floor > kMaxFloor)
        problems.push_back(seatName(index) + "階 (" + std::to_string(s.floor) +
                           ") が 1 から 5 の範囲にありません");
    if (s.seatType < -1 || s.seatType > 9)
        problems.push_back(seatName(index) + "席種 (" + std::to_string(s.seatType) +
                           ") が範囲にありません");
    if (s.playGuide < -1 || s.playGuide > 19)
        problems.push_back(seatName(index) + "プレイガイド (" + std::to_string(s.playGuide) +
                           ") が範囲にありません");
    struct Field
    {
        const char *data;
        std::size_t size;
        const char *name;
    };
    const Field fields[] = {{s.rowLabel, sizeof s.rowLabel, "列名"},
                            {s.seatLabel, sizeof s.seatLabel, "席名"},
                            {s.memo, sizeof s.memo, "メモ"},
                            {s.enteredBy, sizeof s.enteredBy, "入力者"}};
    for (const Field &f : fields)
        if (!IsTerminated(f.data, f.size))
            problems.push_back(seatName(index) + f.name + "が欄の中で終わっていません");
}

} // namespace

FileReport CheckFileBytes(std::string_view bytes)
{
    FileReport report;
    auto &problems = report.problems;
    const std::size_t size = bytes.size();

    if (size < 8) {
        report.damaged = true;
        problems.push_back(size == 0 ? "ファイルが空です" : "ファイルの先頭が途中で終わっています");
        return report;
    }
    const int32_t headerSize = readInt32(bytes, 4);
    if (headerSize < 0) {
        report.damaged = true;
        problems.push_back("見出しの大きさ (" + std::to_string(headerSize) + ") が正しくありません");
        return report;
    }
    if (headerSize != kHeaderSize)
        problems.push_back("見出しの大きさが " + std::to_string(headerSize) + " です (" +
                           std::to_string(kHeaderSize) + " のはず)");
    const std::size_t countsAt = 8 + static_cast<std::size_t>(headerSize);
    if (size < countsAt) {
        report.damaged = true;
        problems.push_back("ファイルが会場の見出しの途中で終わっています");
        return report;
    }

    HallHeader header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(&header, bytes.data() + 8, std::min<std::size_t>(headerSize, kHeaderSize));
    const std::pair<const char *, std::size_t> texts[] = {
        {header.hallName, sizeof header.hallName},
        {header.performanceName, sizeof header.performanceName},
        {header.performanceDate, sizeof header.performanceDate},
        {header.startTime, sizeof header.startTime}};
    for (const auto &[data, len] : texts)
        if (!IsTerminated(data, len))
            problems.push_back("見出しの文字が欄の中で終わっていません");

    if (size < countsAt + 8) {
        report.damaged = true;
        problems.push_back("ファイルが座席数の前で終わっています");
        return report;
    }
    const int32_t recordSize = readInt32(bytes, countsAt);
    const int32_t count = readInt32(bytes, countsAt + 4);
    const std::size_t recordsAt = countsAt + 8;
    const std::size_t available = size - recordsAt;

    if (count < 0)
        problems.push_back("座席数 (" + std::to_string(count) + ") が負です");
    if (count <= 0) {
        if (available > 0)
            problems.push_back("座席の後ろに " + std::to_string(available) +
                               " バイトの余分なデータがあります");
        return report;
    }
    if (recordSize <= 0) {
        report.damaged = true;
        problems.push_back("座席の大きさ (" + std::to_string(recordSize) + ") が正しくありません");
        return report;
    }
    if (recordSize != kRecordSize)
        problems.push_back("座席の大きさが " + std::to_string(recordSize) + " です (" +
                           std::to_string(kRecordSize) + " のはず)");

    const std::size_t held = available / static_cast<std::size_t>(recordSize);
    const std::size_t whole = std::min<std::size_t>(held, static_cast<std::size_t>(count));
    if (held < static_cast<std::size_t>(count)) {
        report.damaged = true;
        problems.push_back("座席数は " + std::to_string(count) + " ですが、ファイルには " +
                           std::to_string(held) + " 件分しかありません");
    } else if (available > whole * recordSize) {
        problems.push_back("座席の後ろに " + std::to_string(available - whole * recordSize) +
                           " バイトの余分なデータがあります");
    }

    const std::size_t used = std::min<std::size_t>(recordSize, kRecordSize);
    for (std::size_t i = 0; i < whole; ++i) {
        SeatRecord seat;
        std::memset(&seat, 0, sizeof seat);
        std::memcpy(&seat, bytes.data() + recordsAt + i * recordSize, used);
        checkSeat(seat, static_cast<int>(i), problems);
    }
    return report;
}

} // namespace trovell
