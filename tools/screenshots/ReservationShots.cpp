// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReservationShots.h"
#include "doc/DocumentTestAccess.h"

#include "ShotSession.h"
#include "app/CMainFrame.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/EditMode.h"
#include "model/SeatTable.h"
#include "platform/ScriptedDialogs.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationPanel.h"
#include "view/CTavikView.h"
#include "view/MapControls.h"
#include "view/SeatMapWnd.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace trovell {

// Drives the reservation panel through two seat searches, a sale and its undo, picturing the frame
// or dialog at each stage. It works on the performance already open in the document and changes
// the seat table directly only to set the current seat and the selection; the sale itself goes
// through the panel's button and the sales dialog. Changes made directly to the table are followed
// by UpdateAllViews, so that the views show them.
void TakeReservationShots(ShotSession &s)
{
    CTavikView *view = s.View();
    view->SetMode(Reservation);
    auto *panel = view->PanelOf<ReservationPanel>(Reservation);
    if (!panel) {
        s.Fail(QStringLiteral("no reservation panel"));
        return;
    }
    SeatTable &seats = DocumentTestAccess::Seats(*s.Doc());
    // An index of -1 means no current seat. Marks left by earlier screens are removed before the
    // first picture.
    seats.SetCurrent(-1);
    seats.ClearSelection();
    s.Doc()->UpdateAllViews(UpdateHint::Reload);
    s.Grab(s.Frame(), QStringLiteral("reservation-panel"));

    // A seat found by its name, shown on its floor at 200 %.
    panel->Map()->SetZoom(2.0);
    panel->SearchField()->setText(QStringLiteral("2階 3列 7番"));
    s.Check(panel->SearchSeat(panel->SearchField()->text()),
            QStringLiteral("the seat search found nothing"));
    s.Grab(s.Frame(), QStringLiteral("seat-search"));
    panel->SearchField()->setText(QStringLiteral("4階 A列 1番"));
    // This search has to fail, and its picture shows how the panel reports a seat that does not
    // exist.
    s.Check(!panel->SearchSeat(panel->SearchField()->text()),
            QStringLiteral("the seat search found a seat that is not there"));
    s.Grab(s.Frame(), QStringLiteral("seat-search-missing"));
    // The later pictures show the frame's idle text, not this search's message.
    panel->SearchField()->clear();
    s.Frame()->SetMessageText(CMainFrame::IdleText());

    // A band of seats of row 5 on floor 1, sold by telephone.
    panel->Controls()->OnShowAll();
    seats.SetCurrent(-1);
    seats.ClearSelection();
    // Seats 8 to 13 make a band of six at most, since seats already sold are passed over.
    for (int i = 0; i < seats.GetCount(); ++i) {
        const SeatRecord &seat = seats.SeatAt(i);
        if (seat.floor == 1 && seat.rowNo == 5 && seat.seatNo >= 8 && seat.seatNo <= 13 &&
            !IsSold(seat))
            seats.SetSelected(i, 1);
    }
    s.Doc()->UpdateAllViews(UpdateHint::Redraw);
    // Captured by reference, which works because the click below returns only after the dialog has
    // been answered.
    bool shown = false;
    // The dialog pictured as the clerk leaves it, just before OK.
    s.Dialogs().QueueDialog([&s, &shown](QDialog *dlg) {
        auto *sales = qobject_cast<CSalesInputDlg *>(dlg);
        if (!sales)
            return int(QDialog::Rejected);
        shown = true;
        // The enum value doubles as the list index, so the combo's entries must be in the order of
        // the enum.
        sales->Combo(1219)->setCurrentIndex(ReservationPhone);
        sales->DatePicker(1223)->setDate(QDate(2025, 6, 12));
        sales->Combo(1218)->setCurrentIndex(PaymentTransfer);
        sales->DatePicker(1225)->setDate(QDate(2025, 6, 20));
        sales->Combo(1220)->setCurrentIndex(DeliveryAtBoxOffice);
        sales->Field(1221)->setText(QStringLiteral("窓口 田中"));
        sales->Field(1153)->setText(QStringLiteral("6名様、車椅子1台"));
        s.Grab(sales, QStringLiteral("sales-input"));
        sales->accept();
        return sales->result();
    });
    panel->SalesButton()->click();
    s.Check(shown, QStringLiteral("the sales input did not open"));
    s.Grab(s.Frame(), QStringLiteral("reservation-after-sale"));
    // Undo takes back the whole band.
    CommandTable::Instance().Run(cmd::EditUndo);
    s.Grab(s.Frame(), QStringLiteral("reservation-after-undo"));
}

} // namespace trovell
