// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintShots.h"

#include "ShotSession.h"
#include "doc/CommandIds.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandTable.h"
#include "model/EditMode.h"
#include "platform/ScriptedDialogs.h"
#include "view/CTavikView.h"
#include "view/TicketPrinting.h"
#include "view/ViewPrinter.h"
#include "app/CMainFrame.h"
#include "render/TicketDoor.h"
#include "sales/CheckinWindow.h"

#include <QDialog>
#include <QPrintPreviewWidget>

namespace trovell {

namespace {

// Pictures the preview of the current mode's printout (or of the command's
// pages) once its pages are laid out, showing the whole first page.
void GrabPreview(ShotSession &s, const QString &name, int expectedPages,
                 int command = cmd::FilePrintPreview)
{
    // Queued before the command runs, because the command opens the preview and the answer has to
    // be waiting. The name is captured by value. Returning Rejected closes the window without
    // printing.
    s.Dialogs().QueueDialog([&s, name, expectedPages](QDialog *dialog) {
        dialog->resize(900, 760);
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        if (!preview) {
            s.Fail(QStringLiteral("no preview in the print preview window"));
            return int(QDialog::Rejected);
        }
        // The page count and the fit are only meaningful once the pages have been generated, so
        // this comes before both.
        preview->updatePreview();
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->fitInView();
        // A negative expectedPages turns the count check off. The message carries the number of
        // pages found.
        s.Check(expectedPages < 0 || preview->pageCount() == expectedPages,
                name + QStringLiteral(": %1 pages").arg(preview->pageCount()));
        s.Grab(dialog, name);
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(command);
}

} // namespace

void TakePrintShots(ShotSession &s)
{
    CTavikView *view = s.View();
    view->SetMode(Reservation);
    GrabPreview(s, QStringLiteral("print-preview-chart"), 1);
    view->SetMode(ReservationList);
    s.Doc()->UpdateAllViews(UpdateHint::Reload); // the list fills its grid
    // The expected count comes from the view's own printing, worked out after the reload, so the
    // check compares it with what the preview lays out.
    GrabPreview(s, QStringLiteral("print-preview-list"), view->Printing().PageCount());
    view->SetMode(Reservation);

    // Tickets of ten sold seats on an A4 sheet, then the door letting one in.
    CTavikDoc *doc = s.Doc();
    // Holds seat indexes in table order, fewer than ten when fewer seats are sold.
    std::vector<int> sold;
    for (int i = 0; i < doc->Seats().GetCount() && sold.size() < 10; ++i)
        if (IsSold(doc->Seats().SeatAt(i)))
            sold.push_back(i);
    for (const int i : sold)
        doc->SetSeatSelected(i, 1);
    // Ten tickets fit on a sheet, so the pages are rounded up: 10 tickets give (10 + 9) / 10 = 1,
    // and 11 give 2.
    const int tickets = static_cast<int>(view->Tickets().SeatsToPrint().size());
    GrabPreview(s, QStringLiteral("ticket-preview"), (tickets + 9) / 10, cmd::TicketPreview);
    // Issues tickets for the same seats that were previewed, so that the door has a real token to
    // scan.
    const IssueResult issued =
        IssueTickets(view->Tickets().Folder(), view->Tickets().Key(), doc->Seats(), sold);
    s.Check(issued.done && !issued.tickets.empty(), QStringLiteral("no tickets issued"));
    CommandTable::Instance().Run(cmd::CheckinWindow);
    if (CheckinWindow *door = s.Frame()->Checkin()) {
        if (!issued.tickets.empty())
            door->Scan(issued.tickets[0].token);
        s.Check(door->ResultIsGreen(), QStringLiteral("the door did not let the ticket in"));
        s.Grab(door, QStringLiteral("checkin-window"));
        door->close();
    } else {
        s.Fail(QStringLiteral("no check-in window"));
    }
    // Takes away the selection made for the tickets, so it does not show in later pictures.
    doc->ClearSelection();
}

} // namespace trovell
