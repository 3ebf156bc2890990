// SPDX-License-Identifier: GPL-3.0-or-later
// The reservation panel: the performance's and the picked seat's details, the
// legends, the sales button and command with the marks and counts after a
// sale, undo, and finding a seat by its name.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "SeatMapTestSupport.h"

#include "controls/CFlatButton.h"
#include "controls/ColorSwatch.h"
#include "view/SeatLegends.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationListView.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationPanel.h"
#include "view/MapControls.h"
#include "view/SeatMapWnd.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace trovell::test {
namespace {

// Drives the reservation panel and the seat search of the reservation list through a running
// application frame. SetUp writes a small hall of two floors straight into the document's tables
// and then sends a reload, so the views show those records before a test begins. The tests act
// through clicks, typed text, commands or direct panel calls, then compare the panel's fields, the
// status bar, the seat table and the map's pixels. Dialogs run from queued handlers, so a handler
// has to be queued before the action that opens its dialog.
class ReservationPanelTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
        Frame()->resize(1100, 760);
        Frame()->show();
        SeatTable &t = DocumentTestAccess::Seats(*Doc());
        SetPerformanceHeader(t, "小ホール", "春の公演", "20040518", "1830", ReservedSeating);
        // Floor 1: row A seats 1 to 4; floor 2: row B seats 1 to 4 (the last one
        // not in use).
        for (int f = 1; f <= 2; ++f)
            for (int i = 0; i < 4; ++i) {
                // The table index is (f - 1) * 4 + i, which the tests rely on: row B seat 2 on
                // floor 2 is index 4 + 1 = 5, placed at x 12, y 60.
                SeatRecord s = Seat(f, f, i + 1, i * 12, f * 30, f == 1 ? "A" : "B",
                                    std::to_string(i + 1).c_str());
                // Index 7 gets the unused type, so 7 of the 8 seats can be sold; the counts
                // expected in the status bar start from that 7.
                s.seatType = f == 2 && i == 3 ? kUnusedSeatType : 0;
                t.AddSeat(&s);
            }
        // The two guides lie far enough apart to fall on different legend pages: guide 2 heads the
        // first page and guide 12 the second.
        for (int i : {2, 12}) {
            PlayGuideEntry g;
            Doc()->PlayGuides().GetPlayGuide(i, g);
            g.used = 1;
            SetText(g.name, i == 2 ? sjis::Text("ぴあ") : sjis::Text("窓口"));
            DocumentTestAccess::PlayGuides(*Doc()).SetPlayGuide(g, i);
        }
        View()->SetMode(Reservation);
        // The records above went into the tables without passing through the views, so this reload
        // makes the panel and map read them.
        Doc()->UpdateAllViews(UpdateHint::Reload);
        QApplication::processEvents();
    }

    ReservationPanel *Panel() { return View()->PanelOf<ReservationPanel>(Reservation); }
    SeatTable &Seats() { return DocumentTestAccess::Seats(*Doc()); }

    // The next sales dialog records a phone reservation on 18 May 2004.
    void QueuePhoneSale()
    {
        // The handler runs when the dialog opens, not here. A dialog of another class is rejected,
        // so nothing is sold and the caller's checks on the seats fail.
        Dialogs().QueueDialog([](QDialog *d) {
            auto *dlg = qobject_cast<CSalesInputDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->Combo(1219)->setCurrentIndex(ReservationPhone);
            dlg->DatePicker(1223)->setDate(QDate(2004, 5, 18));
            dlg->accept();
            // Hands back what the dialog itself settled on after accept(), so an input it refuses
            // is not reported as accepted.
            return dlg->result();
        });
    }

    // Pixels of the sold colour over a seat's cell on the panel's map.
    int SoldPixels(int index)
    {
        SeatMapWnd *map = Panel()->Map();
        const SeatRecord &s = Seats().SeatAt(index);
        const QImage img = map->viewport()->grab().toImage();
        // A cell is 10 by 8 world units, turned into pixels at the map's current zoom and scroll
        // position. The cell is widened by one pixel on each side below to take in its border.
        const QRect cell(map->WorldToScreen(s.x, s.y), map->WorldToScreen(s.x + 10, s.y + 8));
        return CountPixels(img, cell.adjusted(-1, -1, 1, 1),
                           SeatMapColors::From(App().m_settings).sold);
    }
};

TEST_F(ReservationPanelTest, ShowsThePerformanceAndTheLegends)
{
    ReservationPanel *p = Panel();
    EXPECT_EQ(p->Field(1051)->text(), Utf("春の公演"));
    EXPECT_EQ(p->Field(1099)->text(), Utf("小ホール"));
    // The header keeps date and time as plain digits: "20040518" is shown as 2004/05/18 and "1830"
    // as 18:30.
    EXPECT_EQ(p->Field(1157)->text(), Utf("2004/05/18"));
    EXPECT_EQ(p->Field(1158)->text(), Utf("18:30"));
    EXPECT_EQ(p->Field(1211)->text(), Utf("全席指定"));
    EXPECT_EQ(p->Field(1230)->text(), Utf("100"));
    for (int id : {1051, 1099, 1157, 1158, 1211, 1101, 1102, 1007, 1153, 1154, 1008, 1155})
        EXPECT_TRUE(p->Field(id)->isReadOnly()) << id;

    // A date or time too short leaves what was shown; the seating kinds.
    HallHeader h;
    // The whole header is read, changed and written back, so the fields not touched here keep
    // their values.
    Seats().GetHeader(h);
    SetText(h.performanceDate, "2004");
    SetText(h.startTime, "18");
    h.seatingKind = FreeSeating;
    Seats().SetHeader(h);
    // No document update is sent after SetHeader, so the panel is told directly to read the header
    // again.
    p->ShowPerformance();
    EXPECT_EQ(p->Field(1157)->text(), Utf("2004/05/18"));
    EXPECT_EQ(p->Field(1158)->text(), Utf("18:30"));
    EXPECT_EQ(p->Field(1211)->text(), Utf("全席自由"));
    // 7 stands for a kind the panel has no name for; it falls back to the text for an unspecified
    // kind instead of keeping the previous one.
    h.seatingKind = 7;
    Seats().SetHeader(h);
    p->ShowPerformance();
    EXPECT_EQ(p->Field(1211)->text(), Utf("席指定タイプ指定なし"));

    ui::SeatLegends *legends = p->Legends();
    EXPECT_EQ(legends->SeatTypeName(0)->text(), Utf("SS席"));
    EXPECT_EQ(legends->SeatTypeName(4)->text(), Utf("未使用席"));
    // The unused type at row 4 is the last one filled; the row after it has neither a name nor a
    // colour.
    EXPECT_EQ(legends->SeatTypeName(5)->text(), QString());
    EXPECT_FALSE(legends->SeatTypeSwatch(5)->Color());
    EXPECT_EQ(legends->PlayGuideName(0)->text(), Utf("ぴあ"));
    EXPECT_EQ(legends->PlayGuideName(1)->text(), QString());
    QTest::mouseClick(legends->NextPageButton(), Qt::LeftButton);
    EXPECT_EQ(p->PlayGuidePage(), 1);
    EXPECT_EQ(legends->PlayGuideName(0)->text(), Utf("窓口"));
    QTest::mouseClick(legends->PreviousPageButton(), Qt::LeftButton);
    EXPECT_EQ(legends->PlayGuideName(0)->text(), Utf("ぴあ"));

    // static_cast checks nothing at run time, so the panel's sales button has to remain a
    // CFlatButton for FaceColor() to be valid.
    auto *sales = static_cast<ui::CFlatButton *>(p->SalesButton());
    EXPECT_EQ(sales->text(), Utf("販売入力(&N)"));
    EXPECT_EQ(sales->FaceColor(), MakeColorRef(180, 80, 180));
    EXPECT_EQ(p->TotalsButton()->text(), Utf("集計(&T)"));
    // The totals button follows the totals command.
    EXPECT_TRUE(p->TotalsButton()->isEnabled());
    // Cleared so that the count below covers this one click alone.
    Dialogs().ClearRecords();
    Dialogs().QueueDialog([](QDialog *d) {
        d->reject();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(p->TotalsButton(), Qt::LeftButton);
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1);
    // The zoom buttons carry their captions.
    EXPECT_EQ(p->Controls()->ZoomOutButton()->text(), Utf("縮小"));
    EXPECT_EQ(p->Controls()->ZoomInButton()->text(), Utf("拡大"));
}

TEST_F(ReservationPanelTest, ShowSeatGivesTheSalesDetails)
{
    SeatRecord s;
    Seats().GetSeat(1, s);
    s.playGuide = 2;
    s.reservationMethod = ReservationPhone;
    // Sale dates are numbers in month, day, year order without a leading zero: 5182004 splits into
    // 5, 18 and 2004 and is shown as 2004/05/18. The header's date is text with the year first.
    s.reservationDate = 5182004;
    s.paymentMethod = PaymentDirect;
    s.paymentDate = 12252004;
    Seats().SetSeat(s, 1);
    ReservationPanel *p = Panel();
    p->ShowSeat(1);
    EXPECT_EQ(p->Field(1101)->text(), Utf("A"));
    EXPECT_EQ(p->Field(1102)->text(), Utf("2"));
    EXPECT_EQ(p->Field(1007)->text(), Utf("1"));
    EXPECT_EQ(p->Field(1153)->text(), Utf("SS席"));
    EXPECT_EQ(p->Field(1154)->text(), Utf("ぴあ"));
    EXPECT_EQ(p->Field(1008)->text(), Utf("2004/05/18"));
    EXPECT_EQ(p->Field(1155)->text(), Utf("2004/12/25"));

    // Reading seat 2 into the same record replaces seat 1's sale data, so the texts for no guide,
    // unsold and unpaid come from seat 2 itself.
    Seats().GetSeat(2, s);
    s.seatType = -1;
    Seats().SetSeat(s, 2);
    p->ShowSeat(2);
    EXPECT_EQ(p->Field(1153)->text(), Utf("席種指定なし"));
    EXPECT_EQ(p->Field(1154)->text(), Utf("プレイガイド指定なし"));
    EXPECT_EQ(p->Field(1008)->text(), Utf("未販売"));
    EXPECT_EQ(p->Field(1155)->text(), Utf("未入金"));
    // Index -1 means no seat: the row text goes empty, but the floor field shows 0.
    p->ShowSeat(-1);
    EXPECT_EQ(p->Field(1101)->text(), QString());
    EXPECT_EQ(p->Field(1007)->text(), Utf("0"));
}

TEST_F(ReservationPanelTest, SaleShowsTheSoldMarkAndTheCountsAndUndoTakesItBack)
{
    ReservationPanel *p = Panel();
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　0席　残り販売可能席数 7席"));
    EXPECT_EQ(SoldPixels(1), 0);

    // Nothing picked: the button says so and opens nothing.
    QTest::mouseClick(p->SalesButton(), Qt::LeftButton);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("入力する座席を指定してください。")});
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());

    // A band of three seats selected, none current: the first one is the
    // dialog's seat, and all three are sold.
    for (int i : {1, 2, 3})
        Seats().SetSelected(i, 1);
    QueuePhoneSale();
    QTest::mouseClick(p->SalesButton(), Qt::LeftButton);
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{Utf("CSalesInputDlg")});
    for (int i : {1, 2, 3})
        EXPECT_TRUE(IsSold(Seats().SeatAt(i))) << i;
    // Three of the 7 usable seats are sold, which leaves 4; the unused seat is in neither count.
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　3席　残り販売可能席数 4席"));
    EXPECT_EQ(p->ShownSeat(), 1);
    EXPECT_EQ(p->Field(1008)->text(), Utf("2004/05/18"));
    QApplication::processEvents();
    EXPECT_GT(SoldPixels(1), 20);
    EXPECT_GT(SoldPixels(3), 20);
    // Seat 0 is the unsold neighbour of seat 1, so its zero shows that the mark stays inside the
    // sold cells.
    EXPECT_EQ(SoldPixels(0), 0);

    // Undo takes back the whole band, with the marks and counts.
    CommandTable::Instance().Run(cmd::EditUndo);
    for (int i : {1, 2, 3})
        EXPECT_FALSE(IsSold(Seats().SeatAt(i))) << i;
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　0席　残り販売可能席数 7席"));
    QApplication::processEvents();
    EXPECT_EQ(SoldPixels(3), 0);
    EXPECT_EQ(SoldPixels(2), 0);
}

// A click, a sale and its undo and redo through the document repaint the
// seats they change; a switch of the view and a performance opened again the
// whole map. The window shows what a drawing of the whole map shows.
TEST_F(ReservationPanelTest, ClicksAndSalesRepaintOnlyTheSeatsTheyChange)
{
    SeatMapWnd *map = Panel()->Map();
    // The zoom change is painted before the loop starts; otherwise its repaint would be recorded
    // as part of the first step.
    map->SetZoom(1.0);
    QApplication::processEvents();
    auto on = [&](int i) {
        const SeatRecord &s = Seats().SeatAt(i);
        // The offset of 4 lands inside the 10 by 8 cell. The position is worked out at the time of
        // the click, from the seat's record as it is then.
        return map->WorldToScreen(s.x + 4, s.y + 4);
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        // True when the step has to repaint the full viewport, false when it may touch only the
        // cells of changed seats.
        bool whole;
    };
    // The order matters, since each step starts from the state the last one left: the click picks
    // seat 1, the sale sells it, and undo and redo act on that sale.
    const Step steps[] = {
        {"click", [&] { QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, on(1)); }, false},
        {"sale",
         [&] {
             QueuePhoneSale();
             QTest::mouseClick(Panel()->SalesButton(), Qt::LeftButton);
             // A failed ASSERT leaves only this lambda, so the loop would still go on to its own
             // checks and the later steps.
             ASSERT_TRUE(IsSold(Seats().SeatAt(1)));
         },
         false},
        {"ctrl-click",
         [&] { QTest::mouseClick(map->viewport(), Qt::LeftButton, Qt::ControlModifier, on(5)); },
         false},
        {"undo", [&] { CommandTable::Instance().Run(cmd::EditUndo); }, false},
        {"redo", [&] { CommandTable::Instance().Run(cmd::EditRedo); }, false},
        {"play guides hidden", [&] { View()->TogglePlayGuides(); }, true},
        {"a seat moved",
         [&] {
             SeatRecord s = Seats().SeatAt(2);
             s.y += 4;
             Seats().SetSeat(s, 2);
             Doc()->UpdateAllViews(UpdateHint::Reload);
         },
         true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The snapshot must be taken before the step acts, as the changed cells are found by
        // comparing it with the table afterwards.
        const SeatsNow before(Seats());
        auto recorder = std::make_unique<PaintRecorder>(map->viewport());
        step.act();
        const QImage shown = ShownPixels(map->viewport());
        // Copied out before the reset destroys the recorder, so painting done by the comparison
        // below cannot add to it.
        const QRegion painted = recorder->painted;
        recorder.reset();
        // The tag's geometry is relative to the map widget; taking off the viewport's position
        // turns it into the viewport's own coordinates.
        const QRect tag = map->FloorTag()->geometry().translated(-map->viewport()->pos());
        EXPECT_EQ(ShownVsDrawn(map->viewport(), shown, tag), "");
        const QRegion whole(map->viewport()->rect());
        if (step.whole) {
            EXPECT_TRUE(whole.subtracted(painted).isEmpty());
            continue;
        }
        // Something must be painted, nothing outside the changed cells, and not the full viewport.
        // A changed cell left unpainted would show up in the pixel comparison above instead.
        const QRegion changed = ChangedCells(before, Seats(), map->Geometry(), map->ClientSize());
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_TRUE(painted.subtracted(changed).isEmpty());
        EXPECT_FALSE(whole.subtracted(painted).isEmpty());
    }
}

TEST_F(ReservationPanelTest, SalesCommandUsesTheCurrentSeatAndSaysWhenThereIsNone)
{
    // Unlike the panel's button, which takes the first selected seat, the command needs a current
    // seat. It stays enabled without one and answers with a message, leaving no undo step.
    Seats().SetCurrent(-1);
    Seats().SetSelected(2, 1);
    ASSERT_TRUE(CommandTable::Instance().IsEnabled(cmd::SalesInput));
    CommandTable::Instance().Run(cmd::SalesInput);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("編集する座席を選択してください")});
    EXPECT_EQ(Seats().GetUndoCount(), 0);

    Dialogs().ClearRecords();
    Seats().SetCurrent(5);
    QueuePhoneSale();
    CommandTable::Instance().Run(cmd::SalesInput);
    EXPECT_TRUE(IsSold(Seats().SeatAt(5)));
    // Seat 2 is still selected from before, so the sale covers the current seat and the selection
    // together: 2 sold, 7 - 2 = 5 left.
    EXPECT_TRUE(IsSold(Seats().SeatAt(2)));
    EXPECT_GT(Seats().GetUndoCount(), 0);
    EXPECT_EQ(Panel()->ShownSeat(), 5);
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　2席　残り販売可能席数 5席"));

    View()->SetMode(PerformanceCreation);
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SalesInput));
}

TEST_F(ReservationPanelTest, SeatSearchFindsTheSeatOnItsFloorOrSaysItIsMissing)
{
    ReservationPanel *p = Panel();
    SeatMapWnd *map = p->Map();
    Seats().SetSelected(0, 1);

    // Found on the floor shown (all floors): current, shown, selection gone.
    TypeInto(p->SearchField(), Utf("1階 A列 3番"));
    QTest::keyClick(p->SearchField(), Qt::Key_Return);
    EXPECT_EQ(Seats().GetCurrent(), 2);
    EXPECT_EQ(p->ShownSeat(), 2);
    EXPECT_EQ(Seats().IsSelected(0), 0);
    // Floor 0 stands for all floors, so a seat found there needs no change of floor.
    EXPECT_EQ(map->GetFloor(), 0);

    // On another floor than the one shown: the map shows that floor, centred on
    // the seat.
    p->Controls()->OnNextFloor(); // floor 1 only
    map->SetZoom(4.0);
    // Full-width digits and a lower-case letter match the stored "B" and "2", giving floor 2, row
    // B, seat 2, which is index 4 + 1 = 5.
    EXPECT_TRUE(p->SearchSeat(Utf("２ ｂ ２")));
    EXPECT_EQ(Seats().GetCurrent(), 5);
    EXPECT_EQ(map->GetFloor(), 2);
    // The button's caption is not the floor on show: with floor 2 on the map it names floor 1.
    EXPECT_EQ(p->Controls()->FloorButton()->text(), Utf("1階(&L)"));
    const SeatRecord &seat = Seats().SeatAt(5);
    const WorldRect view = map->Geometry().Viewport();
    // The seat's full 10 by 8 cell has to lie in the view, and the zoom has to stay at 4.0, so the
    // search scrolls without rescaling.
    EXPECT_LE(view.left, seat.x);
    EXPECT_GE(view.right, seat.x + 10);
    EXPECT_LE(view.top, seat.y);
    EXPECT_GE(view.bottom, seat.y + 8);
    EXPECT_DOUBLE_EQ(map->GetZoom(), 4.0);
    EXPECT_EQ(Frame()->StatusText(0), CMainFrame::IdleText());

    // Missing or unreadable: said in the status bar, nothing changes.
    EXPECT_FALSE(p->SearchSeat(Utf("3階 A列 1番")));
    EXPECT_EQ(Frame()->StatusText(0), Utf("3階 A列 1番 の座席はありません。"));
    // "A1" cannot be read as floor, row and seat, so the answer is a hint on how to write a seat,
    // not the message for a missing one.
    EXPECT_FALSE(p->SearchSeat(Utf("A1")));
    EXPECT_TRUE(Frame()->StatusText(0).startsWith(Utf("座席は「2階 B列 12番」")));
    EXPECT_EQ(Seats().GetCurrent(), 5);
    EXPECT_EQ(map->GetFloor(), 2);
    // Searching moves the current seat and the selection but records no undo step.
    EXPECT_EQ(Seats().GetUndoCount(), 0);

    // Ctrl+F (the seat search command) puts the focus into the field.
    ShowActive(*Frame());
    map->setFocus();
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::SeatSearch));
    EXPECT_TRUE(p->SearchField()->hasFocus());
    View()->SetMode(PerformanceCreation);
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SeatSearch));
}

TEST_F(ReservationPanelTest, ListSeatSearchSelectsTheSeatRowOrSaysItIsMissing)
{
    View()->SetMode(ReservationList);
    Doc()->UpdateAllViews(UpdateHint::Reload);
    auto *list = View()->PanelOf<ReservationListPanel>(ReservationList);
    ASSERT_NE(list, nullptr);
    ReservationListView *grid = list->List();

    // A seat of floor 2, typed full-width; the row is current and selected.
    TypeInto(list->SearchField(), Utf("２階　Ｂ列　３番"));
    QTest::keyClick(list->SearchField(), Qt::Key_Return);
    // Floor 2, row B, seat 3 is seat index 4 + 2 = 6. Grid rows are numbered separately, so
    // RowOfSeat translates the index.
    EXPECT_EQ(grid->CurrentRow(), list->RowOfSeat(6));
    EXPECT_EQ(list->CurrentSeatIndex(), 6);
    EXPECT_EQ(Frame()->StatusText(0), CMainFrame::IdleText());

    // Kept to show that a failed search leaves the current row where it was. The message spells
    // out the short input: "1 Z 9" comes back in the full floor, row and seat form.
    const int row = grid->CurrentRow();
    EXPECT_FALSE(list->SearchSeat(Utf("1 Z 9")));
    EXPECT_EQ(Frame()->StatusText(0), Utf("1階 Z列 9番 の座席はありません。"));
    EXPECT_EQ(grid->CurrentRow(), row);

    // Ctrl+F (the seat search command) reaches the list's field too.
    ShowActive(*Frame());
    grid->setFocus();
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::SeatSearch));
    EXPECT_TRUE(list->SearchField()->hasFocus());
    // The field sits above the grid.
    EXPECT_LE(list->SearchField()->geometry().bottom(), grid->geometry().top());
}

} // namespace
} // namespace trovell::test
