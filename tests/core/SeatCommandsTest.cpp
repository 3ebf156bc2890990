// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatCommands.h"

#include "model/EditMode.h"

#include "SeatBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace trovell {
namespace {

// A floor of rows x seats at X = 0, 10, ... and Y = firstY, firstY + 10, ...
void AddFloor(SeatTable &t, int floor, int rows, int seats, int firstY, int firstRow = 1)
{
    // Seats go in row by row, so on an empty table row r, column c gets index r * seats + c; the
    // tests pick seats by such indexes. Filling a table this way leaves no undo entry, which is
    // why undo counts below start from 0.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < seats; ++c) {
            SeatRecord s = test::Seat(floor, firstRow + r, c + 1, 10 * c, firstY + 10 * r);
            t.AddSeat(&s);
        }
    }
}

// Returns a copy, so a snapshot keeps its values while later commands change the table.
std::vector<SeatRecord> Snapshot(const SeatTable &t)
{
    return t.Seats();
}

// Compares whole records byte by byte, the selection mark included. The size check comes first so
// that memcmp stays within both arrays, and the empty case is settled without passing it data() of
// an empty vector.
bool SameSeats(const std::vector<SeatRecord> &a, const std::vector<SeatRecord> &b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SeatRecord)) == 0);
}

// Returns the first match in table order, or -1, which SetCurrent would take as no current seat.
int FindSeat(const SeatTable &t, int floor, int x, int y)
{
    for (int i = 0; i < t.GetCount(); ++i) {
        const SeatRecord &s = t.SeatAt(i);
        if (s.floor == floor && s.x == x && s.y == y)
            return i;
    }
    return -1;
}

TEST(DeleteSeats, SelectionGoesAsOneGroupAndUndoRestoresIt)
{
    SeatTable t;
    AddFloor(t, 1, 2, 5, 10);
    const auto before = Snapshot(t);
    for (int i : {1, 4, 7})
        t.SetSelected(i, 1);
    // A second snapshot is needed because undo brings the seats back still selected; the first
    // one, with no marks, serves to check a survivor.
    const auto selectedBefore = Snapshot(t);
    t.SetCurrent(2); // a different, unselected current seat

    EXPECT_EQ(DeleteSeats(t), DeleteOutcome::Selection);
    ASSERT_EQ(t.GetCount(), 7);
    // After a group deletion no seat is current, even though the seat that was current is still in
    // the table.
    EXPECT_EQ(t.GetCurrent(), -1);
    for (const SeatRecord &s : t.Seats())
        EXPECT_EQ(s.selected, 0);
    // The current seat (index 2) survived: it is now index 1.
    EXPECT_EQ(std::memcmp(&t.SeatAt(1), &before[2], sizeof(SeatRecord)), 0);
    EXPECT_GT(t.GetRowLabelCount(), 0);

    t.Undo();
    EXPECT_TRUE(SameSeats(Snapshot(t), selectedBefore));
    // One Undo call must empty the history: the three removals are bound into one group.
    EXPECT_EQ(t.GetUndoCount(), 0);
}

TEST(DeleteSeats, WithoutSelectionRemovesTheCurrentSeatAndKeepsItsIndex)
{
    SeatTable t;
    AddFloor(t, 1, 1, 4, 10);
    const auto before = Snapshot(t);
    t.SetCurrent(1);

    EXPECT_EQ(DeleteSeats(t), DeleteOutcome::Current);
    EXPECT_EQ(t.GetCount(), 3);
    // Index 1 is kept on purpose: the seat that was at index 2 has moved down into it.
    EXPECT_EQ(t.GetCurrent(), 1); // now names the seat that followed
    EXPECT_EQ(t.GetUndoCount(), 1);
    t.Undo();
    EXPECT_TRUE(SameSeats(Snapshot(t), before));
}

TEST(DeleteSeats, LastSeatLeavesAStaleIndexThatCountsAsNoCurrentSeat)
{
    SeatTable t;
    AddFloor(t, 1, 1, 3, 10);
    t.SetCurrent(2);
    EXPECT_EQ(DeleteSeats(t), DeleteOutcome::Current);
    // Two seats remain, at indexes 0 and 1, so index 2 is past the end. Code must ask
    // HasCurrentSeat rather than compare the index with -1.
    EXPECT_EQ(t.GetCurrent(), 2);
    EXPECT_FALSE(HasCurrentSeat(t));

    // The deletion above left its own entry, so the count is compared with this value and not with
    // 0. A refused command must not record even an empty group.
    const int undo = t.GetUndoCount();
    EXPECT_EQ(DeleteSeats(t), DeleteOutcome::Nothing);
    EXPECT_EQ(InsertAisleRight(t, AisleAllFloors), -1);
    EXPECT_EQ(InsertAisleBelow(t), -1);
    EXPECT_EQ(ApplySeatEdit(t, t.GetCurrent(), "1", "9", 0, 0, 1), -1);
    EXPECT_EQ(t.GetUndoCount(), undo);
    EXPECT_EQ(t.GetCount(), 2);
}

TEST(DeleteSeats, NothingSelectedAndNoCurrentSeatChangesNothing)
{
    SeatTable t;
    AddFloor(t, 1, 1, 3, 10);
    EXPECT_EQ(DeleteSeats(t), DeleteOutcome::Nothing);
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetUndoCount(), 0);
}

TEST(ProposeNewSeat, CutsThePointToTheGridAndTakesTheFloorOfItsLine)
{
    SeatTable t;
    AddFloor(t, 1, 1, 3, 0);  // line Y 0 on floor 1
    AddFloor(t, 2, 1, 3, 0);  // the same line on floor 2: the later seat wins
    AddFloor(t, 0, 1, 1, 40); // a seat without a floor at Y 40

    // X and Y are cut down to a multiple of 10 and not below 0: 57 gives 50, -15 gives 0. The
    // floor is looked up with the uncut Y, so -3 finds no line although its proposed Y is 0. A
    // floor of 0 in the result therefore means that no line matched, since a matching seat without
    // a floor gives 1.
    struct Case
    {
        double x, y;
        int wantX, wantY, wantFloor;
    } cases[] = {
        {57, -3, 50, 0, 0},    // Y -3 is on no seat's line
        {57, 3, 50, 0, 2},     // the last seat of line 0
        {-15, 10, 0, 10, 2},   // Y 10 is still within line 0 (0 <= 10 <= 10)
        {99.9, 45, 90, 40, 1}, // floor 0 is raised to 1
        {12, 25, 10, 20, 0},   // nothing on that line
    };
    for (const Case &c : cases) {
        const NewSeatProposal p = ProposeNewSeat(t, c.x, c.y);
        EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(p.floor, c.wantFloor) << c.x << "," << c.y;
    }
}

TEST(AddNewSeat, AppendsADefaultSeatWithTheDialogsFieldsAndUndoRemovesIt)
{
    SeatTable t;
    AddFloor(t, 1, 1, 2, 10);
    SeatPlacement p;
    p.rowNo = 1;
    p.seatNo = 3;
    p.rowLabel = "1";
    p.seatLabel = "12345678"; // one byte too long for the field
    p.x = 20;
    p.y = 10;
    p.floor = 1;
    // Success is 0, not the new seat's index; the seat is appended, hence index 2 below.
    ASSERT_EQ(AddNewSeat(t, p), 0);
    ASSERT_EQ(t.GetCount(), 3);
    const SeatRecord &s = t.SeatAt(2);
    EXPECT_EQ(s.rowNo, 1);
    EXPECT_EQ(s.seatNo, 3);
    // Eight bytes were given and seven are kept, leaving room for the closing NUL.
    EXPECT_EQ(GetText(s.seatLabel), "1234567");
    EXPECT_EQ(s.x, 20);
    EXPECT_EQ(s.selected, 0);
    SeatRecord defaults;
    // Zeroed first so that anything InitSeat leaves alone has a known value.
    std::memset(&defaults, 0, sizeof defaults);
    SeatTable::InitSeat(defaults);
    EXPECT_EQ(s.seatType, defaults.seatType);
    EXPECT_EQ(s.playGuide, defaults.playGuide);
    EXPECT_EQ(t.GetUndoCount(), 1);
    t.Undo();
    EXPECT_EQ(t.GetCount(), 2);
}

TEST(ApplySeatEdit, ChangesLabelsAndPlaceOnlyAsOneUndoEntry)
{
    SeatTable t;
    AddFloor(t, 1, 1, 3, 10);
    SeatRecord old = t.SeatAt(1);
    old.amount = 1234; // a field the edit must keep
    // Stored without an undo entry, so the edit below is the only one in the history and Undo
    // returns to this record, amount included.
    t.PutSeat(old, 1, 0);
    ASSERT_EQ(ApplySeatEdit(t, 1, "A", "B", 55, 65, 1), 0);
    const SeatRecord &s = t.SeatAt(1);
    EXPECT_EQ(GetText(s.rowLabel), "A");
    EXPECT_EQ(GetText(s.seatLabel), "B");
    EXPECT_EQ(s.x, 55);
    EXPECT_EQ(s.y, 65);
    EXPECT_EQ(s.amount, 1234);
    // Only the label changes to "A"; the row number is a separate field and stays.
    EXPECT_EQ(s.rowNo, old.rowNo);
    EXPECT_EQ(t.GetUndoCount(), 1);
    t.Undo();
    EXPECT_EQ(std::memcmp(&t.SeatAt(1), &old, sizeof old), 0);
}

// Lines Y 0, 10, 20 occupied, 30 empty, 40 and 50 occupied; the current seat on
// line 10 at X 10. A second floor shares the coordinates.
SeatTable AisleHall(int &current)
{
    SeatTable t;
    for (int y : {0, 10, 20, 40, 50})
        AddFloor(t, 1, 1, 4, y);
    AddFloor(t, 2, 1, 4, 20);
    current = FindSeat(t, 1, 10, 10);
    t.SetCurrent(current);
    return t;
}

TEST(InsertAisleRight, VariantsMoveTheSeatsRightOfTheCurrentSeat)
{
    struct Case
    {
        AisleVariant variant;
        std::vector<std::pair<int, int>> moved; // (floor, y) lines whose X >= 20 move
    } cases[] = {
        {AisleAllFloors, {{1, 0}, {1, 10}, {1, 20}, {1, 40}, {1, 50}, {2, 20}}},
        {AisleCurrentFloor, {{1, 0}, {1, 10}, {1, 20}, {1, 40}, {1, 50}}},
        // top stays 0 (line 0 is occupied), bottom is 30; Y 0 is not above top.
        {AisleWithinBlock, {{1, 10}, {1, 20}}},
    };
    for (const Case &c : cases) {
        int current = 0;
        SeatTable t = AisleHall(current);
        const auto before = Snapshot(t);
        const int moved = InsertAisleRight(t, c.variant);
        // Two seats per line, X 20 and 30, lie right of the current seat at X 10. That makes 12
        // moves for all floors, 10 for the current floor and 4 within the block.
        EXPECT_EQ(moved, static_cast<int>(c.moved.size()) * 2) << c.variant;
        for (int i = 0; i < t.GetCount(); ++i) {
            const SeatRecord &was = before[static_cast<size_t>(i)];
            bool shouldMove = false;
            for (auto [floor, y] : c.moved)
                shouldMove |= was.floor == floor && was.y == y && was.x >= 20;
            EXPECT_EQ(t.SeatAt(i).x, was.x + (shouldMove ? 10 : 0))
                << "variant " << c.variant << " seat " << i;
            EXPECT_EQ(t.SeatAt(i).y, was.y);
        }
        t.Undo();
        EXPECT_TRUE(SameSeats(Snapshot(t), before)) << c.variant;
        EXPECT_EQ(t.GetUndoCount(), 0);
    }
}

TEST(FindAisleBlock, BoundsOfTheCurrentSeatsBlock)
{
    struct Case
    {
        std::vector<int> lines;
        int seatY;
        int top, bottom;
    } cases[] = {
        {{0, 10, 20, 40, 50}, 10, 0, 30},
        {{0, 10, 20, 40, 50}, 40, 30, 60}, // no empty line below: maxY + 10
        {{10, 30, 40, 60}, 40, 20, 50},    // the nearest empty line above
        {{10, 30, 40, 60}, 60, 50, 70},
        {{-20, -10, 10}, -10, 0, 20}, // the empty line below is at Y 0: none
        {{100}, 100, 0, 110},
    };
    for (const Case &c : cases) {
        SeatTable t;
        for (int y : c.lines)
            AddFloor(t, 1, 1, 1, y);
        // This seat is not added to the table; it only tells the search where to start.
        const SeatRecord seat = test::Seat(1, 1, 1, 0, c.seatY);
        const AisleBlock b = FindAisleBlock(t, seat);
        EXPECT_EQ(b.top, c.top) << "seat Y " << c.seatY;
        EXPECT_EQ(b.bottom, c.bottom) << "seat Y " << c.seatY;
    }
}

TEST(InsertAisleBelow, MovesEveryLineBelowTheCurrentSeatsLineOnEveryFloor)
{
    SeatTable t;
    for (int y : {30, 35, 39, 40, 50})
        AddFloor(t, 1, 1, 2, y);
    AddFloor(t, 2, 1, 2, 80);
    t.SetCurrent(FindSeat(t, 1, 0, 35));
    const auto before = Snapshot(t);
    EXPECT_EQ(InsertAisleBelow(t), 6);
    for (int i = 0; i < t.GetCount(); ++i) {
        const SeatRecord &was = before[static_cast<size_t>(i)];
        EXPECT_EQ(t.SeatAt(i).y, was.y + (was.y >= 40 ? 10 : 0)) << i;
        EXPECT_EQ(t.SeatAt(i).x, was.x);
    }
}

TEST(InsertAisle, WithNoSeatToMoveStillRecordsAnEmptyGroupThatUndoRemoves)
{
    SeatTable t;
    AddFloor(t, 1, 2, 3, 10);
    t.SetCurrent(FindSeat(t, 1, 20, 20)); // rightmost seat of the last line
    const auto before = Snapshot(t);
    // 0 means the command ran and found nothing to move, unlike the -1 given when there is no
    // current seat.
    EXPECT_EQ(InsertAisleRight(t, AisleAllFloors), 0);
    EXPECT_EQ(InsertAisleBelow(t), 0);
    // Two empty groups count as four, so this number is not the number of Undo calls needed: two
    // calls empty it.
    EXPECT_EQ(t.GetUndoCount(), 4);
    t.Undo();
    t.Undo();
    EXPECT_EQ(t.GetUndoCount(), 0);
    EXPECT_TRUE(SameSeats(Snapshot(t), before));
}

TEST(UndoSeatChange, RebuildsRowLabelsExceptInTheReservationList)
{
    for (int mode : {SeatCreation, Reservation, PerformanceCreation, ReservationList}) {
        SeatTable t;
        AddFloor(t, 1, 2, 3, 10);
        t.SetCurrent(0);
        DeleteSeats(t);
        // Emptied first, so labels found afterwards can only come from UndoSeatChange.
        t.ClearRowLabels();
        UndoSeatChange(t, mode);
        EXPECT_EQ(t.GetCount(), 6);
        if (mode == ReservationList)
            EXPECT_EQ(t.GetRowLabelCount(), 0);
        else
            EXPECT_GT(t.GetRowLabelCount(), 0) << mode;
    }
}

TEST(RedoSeatChange, RedoesWhatUndoUndidAndANewChangeForgetsIt)
{
    SeatTable t;
    AddFloor(t, 1, 3, 4, 10);
    const auto start = Snapshot(t);

    for (int i : {0, 5, 6, 11})
        t.SetSelected(i, 1);
    const auto selected = Snapshot(t);
    DeleteSeats(t);
    const auto deleted = Snapshot(t);
    // Deleting the selection left no current seat, and without one InsertAisleRight would return
    // -1 and change nothing.
    t.SetCurrent(0);
    InsertAisleRight(t, AisleAllFloors);
    const auto aisled = Snapshot(t);
    const int undoAfterAll = t.GetUndoCount();

    UndoSeatChange(t, SeatCreation);
    UndoSeatChange(t, SeatCreation);
    EXPECT_TRUE(SameSeats(Snapshot(t), selected));
    // The redo count goes by whole steps: two undone groups give 2, however many seats each one
    // touched.
    EXPECT_EQ(t.GetRedoCount(), 2);

    RedoSeatChange(t, SeatCreation);
    EXPECT_TRUE(SameSeats(Snapshot(t), deleted));
    RedoSeatChange(t, SeatCreation);
    EXPECT_TRUE(SameSeats(Snapshot(t), aisled));
    // Compared with the earlier value because the undo count includes the entries inside each
    // group.
    EXPECT_EQ(t.GetUndoCount(), undoAfterAll);
    EXPECT_EQ(t.GetRedoCount(), 0);
    RedoSeatChange(t, SeatCreation); // nothing left: no change
    EXPECT_TRUE(SameSeats(Snapshot(t), aisled));

    // The redone changes undo again, all the way back.
    UndoSeatChange(t, SeatCreation);
    UndoSeatChange(t, SeatCreation);
    EXPECT_TRUE(SameSeats(Snapshot(t), selected));
    t.ClearSelection();
    EXPECT_EQ(t.GetRedoCount(), 2); // selecting is no change

    // A new change forgets what could be redone.
    ApplySeatEdit(t, 0, "Z", "9", 0, 0, 1);
    // The edit empties the redo history at once, so the Redo below has nothing to apply and the
    // label stays "Z".
    EXPECT_EQ(t.GetRedoCount(), 0);
    RedoSeatChange(t, SeatCreation);
    EXPECT_EQ(GetText(t.SeatAt(0).rowLabel), "Z");
    EXPECT_EQ(t.GetCount(), static_cast<int>(start.size()));
}

TEST(RedoSeatChange, RedoesSingleEditsAndAddedSeats)
{
    SeatTable t;
    AddFloor(t, 1, 1, 3, 10);
    ApplySeatEdit(t, 1, "X", "Y", 11, 12, 1);
    SeatPlacement p;
    p.rowLabel = "F";
    p.seatLabel = "1";
    p.x = 100;
    p.y = 100;
    p.floor = 1;
    AddNewSeat(t, p);
    t.SetCurrent(0);
    DeleteSeats(t); // the current seat alone
    // The edit, the added seat and the deletion of one seat are single entries without a group, so
    // three Undo calls and counts of 3 match here.
    const auto after = Snapshot(t);

    for (int i = 0; i < 3; ++i)
        t.Undo();
    EXPECT_EQ(t.GetUndoCount(), 0);
    EXPECT_EQ(t.GetRedoCount(), 3);
    for (int i = 0; i < 3; ++i)
        t.Redo();
    EXPECT_TRUE(SameSeats(Snapshot(t), after));
    EXPECT_EQ(t.GetUndoCount(), 3);

    // Saving or loading empties both histories; so does ClearUndo.
    t.Undo();
    // One step back leaves something in both histories, so the checks after ClearUndo show that it
    // empties each of them.
    EXPECT_EQ(t.GetRedoCount(), 1);
    t.ClearUndo();
    EXPECT_EQ(t.GetRedoCount(), 0);
    EXPECT_EQ(t.GetUndoCount(), 0);
}

} // namespace
} // namespace trovell
