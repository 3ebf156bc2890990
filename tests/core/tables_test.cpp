// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"
#include "model/FileIo.h"
#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace trovell {
namespace {

using test::ReadBytes;
using test::ReferenceFile;
using test::TempFolder;
using test::WriteBytes;

// These tests cover the tables of seat types and play guides: their defaults, index checks and
// fixed-size files. The usual path is to fill or reset a table, save it to a TempFolder, load it
// into a second table and compare the entries byte for byte. Names are Shift-JIS in fixed fields
// that need not end in a NUL, so NameOf stops at the field's end when it finds none. The tests of
// failing calls check that neither the table nor the old file changes.
std::string NameOf(const SeatTypeEntry &e)
{
    return sjis::ToUtf8(std::string(e.name, strnlen(e.name, sizeof e.name)));
}

TEST(SeatTypes, NewTableHasTheReservedSeatingDefaults)
{
    SeatTypeTable table;
    const char *names[] = {"SS席", "S席", "A席", "B席", "C席", "会員席", "", "", "", "未使用席"};
    // The three arrays run in step with the slot number. A name does not imply use: slots 4 and 5
    // have names but are not in use, while slot 9 is in use at price 0.
    const int prices[] = {10000, 8000, 5000, 3000, 0, 0, 0, 0, 0, 0};
    const int used[] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        table.GetSeatType(i, e);
        EXPECT_EQ(NameOf(e), names[i]) << i;
        EXPECT_EQ(e.price, prices[i]) << i;
        EXPECT_EQ(e.used, used[i]) << i;
    }
    SeatTypeEntry e;
    table.GetSeatType(0, e);
    EXPECT_EQ(e.colour, MakeColorRef(200, 170, 170));
    table.GetSeatType(9, e);
    EXPECT_EQ(e.colour, MakeColorRef(180, 180, 180));
}

TEST(SeatTypes, FreeSeatingDefaults)
{
    SeatTypeTable table;
    table.ResetSeatTypes(FreeSeating);
    SeatTypeEntry e;
    table.GetSeatType(0, e);
    EXPECT_EQ(NameOf(e), "会員席");
    EXPECT_EQ(e.price, 3000);
    table.GetSeatType(1, e);
    EXPECT_EQ(NameOf(e), "一般");
    EXPECT_EQ(e.price, 4000);
    // Slots 2 and 3 are in use although they have no name, so an empty name does not mark a free
    // slot.
    for (int i : {2, 3}) {
        table.GetSeatType(i, e);
        EXPECT_EQ(e.used, 1);
        EXPECT_EQ(NameOf(e), "");
    }
    table.GetSeatType(9, e);
    EXPECT_EQ(NameOf(e), "未使用席");
    table.GetSeatType(4, e);
    EXPECT_EQ(e.colour, MakeColorRef(182, 252, 252)); // colours do not depend on the kind
}

TEST(SeatTypes, DefaultFilesMatchTheReferenceBytes)
{
    TempFolder tmp;
    SeatTypeTable types;
    ASSERT_EQ(types.SaveSeatTypes(tmp.Path()), 0);
    EXPECT_EQ(ReadBytes(tmp.File("RESEVESYS.DAT")),
              ReadBytes(ReferenceFile("RESEVESYS-reserved.DAT")));
    types.ResetSeatTypes(FreeSeating);
    ASSERT_EQ(types.SaveSeatTypes(tmp.Path()), 0);
    EXPECT_EQ(ReadBytes(tmp.File("RESEVESYS.DAT")), ReadBytes(ReferenceFile("RESEVESYS-free.DAT")));
    types.ResetSeatTypes(7); // any kind but 0 is free seating
    ASSERT_EQ(types.SaveSeatTypes(tmp.File("")), 0);
    EXPECT_EQ(ReadBytes(tmp.File("RESEVESYS.DAT")), ReadBytes(ReferenceFile("RESEVESYS-free.DAT")));

    PlayGuideTable guides;
    ASSERT_EQ(guides.SavePlayGuides(tmp.Path()), 0);
    EXPECT_EQ(ReadBytes(tmp.File("PLAYGUIDE.DAT")),
              ReadBytes(ReferenceFile("PLAYGUIDE-default.DAT")));
    // Ten seat types of 308 bytes make 3080, so the file has no header. The play guide file comes
    // to 264 bytes for each of its twenty entries.
    EXPECT_EQ(std::filesystem::file_size(tmp.File("RESEVESYS.DAT")), 3080u);
    EXPECT_EQ(std::filesystem::file_size(tmp.File("PLAYGUIDE.DAT")), 5280u);
}

TEST(Tables, GetAndSetCheckTheirIndexes)
{
    SeatTypeTable types;
    SeatTypeEntry probe;
    // The pattern serves twice: a bad Get that wrote anything would change probe, and a bad Set
    // that reached a slot would leave 0x33 bytes in it.
    std::memset(&probe, 0x33, sizeof probe);
    const SeatTypeEntry before = probe;
    for (int i : {-1, 10, 1000}) {
        types.GetSeatType(i, probe);
        types.SetSeatType(before, i);
    }
    EXPECT_EQ(std::memcmp(&probe, &before, sizeof probe), 0);
    // Index 9 is the last valid one, so the same entry is now stored and read back.
    types.SetSeatType(before, 9);
    types.GetSeatType(9, probe);
    EXPECT_EQ(std::memcmp(&probe, &before, sizeof probe), 0);

    PlayGuideTable guides;
    PlayGuideEntry g;
    std::memset(&g, 0x44, sizeof g);
    const PlayGuideEntry gBefore = g;
    for (int i : {-1, 20}) {
        guides.GetPlayGuide(i, g);
        guides.SetPlayGuide(gBefore, i);
    }
    EXPECT_EQ(std::memcmp(&g, &gBefore, sizeof g), 0);
    // Slots 0 and 19 are the ones that -1 and 20 would hit if they were clamped to the range; both
    // still hold their defaults.
    guides.GetPlayGuide(0, g);
    EXPECT_EQ(g.used, 0);
    EXPECT_EQ(g.name[0], 0);
    EXPECT_EQ(g.colour, MakeColorRef(255, 0, 0));
    guides.GetPlayGuide(9, g);
    EXPECT_EQ(g.colour, MakeColorRef(150, 0, 0));
    guides.GetPlayGuide(19, g);
    EXPECT_EQ(g.colour, MakeColorRef(180, 180, 180));
}

TEST(Tables, WriteAndReadBackGiveIdenticalTables)
{
    TempFolder tmp;
    SeatTypeTable types;
    PlayGuideTable guides;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        std::memset(&e, i + 1, sizeof e); // every byte, the reserved ones too
        // The name ends here, but the bytes behind the NUL keep the fill value and have to come
        // back too. A copy that stopped at the NUL would fail the comparison.
        e.name[10] = 0;
        types.SetSeatType(e, i);
    }
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        // The fill runs from 0x80 to 0x93 and differs from slot to slot, so entries stored in the
        // wrong order would show.
        std::memset(&e, 0x80 + i, sizeof e);
        e.name[200] = 0;
        guides.SetPlayGuide(e, i);
    }
    ASSERT_EQ(types.SaveSeatTypes(tmp.Path()), 0);
    ASSERT_EQ(guides.SavePlayGuides(tmp.Path()), 0);
    SeatTypeTable types2;
    PlayGuideTable guides2;
    ASSERT_EQ(types2.LoadSeatTypes(tmp.Path()), 0);
    ASSERT_EQ(guides2.LoadPlayGuides(tmp.Path()), 0);
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry a, b;
        types.GetSeatType(i, a);
        types2.GetSeatType(i, b);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry a, b;
        guides.GetPlayGuide(i, a);
        guides2.GetPlayGuide(i, b);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    }
}

TEST(Tables, NamesThatFillTheirFieldAreKeptAndWrittenBackByteForByte)
{
    // Files of no NUL at all: every name runs to its field's end.
    TempFolder from;
    TempFolder to;
    std::string types(kSeatTypeFileSize, '\0');
    std::string guides(kPlayGuideFileSize, '\0');
    for (std::size_t i = 0; i < types.size(); ++i)
        types[i] = char('A' + i % 26);
    for (std::size_t i = 0; i < guides.size(); ++i)
        guides[i] = char('a' + i % 26);
    // Neither 308 nor 264 is a multiple of 26, so the letters start at a different place in
    // neighbouring entries and a shifted record would be noticed.
    WriteBytes(from.File(kSeatTypeFileName), types);
    WriteBytes(from.File(kPlayGuideFileName), guides);
    SeatTypeTable t;
    PlayGuideTable g;
    ASSERT_EQ(t.LoadSeatTypes(from.Path()), 0);
    ASSERT_EQ(g.LoadPlayGuides(from.Path()), 0);
    SeatTypeEntry e;
    t.GetSeatType(0, e);
    // The name starts four bytes into the entry and fills its 256 bytes, so GetText has to stop at
    // the field's size.
    EXPECT_EQ(GetText(e.name), types.substr(4, 256));
    // Saving goes to a second folder, so the bytes compared below cannot be the input files
    // themselves.
    ASSERT_EQ(t.SaveSeatTypes(to.Path()), 0);
    ASSERT_EQ(g.SavePlayGuides(to.Path()), 0);
    EXPECT_EQ(ReadBytes(to.File(kSeatTypeFileName)), types);
    EXPECT_EQ(ReadBytes(to.File(kPlayGuideFileName)), guides);
}

TEST(Tables, ShortFilesKeepWholeEntriesAndZeroTheRest)
{
    TempFolder tmp;
    // Two and a half seat types.
    std::string entry(308, '\x11');
    entry[4 + 255] = '\0'; // the name ends inside its field
    // The file holds 308 + 308 + 150 bytes; the last 150 are not enough for an entry.
    WriteBytes(tmp.File("RESEVESYS.DAT"), entry + entry + std::string(150, '\x11'));
    SeatTypeTable types;
    ASSERT_EQ(types.LoadSeatTypes(tmp.Path()), 0);
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        types.GetSeatType(i, e);
        const std::string bytes(reinterpret_cast<char *>(&e), sizeof e);
        // Slots 2 to 9 are all zero: the half entry is dropped whole, and the defaults the table
        // held before the load do not remain.
        EXPECT_EQ(bytes, i < 2 ? entry : std::string(sizeof e, '\0')) << i;
    }
    WriteBytes(tmp.File("PLAYGUIDE.DAT"), "");
    PlayGuideTable guides;
    // An empty file loads successfully and clears the table, so slot 0 loses its default red.
    ASSERT_EQ(guides.LoadPlayGuides(tmp.Path()), 0);
    PlayGuideEntry g;
    guides.GetPlayGuide(0, g);
    EXPECT_EQ(g.colour, 0);
}

TEST(Tables, MissingFilesAndFoldersFailAndChangeNothing)
{
    TempFolder tmp;
    SeatTypeTable types;
    // Free seating prices slot 0 at 3000 and a new table at 10000, so a failed load that reset the
    // table would show in the check at the end.
    types.ResetSeatTypes(FreeSeating);
    PlayGuideTable guides;
    // An empty folder name is refused as well and is not taken as the current folder.
    for (const std::string &folder : {tmp.File("missing"), std::string()}) {
        EXPECT_EQ(types.LoadSeatTypes(folder), -1);
        EXPECT_EQ(guides.LoadPlayGuides(folder), -1);
        EXPECT_EQ(types.SaveSeatTypes(folder), -1);
        EXPECT_EQ(guides.SavePlayGuides(folder), -1);
    }
    SeatTypeEntry e;
    types.GetSeatType(0, e);
    EXPECT_EQ(e.price, 3000);
    // The failed saves did not create the missing folder either.
    EXPECT_TRUE(tmp.Names().empty());
}

TEST(Tables, FailedSaveKeepsTheOldFile)
{
    TempFolder tmp;
    WriteBytes(tmp.File("PLAYGUIDE.DAT"), "old");
    WriteBytes(tmp.File("RESEVESYS.DAT"), "old");
    // The fault strikes at the rename, so the new contents must never have been written over the
    // old file directly.
    SetWriteFaultHook([](FileStep s, const std::string &) { return s == FileStep::Rename; });
    EXPECT_EQ(PlayGuideTable().SavePlayGuides(tmp.Path()), -1);
    EXPECT_EQ(SeatTypeTable().SaveSeatTypes(tmp.Path()), -1);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(tmp.File("PLAYGUIDE.DAT")), "old");
    EXPECT_EQ(ReadBytes(tmp.File("RESEVESYS.DAT")), "old");
    // No other name may remain: what was prepared for the failed saves is gone again.
    EXPECT_EQ(tmp.Names(), (std::vector<std::string>{"PLAYGUIDE.DAT", "RESEVESYS.DAT"}));
}

} // namespace
} // namespace trovell
