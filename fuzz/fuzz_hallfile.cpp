// Hall and performance files: any bytes are read without a crash and without
// allocating beyond what the file holds; the layout queries, row labels, the
// order check and the sort run on whatever was read; every stored floor, seat
// type and play guide is either valid or reported by the file check; a table
// written back has every text NUL-terminated inside its field.

#include "FuzzSupport.h"
#include "model/FileCheck.h"
#include "model/FileIo.h"
#include "model/SeatTable.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace trovell;

namespace {

void requireTerminated(const SeatRecord &s)
{
    fuzz::Require(IsTerminated(s.rowLabel, sizeof s.rowLabel) &&
                      IsTerminated(s.seatLabel, sizeof s.seatLabel) &&
                      IsTerminated(s.memo, sizeof s.memo) &&
                      IsTerminated(s.enteredBy, sizeof s.enteredBy),
                  "seat text not terminated after a round trip");
}

void requireTerminated(const HallHeader &h)
{
    fuzz::Require(IsTerminated(h.hallName, sizeof h.hallName) &&
                      IsTerminated(h.performanceName, sizeof h.performanceName) &&
                      IsTerminated(h.performanceDate, sizeof h.performanceDate) &&
                      IsTerminated(h.startTime, sizeof h.startTime),
                  "header text not terminated after a round trip");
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

    // Written back, every text is terminated inside its field.
    const std::string out = fuzz::ScratchFolder() + "out.PLY";
    fuzz::Require(table.SaveFile(out) == 0, "a table read could not be written");
    SeatTable again;
    fuzz::Require(again.LoadFile(out) == 0, "a written file did not read back whole");
    fuzz::Require(again.GetCount() == table.GetCount(), "the seat count changed");
    HallHeader h;
    again.GetHeader(h);
    requireTerminated(h);
    for (int i = 0; i < again.GetCount(); ++i)
        requireTerminated(again.SeatAt(i));
    return 0;
}
