// SPDX-License-Identifier: GPL-3.0-or-later
// Two windows on one performance: saving merges what the other saved instead of
// overwriting it, conflicts stop the save, a changed layout is not merged.

#include "model/MergeText.h"
#include "model/SharedFile.h"
#include "model/TableMerge.h"

#include "MergeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trovell {
namespace {

using test::MakePerformance;
using test::SeatsOnDisk;
using test::TempFolder;
using test::Window;

// Both windows open one show of 12 seats, 3 rows of 4, before either saves, so they start from the
// same state of the files. Seat indexes count from 0 through the rows: index 5 is row 2, seat 2.
class MergeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = MakePerformance(tmp.File("show"), 3, 4);
        a.Open(files);
        b.Open(files);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the windows
    // that work in it.
    TempFolder tmp;
    TableFiles files;
    Window a;
    Window b;
};

TEST_F(MergeTest, TwoWindowsSavingInTurnKeepBothSales)
{
    a.Sell(1, ReservationPhone, "電話係");
    b.Sell(7, ReservationDirect, "窓口");
    // The first save finds the files as they were opened. The second finds them changed and has to
    // merge before it writes.
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const SaveReport second = b.Save();
    ASSERT_EQ(second.status, SaveStatus::Saved);
    EXPECT_TRUE(second.merged);

    const std::vector<SeatRecord> disk = SeatsOnDisk(files);
    EXPECT_EQ(disk[1].reservationMethod, ReservationPhone);
    EXPECT_EQ(GetText(disk[1].enteredBy), sjis::Text("電話係"));
    EXPECT_EQ(disk[7].reservationMethod, ReservationDirect);
    // The second window now shows the first one's sale and is saved.
    EXPECT_EQ(b.seats.SeatAt(1).reservationMethod, ReservationPhone);
    EXPECT_EQ(b.seats.GetUndoCount(), 0);

    // And the first window's next save keeps the second one's sale too.
    a.Sell(2);
    // The first window still shows seat 7 as unsold. Its save must take that as no change on this
    // side and not as a wish to cancel the sale.
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const std::vector<SeatRecord> again = SeatsOnDisk(files);
    EXPECT_EQ(again[7].reservationMethod, ReservationDirect);
    EXPECT_EQ(again[2].reservationMethod, ReservationPhone);
}

TEST_F(MergeTest, DifferentFieldsOfOneSeatMergeAndTheSameChangeIsNoConflict)
{
    SeatRecord s;
    a.seats.GetSeat(4, s);
    SetText(s.memo, sjis::Text("車椅子"));
    s.deliveryMethod = DeliveryDirect;
    a.seats.SetSeat(s, 4);
    // The record is read again from the second window. Otherwise the first window's memo would
    // travel along in it, and the merge of different fields would not be tested.
    b.seats.GetSeat(4, s);
    s.paymentMethod = PaymentTransfer;
    s.deliveryMethod = DeliveryDirect; // the same as the other window
    b.seats.SetSeat(s, 4);

    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    const SeatRecord disk = SeatsOnDisk(files)[4];
    EXPECT_EQ(GetText(disk.memo), sjis::Text("車椅子"));
    EXPECT_EQ(disk.paymentMethod, PaymentTransfer);
    EXPECT_EQ(disk.deliveryMethod, DeliveryDirect);
}

TEST_F(MergeTest, BothSellingOneSeatIsAConflictAndNothingIsWritten)
{
    a.Sell(5, ReservationPhone, "電話係");
    b.Sell(5, ReservationDirect, "窓口");
    b.Sell(6);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const std::string before = test::ReadBytes(files.tableFile);

    const SaveReport report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_EQ(report.conflicts[0], (MergeItem{MergePart::Seat, 5}));
    EXPECT_EQ(test::ReadBytes(files.tableFile), before);
    // This window keeps its sales and its unsaved state.
    EXPECT_EQ(b.seats.SeatAt(5).reservationMethod, ReservationDirect);
    EXPECT_EQ(b.seats.GetUndoCount(), 2);

    const TableState &theirs = b.shared.Theirs();
    EXPECT_TRUE(
        SoldOnBothSides(*b.shared.BaseSeat(b.seats, 5), b.seats.SeatAt(5), theirs.seats[5]));
    EXPECT_EQ(ItemName(report.conflicts[0], theirs), "1階 2列 2番");
    EXPECT_NE(ItemText(report.conflicts[0], theirs).find("予約方法: 電話"), std::string::npos);
    EXPECT_NE(ItemText(report.conflicts[0], theirs).find("入力者名: 電話係"), std::string::npos);
}

TEST_F(MergeTest, EachResolutionOfAConflictIsWritten)
{
    struct Case
    {
        bool takeTheirs;
        int32_t expected;
    };
    for (const Case c : {Case{false, ReservationDirect}, Case{true, ReservationPhone}}) {
        SCOPED_TRACE(c.takeTheirs ? "theirs" : "mine");
        TempFolder folder;
        const TableFiles f = MakePerformance(folder.File("show"), 2, 5);
        Window x, y;
        x.Open(f);
        y.Open(f);
        x.Sell(3, ReservationPhone);
        y.Sell(3, ReservationDirect);
        y.Sell(8, ReservationMail);
        ASSERT_EQ(x.Save().status, SaveStatus::Saved);
        const SaveReport report = y.Save();
        ASSERT_EQ(report.status, SaveStatus::Conflicts);
        // Once each conflict has a choice, the same Save call goes through. Seat 8, sold here
        // without a conflict, must reach the disk whichever side is chosen for seat 3.
        for (const MergeItem &item : report.conflicts)
            y.shared.Resolve(y.Tables(), item, c.takeTheirs);
        ASSERT_EQ(y.Save().status, SaveStatus::Saved);
        const std::vector<SeatRecord> disk = SeatsOnDisk(f);
        EXPECT_EQ(disk[3].reservationMethod, c.expected);
        EXPECT_EQ(y.seats.SeatAt(3).reservationMethod, c.expected);
        EXPECT_EQ(disk[8].reservationMethod, ReservationMail);
    }
}

TEST_F(MergeTest, AResolutionDoesNotCoverALaterChangeOfTheOtherSide)
{
    a.Sell(0, ReservationPhone);
    b.Sell(0, ReservationDirect);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    SaveReport report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    // The choice to keep this window's version is made against a phone sale. The fax sale that
    // follows is a different version, so the save has to report the seat again, and Theirs() must
    // show the fax.
    b.shared.Resolve(b.Tables(), report.conflicts[0], false);
    // Meanwhile the first window changes the seat again.
    a.Sell(0, ReservationFax);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    EXPECT_EQ(b.shared.Theirs().seats[0].reservationMethod, ReservationFax);
}

TEST_F(MergeTest, AChangedLayoutIsNotMerged)
{
    struct Case
    {
        const char *name;
        void (*change)(SeatTable &);
    };
    const Case cases[] = {
        {"seat removed", [](SeatTable &t) { t.RemoveSeat(2); }},
        {"seat added",
         [](SeatTable &t) {
             SeatRecord s = test::Seat(2, 1, 1, 0, 100);
             t.AddSeat(&s);
         }},
        {"seats swapped",
         [](SeatTable &t) {
             // The number of seats stays the same here. Seats are matched by their index, so a
             // list in another order cannot be merged seat by seat.
             SeatRecord s0, s1;
             t.GetSeat(0, s0);
             t.GetSeat(1, s1);
             t.SetSeat(s1, 0);
             t.SetSeat(s0, 1);
         }},
        {"seat renamed",
         [](SeatTable &t) {
             // The name of a seat belongs to the layout, unlike its memo or its sale, so one
             // changed label is enough to stop the merge.
             SeatRecord s;
             t.GetSeat(3, s);
             SetText(s.seatLabel, "X");
             t.SetSeat(s, 3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const TableFiles f = MakePerformance(folder.File("show"), 2, 5);
        // x saves first in both rounds and finds the files as opened. With true, x brings the new
        // layout to the disk; with false, y holds it while x saves the old one with a sale. Either
        // way y's save is refused, the file stays as x left it and y keeps its own sale.
        for (bool otherSide : {true, false}) {
            Window x, y;
            x.Open(f);
            y.Open(f);
            Window &changer = otherSide ? x : y;
            c.change(changer.seats);
            x.Sell(9);
            y.Sell(6);
            ASSERT_EQ(x.Save().status, SaveStatus::Saved);
            const std::string before = test::ReadBytes(f.tableFile);
            EXPECT_EQ(y.Save().status, SaveStatus::LayoutChanged);
            EXPECT_EQ(test::ReadBytes(f.tableFile), before);
            EXPECT_EQ(y.seats.SeatAt(6).reservationMethod, ReservationPhone);
            // Put the file back for the other direction.
            Window reset;
            reset.Open(MakePerformance(folder.File("show"), 2, 5));
        }
    }
}

TEST_F(MergeTest, ALayoutChangeHereSavesWhenTheDiskDidNotChange)
{
    // No other window has saved since this one opened, so there is nothing to merge and the layout
    // may change: 12 - 1 = 11 seats.
    a.seats.RemoveSeat(0);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    EXPECT_EQ(SeatsOnDisk(files).size(), 11u);
}

TEST_F(MergeTest, HeaderSeatTypesAndPlayGuidesMergeByFieldAndByEntry)
{
    // The header and seat type 2 are changed in both windows but in different fields, and the play
    // guides in different entries, 0 and 5, so nothing collides.
    HallHeader h;
    a.seats.GetHeader(h);
    h.seatingKind = FreeSeating;
    a.seats.SetHeader(h);
    SeatTypeEntry type;
    a.seatTypes.GetSeatType(2, type);
    type.price = 5500;
    a.seatTypes.SetSeatType(type, 2);
    PlayGuideEntry guide;
    a.playGuides.GetPlayGuide(0, guide);
    SetText(guide.name, sjis::Text("新チケット屋"));
    a.playGuides.SetPlayGuide(guide, 0);

    b.seats.GetHeader(h);
    SetText(h.hallName, sjis::Text("新ホール"));
    b.seats.SetHeader(h);
    b.seatTypes.GetSeatType(2, type);
    SetText(type.name, sjis::Text("A席（前方）"));
    b.seatTypes.SetSeatType(type, 2);
    b.playGuides.GetPlayGuide(5, guide);
    guide.used = 1;
    SetText(guide.name, sjis::Text("劇場窓口"));
    b.playGuides.SetPlayGuide(guide, 5);

    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    TableState disk;
    ASSERT_EQ(ReadTableState(files, disk), 0);
    ASSERT_TRUE(disk.hasEntries);
    EXPECT_EQ(disk.header.seatingKind, FreeSeating);
    EXPECT_EQ(GetText(disk.header.hallName), sjis::Text("新ホール"));
    EXPECT_EQ(disk.seatTypes[2].price, 5500);
    EXPECT_EQ(GetText(disk.seatTypes[2].name), sjis::Text("A席（前方）"));
    EXPECT_EQ(GetText(disk.playGuides[0].name), sjis::Text("新チケット屋"));
    EXPECT_EQ(GetText(disk.playGuides[5].name), sjis::Text("劇場窓口"));
    EXPECT_EQ(disk.playGuides[5].used, 1);

    // The same field of one entry changed differently is a conflict.
    a.seatTypes.GetSeatType(1, type);
    type.price = 9000;
    a.seatTypes.SetSeatType(type, 1);
    // This window has not seen the 9000, so the two sides move from one common price to two
    // different ones. In the name shown to the user entries count from 1, so index 1 becomes
    // number 2.
    b.seatTypes.GetSeatType(1, type);
    type.price = 7000;
    b.seatTypes.SetSeatType(type, 1);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const SaveReport report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_EQ(report.conflicts[0], (MergeItem{MergePart::SeatType, 1}));
    EXPECT_EQ(ItemName(report.conflicts[0], b.shared.Theirs()), "席種 2");
}

TEST_F(MergeTest, PickingUpAnotherSaveKeepsUnsavedWorkAndLeavesConflictsForTheSave)
{
    b.Sell(2, ReservationDirect); // unsaved here
    b.Sell(3, ReservationDirect);
    a.Sell(3, ReservationPhone); // the same seat: a conflict
    a.Sell(10, ReservationMail);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);

    EXPECT_TRUE(b.shared.FilesChanged());
    // Seat 10, changed in the other window alone, is taken over. Seat 3, sold in both, is reported
    // and left as it is here, and the unsaved sale of seat 2 stays.
    const PickupReport pickup = b.shared.PickUp(b.Tables(), true);
    EXPECT_TRUE(pickup.read);
    EXPECT_TRUE(pickup.changed);
    ASSERT_EQ(pickup.conflicts.size(), 1u);
    // An unsettled conflict does not keep the files marked as changed, because their present state
    // has been read.
    EXPECT_FALSE(b.shared.FilesChanged());
    EXPECT_EQ(b.seats.SeatAt(10).reservationMethod, ReservationMail);
    EXPECT_EQ(b.seats.SeatAt(2).reservationMethod, ReservationDirect);
    EXPECT_EQ(b.seats.SeatAt(3).reservationMethod, ReservationDirect);
    EXPECT_EQ(b.seats.GetUndoCount(), 2); // still the window's own two changes

    // Nothing new on disk: a second look takes nothing.
    EXPECT_FALSE(b.shared.PickUp(b.Tables(), true).changed);

    // The conflict comes back at the save, with the other side's version.
    const SaveReport report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    EXPECT_EQ(report.conflicts[0], (MergeItem{MergePart::Seat, 3}));
    EXPECT_EQ(b.shared.Theirs().seats[3].reservationMethod, ReservationPhone);
}

TEST_F(MergeTest, UndoAfterAMergeTakesBackOnlyThisWindowsChange)
{
    // A sale here, a memo on the same seat from the other window: merged.
    b.Sell(4, ReservationDirect);
    SeatRecord s;
    a.seats.GetSeat(4, s);
    SetText(s.memo, sjis::Text("車椅子"));
    a.seats.SetSeat(s, 4);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    ASSERT_TRUE(b.shared.PickUp(b.Tables(), true).changed);
    // Undo has to take back the sale alone. Putting the whole seat back as it was before the sale
    // would also remove the memo that came in from the other window later.
    ASSERT_EQ(b.seats.Undo(), 0);
    EXPECT_EQ(b.seats.SeatAt(4).reservationMethod, ReservationNone);
    EXPECT_EQ(GetText(b.seats.SeatAt(4).memo), sjis::Text("車椅子"));

    // Taking the other window's version of a conflict, then undoing, keeps it.
    b.Sell(5, ReservationDirect);
    a.Sell(5, ReservationPhone);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const SaveReport report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    // The other window's version is taken here. Undo still answers 0, but it must not turn the
    // seat back to unsold: the phone sale stays and is what the next save writes.
    b.shared.Resolve(b.Tables(), report.conflicts[0], true);
    ASSERT_EQ(b.seats.Undo(), 0);
    EXPECT_EQ(b.seats.SeatAt(5).reservationMethod, ReservationPhone);

    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    const std::vector<SeatRecord> disk = SeatsOnDisk(files);
    EXPECT_EQ(GetText(disk[4].memo), sjis::Text("車椅子"));
    EXPECT_EQ(disk[5].reservationMethod, ReservationPhone);
}

TEST_F(MergeTest, OwnSaveIsNotSeenAsAnotherWindowsSave)
{
    a.Sell(0);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    // If a window did not tell its own writing apart, it would take each of its saves for news
    // from another window.
    EXPECT_FALSE(a.shared.FilesChanged());
    EXPECT_TRUE(b.shared.FilesChanged());
}

TEST_F(MergeTest, PickingUpAChangedLayoutTakesNothing)
{
    b.Sell(1);
    a.seats.RemoveSeat(0);
    // After the removal, index 3 is the seat that used to be at 4. Taking changes over by index
    // would mark the wrong seat as sold in the other window, so the pickup takes nothing and the
    // later save is refused.
    a.Sell(3);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const PickupReport pickup = b.shared.PickUp(b.Tables(), true);
    EXPECT_TRUE(pickup.read);
    EXPECT_TRUE(pickup.layoutChanged);
    EXPECT_FALSE(pickup.changed);
    EXPECT_EQ(b.seats.GetCount(), 12);
    EXPECT_EQ(b.seats.SeatAt(3).reservationMethod, ReservationNone);
    EXPECT_EQ(b.Save().status, SaveStatus::LayoutChanged);
}

TEST_F(MergeTest, AFileRemovedElsewhereIsLookedAtOnceAndThenLeftAlone)
{
    b.Sell(1);
    std::filesystem::remove(files.tableFile);
    EXPECT_TRUE(b.shared.FilesChanged());
    const PickupReport pickup = b.shared.PickUp(b.Tables(), true);
    // The missing file cannot be read, but its absence is noted, so the window is not told to look
    // again, and its seats in memory stay as they are.
    EXPECT_FALSE(pickup.read);
    EXPECT_FALSE(b.shared.FilesChanged());
    EXPECT_EQ(b.seats.SeatAt(1).reservationMethod, ReservationPhone);
    // Saving writes the file again.
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    EXPECT_EQ(SeatsOnDisk(files)[1].reservationMethod, ReservationPhone);
}

// The merge rules, on records in memory.
TEST(TableMergeTest, FieldRulesSelectionAndTextTails)
{
    SeatRecord base = test::Seat(1, 1, 1, 0);
    TableState b, m, t;
    b.seats = {base, base};
    m = b;
    t = b;

    // Bytes after a text's NUL mean nothing: the same memo is no change.
    SetText(t.seats[0].memo, "abcdef");
    SetText(t.seats[0].memo, "ab");
    SetText(m.seats[0].memo, "ab");
    // Selection flags never conflict; a window keeps its own.
    m.seats[1].selected = 1;
    t.seats[1].selected = 1;
    t.seats[1].paid = 1;
    m.seats[1].amount = 500;

    MergeResult r = MergeTables(SideOf(b), SideOf(m), SideOf(t), true);
    ASSERT_FALSE(r.layoutChanged);
    EXPECT_TRUE(r.conflicts.empty());
    ASSERT_EQ(r.seatIndexes, std::vector<int>{1});
    EXPECT_EQ(r.seats[0].paid, 1);
    EXPECT_EQ(r.seats[0].amount, 500);
    EXPECT_EQ(r.seats[0].selected, 1);

    // Without keepMySelection the flag follows the side that changed it.
    TableState m2 = b, t2 = b;
    t2.seats[0].selected = 1;
    r = MergeTables(SideOf(b), SideOf(m2), SideOf(t2), false);
    ASSERT_EQ(r.seatIndexes, std::vector<int>{0});
    EXPECT_EQ(r.seats[0].selected, 1);
    r = MergeTables(SideOf(b), SideOf(m2), SideOf(t2), true);
    EXPECT_TRUE(r.seatIndexes.empty());

    // A conflict leaves this side's seat and reports it.
    TableState m3 = b, t3 = b;
    m3.seats[1].paymentMethod = PaymentDirect;
    t3.seats[1].paymentMethod = PaymentOther;
    r = MergeTables(SideOf(b), SideOf(m3), SideOf(t3), true);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_TRUE(r.seatIndexes.empty());
    TableState next = b;
    TableState disk = t3;
    RebaseAfterMerge(next, disk, r.conflicts);
    EXPECT_EQ(next.seats[1].paymentMethod, PaymentNone); // still the old base

    // A single seat collides exactly where the merge finds a conflict.
    EXPECT_TRUE(SeatChangesCollide(b.seats[1], m3.seats[1], t3.seats[1]));
    EXPECT_FALSE(SeatChangesCollide(b.seats[0], m.seats[0], t.seats[0]));   // same memo
    EXPECT_FALSE(SeatChangesCollide(b.seats[1], m.seats[1], t.seats[1]));   // other fields
    EXPECT_FALSE(SeatChangesCollide(b.seats[0], m2.seats[0], t2.seats[0])); // selection
}

// The merge over the seats each side lists as changed gives what the merge
// over every seat gives, for every kind of change on either side.
TEST(TableMergeTest, ListedSeatsMergeAsTheWholeTable)
{
    TableState b;
    for (int i = 0; i < 12; ++i)
        b.seats.push_back(test::Seat(1, 1, i + 1, 0));
    struct Case
    {
        const char *name;
        std::vector<int> mine;   // seats this side changed
        std::vector<int> theirs; // seats the disk changed
        int mineKeyChange;       // a seat whose row number this side changed, or -1
    };
    const Case cases[] = {
        {"apart", {1, 5}, {2, 9}, -1},       {"the same seat, a conflict", {3}, {3, 7}, -1},
        {"only this side", {0, 11}, {}, -1}, {"only the disk", {}, {4, 11}, -1},
        {"a moved seat here", {6}, {2}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableState m = b, t = b;
        for (int i : c.mine)
            m.seats[std::size_t(i)].reservationMethod = ReservationDirect;
        if (c.mineKeyChange >= 0)
            m.seats[std::size_t(c.mineKeyChange)].rowNo = 9;
        DiskSeats disk;
        for (int i : c.theirs) {
            t.seats[std::size_t(i)].reservationMethod = ReservationPhone;
            t.seats[std::size_t(i)].paid = 1;
            disk.indexes.push_back(i);
            disk.seats.push_back(t.seats[std::size_t(i)]);
        }
        const std::vector<int32_t> mineChanged(c.mine.begin(), c.mine.end());
        // The base given as this side's seats with the base's version of the
        // ones it changed, as a window's table keeps it.
        std::vector<const SeatRecord *> baseOfMine;
        for (int i : c.mine)
            baseOfMine.push_back(&b.seats[std::size_t(i)]);
        TableState headerOnly = b;
        headerOnly.seats.clear();
        const MergeResult whole = MergeTables(SideOf(b), SideOf(m), SideOf(t), true);
        const MergeResult byLists[] = {
            MergeTables(SideOf(b), SideOf(m), SideOf(t), disk, true, &mineChanged),
            MergeTables(SideOf(headerOnly), SideOf(m), SideOf(t), disk, mineChanged, baseOfMine,
                        true),
        };
        for (const MergeResult &listed : byLists) {
            EXPECT_EQ(listed.layoutChanged, whole.layoutChanged);
            EXPECT_EQ(listed.conflicts, whole.conflicts);
            EXPECT_EQ(listed.seatIndexes, whole.seatIndexes);
            ASSERT_EQ(listed.seats.size(), whole.seats.size());
            for (std::size_t k = 0; k < whole.seats.size(); ++k)
                EXPECT_EQ(std::memcmp(&listed.seats[k], &whole.seats[k], sizeof(SeatRecord)), 0);
        }
    }
}

// A window whose table can no longer tell what it changed since the base
// (more changes than it lists) still picks up the other window's save.
TEST_F(MergeTest, PickingUpAfterMoreChangesThanTheTableListsMergesEverySeat)
{
    for (int round = 0; round < 40000; ++round)
        b.seats.SetSelected(round % b.seats.GetCount(), (round / b.seats.GetCount()) % 2);
    b.Sell(2, ReservationDirect);
    a.Sell(7, ReservationMail);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const PickupReport pickup = b.shared.PickUp(b.Tables(), true);
    EXPECT_TRUE(pickup.changed);
    EXPECT_TRUE(pickup.conflicts.empty());
    EXPECT_EQ(b.seats.SeatAt(7).reservationMethod, ReservationMail);
    EXPECT_EQ(b.seats.SeatAt(2).reservationMethod, ReservationDirect);
}

// The indexes a window's table keeps apart as changed since its base.
std::vector<int32_t> KeptApart(const SeatTable &seats)
{
    std::vector<int32_t> out;
    seats.ChangedFromOriginals(out);
    return out;
}

// A window's base is its own seats but for the old records of those it
// changed: no second table. Whatever moves the base (a save, a pickup, a
// resolution) leaves only the seats that still differ from it kept apart.
TEST_F(MergeTest, TheBaseKeepsOnlyTheOldRecordsOfTheSeatsChanged)
{
    const SeatRecord loaded1 = a.seats.SeatAt(1);
    a.Sell(1);
    a.Sell(3);
    a.seats.SetSelected(4, 1);
    EXPECT_FALSE(a.seats.OriginalsWhole());
    EXPECT_EQ(KeptApart(a.seats), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(std::memcmp(a.shared.BaseSeat(a.seats, 1), &loaded1, sizeof loaded1), 0);
    EXPECT_EQ(a.shared.BaseSeat(a.seats, 2), &a.seats.SeatAt(2));
    EXPECT_TRUE(a.shared.Base().seats.empty());

    b.Sell(5, ReservationDirect);
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    EXPECT_TRUE(KeptApart(b.seats).empty());
    // Picked up, the other window's sale is the base's and this window's.
    ASSERT_TRUE(a.shared.PickUp(a.Tables(), true).changed);
    EXPECT_EQ(KeptApart(a.seats), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(a.shared.BaseSeat(a.seats, 5)->reservationMethod, ReservationDirect);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    EXPECT_TRUE(KeptApart(a.seats).empty());

    // Saved without another window's change in between: nothing to merge.
    a.Sell(6);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    const std::vector<SeatRecord> disk = SeatsOnDisk(files);
    for (int i : {1, 3, 5, 6})
        EXPECT_NE(disk[std::size_t(i)].reservationMethod, 0) << i;

    // A change of the layout keeps the whole base as it was.
    const SeatRecord kept = a.seats.SeatAt(11);
    a.seats.RemoveSeat(0);
    EXPECT_TRUE(a.seats.OriginalsWhole());
    ASSERT_EQ(a.seats.OriginalCount(), 12u);
    EXPECT_EQ(std::memcmp(&a.seats.OriginalAt(11), &kept, sizeof kept), 0);
}

// After each kind of save and pickup the base still tells a field both windows
// changed differently from one changed on one side only.
TEST_F(MergeTest, AFieldBothChangeAfterASaveIsStillAConflict)
{
    const auto memo = [](Window &w, int index, const char *text) {
        SeatRecord s = w.seats.SeatAt(index);
        SetText(s.memo, text);
        w.seats.SetSeat(s, index);
    };
    // Both save in turn, merging each other's sale.
    a.Sell(1);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    b.Sell(2);
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    // The first picks the second's save up, the second changes the same seat
    // and saves: the same field, two values.
    ASSERT_TRUE(a.shared.PickUp(a.Tables(), true).changed);
    memo(a, 2, "a");
    memo(b, 2, "b");
    memo(b, 9, "b only");
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    const std::string before = test::ReadBytes(files.tableFile);
    SaveReport report = a.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    EXPECT_EQ(report.conflicts, (std::vector<MergeItem>{{MergePart::Seat, 2}}));
    EXPECT_EQ(test::ReadBytes(files.tableFile), before);
    EXPECT_EQ(GetText(a.shared.Theirs().seats[2].memo), "b");
    EXPECT_EQ(GetText(a.shared.Theirs().seats[9].memo), "b only");

    // This window's version written, the other's seat 9 kept; then the other
    // window, whose base is its own save, finds the seat changed again.
    a.shared.Resolve(a.Tables(), report.conflicts[0], false);
    ASSERT_EQ(a.Save().status, SaveStatus::Saved);
    std::vector<SeatRecord> disk = SeatsOnDisk(files);
    EXPECT_EQ(GetText(disk[2].memo), "a");
    EXPECT_EQ(GetText(disk[9].memo), "b only");
    memo(b, 2, "b again");
    report = b.Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    EXPECT_EQ(report.conflicts, (std::vector<MergeItem>{{MergePart::Seat, 2}}));
    // A field of the seat changed by one side only is no conflict.
    b.shared.Resolve(b.Tables(), report.conflicts[0], true);
    b.Sell(2, ReservationMail);
    ASSERT_EQ(b.Save().status, SaveStatus::Saved);
    disk = SeatsOnDisk(files);
    EXPECT_EQ(GetText(disk[2].memo), "a");
    EXPECT_EQ(disk[2].reservationMethod, ReservationMail);
}

// A pickup takes a seat whose digest is the base's as unchanged: every kind of
// change of a record, wherever it lies, changes the digest.
TEST(SeatDigestTest, AnyChangeOfARecordChangesItsDigest)
{
    SeatRecord seat = test::Seat(1, 3, 7, 70);
    SetText(seat.memo, "memo");
    const uint64_t digest = SeatDigest(seat);
    auto *bytes = reinterpret_cast<unsigned char *>(&seat);
    for (std::size_t at = 0; at < sizeof seat; ++at)
        for (const unsigned char flip : {0x01, 0x80, 0xff}) {
            bytes[at] ^= flip;
            EXPECT_NE(SeatDigest(seat), digest) << at << " " << int(flip);
            bytes[at] ^= flip;
        }
    // Bytes moved: two words swapped, a text shifted by one.
    for (std::size_t at = 0; at + 16 <= sizeof seat; at += 8) {
        SeatRecord moved = seat;
        std::memcpy(reinterpret_cast<unsigned char *>(&moved) + at, bytes + at + 8, 8);
        std::memcpy(reinterpret_cast<unsigned char *>(&moved) + at + 8, bytes + at, 8);
        if (std::memcmp(&moved, &seat, sizeof seat) != 0) {
            EXPECT_NE(SeatDigest(moved), digest) << at;
        }
    }
    SeatRecord shifted = seat;
    SetText(shifted.memo, " memo");
    EXPECT_NE(SeatDigest(shifted), digest);
    EXPECT_EQ(SeatDigest(seat), digest);
}

} // namespace
} // namespace trovell
