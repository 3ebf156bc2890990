// SPDX-License-Identifier: GPL-3.0-or-later
// Hall and performance files: any bytes are read without a crash and without
// allocating beyond what the file holds; the layout queries, row labels, the
// order check and the sort run on whatever was read; every stored floor, seat
// type and play guide is either valid or reported by the file check; a table
// written back holds the bytes it read, texts that fill their fields included,
// and a file in the written layout comes back byte for byte.

#include "FuzzSupport.h"
#include "model/FileCheck.h"
#include "model/FileIo.h"
#include "model/SeatTable.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace trovell;

namespace {

// The table written to a file and read back holds the same bytes.
void requireSameBytes(SeatTable &table, const std::string &path)
{
    fuzz::Require(table.SaveFile(path) == 0, "a table read could not be written");
    SeatTable again;
    fuzz::Require(again.LoadFile(path) == 0, "a written file did not read back whole");
    fuzz::Require(again.GetCount() == table.GetCount(), "the seat count changed");
    HallHeader a;
    HallHeader b;
    table.GetHeader(a);
    again.GetHeader(b);
    fuzz::Require(std::memcmp(&a, &b, sizeof a) == 0, "the header's bytes changed");
    for (int i = 0; i < again.GetCount(); ++i)
        fuzz::Require(std::memcmp(&table.SeatAt(i), &again.SeatAt(i), sizeof(SeatRecord)) == 0,
                      "a seat's bytes changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = fuzz::WriteScratch("in.PLY", data, size);
    std::string bytes(reinterpret_cast<const char *>(data), size);

    SeatTable table;
    int r = table.LoadFile(path);
    fuzz::Require(r == 0 || r == kLoadDamaged, "an existing file did not open");
    // Every record read took bytes of the file: no more seats than the bytes
    // after the count hold at the file's record size.
    fuzz::Require(static_cast<size_t>(table.GetCount()) <= size, "more seats than bytes");
    if (table.GetCount() > 0) {
        int32_t headerSize = 0;
        int32_t recordSize = 0;
        std::memcpy(&headerSize, data + 4, 4);
        fuzz::Require(headerSize >= 0 && size >= 16 + size_t(headerSize), "seats without a count");
        std::memcpy(&recordSize, data + 8 + headerSize, 4);
        fuzz::Require(recordSize > 0 && size_t(table.GetCount()) <=
                                            (size - 16 - size_t(headerSize)) / size_t(recordSize),
                      "more seats than the bytes hold");
    }

    // A whole file in the layout the program writes is written back as it is
    // stored (the format number is always written as 1000).
    int32_t sizes[4] = {0, 0, 0, 0};
    if (r == 0 && size >= 1044) {
        std::memcpy(sizes, data, 8);
        std::memcpy(sizes + 2, data + 1036, 8);
    }
    if (sizes[1] == kHeaderSize && sizes[2] == kRecordSize && sizes[3] >= 0) {
        const std::string out = fuzz::ScratchFolder() + "same.PLY";
        fuzz::Require(table.SaveFile(out) == 0, "a table read could not be written");
        std::string expected = bytes.substr(0, 1044 + size_t(table.GetCount()) * kRecordSize);
        const int32_t format = kFormatNumber;
        std::memcpy(expected.data(), &format, 4);
        std::string written;
        fuzz::Require(ReadWholeFile(out, written) && written == expected,
                      "a sound file was not written back byte for byte");
    }

    FileReport report = CheckFileBytes(bytes);
    // The check over the file on disk is the same check.
    std::FILE *file = std::fopen(path.c_str(), "rb");
    fuzz::Require(file != nullptr, "the input file did not open");
    const FileReport onDisk = CheckFile(file);
    std::fclose(file);
    fuzz::Require(onDisk.problems == report.problems && onDisk.damaged == report.damaged,
                  "the check differs between the file and its bytes");
    fuzz::Require((r == kLoadDamaged) == report.damaged,
                  "the reader and the check disagree on a short file");
    for (int i = 0; i < table.GetCount(); ++i) {
        const SeatRecord &s = table.SeatAt(i);
        bool valid = s.floor >= 1 && s.floor <= 5 && s.seatType >= -1 && s.seatType <= 9 &&
                     s.playGuide >= -1 && s.playGuide <= 19;
        fuzz::Require(valid || !report.problems.empty(), "an invalid seat passed the check");
    }

    // The queries and the derived data on whatever was read.
    Point p;
    for (int floor = -1; floor <= 6; ++floor) {
        table.GetMaxPoint(p, floor);
        table.GetMinPoint(p, floor);
        (void)table.GetFloorExtent(floor);
        (void)table.GetRowRange(floor);
        (void)table.GetRowCount(floor);
        (void)table.CountSeatsUpToFloor(floor);
        (void)table.GetSeatCountInRow(1, floor);
    }
    (void)table.GetExtent();
    (void)table.GetTotalRowCount();
    table.BuildRowLabels();
    fuzz::Require(table.GetRowLabelCount() <= 3 * table.GetCount() + 1000,
                  "more row labels than the seats can make");
    (void)table.CheckOrder();
    table.SortSeats();
    table.BuildRowLabels();

    // Written back, every byte read stays, before and after the sort.
    requireSameBytes(table, fuzz::ScratchFolder() + "out.PLY");
    return 0;
}
