// SPDX-License-Identifier: GPL-3.0-or-later
// Both stores save alike: the seats each side changed are kept, a seat both
// changed in the same field is a conflict that names the seat and writes
// nothing, other fields merge, a pickup brings others' saves in and a layout
// change is refused once others saved.

#include "StoreClients.h"

#include <chrono>
#include <memory>
#include <thread>

namespace trovell::test {
namespace {

class StoreSaveTest : public PgTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "folder") {
            m_kind = std::make_unique<FolderKind>();
            return;
        }
        PgTest::SetUp();
        if (!HasFatalFailure())
            m_kind = std::make_unique<DatabaseKind>(Url());
    }
    void TearDown() override
    {
        m_kind.reset();
        if (std::string(GetParam()) != "folder")
            PgTest::TearDown();
    }
    std::unique_ptr<Client> Open() { return m_kind->Open(); }

    std::unique_ptr<StoreKind> m_kind;
};

TEST_P(StoreSaveTest, DisjointSalesAreBothKept)
{
    auto a = Open(), b = Open();
    a->Sell(1, "a");
    b->Sell(2, "b");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    const SaveReport second = b->Save();
    ASSERT_EQ(second.status, SaveStatus::Saved) << second.problem;
    b->PickUp(); // the file store took a's sale in while saving already
    EXPECT_EQ(b->Memo(1), "a");
    EXPECT_EQ(b->Memo(2), "b");
    auto c = Open();
    EXPECT_EQ(c->Memo(1), "a");
    EXPECT_EQ(c->Memo(2), "b");
    EXPECT_EQ(c->seats.SeatAt(2).reservationMethod, ReservationPhone);
}

TEST_P(StoreSaveTest, TheSameSeatSoldTwiceIsAConflictThatNamesItAndWritesNothing)
{
    auto a = Open(), b = Open();
    const std::string before = a->Memo(6);
    a->Sell(5, "first");
    b->Sell(5, "second");
    b->Sell(6, "also b");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    const SaveReport report = b->Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts) << report.problem;
    ASSERT_EQ(report.conflicts.size(), 1u);
    EXPECT_EQ(report.conflicts[0], (MergeItem{MergePart::Seat, 5}));
    EXPECT_EQ(GetText(b->store->Theirs().seats[5].memo), "first");
    {
        auto c = Open(); // nothing of b's save was written, seat 6 neither
        EXPECT_EQ(c->Memo(5), "first");
        EXPECT_EQ(c->Memo(6), before);
    }
    // b keeps its own version: the next save writes it over a's.
    b->store->Resolve(b->Tables(), report.conflicts[0], false);
    ASSERT_EQ(b->Save().status, SaveStatus::Saved);
    auto c = Open();
    EXPECT_EQ(c->Memo(5), "second");
    EXPECT_EQ(c->Memo(6), "also b");
}

TEST_P(StoreSaveTest, TakingTheirsKeepsTheOtherSale)
{
    auto a = Open(), b = Open();
    a->Sell(5, "first");
    b->Sell(5, "second");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    const SaveReport report = b->Save();
    ASSERT_EQ(report.status, SaveStatus::Conflicts);
    b->store->Resolve(b->Tables(), report.conflicts[0], true);
    EXPECT_EQ(b->Memo(5), "first");
    ASSERT_EQ(b->Save().status, SaveStatus::Saved);
    EXPECT_EQ(Open()->Memo(5), "first");
}

TEST_P(StoreSaveTest, DifferentFieldsOfOneSeatMerge)
{
    auto a = Open(), b = Open();
    a->Sell(3, "memo of a");
    SeatRecord seat = b->seats.SeatAt(3);
    SetText(seat.enteredBy, "b");
    b->seats.SetSeat(seat, 3);
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    ASSERT_EQ(b->Save().status, SaveStatus::Saved);
    auto c = Open();
    EXPECT_EQ(c->Memo(3), "memo of a");
    EXPECT_EQ(GetText(c->seats.SeatAt(3).enteredBy), "b");
}

TEST_P(StoreSaveTest, APickupBringsOthersSalesInAndKeepsUnsavedOnes)
{
    auto a = Open(), b = Open();
    a->Sell(7, "a");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    b->Sell(8, "unsaved b");
    const PickupReport report = b->PickUp();
    EXPECT_TRUE(report.read);
    EXPECT_TRUE(report.changed);
    EXPECT_EQ(b->Memo(7), "a");
    EXPECT_EQ(b->Memo(8), "unsaved b");
    // Several seats of one save come in together.
    for (int i = 10; i < 13; ++i)
        a->Sell(i, "band");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    const PickupReport band = b->PickUp();
    EXPECT_TRUE(band.changed);
    EXPECT_FALSE(band.layoutChanged);
    for (int i = 10; i < 13; ++i)
        EXPECT_EQ(b->Memo(i), "band");
    // Nothing new: the next pickup changes nothing, and b's save is clean.
    EXPECT_FALSE(b->PickUp().changed);
    const SaveReport saved = b->Save();
    ASSERT_EQ(saved.status, SaveStatus::Saved);
    EXPECT_FALSE(saved.merged);
    EXPECT_EQ(Open()->Memo(8), "unsaved b");
}

// The cheap look a window takes while it idles: the file's stamp, or the
// database's notification of another connection's save.
TEST_P(StoreSaveTest, AnotherSidesSaveIsNoticedWithoutReading)
{
    auto a = Open(), b = Open();
    EXPECT_FALSE(b->store->OthersSaved());
    a->Sell(4, "a");
    ASSERT_EQ(a->Save().status, SaveStatus::Saved);
    EXPECT_FALSE(a->store->OthersSaved()); // its own save is not news
    bool noticed = false;
    for (int tries = 0; tries < 100 && !noticed; ++tries) {
        noticed = b->store->OthersSaved();
        if (!noticed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(noticed);
    EXPECT_TRUE(b->PickUp().changed);
    EXPECT_EQ(b->Memo(4), "a");
}

TEST_P(StoreSaveTest, ALayoutChangeIsRefusedOnceAnotherSideSaved)
{
    auto a = Open(), b = Open();
    b->Sell(1, "b");
    ASSERT_EQ(b->Save().status, SaveStatus::Saved);
    const int count = a->seats.GetCount();
    a->seats.RemoveSeat(count - 1);
    EXPECT_EQ(a->Save().status, SaveStatus::LayoutChanged);
    auto c = Open();
    EXPECT_EQ(c->seats.GetCount(), count);
    EXPECT_EQ(c->Memo(1), "b");
    // A window that read after that sale may change the layout; the one that
    // has the old layout open is told at its next save.
    c->seats.RemoveSeat(count - 1);
    ASSERT_EQ(c->Save().status, SaveStatus::Saved);
    EXPECT_EQ(Open()->seats.GetCount(), count - 1);
    b->Sell(2, "b again");
    EXPECT_EQ(b->Save().status, SaveStatus::LayoutChanged);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSaveTest, ::testing::Values("folder", "database"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace trovell::test

namespace trovell::test {
namespace {

class ReconnectTest : public PgTest
{
};

// The server drops a window's connection (as at a restart): its next save
// connects again and writes its unsaved sale once; the other windows' pickups
// and notifications go on.
TEST_F(ReconnectTest, AWindowWhoseConnectionDroppedSavesItsSaleOnce)
{
    DatabaseKind kind(Url());
    auto a = kind.Open(), b = kind.Open();
    a->Sell(9, "after the drop");
    pg::Connection admin;
    Connect(admin);
    admin.Exec("SELECT pg_terminate_backend($1)", pg::Params().Int(a->connection->BackendPid()));
    const SaveReport report = a->Save();
    ASSERT_EQ(report.status, SaveStatus::Saved) << report.problem;
    EXPECT_EQ(kind.Open()->Memo(9), "after the drop");
    EXPECT_EQ(admin.Exec("SELECT count(*) FROM sales_journal WHERE seat_index = 9").Int64(0, 0), 1);
    // b learns of it, and a hears of b's save on its new connection.
    EXPECT_TRUE(b->PickUp().changed);
    EXPECT_EQ(b->Memo(9), "after the drop");
    b->Sell(10, "b");
    ASSERT_EQ(b->Save().status, SaveStatus::Saved);
    bool noticed = false;
    for (int tries = 0; tries < 100 && !noticed; ++tries) {
        noticed = a->store->OthersSaved();
        if (!noticed)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(noticed);
    // A dropped connection is made again for a pickup too.
    admin.Exec("SELECT pg_terminate_backend($1)", pg::Params().Int(a->connection->BackendPid()));
    EXPECT_TRUE(a->PickUp().changed);
    EXPECT_EQ(a->Memo(10), "b");
}

} // namespace
} // namespace trovell::test
