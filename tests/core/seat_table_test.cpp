// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatTable.h"

#include "SeatBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace trovell {
namespace {

// The row comes first here and the floor last, while test::Seat takes the floor first. The
// position follows from the numbers, ten units apart, so seats with different numbers in a row
// never share a place.
SeatRecord MakeSeat(int row, int seat, int floor = 1)
{
    return test::Seat(floor, row, seat, seat * 10, row * 10);
}

// Comparing raw bytes covers every field, the text after a terminator and any padding. A copy that
// went field by field could fail this although all its values agree.
bool SameBytes(const SeatRecord &a, const SeatRecord &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A table of n seats whose seatNo is its starting index.
void Fill(SeatTable &table, int n)
{
    // AddSeat records no undo entry, so a filled table still has an empty history and the tests
    // can count entries from zero. A failing ASSERT leaves only this helper, not the test that
    // called it.
    for (int i = 0; i < n; ++i) {
        SeatRecord r = MakeSeat(1, i);
        ASSERT_EQ(table.AddSeat(&r), 0);
    }
}

// The numbers in table order serve as a fingerprint: after Fill they read 0, 1, 2 and so on, so a
// lost, doubled or misplaced seat shows at once.
std::vector<int> SeatNumbers(const SeatTable &table)
{
    std::vector<int> out;
    for (const SeatRecord &s : table.Seats())
        out.push_back(s.seatNo);
    return out;
}

TEST(SeatTable, NewTableIsEmptyAndUndoDoesNothing)
{
    SeatTable table;
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(table.GetCurrent(), -1);
    EXPECT_EQ(table.Undo(), 0);
    EXPECT_EQ(table.GetCount(), 0);
    HallHeader h;
    table.GetHeader(h);
    EXPECT_EQ(h.seatingKind, -1);
    EXPECT_EQ(h.hallName[0], 0);
}

TEST(SeatTable, InitSeatGivesDefaults)
{
    SeatRecord r;
    // The record is filled with a pattern that matches no default, so a field that InitSeat left
    // alone would show. Zeroed memory would hide that for the fields whose default is 0.
    std::memset(&r, 0x55, sizeof r);
    SeatTable::InitSeat(r);
    EXPECT_EQ(r.rowNo, -1);
    EXPECT_EQ(r.seatNo, -1);
    EXPECT_EQ(r.seatType, -1);
    EXPECT_EQ(r.playGuide, -1);
    EXPECT_EQ(r.reservationDate, -1);
    EXPECT_EQ(r.paymentDate, 0);
    EXPECT_EQ(r.selected, -1);
    EXPECT_EQ(r.floor, 0);
    EXPECT_EQ(r.reserved2[75], 0);
    EXPECT_EQ(r.memo[0], 0);
}

TEST(SeatTable, OutOfRangeIndexesDoNothing)
{
    SeatTable table;
    Fill(table, 3);
    SeatRecord probe = MakeSeat(9, 99);
    const SeatRecord before = probe;
    // One below the first index, exactly the count, and far beyond it. The probe must keep its
    // bytes, since GetSeat leaves its output untouched for a bad index and reports nothing.
    for (int index : {-1, 3, 1000}) {
        table.GetSeat(index, probe);
        EXPECT_TRUE(SameBytes(probe, before));
        table.SetSeat(before, index);
        table.RemoveSeat(index);
        table.PutSeat(before, index, 1);
        table.SetSelected(index, 1);
        // -1 tells a bad index from an unselected seat, which gives 0, so the result must not be
        // used as a plain truth value.
        EXPECT_EQ(table.IsSelected(index), -1);
    }
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(table.AddSeat(nullptr), -1);
    EXPECT_EQ(table.GetCount(), 3);
}

TEST(SeatTable, SelectionAndCurrentRecordNoUndoButSelectionBumpsRevision)
{
    SeatTable table;
    Fill(table, 3);
    uint64_t rev = table.GetRevision();
    // The value is stored as given, 7, while IsSelected reduces it to 1.
    table.SetSelected(1, 7);
    EXPECT_GT(table.GetRevision(), rev);
    EXPECT_EQ(table.IsSelected(1), 1);
    EXPECT_EQ(table.IsSelected(0), 0);
    EXPECT_EQ(table.SeatAt(1).selected, 7);
    SeatRecord r = MakeSeat(5, 5);
    r.selected = 0;
    // The third argument replaces the record's own selected value, so the stored seat has 3
    // although r holds 0.
    table.PutSeat(r, 2, 3);
    EXPECT_EQ(table.SeatAt(2).selected, 3);
    EXPECT_EQ(table.SeatAt(2).rowNo, 5);
    table.SetCurrent(2);
    EXPECT_EQ(table.GetCurrent(), 2);
    table.SetCurrent(12345); // any value is kept
    EXPECT_EQ(table.GetCurrent(), 12345);
    rev = table.GetRevision();
    table.ClearSelection();
    EXPECT_GT(table.GetRevision(), rev);
    EXPECT_EQ(table.IsSelected(1), 0);
    EXPECT_EQ(table.IsSelected(2), 0);
    EXPECT_EQ(table.GetUndoCount(), 0);
}

TEST(SeatTable, SetSeatAndRemoveSeatUndoRestoreExactly)
{
    SeatTable table;
    Fill(table, 10);
    SeatRecord old;
    table.GetSeat(3, old);
    SeatRecord changed = MakeSeat(7, 70, 2);
    SetText(changed.memo, "memo");
    table.SetSeat(changed, 3);
    EXPECT_EQ(table.GetUndoCount(), 1);
    EXPECT_TRUE(SameBytes(table.SeatAt(3), changed));
    table.Undo();
    EXPECT_TRUE(SameBytes(table.SeatAt(3), old));
    EXPECT_EQ(table.GetUndoCount(), 0);

    SeatRecord five;
    table.GetSeat(5, five);
    // The later seats move down one place, so index 5 now holds seat 6. The undo entry must keep
    // both the index and the whole record to put seat 5 back where it was.
    table.RemoveSeat(5);
    EXPECT_EQ(table.GetCount(), 9);
    EXPECT_EQ(table.SeatAt(5).seatNo, 6);
    table.Undo();
    EXPECT_EQ(table.GetCount(), 10);
    EXPECT_TRUE(SameBytes(table.SeatAt(5), five));
    EXPECT_EQ(SeatNumbers(table), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(SeatTable, GroupUndoesNewestFirstAndLeavesHistoryAsBefore)
{
    SeatTable table;
    Fill(table, 5);
    table.SetSeat(MakeSeat(2, 100), 0); // one plain entry before the group
    // These copies are taken after the plain edit, so undoing the group must bring seat 0 back to
    // number 100, not to its filled state.
    SeatRecord before[5];
    for (int i = 0; i < 5; ++i)
        table.GetSeat(i, before[i]);

    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    table.SetSeat(MakeSeat(3, 1), 1);
    table.SetSeat(MakeSeat(3, 2), 2);
    table.SetSeat(MakeSeat(3, 3), 1); // the same seat twice: the oldest snapshot wins
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    // The Begin and End markers count as entries too: one plain, Begin, three changes, End. A
    // single Undo then takes the newest five.
    EXPECT_EQ(table.GetUndoCount(), 6);

    table.Undo();
    EXPECT_EQ(table.GetUndoCount(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameBytes(table.SeatAt(i), before[i])) << i;
}

TEST(SeatTable, UndoOfInsertedRemovesTheSeatAndMisfitEntriesHaveNoEffect)
{
    SeatTable table;
    Fill(table, 4);
    SeatRecord extra = MakeSeat(9, 9);
    table.AddSeat(&extra);
    // AddSeat does not record itself, so the caller adds the Inserted entry, after the seat is in,
    // with the index it got.
    table.RecordUndo(4, UndoGroup::None, UndoKind::Inserted);
    table.Undo();
    EXPECT_EQ(table.GetCount(), 4);

    // Entries whose index does not fit the list any more are dropped silently.
    table.RecordUndo(10, UndoGroup::None, UndoKind::Modified);
    table.RecordUndo(10, UndoGroup::None, UndoKind::Inserted);
    // With four seats, a Removed entry may name 0 to 4, because it puts a seat back in. Modified
    // and Inserted entries need an existing seat, 0 to 3.
    table.RecordUndo(6, UndoGroup::None, UndoKind::Removed);
    table.Undo();
    table.Undo();
    table.Undo();
    EXPECT_EQ(table.GetUndoCount(), 0);
    EXPECT_EQ(SeatNumbers(table), (std::vector<int>{0, 1, 2, 3}));

    // Removed at index == count appends.
    table.RecordUndo(4, UndoGroup::None, UndoKind::Removed);
    table.Undo();
    EXPECT_EQ(table.GetCount(), 5);
}

// A group is dropped whole because a remainder without its Begin marker could no longer be undone
// as one step. The history can therefore fall well below the limit after a single new entry.
TEST(SeatTable, TrimmingDropsOldestPlainEntryAndWholeGroups)
{
    SeatTable table;
    Fill(table, 3);
    // A group of 300 entries (Begin, 298 changes, End) first, then plain entries.
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (int i = 0; i < 298; ++i)
        table.SetSeat(MakeSeat(1, i), 0);
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    ASSERT_EQ(table.GetUndoCount(), 300);
    for (int i = 0; i < SeatTable::UndoLimit - 300; ++i)
        table.SetSeat(MakeSeat(2, i), 1);
    ASSERT_EQ(table.GetUndoCount(), SeatTable::UndoLimit);
    // The 10001st entry removes the whole group at once.
    table.SetSeat(MakeSeat(3, 0), 1);
    // One entry over the limit, less the 300 of the group, leaves UndoLimit + 1 - 300.
    EXPECT_EQ(table.GetUndoCount(), SeatTable::UndoLimit - 299);
    // From here on each new plain entry removes the oldest one.
    for (int i = 0; i < 299; ++i)
        table.SetSeat(MakeSeat(3, i), 2);
    EXPECT_EQ(table.GetUndoCount(), SeatTable::UndoLimit);
    table.SetSeat(MakeSeat(4, 0), 2);
    EXPECT_EQ(table.GetUndoCount(), SeatTable::UndoLimit);
}

TEST(SeatTable, NoTrimmingWhileAGroupIsOpen)
{
    SeatTable table;
    Fill(table, 1);
    for (int i = 0; i < SeatTable::UndoLimit; ++i)
        table.SetSeat(MakeSeat(1, i), 0);
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (int i = 0; i < 50; ++i)
        table.SetSeat(MakeSeat(2, i), 0);
    // The 50 changes and the Begin marker stay on top of a full history. Trimming waits for End,
    // which then drops the 52 oldest plain entries at once.
    EXPECT_EQ(table.GetUndoCount(), SeatTable::UndoLimit + 51);
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    EXPECT_EQ(table.GetUndoCount(), SeatTable::UndoLimit);
}

// Trimming at End stops short of the group that has just been closed, even when that group alone
// exceeds the limit. Otherwise the edit the user has just made could not be taken back.
TEST(SeatTable, GroupLargerThanTheLimitStaysUndoable)
{
    const int n = SeatTable::UndoLimit + 500;
    SeatTable table;
    Fill(table, n);
    table.SetSeat(MakeSeat(8, 8), 0); // an older plain entry goes first
    std::vector<SeatRecord> before(table.Seats());

    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (int i = 0; i < n; ++i) {
        SeatRecord r = table.SeatAt(i);
        r.x += 10;
        table.SetSeat(r, i);
    }
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    // The older plain entry is gone, and what remains is n changes plus the two markers, still
    // above the limit.
    EXPECT_EQ(table.GetUndoCount(), n + 2);

    table.Undo();
    EXPECT_EQ(table.GetUndoCount(), 0);
    ASSERT_EQ(table.GetCount(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(SameBytes(table.SeatAt(i), before[i])) << i;

    // The next plain entry after such a group drops the group whole.
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (int i = 0; i < n; ++i)
        table.SetSeat(MakeSeat(1, i), i);
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    table.SetSeat(MakeSeat(1, 1), 0);
    // Once a newer entry exists, the oversized group is the oldest item and goes like any other,
    // leaving only the new change.
    EXPECT_EQ(table.GetUndoCount(), 1);
}

TEST(SeatTable, LongRemoveSeatsGroupStaysUndoable)
{
    // Twice the limit, so that a removal recorded as one entry for each seat far exceeds it and
    // must still be kept until it is undone.
    const int n = SeatTable::UndoLimit * 2;
    SeatTable table;
    Fill(table, n);
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i)
        all[i] = i;
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    table.RemoveSeats(all);
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetUndoCount(), n + 2);
    table.Undo();
    ASSERT_EQ(table.GetCount(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(table.SeatAt(i).seatNo, i);
}

// RemoveSeats must leave the same seats and the same history as RemoveSeat on
// each index from the highest down, and undo the same way, inside a group and not.
TEST(SeatTable, RemoveSeatsMatchesRemovingOneByOne)
{
    // Each list is in ascending order without duplicates, so walking it backwards below removes
    // the highest index first and no removal shifts an index still to come.
    const std::vector<std::vector<int>> cases = {
        {0},       {3}, {9}, {0, 1, 2}, {1, 3, 5, 7, 9}, {0, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {2, 3, 8},
    };
    for (bool grouped : {true, false}) {
        for (const auto &indexes : cases) {
            SeatTable bulk, single;
            Fill(bulk, 10);
            Fill(single, 10);
            if (grouped) {
                bulk.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
                single.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
            }
            bulk.RemoveSeats(indexes);
            for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
                single.RemoveSeat(*it);
            if (grouped) {
                bulk.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
                single.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
            }
            EXPECT_EQ(SeatNumbers(bulk), SeatNumbers(single));
            EXPECT_EQ(bulk.GetUndoCount(), single.GetUndoCount());
            // Without a group each seat is its own step, so the tables are compared after every
            // single undo. For {1, 3, 5, 7, 9} the first undo must bring back seat 1 alone, the
            // last one removed. With a group the loop runs once.
            while (single.GetUndoCount() > 0) {
                bulk.Undo();
                single.Undo();
                EXPECT_EQ(SeatNumbers(bulk), SeatNumbers(single));
            }
            EXPECT_EQ(SeatNumbers(bulk), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        }
    }
}

TEST(SeatTable, RemoveSeatsIgnoresBadIndexesAndOrder)
{
    SeatTable table;
    Fill(table, 6);
    // -1 and 99 are skipped, the repeated 1 counts once, and the rest is handled from the highest
    // down as 5, 3, 1. Three seats go and three entries are recorded; removing index 1 twice would
    // have taken seat 2 as well.
    table.RemoveSeats({5, -1, 1, 1, 99, 3});
    EXPECT_EQ(SeatNumbers(table), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(table.GetUndoCount(), 3);
    table.RemoveSeats({});
    EXPECT_EQ(table.GetUndoCount(), 3);
}

// A group mixing edits, removals in odd orders and removals whose entries no
// longer fit undoes exactly as the entries say, newest first.
TEST(SeatTable, MixedGroupUndoesInOrder)
{
    SeatTable table;
    Fill(table, 8);
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    table.RemoveSeat(2);               // 0 1 3 4 5 6 7
    table.RemoveSeat(2);               // 0 1 4 5 6 7
    table.SetSeat(MakeSeat(5, 50), 0); // 50 1 4 5 6 7
    // The indexes refer to the list as it stands before this call, so 1 and 4 are seats 1 and 6.
    table.RemoveSeats({1, 4});         // 50 4 5 7
    table.RemoveSeat(0);               // 4 5 7
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    EXPECT_EQ(SeatNumbers(table), (std::vector<int>{4, 5, 7}));
    // Each entry's index is right only for the list as it was at that moment. Seats 2 and 3 were
    // both removed at index 2, so putting them back oldest first would swap them.
    table.Undo();
    EXPECT_EQ(SeatNumbers(table), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(table.GetUndoCount(), 0);
}

TEST(SeatTable, RevisionGrowsOnEveryChangeToSeats)
{
    SeatTable table;
    Fill(table, 4);
    uint64_t rev = table.GetRevision();
    // The mark moves on with each check, so every assertion speaks only of the change made since
    // the one before it.
    auto grew = [&] {
        bool g = table.GetRevision() > rev;
        rev = table.GetRevision();
        return g;
    };
    table.SetSeat(MakeSeat(1, 1), 0);
    EXPECT_TRUE(grew());
    table.Undo();
    EXPECT_TRUE(grew());
    table.RemoveSeat(0);
    EXPECT_TRUE(grew());
    table.RemoveSeats({0, 1});
    EXPECT_TRUE(grew());
    SeatRecord r = MakeSeat(1, 1);
    table.AddSeat(&r);
    EXPECT_TRUE(grew());
    table.RemoveAllSeats();
    EXPECT_TRUE(grew());
}

// Changes in place beyond what the list holds leave the layout as it is: a
// reader that asked recently still gets its seats listed, one that asked long
// ago is told to look at every seat.
TEST(SeatTable, ManyChangesInPlaceKeepTheLayoutAndTheRecentList)
{
    SeatTable table;
    Fill(table, 50);
    const uint64_t layout = table.GetLayoutRevision();
    const uint64_t start = table.GetRevision();
    uint64_t recent = start;
    for (int step = 0; step < 10000; ++step) {
        if (step == 9990)
            recent = table.GetRevision();
        // Three kinds of change take turns: an edit of the record, a selection and a clearing. The
        // edit cycles the method through new values so that it really alters the seat, and each
        // clearing finds just the seat selected one step earlier.
        if (step % 3 == 0) {
            SeatRecord s = table.SeatAt(step % 50);
            s.reservationMethod = (s.reservationMethod + 1) % 3;
            table.SetSeat(s, step % 50);
        } else if (step % 3 == 1) {
            table.SetSelected(step % 50, 1);
        } else {
            table.ClearSelection();
        }
    }
    EXPECT_EQ(table.GetLayoutRevision(), layout);
    std::vector<int32_t> listed;
    EXPECT_FALSE(table.ChangedSince(start, listed));
    // The list is emptied before it is used again, so that the comparison below sees what this one
    // call adds.
    listed.clear();
    ASSERT_TRUE(table.ChangedSince(recent, listed));
    std::vector<int32_t> expected;
    // Entries come oldest first and repeats are kept, since selecting and clearing the same seat
    // are two changes. The ten steps give 40, 41, 41, 43, 44, 44, 46, 47, 47, 49.
    for (int step = 9990; step < 10000; ++step) // a clear finds the one seat selected
        expected.push_back(step % 3 == 2 ? (step - 1) % 50 : step % 50);
    EXPECT_EQ(listed, expected);
    // A clear of more seats than the list holds lists none of them.
    SeatTable big;
    Fill(big, 5000);
    for (int i = 0; i < 5000; ++i)
        big.SetSelected(i, 1);
    // Taken after the selecting, so the clearing is the only change asked about. It touches 5000
    // seats at once, and the answer is false rather than a partial list that a reader might take
    // for complete.
    const uint64_t before = big.GetRevision();
    big.ClearSelection();
    listed.clear();
    EXPECT_FALSE(big.ChangedSince(before, listed));
    // Asking from the current revision is a valid question with an empty answer, which differs
    // from false, where every seat has to be looked at.
    EXPECT_TRUE(big.ChangedSince(big.GetRevision(), listed));
    EXPECT_TRUE(listed.empty());
}

// Undoing a change in place is itself one, listed for the map to redraw that
// seat alone; undoing a move moves the layout.
TEST(SeatTable, UndoOfAChangeInPlaceIsListedAndOfAMoveMovesTheLayout)
{
    struct Case
    {
        const char *what;
        void (*edit)(SeatRecord &);
        bool inPlace;
    };
    // The last field says whether ChangedSince can name the seat. A new label counts as a layout
    // change just as a new position does, although the seat does not move.
    const Case cases[] = {
        {"seat type", [](SeatRecord &s) { s.seatType = 4; }, true},
        {"sale", [](SeatRecord &s) { s.reservationMethod = 1; }, true},
        {"selection and play guide",
         [](SeatRecord &s) {
             // Selection is part of the record that SetSeat saves, so this undo restores it, while
             // a change made through SetSelected records no entry.
             s.selected = 1;
             s.playGuide = 3;
         },
         true},
        {"position", [](SeatRecord &s) { s.x += 10; }, false},
        {"row label", [](SeatRecord &s) { SetText(s.rowLabel, "Z"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SeatTable table;
        Fill(table, 4);
        SeatRecord before = table.SeatAt(2);
        SeatRecord changed = before;
        c.edit(changed);
        table.SetSeat(changed, 2);
        const uint64_t layout = table.GetLayoutRevision();
        // Both revisions are read after the edit, so that only the undo can account for what is
        // listed or for a moved layout.
        const uint64_t since = table.GetRevision();
        table.Undo();
        EXPECT_TRUE(SameBytes(table.SeatAt(2), before));
        std::vector<int32_t> listed;
        EXPECT_EQ(table.ChangedSince(since, listed), c.inPlace);
        if (c.inPlace) {
            EXPECT_EQ(table.GetLayoutRevision(), layout);
            EXPECT_EQ(listed, std::vector<int32_t>{2});
        } else {
            EXPECT_GT(table.GetLayoutRevision(), layout);
        }
        // Redone, the seat is listed again.
        const uint64_t undone = table.GetRevision();
        table.Redo();
        EXPECT_TRUE(SameBytes(table.SeatAt(2), changed));
        listed.clear();
        EXPECT_EQ(table.ChangedSince(undone, listed), c.inPlace);
        if (c.inPlace) {
            EXPECT_EQ(listed, std::vector<int32_t>{2});
        }
    }
}

} // namespace
} // namespace trovell

#include "model/BlockDeque.h"

#include <deque>
#include <random>

namespace trovell {
namespace {

// The block queue behind the undo snapshots against std::deque, with small
// blocks so that every block boundary is crossed often.
TEST(BlockDeque, BehavesLikeADeque)
{
    // Blocks of four items, so a few steps are enough to fill one, empty one or cross into the
    // next.
    BlockDeque<int, 4> blocks;
    std::deque<int> plain;
    // The fixed seed repeats the same sequence on every run, so a failing step can be reached
    // again.
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 10;
        // An empty queue is always pushed to, so pop_back and the reads of back and [0] below
        // never meet an empty one. Pushes make up half the draws and removals slightly outweigh
        // them, which keeps the queue short and often brings it down to nothing.
        if (op < 5 || plain.empty()) {
            blocks.push_back(step);
            plain.push_back(step);
        } else if (op < 8) {
            blocks.pop_back();
            plain.pop_back();
        } else if (op < 9) {
            // n runs from 0 to 6 and may exceed the size. The plain deque needs the cap by hand,
            // while BlockDeque must take the overshoot itself and end up empty; up to six items
            // also spans more than one block.
            const std::size_t n = random() % 7;
            blocks.pop_front(n);
            plain.erase(plain.begin(), plain.begin() + std::min(n, plain.size()));
        } else if (step % 50 == 0) {
            blocks.clear();
            plain.clear();
        }
        if (step % 997 == 0) {
            // Copying and assigning back in mid-run lets the later steps work on the copied blocks
            // after `copy` is destroyed, so storage shared between the two would show up as wrong
            // values or a crash.
            BlockDeque<int, 4> copy(blocks);
            blocks = copy;
        }
        ASSERT_EQ(blocks.size(), plain.size());
        if (!plain.empty()) {
            ASSERT_EQ(blocks.back(), plain.back());
            ASSERT_EQ(blocks[0], plain[0]);
            // A random place reaches the items in the middle, where an index wrongly split into
            // block and offset would show, for instance after pop_front has left the first block
            // partly used.
            const std::size_t i = random() % plain.size();
            ASSERT_EQ(blocks[i], plain[i]);
        }
    }
}

} // namespace
} // namespace trovell
