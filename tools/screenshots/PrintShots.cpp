/*
 * Takes two print preview pictures, one in reservation mode and one in list mode, through a helper
 * that scripts the preview window. The helper queues its handler before it runs the print preview
 * command, because the handler works on the window that command opens. The mode set before each
 * call decides what is printed.
 */
#include "PrintShots.h"

#include "ShotSession.h"
#include "doc/CommandIds.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandTable.h"
#include "model/EditMode.h"
#include "platform/ScriptedDialogs.h"
#include "view/CTavikView.h"
#include "view/ViewPrinter.h"

#include <QDialog>
#include <QPrintPreviewWidget>

namespace trovell {

namespace {

// Pictures the preview of the current mode's printout once its pages are laid
// out, showing the whole first page.
void GrabPreview(ShotSession &s, const QString &name, int expectedPages)
{
    s.Dialogs().QueueDialog([&s, name, expectedPages](QDialog *dialog) {
        dialog->resize(900, 760);
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        if (!preview) {
            s.Fail(QStringLiteral("no preview in the print preview window"));
            return int(QDialog::Rejected);
        }
        preview->updatePreview();
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->fitInView();
        // A negative expectedPages turns this check off.
        s.Check(expectedPages < 0 || preview->pageCount() == expectedPages,
                name + QStringLiteral(": %1 pages").arg(preview->pageCount()));
        s.Grab(dialog, name);
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(cmd::FilePrintPreview);
}

} // namespace

void TakePrintShots(ShotSession &s)
{
    CTavikView *view = s.View();
    view->SetMode(Reservation);
    GrabPreview(s, QStringLiteral("print-preview-chart"), 1);
    view->SetMode(ReservationList);
    s.Doc()->UpdateAllViews(UpdateHint::Reload); // the list fills its grid
    // The expected count is read after the mode switch and the reload, so it belongs to the filled
    // list and not to the chart.
    GrabPreview(s, QStringLiteral("print-preview-list"), view->Printing().PageCount());
    view->SetMode(Reservation);
}

} // namespace trovell
