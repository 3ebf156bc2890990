// SPDX-License-Identifier: GPL-3.0-or-later
// The reservation map keeps the clerk's place: a sale leaves the zoom and the
// scroll position as they were, and a found seat is shown where its label can
// be read.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "model/SeatMapGeometry.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationPanel.h"
#include "view/MapControls.h"
#include "view/SeatMapWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <string>

namespace trovell::test {
namespace {

// Drives the reservation panel through the running application and compares the map before and
// after an action. Each test first calls Open to fill the document's seat table and switch the
// view to reservation mode. It then sets a zoom, sells or searches for a seat, and reads back the
// zoom, the visible world rectangle and the zoom field. Panel and Map look the objects up through
// the view on every call, so they need a started application.
class MapViewTest : public AppTest
{
protected:
    // A performance of one row A of `seats` seats, 10 units apart, in a window
    // of a small office screen.
    void Open(int seats)
    {
        // One test may call Open several times with different halls; the application is started
        // and the frame sized only on the first call.
        if (!m_started) {
            Start();
            Frame()->resize(1024, 768);
            Frame()->show();
            m_started = true;
        }
        SeatTable &t = DocumentTestAccess::Seats(*Doc());
        t.RemoveAllSeats();
        SetPerformanceHeader(t, "大ホール", "春の公演", "20040518", "1830", ReservedSeating);
        for (int i = 0; i < seats; ++i) {
            // Seat numbers start at 1 but table indexes at 0: index 60 is number 61 and begins at
            // x = 600.
            SeatRecord s = Seat(1, 1, i + 1, i * 10, 0, "A", std::to_string(i + 1).c_str());
            s.seatType = 0;
            t.AddSeat(&s);
        }
        View()->SetMode(Reservation);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        // Pending events are handled here, before the caller sets a zoom or reads the viewport.
        QApplication::processEvents();
    }
    ReservationPanel *Panel() { return View()->PanelOf<ReservationPanel>(Reservation); }
    SeatMapWnd *Map() { return Panel()->Map(); }
    bool m_started = false;
};

TEST_F(MapViewTest, ASaleKeepsTheZoomAndTheScrollPosition)
{
    Open(100);
    // The middle of the seat at index 60, which spans x 600 to 610.
    WorldPoint centre{605, 4};
    Map()->SetZoom(8.0, &centre);
    Panel()->Controls()->RefreshZoom();
    const WorldRect before = Map()->Geometry().Viewport();
    Doc()->SetCurrentSeat(60);
    // Queued before the command runs, because the handler has to be waiting when the sales dialog
    // opens.
    Dialogs().QueueDialog([](QDialog *d) {
        auto *dlg = qobject_cast<CSalesInputDlg *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Combo(1219)->setCurrentIndex(ReservationPhone);
        dlg->DatePicker(1223)->setDate(QDate(2004, 5, 10));
        dlg->accept();
        // Hands back what accept() left as the result, not a fixed value; the sold check below
        // confirms the sale.
        return dlg->result();
    });
    ASSERT_TRUE(CommandTable::Instance().Run(cmd::SalesInput));
    ASSERT_TRUE(IsSold(Doc()->Seats().SeatAt(60)));
    QApplication::processEvents();
    EXPECT_EQ(Map()->GetZoom(), 8.0);
    const WorldRect after = Map()->Geometry().Viewport();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(Panel()->Controls()->ZoomField()->text(), QStringLiteral("800"));
}

TEST_F(MapViewTest, AFoundSeatIsShownAtAZoomWhereItsLabelCanBeRead)
{
    struct Case
    {
        const char *what;
        int seats;
        double zoomBefore;
        double zoomAfter; // 0: the least readable zoom above 1.0, found below
    };
    const Case cases[] = {
        {"a wide hall at 100 %: zoomed in until the label reads", 100, 1.0, 0},
        {"below 100 %: at least 100 %", 100, 0.5, 0},
        {"closer already: kept", 100, 16.0, 16.0},
        {"a small hall reads at 100 %", 6, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.seats);
        // A seat in the middle of the row: index 50 of 100, searched for as number 51, or index 3
        // of 6, as number 4.
        const int index = c.seats / 2;
        Map()->SetZoom(c.zoomBefore);
        ASSERT_TRUE(Panel()->SearchSeat(Utf("1階 A列 ") + QString::number(index + 1) + Utf("番")));
        ASSERT_EQ(Doc()->Seats().GetCurrent(), index);
        const double zoom = Map()->GetZoom();
        if (c.zoomAfter > 0) {
            EXPECT_EQ(zoom, c.zoomAfter);
        } else {
            EXPECT_GT(zoom, 1.0);
            // Zoom steps double, so half the zoom is the step before; an unreadable label there
            // proves the search went no closer than needed.
            EXPECT_FALSE(Map()->LabelReadableAt(index, zoom / 2)) << zoom;
        }
        EXPECT_TRUE(Map()->LabelReadableAt(index, zoom)) << zoom;
        const WorldRect view = Map()->Geometry().Viewport();
        const SeatRecord &seat = Doc()->Seats().SeatAt(index);
        // The seat's full width of 10 units must be in view, for index 50 from x = 500 to 510.
        EXPECT_LE(view.left, seat.x);
        EXPECT_GE(view.right, seat.x + 10);
        EXPECT_EQ(Panel()->Controls()->ZoomField()->text(), QString::number(int(zoom * 100)));
    }
}

} // namespace
} // namespace trovell::test
