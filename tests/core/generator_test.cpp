// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatGenerator.h"

#include "model/ShiftJis.h"

#include "ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace trovell {
namespace {

// Copies the given layouts to the front of a value-initialised set, in order, so index 0 is floor
// 1. Floors not listed keep the initial layout and yield no seats. The index is not checked, so
// the list must not be longer than FloorLayouts.
FloorLayouts Floors(std::initializer_list<FloorLayout> floorLayouts)
{
    FloorLayouts floors{};
    size_t i = 0;
    for (const FloorLayout &floorLayout : floorLayouts)
        floors[i++] = floorLayout;
    return floors;
}

// Record labels are fixed-size Shift-JIS fields; converting them lets the tests compare with the
// UTF-8 literals of this source.
std::string Utf8(const char *field, size_t size)
{
    return sjis::ToUtf8(FieldText(field, size));
}

TEST(SeatGenerator, OneFloorLiesOnTheGridWithNumericLabels)
{
    SeatTable table;
    GenerateSeats(table, Floors({{3, 4}}));
    ASSERT_EQ(table.GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const SeatRecord &seat = table.SeatAt(i);
        // Seats are stored row by row. Index 5, for example, is row 2, seat 2, at x 10 and y 20: x
        // starts at 0 but y starts one pitch down.
        const int row = i / 4 + 1;
        const int number = i % 4 + 1;
        EXPECT_EQ(seat.rowNo, row);
        EXPECT_EQ(seat.seatNo, number);
        EXPECT_EQ(seat.y, 10 * row);
        EXPECT_EQ(seat.x, 10 * (number - 1));
        EXPECT_EQ(seat.floor, 1);
        EXPECT_EQ(seat.selected, 0);
        EXPECT_EQ(GetText(seat.rowLabel), std::to_string(row));
        EXPECT_EQ(GetText(seat.seatLabel), std::to_string(number));
        // Everything else keeps the defaults of a new seat.
        EXPECT_EQ(seat.seatType, -1);
        EXPECT_EQ(seat.playGuide, -1);
        EXPECT_EQ(seat.reservationDate, -1);
        EXPECT_EQ(seat.paymentDate, 0);
        EXPECT_EQ(seat.reservationMethod, 0);
    }
}

TEST(SeatGenerator, NarrowerFloorIsCentredAndRowNumbersContinueOrRestart)
{
    // Floor 1 has two rows, so the rows of floor 2 are 3 and 4 when numbering continues, and 1 and
    // 2 when it restarts. Positions are the same in both runs.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        SeatTable table;
        GenerateSeats(table, Floors({{2, 6}, {2, 4, NamingNumber, NamingNumber, restart}}));
        ASSERT_EQ(table.GetCount(), 20);
        // Floor 1 fills indexes 0 to 11 (2 rows of 6), so 12 is the first seat of floor 2.
        const SeatRecord &first2 = table.SeatAt(12);
        EXPECT_EQ(first2.floor, 2);
        // Two seats fewer than the widest floor, at 5 each, give an offset of 10.
        EXPECT_EQ(first2.x, 10);
        // Floor 1 ends at y 20; the gap of 20 and one row pitch of 10 lead to 50.
        EXPECT_EQ(first2.y, 50);
        EXPECT_EQ(table.SeatAt(19).y, 60);
        EXPECT_EQ(first2.rowNo, restart ? 1 : 3);
        EXPECT_EQ(table.SeatAt(19).rowNo, restart ? 2 : 4);
        EXPECT_EQ(GetText(table.SeatAt(19).rowLabel), restart ? "2" : "4");
    }
}

TEST(SeatGenerator, FloorOffsetIsHalfAPitchPerMissingSeat)
{
    SeatTable table;
    GenerateSeats(table, Floors({{1, 10}, {1, 7}}));
    EXPECT_EQ(table.SeatAt(0).x, 0);
    // An odd difference shows the order of the arithmetic: 3 missing seats times 5 is 15, while
    // halving the seat count first in integers would give 10.
    EXPECT_EQ(table.SeatAt(10).x, 15);
}

TEST(SeatGenerator, AnEmptyFloorStopsGenerationButStillCountsForTheWidth)
{
    SeatTable table;
    // A floor with zero rows ends the loop, so only the 2 x 4 seats of floor 1 are made. The width
    // is taken over all the layouts beforehand: 10 - 4 = 6 missing seats, hence x 30 below.
    GenerateSeats(table, Floors({{2, 4}, {0, 8}, {3, 10}}));
    ASSERT_EQ(table.GetCount(), 8);
    for (const SeatRecord &seat : table.Seats())
        EXPECT_EQ(seat.floor, 1);
    // Floor 3 is not generated, yet its 10 seats centre floor 1.
    EXPECT_EQ(table.SeatAt(0).x, 30);
}

TEST(SeatGenerator, NegativeCountsSkipAFloorButTheNextIsStillMade)
{
    SeatTable table;
    // Unlike zero, a negative count does not end the loop. The floor makes no seats and uses up no
    // row number, but it still takes its vertical gap and its floor number.
    GenerateSeats(table, Floors({{1, 2}, {-3, 2}, {1, 2}}));
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.SeatAt(2).floor, 3);
    EXPECT_EQ(table.SeatAt(2).rowNo, 2);
    // Floor 1's row at 10, +20 after it, +20 after the skipped floor, +10.
    EXPECT_EQ(table.SeatAt(2).y, 60);
}

TEST(SeatGenerator, GenerateFloorWithNothingToMakeChangesNothing)
{
    SeatTable table;
    // GenerateFloor advances y and the row number through references. Starting from values other
    // than zero would reveal a reset as well as an unwanted step.
    int y = 40;
    int rows = 7;
    // First no rows with 5 seats each, then 5 rows with a negative seat count: either one alone is
    // enough to leave both counters as they were.
    GenerateFloor(table, y, 0, rows, 1, 0, 5);
    GenerateFloor(table, y, 0, rows, 1, 5, -1);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(rows, 7);
    // Three rows of two seats continue from y 40 and row 7, so the rows are numbered 8 to 10. The
    // offset 5 becomes the x of each row's first seat.
    GenerateFloor(table, y, 5, rows, 2, 3, 2);
    EXPECT_EQ(table.GetCount(), 6);
    EXPECT_EQ(y, 70);    // last row's y: 40 + 10 + 10 * 2
    EXPECT_EQ(rows, 10); // last row's number
    EXPECT_EQ(table.SeatAt(0).rowNo, 8);
    EXPECT_EQ(table.SeatAt(0).x, 5);
}

TEST(SeatGenerator, NameForEveryKind)
{
    struct Case
    {
        // A plain int, so that values outside the known kinds, such as 3 and -1, can be passed
        // too.
        int kind;
        int number;
        const char *label; // UTF-8
    };
    // Numbers that would need more than 7 characters, the minus sign included, give an empty name.
    // Letters and kana instead fall back to the first name for zero, negatives and everything past
    // the last. They do not cycle: with 43 kana, cycling would turn 1000 into the eleventh name.
    const Case cases[] = {
        {NamingNumber, 7, "7"},
        {NamingNumber, 12, "12"},
        {NamingNumber, 0, "0"},
        {NamingNumber, -5, "-5"},
        {NamingNumber, 9999999, "9999999"},
        {NamingNumber, 10000000, ""}, // would not fit the 7-byte field
        {NamingNumber, -1000000, ""},
        {NamingHiragana, 1, "あ"},
        {NamingHiragana, 5, "お"},
        {NamingHiragana, 6, "か"},
        {NamingHiragana, 17, "ち"},
        {NamingHiragana, 36, "や"},
        {NamingHiragana, 38, "よ"},
        {NamingHiragana, 39, "ら"},
        {NamingHiragana, 43, "ろ"},
        {NamingHiragana, 44, "あ"},
        {NamingHiragana, 1000, "あ"},
        {NamingHiragana, 0, "あ"},
        {NamingAlphabet, 1, "Ａ"},
        {NamingAlphabet, 2, "Ｂ"},
        {NamingAlphabet, 26, "Ｚ"},
        {NamingAlphabet, 27, "Ａ"},
        {NamingAlphabet, -3, "Ａ"},
        {3, 1, ""},
        {-1, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.number));
        EXPECT_EQ(sjis::ToUtf8(NameFor(c.kind, c.number)), c.label);
    }
    // These are the raw bytes that go into the record. The 43rd kana lies 75 codes after the
    // first, not 42, so a kana cannot be found by adding its number to a base code. The letters
    // are contiguous: 0x60 + 25 = 0x79.
    EXPECT_EQ(NameFor(NamingHiragana, 1), "\x82\xa0");
    EXPECT_EQ(NameFor(NamingHiragana, 43), "\x82\xeb");
    EXPECT_EQ(NameFor(NamingAlphabet, 1), "\x82\x60");
    EXPECT_EQ(NameFor(NamingAlphabet, 26), "\x82\x79");
}

TEST(SeatGenerator, HiraganaRowsFromFortyFourOnRepeatTheFirst)
{
    SeatTable table;
    // With one seat per row, the index is the row number minus 1. Numbering runs on across the
    // floors, so row 44 is the fourth row of floor 2 and its label follows the running number, not
    // the place within the floor.
    GenerateSeats(table, Floors({{40, 1, NamingHiragana}, {5, 1, NamingHiragana}}));
    ASSERT_EQ(table.GetCount(), 45);
    EXPECT_EQ(Utf8(table.SeatAt(42).rowLabel, 8), "ろ"); // row 43
    EXPECT_EQ(Utf8(table.SeatAt(43).rowLabel, 8), "あ"); // row 44
    EXPECT_EQ(Utf8(table.SeatAt(44).rowLabel, 8), "あ");
}

TEST(SeatGenerator, LetterSeatsPastZRepeatA)
{
    SeatTable table;
    GenerateSeats(table, Floors({{1, 30, NamingNumber, NamingAlphabet}}));
    ASSERT_EQ(table.GetCount(), 30);
    EXPECT_EQ(Utf8(table.SeatAt(25).seatLabel, 8), "Ｚ");
    // Seats 27 to 30 all get the first letter; the alphabet does not start over with a second
    // letter at seat 28.
    for (int i = 26; i < 30; ++i)
        EXPECT_EQ(Utf8(table.SeatAt(i).seatLabel, 8), "Ａ");
}

TEST(SeatGenerator, ApplyNamingRewritesFromTheGivenSeatOnly)
{
    SeatTable table;
    GenerateSeats(table, Floors({{2, 3}}));
    const uint64_t before = table.GetRevision();
    // The last argument is the index of the first seat to rename. Index 3 opens row 2, and names
    // follow the seat number within the row, so indexes 3 to 5 become the first three letters.
    table.ApplyNaming(NameSeatLabel, NamingAlphabet, 3);
    EXPECT_GT(table.GetRevision(), before);
    EXPECT_EQ(GetText(table.SeatAt(2).seatLabel), "3");
    EXPECT_EQ(Utf8(table.SeatAt(3).seatLabel, 8), "Ａ");
    EXPECT_EQ(Utf8(table.SeatAt(5).seatLabel, 8), "Ｃ");
    // Renaming raises the revision but records no undo step of its own.
    EXPECT_EQ(table.GetUndoCount(), 0);

    // A shorter label leaves no bytes of the longer one behind.
    table.ApplyNaming(NameSeatLabel, NamingNumber, 0);
    EXPECT_EQ(0, std::memcmp(table.SeatAt(3).seatLabel, "1\0\0\0\0\0\0\0", 8));

    // Unknown kinds, targets and start positions change nothing.
    std::vector<SeatRecord> copy = table.Seats();
    table.ApplyNaming(NameRowLabel, static_cast<NamingKind>(3), 0);
    table.ApplyNaming(static_cast<NameTarget>(2), NamingNumber, 0);
    // The table has six seats, so 6 is just past the end and -1 just before the start.
    table.ApplyNaming(NameRowLabel, NamingHiragana, 6);
    table.ApplyNaming(NameRowLabel, NamingHiragana, -1);
    ASSERT_EQ(copy.size(), table.Seats().size());
    EXPECT_EQ(0, std::memcmp(copy.data(), table.Seats().data(), copy.size() * sizeof(SeatRecord)));
}

TEST(SeatGenerator, NormalizeFloorLayoutsEmptiesIncompleteFloors)
{
    // A zero in either count clears the other one too. Floors after an emptied one are kept as
    // they are, so the fourth layout still holds 3 x 3.
    FloorLayouts floors = Floors({{10, 20}, {0, 20}, {5, 0}, {3, 3}, {-2, 4}});
    NormalizeFloorLayouts(floors);
    EXPECT_EQ(floors[0].rows, 10);
    EXPECT_EQ(floors[0].seats, 20);
    EXPECT_EQ(floors[1].seats, 0);
    EXPECT_EQ(floors[2].rows, 0);
    EXPECT_EQ(floors[3].rows, 3);
    EXPECT_EQ(floors[4].rows, -2); // not empty: negative counts are left to generation
    // The widest floor after the rule: the emptied 20-seat floor no longer counts.
    FloorLayouts wide = Floors({{1, 4}, {0, 20}});
    NormalizeFloorLayouts(wide);
    SeatTable table;
    GenerateSeats(table, wide);
    // Had the 20 seats still counted, the 16 missing seats would have moved floor 1 to x 80.
    EXPECT_EQ(table.SeatAt(0).x, 0);
}

// Pairs a reference file with the layouts that must reproduce its records.
struct ReferenceHall
{
    const char *file;
    FloorLayouts floors;
};

TEST(SeatGenerator, RecordsMatchTheReferenceFilesByteForByte)
{
    const ReferenceHall halls[] = {
        {"two-floors.HAL", Floors({{2, 6}, {2, 4}})},
        {"three-floors-naming.HAL", Floors({{3, 4, NamingHiragana, NamingAlphabet},
                                            {2, 3, NamingAlphabet, NamingNumber, true},
                                            {1, 30, NamingNumber, NamingAlphabet}})},
    };
    for (const ReferenceHall &hall : halls) {
        SCOPED_TRACE(hall.file);
        const std::vector<SeatRecord> expected =
            testref::ReadRecords(testref::ReadBytes(testref::ReferencePath(hall.file)));
        SeatTable table;
        GenerateSeats(table, hall.floors);
        // The loop below indexes the table by the expected size, so a different count must end the
        // test here. The second hall has 12 + 6 + 30 = 48 seats.
        ASSERT_EQ(table.GetCount(), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(0, std::memcmp(&expected[i], &table.SeatAt(int(i)), sizeof(SeatRecord)))
                << "record " << i;
    }
}

TEST(SeatGenerator, ReferenceListingsAgreeWithTheGeneratedValues)
{
    const cli::JsonValue dump = testref::ReadJson("three-floors-naming.dump.json");
    SeatTable table;
    // These layouts must stay equal to those of the three-floor hall in the byte comparison above,
    // as the listing describes the same hall.
    GenerateSeats(table, Floors({{3, 4, NamingHiragana, NamingAlphabet},
                                 {2, 3, NamingAlphabet, NamingNumber, true},
                                 {1, 30, NamingNumber, NamingAlphabet}}));
    const cli::JsonValue &seats = dump["seats"];
    ASSERT_EQ(seats.Size(), size_t(table.GetCount()));
    for (size_t i = 0; i < seats.Size(); ++i) {
        const SeatRecord &seat = table.SeatAt(int(i));
        EXPECT_EQ(seats[i]["rowNo"].Int(), seat.rowNo);
        EXPECT_EQ(seats[i]["seatNo"].Int(), seat.seatNo);
        EXPECT_EQ(seats[i]["x"].Int(), seat.x);
        EXPECT_EQ(seats[i]["y"].Int(), seat.y);
        EXPECT_EQ(seats[i]["floor"].Int(), seat.floor);
        EXPECT_EQ(seats[i]["rowLabel"].Str(), Utf8(seat.rowLabel, 8));
        EXPECT_EQ(seats[i]["seatLabel"].Str(), Utf8(seat.seatLabel, 8));
    }
}

TEST(NamingRepeat, FindsTheFirstRowAndSeatWhoseNameComesAgain)
{
    // NameFor gives the first name again past the last one of a kind.
    EXPECT_NE(NameFor(NamingHiragana, kHiraganaNameCount), NameFor(NamingHiragana, 1));
    // Ties the two constants to NameFor: changing the number of names without changing the
    // constant fails here.
    EXPECT_EQ(NameFor(NamingHiragana, kHiraganaNameCount + 1), NameFor(NamingHiragana, 1));
    EXPECT_EQ(NameFor(NamingAlphabet, kAlphabetNameCount + 1), NameFor(NamingAlphabet, 1));

    struct Case
    {
        FloorLayout first, second;
        // The floor to examine, counted from 1, then the expected first row and seat number whose
        // name repeats, with 0 for none.
        int floor, row, seat;
    };
    // 43 rows and 26 seats just fit; one more of each repeats. With 40 rows before it, floor 2
    // holds rows 41 to 45 and first repeats at 44. After 50 rows its very first row, 51, is
    // already past the last kana. With a restart it holds rows 1 to 5 and nothing repeats. Plain
    // numbers have no such limit here.
    const Case cases[] = {
        {{43, 26, NamingHiragana, NamingAlphabet, false}, {}, 1, 0, 0},
        {{44, 27, NamingHiragana, NamingAlphabet, false}, {}, 1, 44, 27},
        {{60, 40, NamingNumber, NamingNumber, false}, {}, 1, 0, 0},
        {{40, 10, NamingNumber, NamingNumber, false}, {5, 10, NamingHiragana, 0, false}, 2, 44, 0},
        {{50, 10, NamingNumber, NamingNumber, false}, {5, 10, NamingHiragana, 0, false}, 2, 51, 0},
        {{50, 10, NamingNumber, NamingNumber, false}, {5, 10, NamingHiragana, 0, true}, 2, 0, 0},
    };
    for (const Case &c : cases) {
        FloorLayouts floors{};
        floors[0] = c.first;
        floors[1] = c.second;
        const NamingRepeat repeat = FindNamingRepeat(floors, c.floor);
        EXPECT_EQ(repeat.row, c.row) << c.first.rows << " / " << c.second.rows;
        EXPECT_EQ(repeat.seat, c.seat) << c.first.seats;
    }
}

} // namespace
} // namespace trovell
