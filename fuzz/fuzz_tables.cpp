// SPDX-License-Identifier: GPL-3.0-or-later
// The seat-type and play-guide files: any bytes read without a crash, every entry
// either read whole or left zero, and a table written back is the fixed size and
// holds every byte that was read, an unterminated name included.

#include "FuzzSupport.h"
#include "model/FileIo.h"
#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace trovell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = fuzz::ScratchSubfolder("perf");
    fuzz::WriteScratch(std::string("perf/") + kSeatTypeFileName, data, size);
    fuzz::WriteScratch(std::string("perf/") + kPlayGuideFileName, data, size);

    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    fuzz::Require(seatTypes.LoadSeatTypes(folder) == 0, "seat-type file did not open");
    fuzz::Require(playGuides.LoadPlayGuides(folder) == 0, "play-guide file did not open");

    // What was not in the file is zero, never left over from the defaults.
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        seatTypes.GetSeatType(i, e);
        if (size < static_cast<size_t>(i + 1) * sizeof(SeatTypeEntry)) {
            SeatTypeEntry zero{};
            fuzz::Require(std::memcmp(&e, &zero, sizeof e) == 0, "short seat-type entry filled");
        }
    }

    static const std::string out = fuzz::ScratchSubfolder("out");
    fuzz::Require(seatTypes.SaveSeatTypes(out) == 0, "seat types not written");
    fuzz::Require(playGuides.SavePlayGuides(out) == 0, "play guides not written");
    // What was read is written back byte for byte; entries the file did not
    // hold whole are zero.
    auto expected = [&](size_t fileSize, size_t entrySize) {
        std::string want(fileSize, '\0');
        const size_t whole = std::min(size, fileSize) / entrySize * entrySize;
        if (whole > 0)
            std::memcpy(want.data(), data, whole);
        return want;
    };
    std::string bytes;
    fuzz::Require(ReadWholeFile(out + "/" + kSeatTypeFileName, bytes), "seat types unreadable");
    fuzz::Require(bytes == expected(kSeatTypeFileSize, sizeof(SeatTypeEntry)),
                  "seat types not written back as read");
    fuzz::Require(ReadWholeFile(out + "/" + kPlayGuideFileName, bytes), "play guides unreadable");
    fuzz::Require(bytes == expected(kPlayGuideFileSize, sizeof(PlayGuideEntry)),
                  "play guides not written back as read");
    return 0;
}
