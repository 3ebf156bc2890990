// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A performance on disk and "windows" that open it, change it and save it
// through the merging save, for the tests of merging and locking.

#include "model/SharedFile.h"

#include "SeatBuilders.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace trovell::test {

// A performance folder of rows x seats on one floor, with the default seat
// types (seat type 0 for every seat) and play guides 0 and 1 in use.
inline TableFiles MakePerformance(const std::string &folder, int rows, int seatsPerRow)
{
    std::filesystem::create_directories(folder);
    TableFiles files;
    files.entriesFolder = folder;
    files.lockFolder = folder;
    files.tableFile = folder + "/SHOW.PLY";
    SeatTable table;
    SetPerformanceHeader(table, "大ホール", "春の公演", "20261218", "1830", 0);
    for (int r = 1; r <= rows; ++r)
        for (int s = 1; s <= seatsPerRow; ++s) {
            SeatRecord seat = Seat(1, r, s, s * 10, r * 10);
            seat.seatType = 0;
            table.AddSeat(&seat);
        }
    SeatTypeTable types;
    PlayGuideTable guides;
    for (int g = 0; g < 2; ++g) {
        PlayGuideEntry e;
        guides.GetPlayGuide(g, e);
        e.used = 1;
        SetText(e.name, sjis::Text(g == 0 ? "チケット屋" : "駅前"));
        guides.SetPlayGuide(e, g);
    }
    EXPECT_TRUE(WriteTables(OpenTables{table, &types, &guides}, files));
    return files;
}

// One window of the program on a performance: its tables and their base.
struct Window
{
    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    SharedFile shared;
    TableFiles files;

    OpenTables Tables() { return OpenTables{seats, &seatTypes, &playGuides}; }

    void Open(const TableFiles &f)
    {
        files = f;
        seats.RemoveAllSeats();
        ASSERT_EQ(seats.LoadFile(f.tableFile), 0);
        ASSERT_EQ(seatTypes.LoadSeatTypes(f.entriesFolder), 0);
        ASSERT_EQ(playGuides.LoadPlayGuides(f.entriesFolder), 0);
        shared.SetBase(Tables(), f);
    }
    // Sells a seat as the sales input does (one undo step).
    void Sell(int index, int method = ReservationPhone, const char *by = "窓口")
    {
        SeatRecord s;
        seats.GetSeat(index, s);
        s.reservationMethod = method;
        s.reservationDate = 12182026;
        SetText(s.enteredBy, sjis::Text(by));
        seats.SetSeat(s, index);
    }
    SaveReport Save() { return shared.Save(Tables(), files, true); }
};

// The seats of a file as it is on disk now.
inline std::vector<SeatRecord> SeatsOnDisk(const TableFiles &files)
{
    TableState state;
    EXPECT_EQ(ReadTableState(files, state), 0);
    return state.seats;
}

} // namespace trovell::test
