// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tickets of the view: which seats get one (in the reservation list the
// rows it shows, on the map the seats picked; sold seats only), printing them
// on the printer's paper (an A4 sheet of ten, or ticket stock one a page) or
// previewing them, recording their serials, and, when the clerk says so,
// recording the seats as handed over in one undo step.
//
// The tickets are made first and recorded only once they were printed: a
// printout that was cancelled or failed leaves each seat's earlier ticket
// valid.

#include "render/Printout.h"
#include "render/TicketDoor.h"

#include <QString>

#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace trovell {

class CTavikView;

class TicketPrinting
{
public:
    explicit TicketPrinting(CTavikView *view);

    // A performance is open in the reservation or list mode.
    bool CanPrint() const;
    // The seats whose tickets would be printed, in table or list order.
    std::vector<int> SeatsToPrint() const;
    // The performance folder and key of the open performance.
    std::string Folder() const;
    std::string Key() const;

    // "チケット印刷": asks about the hand-over, shows the print dialog, prints,
    // records. "チケット印刷ﾌﾟﾚﾋﾞｭｰ": the same pages in the preview; printed
    // from there, they are recorded as well.
    void OnPrint();
    void OnPreview();

    // The PDF file tickets go to when there is no printer.
    QString DefaultPdfPath() const;

private:
    struct Job
    {
        IssueResult plan;
        std::vector<TicketFace> faces;
        PrintoutInput input;
    };
    bool makeJob(Job &job) const;
    // Records the printed tickets and hands the seats over when asked to.
    void finish(const Job &job, bool handOver) const;
    QWidget *parentWidget() const;

    CTavikView *m_view;
};

} // namespace trovell
