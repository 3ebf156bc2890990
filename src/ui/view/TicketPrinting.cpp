// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/TicketPrinting.h"

#include "doc/AppState.h"
#include "doc/CTavikDoc.h"
#include "doc/Dialogs.h"
#include "model/DataPaths.h"
#include "model/EditMode.h"
#include "render/UiText.h"
#include "view/CTavikView.h"
#include "view/ModePanel.h"
#include "view/ViewPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace trovell {

namespace {

// Tickets place themselves on the paper: no page margins.
const PageMargins kNoMargins{0, 0, 0, 0};

} // namespace

TicketPrinting::TicketPrinting(CTavikView *view) : m_view(view) {}

QWidget *TicketPrinting::parentWidget() const
{
    return m_view ? m_view->window() : nullptr;
}

// A seat table without seats, or a header whose performance name is empty, gives nothing to issue
// tickets for, so both answer false even in the right mode.
bool TicketPrinting::CanPrint() const
{
    const int mode = m_view->GetMode();
    if (mode != Reservation && mode != ReservationList)
        return false;
    const SeatTable &seats = m_view->Document()->Seats();
    HallHeader header;
    seats.GetHeader(header);
    return seats.GetCount() > 0 && header.performanceName[0] != '\0';
}

std::vector<int> TicketPrinting::SeatsToPrint() const
{
    const SeatTable &seats = m_view->Document()->Seats();
    std::vector<int> out;
    // Both branches below go through this filter: an index outside the table or a seat that is not
    // sold is dropped without a message.
    auto take = [&](int index) {
        if (index >= 0 && index < seats.GetCount() && IsSold(seats.SeatAt(index)))
            out.push_back(index);
    };
    if (m_view->GetMode() == ReservationList) {
        ModePanel *panel = m_view->Panel(ReservationList);
        const std::unique_ptr<ListPrintSource> rows =
            panel ? panel->ListRowsForPrinting() : nullptr;
        if (rows) {
            // Rows count from 1 up to and including SeatRowCount, and column 0 is read as the
            // seat's index. Without the ok test, text that is not a number would convert to 0 and
            // wrongly take seat 0.
            for (int r = 1; r <= rows->SeatRowCount(); ++r) {
                bool ok = false;
                const int index = rows->Cell(r, 0).toInt(&ok);
                if (ok)
                    take(index);
            }
        }
        return out;
    }
    // The map: the selected seats and the current one.
    const int current = seats.GetCurrent();
    // One pass over the table takes a seat once even when it is both selected and current, and
    // keeps table order. A current index outside the table matches nothing.
    for (int i = 0; i < seats.GetCount(); ++i)
        if (seats.SeatAt(i).selected != 0 || i == current)
            take(i);
    return out;
}

std::string TicketPrinting::Folder() const
{
    return m_view->Document()->PerformanceFolder();
}

std::string TicketPrinting::Key() const
{
    HallHeader header;
    m_view->Document()->Seats().GetHeader(header);
    return PerformanceKey(header);
}

QString TicketPrinting::DefaultPdfPath() const
{
    QString folder = ui::FromPath(CurrentAppState().m_startFolder);
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return QDir(folder).filePath(QStringLiteral("チケット.pdf"));
}

// Fills the caller's job in two stages: the ticket plan, then one face for each planned ticket.
// Nothing is recorded here; finish does that after printing. On false the user has already been
// told why, so OnPrint and OnPreview just return.
bool TicketPrinting::makeJob(Job &job) const
{
    const std::vector<int> seats = SeatsToPrint();
    if (seats.empty()) {
        ui::ShowMessage(parentWidget(),
                        QStringLiteral("チケットを印刷する販売済みの座席がありません。\n"
                                       "座席表で座席を選ぶか、予約一覧に座席を表示してください。"),
                        ui::Icon::Information);
        return false;
    }
    const CTavikDoc *doc = m_view->Document();
    job.plan = PlanTickets(Folder(), Key(), doc->Seats(), seats);
    if (!job.plan.done) {
        ui::ShowMessage(parentWidget(),
                        QStringLiteral("チケットを作れません\n%1")
                            .arg(QString::fromStdString(job.plan.problem)),
                        ui::Icon::Warning);
        return false;
    }
    HallHeader header;
    doc->Seats().GetHeader(header);
    // Faces are added in plan order, so face n belongs to plan entry n. OnPrint relies on this
    // when it turns a page range back into plan entries.
    for (const IssuedTicket &ticket : job.plan.tickets)
        job.faces.push_back(MakeTicketFace(header, doc->Seats().SeatAt(ticket.seat),
                                           doc->SeatTypes(), doc->PlayGuides(), ticket.token));
    job.input.tickets = &job.faces;
    return true;
}

void TicketPrinting::finish(const Job &job, bool handOver) const
{
    std::string problem;
    // Recording comes before the hand-over: if it fails, the method returns here and no seat is
    // handed over for an unrecorded ticket.
    if (!RecordTickets(Folder(), job.plan, problem)) {
        ui::ShowMessage(parentWidget(),
                        QStringLiteral("印刷したチケットを記録できませんでした。"
                                       "このチケットでは入場できません。\n%1")
                            .arg(QString::fromStdString(problem)),
                        ui::Icon::Warning);
        return;
    }
    if (handOver) {
        std::vector<int> seats;
        for (const IssuedTicket &ticket : job.plan.tickets)
            seats.push_back(ticket.seat);
        m_view->Document()->HandOverTickets(seats);
    }
}

void TicketPrinting::OnPrint()
{
    // Asked before anything is planned, so Cancel has nothing to undo. Yes and No both print; they
    // differ only in what finish does at the end.
    const ui::Answer handOver =
        ui::Ask(parentWidget(), QStringLiteral("受渡済みにしますか？"), ui::Buttons::YesNoCancel);
    if (handOver == ui::Answer::Cancel)
        return;
    Job job;
    if (!makeJob(job))
        return;
    QPrinter &printer = m_view->Printing().Printer();
    // The printer is shared with the view's other printouts and may still name their file. The
    // name is set before the dialog so that the dialog can still change it.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(DefaultPdfPath());
    const LogicalPage page = ComputeLogicalPage(PaperOf(printer), kNoMargins);
    const int count = CountPages(job.input, page, true);
    int from = 0;
    int to = 0;
    if (!m_view->Printing().AskPages(printer, count, QStringLiteral("TicketPrintDialog"),
                                     QStringLiteral("チケット印刷"), from, to))
        return;
    bool printed = false;
    QString why;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const PdfWriteResult written =
            m_view->Printing().WriteToPdf(printer, job.input, kNoMargins, from, to,
                                          QStringLiteral("チケット"), {},
                                          QStringLiteral("チケットを書き出しています"));
        if (written.cancelled)
            return; // no file, no ticket recorded, nothing handed over
        printed = written.ok;
        why = printer.outputFileName() + QLatin1Char('\n') + QString::fromStdString(written.why);
    } else {
        const PrintResult result = PrintPages(
            printer, job.input, kNoMargins, from, to, {},
            ViewPrinter::ProgressDialog(parentWidget(), QStringLiteral("印刷しています")));
        if (result.stopped) {
            printer.abort();
            return;
        }
        // Both flags are needed: a run that started but broke off counts as not printed, and no
        // ticket is recorded.
        printed = result.started && result.finished;
    }
    if (!printed) {
        ui::ShowMessage(parentWidget(),
                        QStringLiteral("印刷できませんでした") +
                            (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                        ui::Icon::Warning);
        return;
    }
    // Tickets of only some pages printed: the seats of those pages alone.
    Job done = job;
    if (from > 0) {
        // With 10 tickets to a page, 13 tickets and page 2 chosen, first is 10 and last is min(13,
        // 20) = 13, which leaves plan entries 10 to 12.
        const int per = TicketSheetOf(page).PerPage();
        const int first = (from - 1) * per;
        // An open end (to is 0) runs to the last page. The cap keeps a part-filled last page
        // inside the plan.
        const int last = std::min<int>(int(job.plan.tickets.size()), (to > 0 ? to : count) * per);
        done.plan.tickets.assign(job.plan.tickets.begin() + std::min<int>(first, last),
                                 job.plan.tickets.begin() + last);
    }
    finish(done, handOver == ui::Answer::Yes);
}

void TicketPrinting::OnPreview()
{
    Job job;
    if (!makeJob(job))
        return;
    QPrinter &printer = m_view->Printing().Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(DefaultPdfPath());
    QPrintPreviewDialog dialog(&printer, parentWidget());
    dialog.setObjectName(QStringLiteral("TicketPreviewDialog"));
    dialog.setWindowTitle(QStringLiteral("チケット印刷プレビュー"));
    // The preview can ask for its pages more than once, for instance after a change of paper. The
    // plan is made once, before the dialog, so each repaint shows the same tickets. The lambda
    // holds job by reference, so job must outlive the dialog.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&job](QPrinter *target) { PrintPages(*target, job.input, kNoMargins); });
    if (QWidget *parent = parentWidget())
        dialog.resize(parent->size() * 9 / 10);
    // The preview's print button prints these very tickets and accepts.
    if (ui::RunModal(&dialog) != QDialog::Accepted)
        return;
    // Asked only after printing and without a Cancel: the tickets are already out, and finish
    // records them whatever the answer.
    const ui::Answer handOver =
        ui::Ask(parentWidget(), QStringLiteral("受渡済みにしますか？"), ui::Buttons::YesNo);
    finish(job, handOver == ui::Answer::Yes);
}

} // namespace trovell
