// SPDX-License-Identifier: GPL-3.0-or-later
// The document as the only way in: the layers above it read its tables const,
// every edit goes through its operations, records undo and tells the views
// which seats changed and how; the status bar's counts follow those seats.

#include "AppTestSupport.h"

#include "doc/SeatChanges.h"
#include "model/DataPaths.h"
#include "model/ReservationRows.h"
#include "model/SalesCodes.h"
#include "model/SalesInput.h"
#include "sales/CSalesInputDlg.h"

#include <QComboBox>
#include <QDialog>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cstring>
#include <functional>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace trovell::test {
namespace {

// Whether doc.m_seats can be named from here (access is checked in SFINAE).
template <typename T, typename = void>
struct TablesReachable : std::false_type
{
};
template <typename T>
struct TablesReachable<T, std::void_t<decltype(std::declval<T &>().m_seats)>> : std::true_type
{
};

TEST(DocumentAccess, TheTablesAreReachableOnlyConstAboveTheDocument)
{
    static_assert(!TablesReachable<CTavikDoc>::value);
    static_assert(std::is_same_v<decltype(std::declval<CTavikDoc &>().Seats()), const SeatTable &>);
    static_assert(
        std::is_same_v<decltype(std::declval<CTavikDoc &>().SeatTypes()), const SeatTypeTable &>);
    static_assert(
        std::is_same_v<decltype(std::declval<CTavikDoc &>().PlayGuides()), const PlayGuideTable &>);

    // No file of the layers above the document holds a table it could write,
    // casts a table's constness away or takes the tests' way to the tables.
    const QRegularExpression writable(QStringLiteral(
        R"((?<!const )(?<!const trovell::)\b(SeatTable|SeatTypeTable|PlayGuideTable)\s*[&*])"));
    const QRegularExpression forbidden(QStringLiteral(
        R"(DocumentTestAccess|const_cast<\s*(const\s+)?(trovell::)?(SeatTable|SeatTypeTable|PlayGuideTable))"));
    int files = 0;
    for (const char *layer : {"ui", "app"}) {
        QDirIterator it(QStringLiteral(TROVELL_SOURCE_DIR "/src/") + QLatin1String(layer),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            ++files;
            const auto w = writable.match(text);
            EXPECT_FALSE(w.hasMatch()) << path.toStdString() << ": " << w.captured().toStdString();
            const auto f = forbidden.match(text);
            EXPECT_FALSE(f.hasMatch()) << path.toStdString() << ": " << f.captured().toStdString();
        }
    }
    EXPECT_GT(files, 50);
}

class DocumentEditsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
        WritePerformance("春の公演", 10);
        View()->SetMode(Reservation);
        HallHeader h;
        DocumentTestAccess::Seats(*Doc()).GetHeader(h);
        ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        spy = std::make_unique<QSignalSpy>(Doc(), &CTavikDoc::seatsChanged);
    }

    // The seats and the flags of the last seatsChanged; every earlier one is
    // dropped.
    std::pair<ChangedSeats, SeatChanges> Told()
    {
        EXPECT_FALSE(spy->isEmpty());
        if (spy->isEmpty())
            return {};
        const QList<QVariant> last = spy->takeLast();
        spy->clear();
        return {last[0].value<ChangedSeats>(), last[1].value<SeatChanges>()};
    }
    static std::vector<int32_t> Seats(std::initializer_list<int32_t> list) { return list; }

    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DocumentEditsTest, EachEditRecordsUndoAndTellsTheSeatsItChanged)
{
    SalesInput sale;
    sale.reservationMethod = ReservationPhone;
    sale.reservationDate = EncodeSalesDate({2004, 5, 1});
    ASSERT_EQ(Doc()->ApplySale({2, 5}, sale), 2);
    auto [seats, what] = Told();
    EXPECT_FALSE(seats.all);
    EXPECT_EQ(seats.seats, Seats({2, 5}));
    EXPECT_TRUE(what.testFlag(SeatChange::Sales));
    EXPECT_FALSE(what.testFlag(SeatChange::Layout));
    const int afterSale = Doc()->Seats().GetUndoCount();
    EXPECT_GT(afterSale, 0);
    EXPECT_EQ(Doc()->Seats().SeatAt(5).reservationMethod, ReservationPhone);

    // One cell of the list: that seat alone; a cell that changes nothing
    // writes and tells nothing.
    EXPECT_TRUE(Doc()->SetListCell(3, ListMemo, sjis::Text("窓側"), {2004, 5, 2}));
    std::tie(seats, what) = Told();
    EXPECT_EQ(seats.seats, Seats({3}));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), afterSale + 1);
    EXPECT_FALSE(Doc()->SetListCell(3, ListMemo, sjis::Text("窓側"), {2004, 5, 2}));
    EXPECT_TRUE(spy->isEmpty());
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), afterSale + 1);

    // The current seat and the selection: both seats told, no undo.
    Doc()->SetCurrentSeat(7);
    Doc()->SetCurrentSeat(4);
    std::tie(seats, what) = Told();
    EXPECT_EQ(seats.seats, Seats({4, 7}));
    EXPECT_EQ(what, SeatChanges(SeatChange::Selection));
    Doc()->SelectSeats({8, 9});
    std::tie(seats, what) = Told();
    EXPECT_EQ(seats.seats, Seats({8, 9}));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), afterSale + 1);

    // Undo tells the seat it put back.
    CommandTable::Instance().Run(cmd::EditUndo);
    std::tie(seats, what) = Told();
    EXPECT_TRUE(seats.Contains(3));
    EXPECT_FALSE(seats.Contains(2));
    EXPECT_EQ(GetText(Doc()->Seats().SeatAt(3).memo), "");

    // New seat types: every seat looks different.
    SeatTypeTable types = Doc()->SeatTypes();
    SeatTypeEntry e;
    types.GetSeatType(0, e);
    e.price = 4321;
    types.SetSeatType(e, 0);
    Doc()->ReplaceSeatTypes(types);
    std::tie(seats, what) = Told();
    EXPECT_TRUE(seats.all);
    EXPECT_TRUE(what.testFlag(SeatChange::Tables));

    // A drag: the layout, told once it ends, one undo step per step.
    const int undo = Doc()->Seats().GetUndoCount();
    Doc()->MoveSeat(1, 3, 0);
    Doc()->MoveSeat(1, 3, 0);
    Doc()->FinishMoves();
    std::tie(seats, what) = Told();
    EXPECT_TRUE(seats.all);
    EXPECT_TRUE(what.testFlag(SeatChange::Layout));
    EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo + 2);
    EXPECT_EQ(Doc()->Seats().SeatAt(1).x, 10 + 6);
    Doc()->TakeBackMoves(2);
    EXPECT_EQ(Doc()->Seats().SeatAt(1).x, 10);
    EXPECT_EQ(Doc()->Seats().GetRedoCount(), 0);
}

// One OK, one undo: an edit of many seats is taken back, and made again, as a
// whole by one undo and one redo.
TEST_F(DocumentEditsTest, AnEditOfManySeatsIsOneUndoAndOneRedo)
{
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        std::vector<int> changed;
    };
    const auto band = [this] {
        Doc()->SetCurrentSeat(0);
        Doc()->SelectSeats({1, 2, 3, 4});
    };
    const Case cases[] = {
        {"the sales dialog's OK for a band of five",
         [this, band] {
             band();
             Dialogs().QueueDialog([](QDialog *d) {
                 auto *dlg = qobject_cast<CSalesInputDlg *>(d);
                 if (!dlg)
                     return int(QDialog::Rejected);
                 dlg->Combo(1219)->setCurrentIndex(ReservationPhone);
                 dlg->accept();
                 return dlg->result();
             });
             CommandTable::Instance().Run(cmd::SalesInput);
         },
         {0, 1, 2, 3, 4}},
        {"seats replaced together",
         [this] {
             std::vector<SeatRecord> records;
             for (int i : {6, 7, 8}) {
                 SeatRecord r = Doc()->Seats().SeatAt(i);
                 SetText(r.memo, sjis::Text("貼り付け"));
                 records.push_back(r);
             }
             Doc()->SetSeats({6, 7, 8}, records);
         },
         {6, 7, 8}},
        {"a seat type for the band",
         [this, band] {
             band();
             Doc()->AssignSeatType(2);
         },
         {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A change before, which the one undo must leave alone.
        SalesInput earlier;
        earlier.reservationMethod = ReservationDirect;
        Doc()->ApplySale({9}, earlier);
        const std::vector<SeatRecord> before = Doc()->Seats().Seats();
        c.edit();
        const std::vector<SeatRecord> after = Doc()->Seats().Seats();
        for (int i : c.changed)
            EXPECT_NE(std::memcmp(&before[i], &after[i], sizeof(SeatRecord)), 0) << i;

        CommandTable::Instance().Run(cmd::EditUndo);
        for (int i : c.changed) {
            EXPECT_EQ(Doc()->Seats().SeatAt(i).reservationMethod, before[i].reservationMethod) << i;
            EXPECT_EQ(Doc()->Seats().SeatAt(i).seatType, before[i].seatType) << i;
            EXPECT_EQ(GetText(Doc()->Seats().SeatAt(i).memo), GetText(before[i].memo)) << i;
        }
        EXPECT_EQ(Doc()->Seats().SeatAt(9).reservationMethod, ReservationDirect);

        CommandTable::Instance().Run(cmd::EditRedo);
        for (int i : c.changed) {
            EXPECT_EQ(Doc()->Seats().SeatAt(i).reservationMethod, after[i].reservationMethod) << i;
            EXPECT_EQ(Doc()->Seats().SeatAt(i).seatType, after[i].seatType) << i;
            EXPECT_EQ(GetText(Doc()->Seats().SeatAt(i).memo), GetText(after[i].memo)) << i;
        }
        Doc()->ClearSelection();
        Doc()->ClearUndo();
    }
}

// Last session's selection is saved with the file; opening it shows none, and
// the file stays as it was.
TEST_F(DocumentEditsTest, OpeningAPerformanceShowsNoSelectionAndLeavesTheFileAsItWas)
{
    const std::string path =
        PerformanceFilePath(StartFolder(), sjis::Text("春の公演_200405181830"));
    SeatTable stored;
    ASSERT_EQ(stored.LoadFile(path), 0);
    for (int i : {1, 2, 5})
        stored.SetSelected(i, 1);
    ASSERT_EQ(stored.SaveFile(path), 0);
    const auto bytes = [&path] {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
    for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
        EXPECT_EQ(Doc()->Seats().SeatAt(i).selected, 0) << i;
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(bytes(), before);
    // The sales input for the current seat writes that seat alone.
    Doc()->SetCurrentSeat(0);
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CSalesInputDlg *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Combo(1219)->setCurrentIndex(ReservationPhone);
        dlg->accept();
        return dlg->result();
    });
    CommandTable::Instance().Run(cmd::SalesInput);
    for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
        EXPECT_EQ(IsSold(Doc()->Seats().SeatAt(i)), i == 0) << i;
}

// A sale over a band that holds sold seats asks first, naming them; No sells
// only the unsold ones, Cancel nothing.
TEST_F(DocumentEditsTest, ASaleOverSoldSeatsOfTheBandAsksFirst)
{
    struct Case
    {
        ui::Answer answer;
        std::vector<int> written; // the seats that take the FAX sale
    };
    const Case cases[] = {
        {ui::Answer::Yes, {0, 1, 2, 3, 4}},
        {ui::Answer::No, {0, 1, 4}},
        {ui::Answer::Cancel, {}},
    };
    SeatTable &table = DocumentTestAccess::Seats(*Doc());
    for (int i = 0; i < table.GetCount(); ++i) {
        SeatRecord r = table.SeatAt(i);
        SetText(r.rowLabel, "C");
        SetText(r.seatLabel, std::to_string(i + 1));
        table.PutSeat(r, i, 0);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        SalesInput phone;
        phone.reservationMethod = ReservationPhone;
        Doc()->ApplySale({2, 3}, phone);
        Doc()->SetCurrentSeat(0);
        Doc()->SelectSeats({1, 2, 3, 4});
        Dialogs().ClearRecords();
        Dialogs().QueueDialog([](QDialog *d) {
            auto *dlg = qobject_cast<CSalesInputDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->Combo(1219)->setCurrentIndex(ReservationFax);
            dlg->accept();
            return dlg->result();
        });
        Dialogs().QueueAnswer(c.answer);
        CommandTable::Instance().Run(cmd::SalesInput);
        ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
        EXPECT_TRUE(Dialogs().MessageTexts().front().startsWith(
            Utf("2席は販売済みです。上書きしますか？\n1階 C列 3番、1階 C列 4番")))
            << Dialogs().MessageTexts().front().toStdString();
        for (int i = 0; i < 5; ++i) {
            const bool fax = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
            const int expected = fax                  ? ReservationFax
                                 : (i == 2 || i == 3) ? ReservationPhone
                                                      : ReservationNone;
            EXPECT_EQ(Doc()->Seats().SeatAt(i).reservationMethod, expected) << i;
        }
        if (c.answer != ui::Answer::Cancel)
            CommandTable::Instance().Run(cmd::EditUndo);
        Doc()->ClearSelection();
    }
}

TEST_F(DocumentEditsTest, TheStatusBarCountsFollowTheChangedSeats)
{
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　0席　残り販売可能席数 10席"));
    SalesInput sale;
    sale.reservationMethod = ReservationDirect;
    Doc()->ApplySale({0, 1, 2}, sale);
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　3席　残り販売可能席数 7席"));
    EXPECT_EQ(View()->SoldCount(), 3);

    // Back to unsold through the list's cell, and a seat taken out of sale.
    Doc()->SetListCell(1, ListReservationMethod, ReservationMethodText(ReservationNone),
                       {2004, 5, 2});
    SeatRecord unused = Doc()->Seats().SeatAt(9);
    unused.seatType = kUnusedSeatType;
    Doc()->SetSeats({9}, {unused});
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　2席　残り販売可能席数 7席"));

    // Undo of every step counts as a fresh count would.
    while (Doc()->Seats().GetUndoCount() > 0)
        CommandTable::Instance().Run(cmd::EditUndo);
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　0席　残り販売可能席数 10席"));
}

} // namespace
} // namespace trovell::test
