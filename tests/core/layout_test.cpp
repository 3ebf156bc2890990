// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatTable.h"

#include "model/SeatGenerator.h"
#include "model/ShiftJis.h"

#include "ReferenceFiles.h"
#include "SeatBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace trovell {
namespace {

using test::Seat;

// ASSERT_EQ returns from this helper only: a refused seat fails the test and drops the seats after
// it, but the calling test runs on.
void Add(SeatTable &table, const std::vector<SeatRecord> &seats)
{
    for (const SeatRecord &seat : seats)
        ASSERT_EQ(table.AddSeat(&seat), 0);
}

// A row of seats on one floor, numbered from 1 at the given X positions.
std::vector<SeatRecord> Row(int floor, int row, std::initializer_list<int> xs, int y = 10)
{
    std::vector<SeatRecord> seats;
    int number = 1;
    for (int x : xs)
        seats.push_back(Seat(floor, row, number++, x, y));
    return seats;
}

// Keeps the order of the table's list, so the tests that compare these values check the order of
// the labels too.
std::vector<int> LabelXs(const SeatTable &table)
{
    std::vector<int> xs;
    for (const RowLabel &label : table.RowLabels())
        xs.push_back(label.x);
    return xs;
}

using LabelTuple = std::tuple<int, std::string, int, int, int>;

// Turns labels into tuples that compare by value and that the test library can print when two
// lists differ.
std::vector<LabelTuple> Labels(const std::vector<RowLabel> &labels)
{
    std::vector<LabelTuple> out;
    for (const RowLabel &l : labels)
        out.emplace_back(l.rowNo, FieldText(l.label, sizeof l.label), l.x, l.y, l.floor);
    return out;
}

// The row-label rule as a plain walk over dense arrays, for coordinates and row
// numbers small enough to index directly. Labels from a missing seat are left
// out, as the table does.
std::vector<RowLabel> PlainRowLabels(const SeatTable &table)
{
    std::vector<RowLabel> out;
    const std::vector<SeatRecord> &seats = table.Seats();
    // Text, row, Y and floor come from the seat at index, X from the caller. Index -1 stands for a
    // missing seat and adds nothing.
    auto labelFrom = [&](int index, int x) {
        if (index < 0)
            return;
        RowLabel label;
        label.rowNo = seats[index].rowNo;
        std::memcpy(label.label, seats[index].rowLabel, 8);
        label.x = x;
        label.y = seats[index].y;
        label.floor = seats[index].floor;
        out.push_back(label);
    };
    // Both values live outside the floor loop, so a later floor's columns also cover the earlier
    // floors. With floor 1 at 0 to 100 and floor 2 at 50 to 60, floor 2 is walked over the 11
    // columns from 0 to 100.
    int maxX = 0;
    int minX = 999;
    for (int f = 1; f <= 5; ++f) {
        const int n = table.GetRowCount(f);
        // The starting values decide which seats can be an end: one right of 999 never becomes a
        // left end, and one left of -1 never becomes a right end.
        std::vector<int> leftX(n, 999), leftIdx(n, -1), rightX(n, -1), rightIdx(n, -1);
        const RowRange range = table.GetRowRange(f);
        for (int i = 0; i < int(seats.size()); ++i) {
            const SeatRecord &s = seats[i];
            if (s.seatNo == 0 || s.rowNo == 0 || s.floor != f)
                continue;
            // Rows are indexed from the lowest row of the floor: with rows 4 to 6, row 5 has index
            // 1.
            const int r = s.rowNo - range.minRow;
            if (r < 0 || r >= n)
                continue;
            // On equal X the later seat in the list wins, here and for the right end, so the label
            // takes its Y and text from that seat.
            if (leftX[r] >= s.x) {
                leftX[r] = s.x;
                leftIdx[r] = i;
            }
            if (s.x >= rightX[r]) {
                rightX[r] = s.x;
                rightIdx[r] = i;
            }
            maxX = std::max(maxX, s.x);
            minX = std::min(minX, s.x);
        }
        for (int r = 0; r < n; ++r) {
            // Without a left end the row gets no label at its right end either. The entry also
            // stays -1 for row numbers inside the span that have no seats.
            if (leftIdx[r] == -1)
                continue;
            labelFrom(leftIdx[r], leftX[r] - 10);
            labelFrom(rightIdx[r], rightX[r] + 10);
        }
        // No seat widened the span to the right of 0, or none lay left of 999, so there are no
        // columns to search for aisles.
        if (maxX == 0 || minX == 999)
            continue;
        // One column per 10 units with both ends included: 100 to 160 gives 60 / 10 + 1 = 7
        // columns.
        const int cols = (maxX - minX) / 10 + 1;
        std::vector<int> occupied(cols, 0);
        for (const SeatRecord &s : seats) {
            if (s.seatNo == 0 || s.rowNo == 0 || s.floor != f)
                continue;
            const int c = (s.x - minX) / 10;
            // The bounds check is needed because a seat whose row was passed over above did not
            // widen the span and may lie outside it.
            if (c >= 0 && c < cols)
                occupied[c] = 1;
        }
        // First pass: a lone empty column is filled when some seat of the floor lies less than 10
        // units from it. For column 30 a seat at 25 does, since 20 < 25 < 40. Seats or rows
        // numbered 0 count here as well. Wider gaps are left as they are.
        for (int c = 0; c < cols; ++c) {
            if (occupied[c])
                continue;
            int m = c;
            while (m + 1 < cols && !occupied[m + 1])
                ++m;
            if (m == c) {
                for (const SeatRecord &s : seats)
                    if (s.floor == f && minX + 10 * c - 10 < s.x && s.x < minX + 10 * c + 10)
                        occupied[c] = 1;
            }
            // Continues behind the run just measured, as the loop's own step moves past its last
            // column.
            c = m;
        }
        // Second pass: each run of columns still empty is an aisle if it is narrow enough. It
        // comes after the row ends of the floor, so aisle labels follow all end labels of that
        // floor.
        for (int c = 0; c < cols; ++c) {
            if (occupied[c])
                continue;
            int m = c;
            while (m + 1 < cols && !occupied[m + 1])
                ++m;
            // These are the positions of the first and last empty column, not of the seats beside
            // them. Seats at 110 and 150 leave 120 to 140, so the width is 20 and the middle 130.
            const int start = minX + 10 * c;
            const int end = minX + 10 * m;
            const int width = end - start;
            const int mid = width == 0 ? start : start + width / 2;
            // Widths go in steps of 10, so at most five empty columns (width 40) get labels.
            if (width < 50)
                for (int r = 0; r < n; ++r)
                    if (rightX[r] > start && leftX[r] < end)
                        labelFrom(leftIdx[r], mid);
            c = m;
        }
    }
    return out;
}

// The order test as a plain walk over the rows, asking the table's own queries
// at every step; it stops when every seat has been looked at.
int PlainCheckOrder(const SeatTable &table)
{
    const int count = table.GetCount();
    int f = 1;
    // The number of seats up to floor f is also the index at which the next floor has to begin, if
    // the list is in order.
    int boundary = table.CountSeatsUpToFloor(1);
    int j = 0;
    // One past the last seat of the row being walked. At the top of each round j equals end.
    int end = 0;
    int prevRow = 1;
    for (int k = 1; k <= table.GetTotalRowCount(); ++k) {
        if (j >= count)
            break;
        const SeatRecord &first = table.SeatAt(j);
        // Moves on by one floor only. With seats on floors 1 and 3 and none on 2, f becomes 2, the
        // seat says 3, and the list counts as out of order.
        if (j == boundary) {
            ++f;
            boundary = table.CountSeatsUpToFloor(f);
        }
        if (first.floor != f)
            return -1;
        // k runs on across the floors while the floor comes from the seat. If that floor has no
        // seats in row k, end stays put, the same seat is looked at again in the next round, and
        // nothing is skipped.
        end += table.GetSeatCountInRow(k, first.floor);
        // Row numbers may stay equal or rise, and may fall only to 1, where numbering starts
        // again. As prevRow begins at 1, a list that opens with row 0 or -1 fails at once.
        if (first.rowNo < prevRow && first.rowNo != 1)
            return -1;
        prevRow = first.rowNo;
        for (j = j + 1; j < end; ++j) {
            const SeatRecord &s = table.SeatAt(j);
            if (j == boundary) {
                ++f;
                boundary = table.CountSeatsUpToFloor(f);
            }
            // Seats are compared with the first one of the row, not with their neighbour, and
            // equal numbers pass.
            if (s.floor != f || s.rowNo != first.rowNo || first.seatNo > s.seatNo)
                return -1;
        }
        j = end;
    }
    return 0;
}

SeatTable Generated(const FloorLayouts &floors)
{
    SeatTable table;
    GenerateSeats(table, floors);
    return table;
}

TEST(SeatLayout, EmptyTable)
{
    SeatTable table;
    // Floors 0 and 6 lie just outside the range 1 to 5 and must answer like empty floors.
    for (int f = 0; f <= 6; ++f)
        EXPECT_EQ(table.GetRowCount(f), 0);
    EXPECT_EQ(table.GetTotalRowCount(), 0);
    EXPECT_EQ(table.BuildRowLabels(), 0);
    EXPECT_EQ(table.GetRowLabelCount(), 0);
    EXPECT_EQ(table.CheckOrder(), 0);
    const Extent extent = table.GetExtent();
    EXPECT_EQ(extent.maxX, 0);
    EXPECT_EQ(extent.minX, 9999);
    EXPECT_EQ(extent.maxY, 0);
    EXPECT_EQ(extent.minY, 9999);
    // Starts at 5 so that the -1 below proves that the call wrote both values.
    Point p{5, 5};
    table.GetMinPoint(p, 0);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
    const RowRange range = table.GetRowRange(1);
    EXPECT_EQ(range.maxRow, 0);
    EXPECT_EQ(range.minRow, 999);
    table.SortSeats();
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(SeatLayout, MaxAndMinPointByFloor)
{
    SeatTable table;
    Add(table, {Seat(1, 1, 1, 30, 20), Seat(1, 1, 2, 50, 10), Seat(2, 1, 1, -40, 70)});
    Point p;
    // Floor 0 asks for all floors together.
    table.GetMaxPoint(p, 0);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 70);
    table.GetMinPoint(p, 0);
    EXPECT_EQ(p.x, -40);
    EXPECT_EQ(p.y, 10);
    table.GetMaxPoint(p, 1);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 20);
    table.GetMinPoint(p, 1);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 10);
    // Floor 2 only lies left of -1: the maximum keeps its starting value.
    table.GetMaxPoint(p, 2);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 70);
    table.GetMinPoint(p, 2);
    EXPECT_EQ(p.x, -40);
    // A floor out of range still overwrites the point, with -1, rather than leaving the 3 in it.
    for (int floor : {-1, 6}) {
        p = Point{3, 3};
        table.GetMaxPoint(p, floor);
        EXPECT_EQ(p.x, -1);
        p = Point{3, 3};
        table.GetMinPoint(p, floor);
        EXPECT_EQ(p.y, -1);
    }
}

TEST(SeatLayout, ExtentsStartFromTheirFixedValues)
{
    SeatTable table;
    Add(table, {Seat(1, 1, 1, 12000, 10), Seat(2, 1, 1, 40, 20000), Seat(2, 1, 2, 60, 30)});
    const Extent all = table.GetExtent();
    EXPECT_EQ(all.maxX, 12000);
    EXPECT_EQ(all.minX, 40);
    EXPECT_EQ(all.maxY, 20000);
    EXPECT_EQ(all.minY, 10);
    const Extent first = table.GetFloorExtent(1);
    // The maximum has no upper limit, so a floor can report a maximum X of 12000 above its minimum
    // of 9999. Callers cannot rely on minX <= maxX here, nor on an empty floor.
    EXPECT_EQ(first.maxX, 12000);
    EXPECT_EQ(first.minX, 9999); // no seat of floor 1 lies left of the starting value
    const Extent none = table.GetFloorExtent(4);
    EXPECT_EQ(none.maxX, 0);
    EXPECT_EQ(none.minY, 9999);
}

TEST(SeatLayout, RowCounts)
{
    struct Case
    {
        std::vector<int> rows;
        int count;
    };
    // Usually the count is the span with both ends: 2, 3, 4 give 3, and -3 and 2 give 6 although
    // the rows between have no seats. A lone row number counts as itself, so row 3 alone gives 3
    // and row 5 three times gives 5.
    const Case cases[] = {
        {{3}, 3},      {{1, 2, 3, 4}, 4}, {{2, 3, 4}, 3},      {{0}, 0},           {{0, 2}, 3},
        {{-2, -1}, 0}, {{5, 5, 5}, 5},    {{10000, 10002}, 0}, {{9998, 10000}, 3}, {{-3, 2}, 6},
    };
    for (const Case &c : cases) {
        SeatTable table;
        for (int row : c.rows)
            Add(table, {Seat(2, row, 1, 0)});
        EXPECT_EQ(table.GetRowCount(2), c.count) << ::testing::PrintToString(c.rows);
        EXPECT_EQ(table.GetRowCount(1), 0);
    }
}

TEST(SeatLayout, TotalRowCountAddsTheSpansOfFloorsOneToFive)
{
    SeatTable table;
    // Rows 2 and 5 are missing on purpose, as spans are added and not rows with seats. The seats
    // on floors 7 and 0 must add nothing.
    Add(table, {Seat(1, 1, 1, 0), Seat(1, 3, 1, 0), Seat(2, 4, 1, 0), Seat(2, 6, 1, 0),
                Seat(3, 0, 1, 0), Seat(7, 1, 1, 0), Seat(0, 9, 1, 0)});
    // Floor 1: 1..3, floor 2: 4..6, floor 3: only row 0 counts as one.
    EXPECT_EQ(table.GetTotalRowCount(), 3 + 3 + 1);
    const RowRange range = table.GetRowRange(2);
    EXPECT_EQ(range.maxRow, 6);
    EXPECT_EQ(range.minRow, 4);
}

TEST(SeatLayout, SeatCountInRowAndSeatsUpToFloor)
{
    SeatTable table;
    Add(table, Row(1, 1, {0, 10, 20}));
    // A row stored backwards is miscounted by the row-count rule: 3, 2, 1 count 2.
    Add(table, {Seat(1, 2, 3, 20), Seat(1, 2, 2, 10), Seat(1, 2, 1, 0)});
    Add(table, Row(2, 1, {0, 10}));
    // The row comes first and the floor second in these calls.
    EXPECT_EQ(table.GetSeatCountInRow(1, 1), 3);
    EXPECT_EQ(table.GetSeatCountInRow(2, 1), 2);
    EXPECT_EQ(table.GetSeatCountInRow(1, 2), 2);
    EXPECT_EQ(table.GetSeatCountInRow(5, 1), 0);
    EXPECT_EQ(table.CountSeatsUpToFloor(0), 0);
    // All six seats of floor 1 are counted, including the row stored backwards.
    EXPECT_EQ(table.CountSeatsUpToFloor(1), 6);
    EXPECT_EQ(table.CountSeatsUpToFloor(5), 8);
}

TEST(SeatLayout, RowEndsGetLabelsTenUnitsOutside)
{
    SeatTable table;
    Add(table, Row(1, 1, {100, 110, 120}, 40));
    EXPECT_EQ(table.BuildRowLabels(), 0);
    ASSERT_EQ(table.GetRowLabelCount(), 2);
    RowLabel left, right;
    table.GetRowLabel(0, left);
    table.GetRowLabel(1, right);
    EXPECT_EQ(left.x, 90);
    EXPECT_EQ(right.x, 130);
    EXPECT_EQ(left.y, 40);
    EXPECT_EQ(right.y, 40);
    EXPECT_EQ(left.rowNo, 1);
    EXPECT_STREQ(left.label, "1");
    EXPECT_EQ(left.floor, 1);

    // An index past the end or below 0 must leave the caller's label as it was.
    RowLabel untouched{};
    untouched.x = 1234;
    table.GetRowLabel(2, untouched);
    table.GetRowLabel(-1, untouched);
    EXPECT_EQ(untouched.x, 1234);
    table.ClearRowLabels();
    EXPECT_EQ(table.GetRowLabelCount(), 0);
}

TEST(SeatLayout, RefreshRowLabelsBuildsAfterEveryChangeOrClear)
{
    SeatTable table;
    table.RefreshRowLabels(); // never built: builds, even for no seats
    EXPECT_EQ(table.GetRowLabelCount(), 0);
    Add(table, Row(1, 1, {100, 110, 120}, 40));
    table.RefreshRowLabels();
    EXPECT_EQ(LabelXs(table), (std::vector<int>{90, 130}));
    table.RefreshRowLabels(); // unchanged: the same labels
    EXPECT_EQ(LabelXs(table), (std::vector<int>{90, 130}));

    // Index 2 is the seat at 120. After the move the right label goes to 140 and the one empty
    // column gets a label at 120.
    SeatRecord moved;
    table.GetSeat(2, moved);
    moved.x = 130; // leaves an aisle at 120
    table.SetSeat(moved, 2);
    table.RefreshRowLabels();
    EXPECT_EQ(LabelXs(table), (std::vector<int>{90, 140, 120}));

    // No seat changes here, so the labels come back only if clearing them also marks them as out
    // of date.
    table.ClearRowLabels();
    table.RefreshRowLabels();
    EXPECT_EQ(LabelXs(table), (std::vector<int>{90, 140, 120}));

    // Renaming moves no seat, but each label carries a copy of the row's text, so it has to cause
    // a rebuild too.
    table.ApplyNaming(NameRowLabel, NamingAlphabet, 0);
    table.RefreshRowLabels();
    ASSERT_EQ(table.GetRowLabelCount(), 3);
    EXPECT_STRNE(table.RowLabels()[0].label, "1");
}

TEST(SeatLayout, NarrowAislesGetALabelPerRowThatSpansThem)
{
    struct Case
    {
        std::initializer_list<int> xs;
        std::vector<int> labels;
    };
    // The expected values are in the order left end, right end, aisle.
    const Case cases[] = {
        // Three empty columns: start 120, end 140, mid 130.
        {{100, 110, 150, 160}, {90, 170, 130}},
        // Five empty columns (width 40) still make an aisle ...
        {{100, 110, 170, 180}, {90, 190, 140}},
        // ... six (width 50) do not.
        {{100, 110, 180, 190}, {90, 200}},
        // One empty column: its own X.
        {{100, 110, 130}, {90, 140, 120}},
    };
    for (const Case &c : cases) {
        SeatTable table;
        Add(table, Row(1, 1, c.xs));
        table.BuildRowLabels();
        EXPECT_EQ(LabelXs(table), c.labels) << ::testing::PrintToString(c.labels);
    }
}

TEST(SeatLayout, AisleLabelsComeInRowOrderAfterTheEndsOfTheFloor)
{
    SeatTable table;
    // Row 2 is added before row 1 to show that labels follow the row number and not the list.
    Add(table, Row(1, 2, {0, 10, 40, 50}, 20));
    Add(table, Row(1, 1, {0, 10, 40, 50, 90}, 10));
    table.BuildRowLabels();
    // The first aisle has empty columns 20 and 30, so its middle is 25. The second has 60 to 80,
    // so its middle is 70.
    const std::vector<LabelTuple> expected = {
        {1, "1", -10, 10, 1}, {1, "1", 100, 10, 1}, {2, "2", -10, 20, 1}, {2, "2", 60, 20, 1},
        {1, "1", 25, 10, 1},  {2, "2", 25, 20, 1},  {1, "1", 70, 10, 1}, // only row 1 reaches past
                                                                         // the second aisle
    };
    EXPECT_EQ(Labels(table.RowLabels()), expected);
}

TEST(SeatLayout, ASingleColumnBesideAHalfPitchSeatIsNoAisle)
{
    SeatTable table;
    // Row 2 is centred half a pitch to the right; column 30 is empty on the grid
    // of row 1 but row 2's seat at 25 reaches into it.
    Add(table, Row(1, 1, {0, 10, 20, 40}, 10));
    Add(table, Row(1, 2, {5, 15, 25}, 20));
    table.BuildRowLabels();
    // Two ends for each row and no fifth label at 30.
    EXPECT_EQ(LabelXs(table), (std::vector<int>{-10, 50, -5, 35}));
}

TEST(SeatLayout, RowsBeyondTheStartingValuesGetNoLabels)
{
    SeatTable table;
    Add(table, Row(1, 1, {100, 110}));
    // Neither seat is left of 999, so row 2 has no left end and loses both labels. It still
    // stretches the columns to 1010, but the gap from 120 to 990 is far too wide for an aisle.
    Add(table, Row(1, 2, {1000, 1010}, 20));
    table.BuildRowLabels();
    EXPECT_EQ(LabelXs(table), (std::vector<int>{90, 120}));

    SeatTable far;
    // The gap from 1020 to 1040 would be a narrow aisle, but with every seat right of 999 there is
    // no row it could belong to.
    Add(far, Row(1, 1, {1000, 1010, 1050, 1060}));
    far.BuildRowLabels();
    EXPECT_EQ(far.GetRowLabelCount(), 0);
}

TEST(SeatLayout, SeatsOutsideTheRowStructureAreLeftOut)
{
    SeatTable table;
    Add(table, Row(1, 1, {0, 10, 20}));
    // If the seat numbered 0 in row 1 counted, the right label would stand at 310 instead of 30.
    Add(table, {Seat(1, 0, 0, 100), Seat(1, 0, 3, 200), Seat(1, 1, 0, 300)});
    table.BuildRowLabels();
    EXPECT_EQ(LabelXs(table), (std::vector<int>{-10, 30}));
}

TEST(SeatLayout, RowLabelsOfTheReferenceHalls)
{
    for (const char *name : {"two-floors", "three-floors-naming"}) {
        SCOPED_TRACE(name);
        SeatTable table;
        testref::FillTable(table, testref::ReadRecords(testref::ReadBytes(
                                      testref::ReferencePath(std::string(name) + ".HAL"))));
        table.BuildRowLabels();
        const cli::JsonValue expected = testref::ReadJson(std::string(name) + ".rowlabels.json");
        // Must stop the test on a difference, because the loop indexes both lists with the same i.
        ASSERT_EQ(expected.Size(), table.RowLabels().size());
        for (size_t i = 0; i < expected.Size(); ++i) {
            const RowLabel &label = table.RowLabels()[i];
            EXPECT_EQ(expected[i]["rowNo"].Int(), label.rowNo) << i;
            // The table holds label text as Shift-JIS and the listing is UTF-8, so the text is
            // converted before comparing.
            EXPECT_EQ(expected[i]["label"].Str(), sjis::ToUtf8(FieldText(label.label, 8))) << i;
            EXPECT_EQ(expected[i]["x"].Int(), label.x) << i;
            EXPECT_EQ(expected[i]["y"].Int(), label.y) << i;
            EXPECT_EQ(expected[i]["floor"].Int(), label.floor) << i;
        }
    }
}

// Whatever a file holds, the queries stay inside their arrays and do not grow
// with the size of a coordinate or row number.
TEST(SeatLayout, HostileValuesNeitherCrashNorBlowUp)
{
    SeatTable table;
    Add(table, {Seat(1, 1, 1, INT_MIN), Seat(1, 1, 2, INT_MAX), Seat(1, INT_MAX, 1, 0),
                Seat(1, INT_MIN, 1, 5), Seat(1, 2, 1, -500), Seat(1, 2, 2, -300), Seat(0, 1, 1, 10),
                Seat(6, 1, 1, 10), Seat(-7, 3, 3, 0), Seat(INT_MAX, 1, 1, 0), Seat(2, 0, 0, 0),
                Seat(2, 5, INT_MIN, 999), Seat(2, 5, INT_MAX, 1000), Seat(3, 999, 1, 20),
                Seat(3, 1000000000, 1, 30), Seat(4, 2, -1, 20), Seat(4, 2, -1, 10)});
    // Floor 1 has rows from INT_MIN to INT_MAX. That span does not fit an int, so the count stops
    // at INT_MAX, and adding the other floors must not wrap it round.
    EXPECT_EQ(table.GetRowCount(1), INT_MAX);
    EXPECT_EQ(table.GetTotalRowCount(), INT_MAX);
    EXPECT_EQ(table.BuildRowLabels(), 0);
    for (const RowLabel &label : table.RowLabels())
        EXPECT_GE(label.floor, 1);
    // The row whose seats lie left of -1 keeps its left label and has no right end.
    bool leftOfMinusOne = false;
    // Row 2 has seats at -500 and -300: the left label is at -500 - 10, and no seat reaches the
    // right end's starting value of -1.
    for (const RowLabel &label : table.RowLabels())
        leftOfMinusOne = leftOfMinusOne || (label.rowNo == 2 && label.x == -510);
    EXPECT_TRUE(leftOfMinusOne);
    EXPECT_EQ(table.CheckOrder(), -1);
    table.SortSeats();
    EXPECT_EQ(table.GetCount(), 17);
    for (size_t i = 1; i < table.Seats().size(); ++i) {
        const SeatRecord &a = table.Seats()[i - 1];
        const SeatRecord &b = table.Seats()[i];
        // Less or equal, because two seats of floor 4 have the same row and number.
        EXPECT_LE(std::tie(a.floor, a.rowNo, a.seatNo), std::tie(b.floor, b.rowNo, b.seatNo));
    }
    table.BuildRowLabels();
    Point p;
    table.GetMinPoint(p, 1);
    EXPECT_EQ(p.x, INT_MIN);
}

TEST(SeatLayout, RowLabelsAgreeWithThePlainWalkOnRandomHalls)
{
    // A fixed seed gives the same halls on every run with the same standard library, so the round
    // in a failure message can be run again.
    std::mt19937 random(20240518);
    for (int round = 0; round < 400; ++round) {
        SeatTable table;
        const int count = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < count; ++i) {
            // The ranges reach just past the valid values: floors 0 and 6, and rows and seats 0
            // and -1. They stay small because the plain walk makes arrays as long as the row
            // count.
            const int floor = std::uniform_int_distribution<int>(0, 6)(random);
            const int row = std::uniform_int_distribution<int>(-1, 6)(random);
            const int number = std::uniform_int_distribution<int>(-1, 8)(random);
            // Mostly on the 10-unit grid, sometimes half a pitch off or anywhere.
            int x = 10 * std::uniform_int_distribution<int>(-3, 25)(random);
            const int pick = std::uniform_int_distribution<int>(0, 9)(random);
            if (pick == 0)
                x += 5;
            else if (pick == 1)
                x = std::uniform_int_distribution<int>(-50, 1100)(random);
            Add(table, {Seat(floor, row, number, x, 10 * row)});
        }
        table.BuildRowLabels();
        ASSERT_EQ(Labels(table.RowLabels()), Labels(PlainRowLabels(table))) << "round " << round;
    }
}

TEST(SeatLayout, CheckOrderAgreesWithThePlainWalkOnRandomHalls)
{
    std::mt19937 random(5182004);
    int inOrder = 0;
    for (int round = 0; round < 2000; ++round) {
        // Start from a generated hall and disturb it a little, or not at all.
        FloorLayouts floors{};
        // 0 floors gives an empty hall, which is compared as well.
        const int floorCount = std::uniform_int_distribution<int>(0, 3)(random);
        for (int f = 0; f < floorCount; ++f) {
            floors[size_t(f)].rows = std::uniform_int_distribution<int>(1, 3)(random);
            floors[size_t(f)].seats = std::uniform_int_distribution<int>(1, 3)(random);
            floors[size_t(f)].restartRows = std::uniform_int_distribution<int>(0, 1)(random);
        }
        SeatTable table;
        GenerateSeats(table, floors);
        const int changes = std::uniform_int_distribution<int>(0, 2)(random);
        // The count is checked because a distribution from 0 to -1 is not allowed.
        for (int c = 0; c < changes && table.GetCount() > 0; ++c) {
            const int i = std::uniform_int_distribution<int>(0, table.GetCount() - 1)(random);
            SeatRecord seat = table.SeatAt(i);
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0: seat.floor = std::uniform_int_distribution<int>(0, 6)(random); break;
            case 1: seat.rowNo = std::uniform_int_distribution<int>(-1, 8)(random); break;
            case 2: seat.seatNo = std::uniform_int_distribution<int>(-1, 4)(random); break;
            case 3: {
                // Puts a copy of another seat in this place, so one seat appears twice and this
                // one is lost. When j equals i nothing changes.
                const int j = std::uniform_int_distribution<int>(0, table.GetCount() - 1)(random);
                seat = table.SeatAt(j);
                break;
            }
            // Appends a copy at the end of the list. The continue belongs to the for loop and
            // skips the PutSeat below.
            default: table.AddSeat(&seat); continue;
            }
            table.PutSeat(seat, i, 0);
        }
        const int plain = PlainCheckOrder(table);
        ASSERT_EQ(table.CheckOrder(), plain) << "round " << round;
        inOrder += plain == 0;
    }
    // Both answers must come up often enough, or two checks that always say the same would agree
    // without proving anything.
    EXPECT_GT(inOrder, 100);
    EXPECT_LT(inOrder, 1900);
}

TEST(SeatLayout, CheckOrderOfGeneratedAndDisturbedHalls)
{
    FloorLayouts floors{};
    floors[0] = {3, 4};
    floors[1] = {2, 6};
    SeatTable table = Generated(floors);
    EXPECT_EQ(table.CheckOrder(), 0);

    SeatTable swapped = Generated(floors);
    SeatRecord a = swapped.SeatAt(0);
    SeatRecord b = swapped.SeatAt(1);
    swapped.PutSeat(b, 0, 0);
    swapped.PutSeat(a, 1, 0);
    EXPECT_EQ(swapped.CheckOrder(), -1);

    SeatTable moved = Generated(floors);
    SeatRecord seat = moved.SeatAt(0);
    // Floor 1 is left with 11 of its 12 seats, and the list now opens with a seat of floor 2 where
    // floor 1 is due.
    seat.floor = 2;
    moved.PutSeat(seat, 0, 0);
    EXPECT_EQ(moved.CheckOrder(), -1);

    // Row numbers far apart are stepped over, not walked one by one.
    SeatTable sparse;
    Add(sparse, {Seat(1, 1, 1, 0), Seat(1, 2000000000, 1, 0), Seat(1, 2000000000, 2, 10)});
    EXPECT_EQ(sparse.CheckOrder(), 0);
    // 1999999999 after 2000000000 is a step down to something other than row 1.
    Add(sparse, {Seat(1, 1999999999, 1, 0)});
    EXPECT_EQ(sparse.CheckOrder(), -1);
}

TEST(SeatLayout, SortSeatsPutsFloorsRowsAndSeatsInOrder)
{
    FloorLayouts floors{};
    floors[0] = {3, 4};
    floors[1] = {2, 5, NamingNumber, NamingNumber, true};
    const SeatTable generated = Generated(floors);

    SeatTable reversed;
    for (int i = generated.GetCount() - 1; i >= 0; --i)
        reversed.AddSeat(&generated.SeatAt(i));
    const uint64_t before = reversed.GetRevision();
    reversed.SortSeats();
    EXPECT_GT(reversed.GetRevision(), before);
    ASSERT_EQ(reversed.GetCount(), generated.GetCount());
    // Compares the records byte for byte, so the sort has to move whole seats and not just the
    // numbers it sorts by.
    EXPECT_EQ(0, std::memcmp(reversed.Seats().data(), generated.Seats().data(),
                             generated.Seats().size() * sizeof(SeatRecord)));
    EXPECT_EQ(reversed.GetUndoCount(), 0);
}

TEST(SeatLayout, SortSeatsMendsRowsStoredBackwardsAndRowZero)
{
    // Seats 3, 2, 1 of a row and a seat outside the row structure on the same
    // floor: the result is in seat order all the same.
    SeatTable table;
    Add(table, {Seat(1, 1, 3, 20), Seat(1, 1, 2, 10), Seat(1, 1, 1, 0), Seat(1, 0, 0, 50),
                Seat(1, 2, 2, 10), Seat(1, 2, 1, 0)});
    table.SortSeats();
    std::vector<std::pair<int, int>> order;
    for (const SeatRecord &seat : table.Seats())
        order.emplace_back(seat.rowNo, seat.seatNo);
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}));

    // Seats 1, 3, 2, 4 pass the order check, which looks at each row's first
    // seat only; the sort still puts them in seat order.
    SeatTable shuffled;
    Add(shuffled, {Seat(1, 1, 1, 0), Seat(1, 1, 3, 20), Seat(1, 1, 2, 10), Seat(1, 1, 4, 30)});
    EXPECT_EQ(shuffled.CheckOrder(), 0);
    shuffled.SortSeats();
    std::vector<int> seats;
    for (const SeatRecord &seat : shuffled.Seats())
        seats.push_back(seat.seatNo);
    EXPECT_EQ(seats, (std::vector<int>{1, 2, 3, 4}));
}

TEST(SeatLayout, SortSeatsKeepsTheListOrderOfEqualSeatsAndLeavesOrderedListsAlone)
{
    SeatTable table;
    SeatRecord first = Seat(2, 1, 1, 0);
    SetText(first.memo, "first");
    SeatRecord second = Seat(2, 1, 1, 0);
    SetText(second.memo, "second");
    // The floor 1 seat between the two equal ones forces a real sort, which moves it to index 0
    // and must leave "first" ahead of "second".
    Add(table, {first, Seat(1, 1, 1, 0), second});
    table.SortSeats();
    EXPECT_EQ(GetText(table.SeatAt(1).memo), "first");
    EXPECT_EQ(GetText(table.SeatAt(2).memo), "second");

    FloorLayouts floors{};
    floors[0] = {2, 2};
    SeatTable ordered = Generated(floors);
    const uint64_t before = ordered.GetRevision();
    ordered.SortSeats();
    // A list already in order must not count as changed, so the revision stays the same.
    EXPECT_EQ(ordered.GetRevision(), before);
}

} // namespace
} // namespace trovell
