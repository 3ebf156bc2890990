// SPDX-License-Identifier: GPL-3.0-or-later
// The map's position index and the row labels follow edits and selections in
// place seat by seat; after any sequence of edits, selections, undo and redo
// they must equal a rebuild from the seats.

#include "SeatBuilders.h"
#include "model/SeatPositionIndex.h"
#include "model/SeatTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace trovell;
using namespace trovell::test;

namespace {

// Positions, looks and dots are compared seat by seat, so the same seats in another order count as
// different. The counts are compared first because the loop uses a's count to index into b.
bool SameEntries(const SeatPositionIndex &a, const SeatPositionIndex &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const auto &x = a.Entries()[size_t(i)];
        const auto &y = b.Entries()[size_t(i)];
        const auto &p = a.Looks()[size_t(i)];
        const auto &q = b.Looks()[size_t(i)];
        if (x.x != y.x || x.y != y.y || x.floor != y.floor || p.rowKey != q.rowKey ||
            p.seatKey != q.seatKey || p.seatType != q.seatType || p.playGuide != q.playGuide ||
            p.selected != q.selected || p.sold != q.sold ||
            a.Dots()[size_t(i)] != b.Dots()[size_t(i)])
            return false;
    }
    return true;
}

bool SameLabels(const std::vector<RowLabel> &a, const std::vector<RowLabel> &b)
{
    // The labels must match byte for byte. Two empty lists return before memcmp, since data() of
    // an empty vector may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RowLabel)) == 0);
}

TEST(IncrementalIndexTest, EqualsARebuildAfterRandomEditsSelectionsUndoAndRedo)
{
    // The seed is fixed, so every run of the test draws the same edits and a failing run and step
    // can be reproduced.
    std::mt19937 random(17);
    // Gives 0 to n - 1. n must be above zero, as the remainder by zero is undefined.
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int run = 0; run < 6; ++run) {
        SeatTable table;
        // 144 seats: floor 1 has rows 1 to 6 at y 110 to 160, floor 2 has rows 7 to 12 at y 270 to
        // 320. Within a row, seat 6 stands at x 60 and seat 7 at 90, a gap of 30 where the others
        // are 10 apart.
        for (int f = 1; f <= 2; ++f)
            for (int r = 1; r <= 6; ++r)
                for (int s = 1; s <= 12; ++s) {
                    // An aisle after the sixth seat gives row labels inside rows.
                    SeatRecord seat =
                        Seat(f, (f - 1) * 6 + r, s, 10 * s + (s > 6 ? 20 : 0), f * 100 + 10 * r);
                    table.AddSeat(&seat);
                }
        table.ClearUndo();
        table.BuildRowLabels();
        SeatPositionIndex index;
        // This index lives through all 300 steps of the run, so an error made in one step stays in
        // it and shows at a later comparison.
        index.Sync(table);
        for (int step = 0; step < 300; ++step) {
            // Counted anew at each step, because adding, removing, undo and redo change the number
            // of seats.
            const int n = table.GetCount();
            const int i = below(n);
            SeatRecord s = table.SeatAt(i);
            switch (below(11)) {
            case 0: // the looks only: seat type, play guide, sale, seat label
                s.seatType = below(10);
                s.playGuide = below(20) - 1;
                s.reservationMethod = below(3);
                SetText(s.seatLabel, std::to_string(below(99)));
                table.SetSeat(s, i);
                break;
            case 1: // a move, a new row label or a new floor
                // A third of these edits shift the seat by -20 to 20 in tens, where 0 leaves it in
                // place. The other two thirds split evenly between the row label and the floor.
                if (below(3) == 0)
                    s.x += 10 * (below(5) - 2);
                else if (below(2) == 0)
                    SetText(s.rowLabel, std::to_string(below(9)));
                else
                    s.floor = 1 + below(2);
                table.SetSeat(s, i);
                break;
            case 2:
                s.seatType = below(10);
                table.PutSeat(s, i, below(2));
                break;
            case 3:
            case 4: table.SetSelected(i, below(3) == 0 ? 0 : 1); break;
            case 5:
                table.ClearSelection();
                table.SetSelected(i, 1);
                table.SetCurrent(i);
                break;
            case 6: table.Undo(); break;
            case 7: table.Redo(); break;
            case 8:
                // One time in four a copy of seat i is added at x 0 to 190 in the same row,
                // possibly on top of another seat. One time in four seat i is removed, and
                // otherwise nothing happens.
                if (below(4) == 0) {
                    s.x = 10 * below(20);
                    table.AddSeat(&s);
                } else if (n > 10 && below(3) == 0) {
                    // At least ten seats stay in the table, so below(n) is never given zero.
                    table.RemoveSeat(i);
                }
                break;
            default: // several changes before the map looks again
                for (int k = 0; k < 5; ++k) {
                    table.SetSelected(below(n), below(2));
                    SeatRecord t = table.SeatAt(below(n));
                    t.reservationMethod = below(2);
                    // The index is drawn again here, so t usually replaces a different seat, which
                    // then takes over its position and labels as well as its sale.
                    table.SetSeat(t, below(n));
                }
                break;
            }
            // One step in three goes by without a Sync, so the next one has to catch up with the
            // edits of several steps at once.
            if (below(3) == 0)
                continue; // the map looks only now and then
            index.Sync(table);
            table.RefreshRowLabels();
            // An index that has seen no table before has nothing to follow, so its first Sync
            // supplies the rebuild to compare with.
            SeatPositionIndex fresh;
            fresh.Sync(table);
            // The labels are rebuilt in a copy. Rebuilding them in the table itself would replace
            // the very labels under test and hide any drift in them.
            SeatTable rebuilt = table;
            rebuilt.BuildRowLabels();
            ASSERT_TRUE(SameEntries(index, fresh)) << "run " << run << " step " << step;
            ASSERT_TRUE(SameLabels(table.RowLabels(), rebuilt.RowLabels()))
                << "run " << run << " step " << step;
            std::vector<int32_t> quick, plain;
            index.SeatsIn(15, 100, 90, 190, step % 3, quick);
            fresh.SeatsIn(15, 100, 90, 190, step % 3, plain);
            // Comparing the vectors checks the order of the seats found as well as which ones they
            // are.
            ASSERT_EQ(quick, plain);
        }
    }
}

// What the index held at one version.
struct Snapshot
{
    uint64_t version;
    // A whole copy, so that the looks of that time can still be compared after the index has moved
    // on.
    SeatPositionIndex copy;
};

// Leaves out positions and dots. i must be valid in both indexes, which the callers ensure by
// asserting SamePositions first.
bool SameLookAt(const SeatPositionIndex &a, const SeatPositionIndex &b, int i)
{
    const auto &p = a.Looks()[size_t(i)];
    const auto &q = b.Looks()[size_t(i)];
    return p.rowKey == q.rowKey && p.seatKey == q.seatKey && p.seatType == q.seatType &&
           p.playGuide == q.playGuide && p.selected == q.selected && p.sold == q.sold;
}

// The floor counts as part of the position. A true result also means equal counts, so seat numbers
// can be used in both indexes.
bool SamePositions(const SeatPositionIndex &a, const SeatPositionIndex &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const auto &x = a.Entries()[size_t(i)];
        const auto &y = b.Entries()[size_t(i)];
        if (x.x != y.x || x.y != y.y || x.floor != y.floor)
            return false;
    }
    return true;
}

// Asked about any earlier version, the index either lists every seat whose
// looks differ from then (its positions being the same) or says it does not
// know; an equal version means an equal content.
TEST(IncrementalIndexTest, ChangeLogListsEverySeatChangedSinceAnEarlierVersionOrSaysItDoesNotKnow)
{
    std::mt19937 random(29);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int run = 0; run < 4; ++run) {
        SeatTable table;
        for (int r = 1; r <= 8; ++r)
            for (int s = 1; s <= 20; ++s) {
                SeatRecord seat = Seat(1 + r % 2, r, s, 11 * s, 10 * r);
                table.AddSeat(&seat);
            }
        table.ClearUndo();
        SeatPositionIndex index;
        index.Sync(table);
        std::vector<Snapshot> history{{index.Version(), index}};
        int known = 0;
        for (int step = 0; step < 400; ++step) {
            const int n = table.GetCount();
            const int i = below(n);
            SeatRecord s = table.SeatAt(i);
            switch (below(10)) {
            case 0:
            case 1:
                s.reservationMethod = below(2);
                s.playGuide = below(21) - 1;
                table.SetSeat(s, i);
                break;
            case 2:
                SetText(s.seatLabel, std::to_string(below(99)));
                s.seatType = below(10);
                table.PutSeat(s, i, below(2));
                break;
            case 3:
            case 4: table.SetSelected(i, below(2)); break;
            // About one step in forty moves a seat here. Moves are kept rare because the index may
            // answer for an earlier version only while the positions are unchanged.
            case 5: // a move now and then
                if (below(4) == 0) {
                    s.y += 10;
                    table.SetSeat(s, i);
                } else {
                    table.ClearSelection();
                }
                break;
            case 6: table.Undo(); break;
            case 7: table.Redo(); break;
            case 8: // a change that changes nothing the index keeps
                s.amount += 100;
                table.SetSeat(s, i);
                break;
            default:
                // The limit is drawn again on every round, so short runs are more likely than long
                // ones. There is at least one selection and at most 40.
                for (int k = 0; k < 1 + below(40); ++k)
                    table.SetSelected(below(n), below(2));
                break;
            }
            index.Sync(table);
            const uint64_t version = index.Version();
            SeatPositionIndex fresh;
            fresh.Sync(table);
            for (const Snapshot &then : history) {
                std::vector<int32_t> listed;
                if (then.version == version) {
                    ASSERT_TRUE(SamePositions(then.copy, fresh));
                    for (int j = 0; j < fresh.Count(); ++j)
                        ASSERT_TRUE(SameLookAt(then.copy, fresh, j)) << "step " << step;
                }
                // Not knowing is an allowed answer, so such a version is passed over. The count in
                // known keeps an index that always refuses from passing.
                if (!index.ChangedSince(then.version, listed))
                    continue;
                ++known;
                ASSERT_TRUE(SamePositions(then.copy, fresh)) << "run " << run << " step " << step;
                std::vector<bool> isListed(size_t(fresh.Count()), false);
                // The list may repeat a seat or name one that looks the same as before. Only a
                // number outside the table or a changed seat left out fails the test.
                for (const int32_t j : listed) {
                    ASSERT_TRUE(j >= 0 && j < fresh.Count());
                    isListed[size_t(j)] = true;
                }
                for (int j = 0; j < fresh.Count(); ++j)
                    ASSERT_TRUE(isListed[size_t(j)] || SameLookAt(then.copy, fresh, j))
                        << "run " << run << " step " << step << " seat " << j;
            }
            // A version is stored once, when it first appears. Beyond 300 snapshots the oldest is
            // dropped, which bounds the work of each step.
            if (history.back().version != version)
                history.push_back({version, index});
            if (history.size() > 300)
                history.erase(history.begin());
        }
        // known counts pairs of a step and an earlier snapshot within one run, so a single step
        // can add many.
        EXPECT_GT(known, 1000) << "the log answers for recent versions";
    }
}

TEST(IncrementalIndexTest, ChangeLogReachesBackAFewHundredChangesAndKnowsNoOtherIndex)
{
    SeatTable table;
    for (int s = 1; s <= 100; ++s) {
        SeatRecord seat = Seat(1, 1, s, 11 * s, 10);
        table.AddSeat(&seat);
    }
    SeatPositionIndex index;
    index.Sync(table);
    SeatPositionIndex other = index; // a copy: the same content, the same version
    const uint64_t start = index.Version();
    std::vector<uint64_t> versions;
    for (int step = 0; step < 1000; ++step) {
        // Steps 0 to 99 select each seat in turn, steps 100 to 199 deselect them, and so on. Each
        // step therefore really changes exactly one seat.
        table.SetSelected(step % 100, (step / 100) % 2 == 0 ? 1 : 0);
        index.Sync(table);
        versions.push_back(index.Version());
    }
    std::vector<int32_t> listed;
    ASSERT_TRUE(index.ChangedSince(versions[900], listed));
    std::vector<int32_t> expected;
    // versions[900] was taken after step 900, so seat 0 changed in that step is not expected.
    // Steps 901 to 999 give seats 1 to 99, oldest change first.
    for (int step = 901; step < 1000; ++step)
        expected.push_back(step % 100);
    EXPECT_EQ(listed, expected);
    listed.clear();
    EXPECT_TRUE(index.ChangedSince(index.Version(), listed));
    EXPECT_TRUE(listed.empty());
    // Too long ago, and versions the index never had.
    EXPECT_FALSE(index.ChangedSince(start, listed));
    // The copy now catches up with the same table in one Sync. Its content equals that of index,
    // yet neither may recognise the version the other reached by itself.
    other.Sync(table);
    EXPECT_FALSE(index.ChangedSince(other.Version(), listed));
    EXPECT_FALSE(other.ChangedSince(versions[999], listed));
    // A seat moved: nothing is known from before.
    SeatRecord s = table.SeatAt(3);
    s.x += 5;
    table.SetSeat(s, 3);
    index.Sync(table);
    EXPECT_FALSE(index.ChangedSince(versions[999], listed));
}

// A table assigned over another is a new table to the index, even where the
// revisions happen to line up.
TEST(IncrementalIndexTest, AssignedTableIsRebuilt)
{
    SeatTable a, b;
    SeatRecord s1 = Seat(1, 1, 1, 10, 10);
    SeatRecord s2 = Seat(1, 1, 2, 500, 700);
    a.AddSeat(&s1);
    b.AddSeat(&s2);
    SeatPositionIndex index;
    index.Sync(a);
    // Both tables have now had one AddSeat and one SetSelected, while the index has seen only the
    // first table's seat. Following just the selection would leave the old position 10, 10 in
    // place.
    a.SetSelected(0, 1);
    b.SetSelected(0, 1);
    a = b;
    index.Sync(a);
    EXPECT_EQ(index.At(0).x, 500);
    EXPECT_EQ(index.At(0).y, 700);
}

// A hit test through the grid finds the seat a look at every seat in table
// order finds: overlapping seats, several floors, halls spread far apart and
// seats at the int32 ends, points on and just outside the cells' edges.
TEST(IncrementalIndexTest, HitTestFindsTheFirstSeatInTableOrder)
{
    std::mt19937 random(5);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int hall = 0; hall < 12; ++hall) {
        SeatTable table;
        // Every third hall spreads its seats from -1000000000 to 999999999, which still fits an
        // int. The others span 200 to 20199 units, where seats overlap more readily.
        const int spread = hall % 3 == 0 ? 2000000000 : 200 + below(20000);
        const int seats = 1 + below(hall % 4 == 0 ? 20000 : 600);
        for (int i = 0; i < seats; ++i) {
            // In the wide halls every seventh seat goes to an end of the x range and every fifth
            // to an end of the y range. Seat 0 gets the lowest x with the highest y, seat 35 the
            // reverse.
            const int x = hall % 3 == 0 && i % 7 == 0 ? (i % 2 ? INT32_MAX : INT32_MIN)
                                                      : below(spread) - spread / 2;
            const int y = hall % 3 == 0 && i % 5 == 0 ? (i % 2 ? INT32_MIN : INT32_MAX)
                                                      : below(spread) - spread / 2;
            SeatRecord s = Seat(1 + below(3), 1, i + 1, x, y);
            table.AddSeat(&s);
        }
        SeatPositionIndex index;
        index.Sync(table);
        for (int probe = 0; probe < 600; ++probe) {
            const SeatPositionIndex::Entry &e = index.At(below(index.Count()));
            // The point lies from 2 before the seat's corner to 2 past its far edges, so hits and
            // near misses both occur. The sum is made in 64 bits because a seat at an int32 end
            // would overflow.
            const int64_t px = int64_t(e.x) - 2 + below(15);
            const int64_t py = int64_t(e.y) - 2 + below(12);
            const int floor = below(4);
            int expected = -1;
            // The plain search that the grid must agree with. It stops at the first match, so the
            // lowest index wins among overlapping seats, and -1 stands for no seat.
            for (int i = 0; i < index.Count() && expected < 0; ++i) {
                const SeatPositionIndex::Entry &q = index.At(i);
                // Both edges belong to the seat: at x 100 the points 100 to 110 hit, 99 and 111
                // miss. Floor 0 accepts seats on every floor.
                if (px >= q.x && px <= int64_t(q.x) + 10 && py >= q.y && py <= int64_t(q.y) + 7 &&
                    (floor == 0 || q.floor == floor))
                    expected = i;
            }
            ASSERT_EQ(index.HitTestOnFloor(px, py, floor), expected)
                << "hall " << hall << " point " << px << "," << py << " floor " << floor;
            // HitTest takes no floor, so it is compared only where the expected seat was searched
            // on all floors.
            if (floor == 0) {
                ASSERT_EQ(index.HitTest(px, py), expected);
            }
        }
    }
}

// The map paints the seats SeatsIn gives in that order, so of two seats that
// overlap the later one in the table is on top. Whatever the buckets of the
// index hold, the answer must be the plain scan of the table in its order.
TEST(SeatPositionIndexTest, SeatsInGivesTheSeatsOfAWindowInTableOrder)
{
    std::mt19937 random(23);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    SeatTable table;
    // Seats strewn over some 60 x 60 buckets in no order of place, and pairs
    // stacked on one spot so that the order decides which is seen.
    for (int i = 0; i < 4000; ++i) {
        SeatRecord s = Seat(1 + below(3), 1 + i / 50, 1 + i % 50, below(15000), below(15000));
        table.AddSeat(&s);
        if (i % 7 == 0) {
            SeatRecord over = s;
            over.seatNo += 1000;
            table.AddSeat(&over);
        }
    }
    SeatPositionIndex index;
    index.Sync(table);
    for (int probe = 0; probe < 300; ++probe) {
        // From one bucket to about a third of the hall, over bucket edges.
        const int64_t width = 1 + below(probe % 3 == 0 ? 5000 : 700);
        const int64_t height = 1 + below(probe % 3 == 0 ? 5000 : 700);
        const int64_t minX = below(15000) - 200, minY = below(15000) - 200;
        const int floor = below(4);
        std::vector<int32_t> expected;
        const std::vector<SeatRecord> &seats = table.Seats();
        for (std::size_t i = 0; i < seats.size(); ++i) {
            const SeatRecord &s = seats[i];
            if (s.x >= minX && s.x <= minX + width && s.y >= minY && s.y <= minY + height &&
                (floor == 0 || s.floor == floor))
                expected.push_back(int32_t(i));
        }
        std::vector<int32_t> got{-7}; // what the caller had stays in front
        index.SeatsIn(minX, minY, minX + width, minY + height, floor, got);
        ASSERT_EQ(got.front(), -7);
        got.erase(got.begin());
        ASSERT_EQ(got, expected) << "window " << minX << "," << minY << " " << width << " x "
                                 << height << " floor " << floor;
    }
}

} // namespace
