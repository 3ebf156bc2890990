// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewPrinter.h"

#include "doc/AppState.h"
#include "doc/CTavikDoc.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"
#include "view/CTavikView.h"
#include "view/ModePanel.h"
#include "model/EditMode.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cmath>

namespace trovell {

namespace {

// Prints, previews and counts the pages of the view's current content, as a reservation list or a
// seat chart depending on the mode. makeJob builds a new job for each of these, so the printout
// follows the document as it stands then, and printJob paints it with the stored margins. One
// lazily made printer carries paper and output settings from one command to the next. OnPrint
// chooses by output format between a PDF file and the printer itself. AskPages and WriteToPdf
// leave the content to their caller, so ticket printing uses them too.
const QString kCannotPrint = QStringLiteral("このプリンターでは印刷できません");

// Rounds instead of cutting off, because a binary fraction can land just below the wanted value:
// 0.29 mm times 100 comes out slightly under 29 and would otherwise be stored as 28.
int Hundredths(double mm)
{
    return static_cast<int>(std::lround(mm * 100));
}

} // namespace

// What one printout draws, read from the document when it starts.
struct ViewPrinter::Job
{
    HallHeader header{};
    // Owns the list rows that input.rows points to, so the job has to live until painting is over.
    std::unique_ptr<ListPrintSource> rows;
    PrintoutInput input;
};

ViewPrinter::ViewPrinter(CTavikView *view) : m_view(view) {}

// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
ViewPrinter::~ViewPrinter() = default;

QWidget *ViewPrinter::parentWidget() const
{
    return m_view ? m_view->window() : nullptr;
}

// Later calls return the same object, so paper, orientation and file name set by one command are
// still there for the next, ticket printing included.
QPrinter &ViewPrinter::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Without a printer the printouts become PDF files on A4 paper.
        if (m_printer->outputFormat() == QPrinter::PdfFormat ||
            QPrinterInfo::availablePrinterNames().isEmpty()) {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setPageSize(QPageSize(QPageSize::A4));
            m_printer->setPageOrientation(QPageLayout::Portrait);
        }
        m_printer->setDocName(QStringLiteral("Trovell"));
    }
    return *m_printer;
}

QString ViewPrinter::DefaultPdfPath() const
{
    const bool list = m_view && m_view->GetMode() == ReservationList;
    const QString name = list ? QStringLiteral("予約状況一覧.pdf") : QStringLiteral("座席表.pdf");
    QString folder;
    // Only the folder of the last output file carries over; the file name always follows the
    // current mode.
    if (m_printer && !m_printer->outputFileName().isEmpty())
        folder = QFileInfo(m_printer->outputFileName()).absolutePath();
    else
        folder = ui::FromPath(CurrentAppState().m_startFolder);
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return QDir(folder).filePath(name);
}

std::unique_ptr<ViewPrinter::Job> ViewPrinter::makeJob()
{
    auto job = std::make_unique<Job>();
    CTavikDoc *doc = m_view->Document();
    doc->Seats().GetHeader(job->header);
    const int mode = m_view->GetMode();
    job->input.list = mode == ReservationList;
    if (job->input.list) {
        // A set provider takes the place of the panel. If the chosen source gives no rows, the
        // fallback below lists every seat, so input.rows is never null for a list.
        if (m_listRows)
            job->rows = m_listRows();
        else if (ModePanel *panel = m_view->Panel(ReservationList))
            job->rows = panel->ListRowsForPrinting();
        if (!job->rows)
            job->rows =
                std::make_unique<SeatListSource>(doc->Seats(), doc->SeatTypes(), doc->PlayGuides());
        // These pointers aim into the job itself. It lives on the heap, so returning the
        // unique_ptr does not move what they point to.
        job->input.header = &job->header;
        job->input.rows = job->rows.get();
    } else {
        // The chart refers to the document's own tables instead of a copy, so the row labels are
        // brought up to date before any page is drawn.
        doc->RefreshRowLabels();
        job->input.chart.seats = &doc->Seats();
        job->input.chart.seatTypes = &doc->SeatTypes();
        job->input.chart.playGuides = &doc->PlayGuides();
        job->input.chart.colors = SeatMapColors::From(CurrentAppState().m_settings);
        job->input.chart.reservationMode = mode == Reservation;
    }
    return job;
}

LogicalPage ViewPrinter::Page()
{
    return ComputeLogicalPage(PaperOf(Printer()), m_margins);
}

int ViewPrinter::PageCount()
{
    const std::unique_ptr<Job> job = makeJob();
    return CountPages(job->input, Page(), !PaperOf(Printer()).landscape);
}

// The returned check ignores the page number and asks about the printer each time. It holds the
// printer by reference and must not outlive it.
PageCheck ViewPrinter::printerCheck(QPrinter &printer) const
{
    QWidget *parent = parentWidget();
    return [&printer, parent](int) {
        if (ui::Dialogs().PrinterCanStretchImages(&printer))
            return true;
        ui::ShowMessage(parent, kCannotPrint, ui::Icon::Warning);
        return false;
    };
}

// The pages go to device, while the check questions printer; the callers here pass the same object
// for both.
PrintResult ViewPrinter::printJob(const Job &job, QPagedPaintDevice &device, QPrinter &printer,
                                  int from, int to, const PageProgress &progress)
{
    return PrintPages(device, job.input, m_margins, from, to, printerCheck(printer), progress);
}

// Made when the printout says how many pages it has.
PageProgress ViewPrinter::ProgressDialog(QWidget *parent, const QString &text)
{
    // PageProgress is copied like any function object, which a unique_ptr captured directly would
    // prevent. The shared holder lets all copies drive one dialog, created on the first call, when
    // the total is known.
    auto progress = std::make_shared<std::unique_ptr<ui::ProgressSeam>>();
    return [progress, parent, text](int done, int total) {
        if (!*progress)
            *progress = ui::Dialogs().Progress(
                parent, QStringLiteral("%1（%2 ページ）").arg(text).arg(total), total);
        // Step's answer goes back to the printout, which is how a cancel in the dialog reaches it.
        return (*progress)->Step(done);
    };
}

PrintResult ViewPrinter::PrintTo(QPrinter &printer, int from, int to)
{
    const std::unique_ptr<Job> job = makeJob();
    const PrintResult result =
        printJob(*job, printer, printer, from, to,
                 ProgressDialog(parentWidget(), QStringLiteral("印刷しています")));
    if (result.stopped)
        printer.abort();
    return result;
}

PdfWriteResult ViewPrinter::WriteToPdf(QPrinter &printer, const PrintoutInput &input,
                                       const PageMargins &margins, int from, int to,
                                       const QString &title, const PageCheck &check,
                                       const QString &progressText)
{
    // The PDF writer is a device of its own, so paper, orientation and resolution are taken over
    // from the printer. Margins come from the caller instead.
    PdfSetup setup;
    const QPageLayout layout = printer.pageLayout();
    setup.pageSize = layout.pageSize();
    setup.orientation = layout.orientation();
    setup.resolution = printer.resolution();
    setup.title = title;
    return WritePdfFile(ui::ToPath(printer.outputFileName()), setup, [&](QPdfWriter &writer) {
        const PrintResult printed =
            PrintPages(writer, input, margins, from, to, check,
                       progressText.isEmpty() ? PageProgress()
                                              : ProgressDialog(parentWidget(), progressText));
        // Tested before the result below, so that a cancel is reported as stopped and not as a
        // failure. Otherwise the page count goes back, or -1 when painting did not start or did
        // not finish.
        if (printed.stopped)
            return kPaintingStopped;
        return printed.started && printed.finished ? printed.pages : -1;
    });
}

PdfWriteResult ViewPrinter::PrintToPdf(QPrinter &printer, int from, int to)
{
    const std::unique_ptr<Job> job = makeJob();
    return WriteToPdf(printer, job->input, m_margins, from, to, printer.docName(),
                      printerCheck(printer), QStringLiteral("PDF を書き出しています"));
}

bool ViewPrinter::AskPages(QPrinter &printer, int count, const QString &objectName,
                           const QString &title, int &from, int &to)
{
    QPrintDialog dialog(&printer, parentWidget());
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ui::RunModal(&dialog) != QDialog::Accepted)
        return false;
    // Pages 2 to 3 give 2 and 3; any other choice gives 0 and 0, which means all pages. After a
    // cancel, from and to keep the caller's values.
    from = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0;
    to = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    return true;
}

void ViewPrinter::OnPageSetup()
{
    QPrinter &printer = Printer();
    // The dialog works on a copy: only its margins are kept.
    QPrinter scratch(QPrinter::HighResolution);
    scratch.setOutputFormat(printer.outputFormat());
    if (printer.outputFormat() == QPrinter::NativeFormat)
        scratch.setPrinterName(printer.printerName());
    scratch.setPageSize(printer.pageLayout().pageSize());
    scratch.setPageOrientation(printer.pageLayout().orientation());
    // Stored margins are hundredths of a millimetre: 1250 becomes 12.5 here, and Hundredths turns
    // it back into 1250 after OK.
    scratch.setPageMargins(QMarginsF(m_margins.left / 100.0, m_margins.top / 100.0,
                                     m_margins.right / 100.0, m_margins.bottom / 100.0),
                           QPageLayout::Millimeter);
    QPageSetupDialog dialog(&scratch, parentWidget());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("ページの設定"));
    if (ui::RunModal(&dialog) != QDialog::Accepted)
        return;
    const QMarginsF mm = scratch.pageLayout().margins(QPageLayout::Millimeter);
    m_margins.left = Hundredths(mm.left());
    m_margins.top = Hundredths(mm.top());
    m_margins.right = Hundredths(mm.right());
    m_margins.bottom = Hundredths(mm.bottom());
}

void ViewPrinter::OnPrinterSetup()
{
    QPrinter &printer = Printer();
    QPrintDialog dialog(&printer, parentWidget());
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // This dialog only keeps settings, so its confirming button should not promise to print. Where
    // the dialog has no Qt button box, the label stays as it is.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    ui::RunModal(&dialog);
}

void ViewPrinter::OnPrint(bool withDialog)
{
    QPrinter &printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(DefaultPdfPath());
    int from = 0;
    int to = 0;
    // Pages are counted only when the dialog is shown. Direct printing skips this and leaves from
    // and to at 0, so it prints everything.
    if (withDialog && !AskPages(printer, PageCount(), QStringLiteral("PrintDialog"),
                                QStringLiteral("印刷"), from, to))
        return;
    // The format is read again because the dialog may have changed it.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const PdfWriteResult written = PrintToPdf(printer, from, to);
        // A cancel is the user's own choice and gets no message.
        if (!written.ok && !written.cancelled)
            ui::ShowMessage(parentWidget(),
                            QStringLiteral("印刷できませんでした\n%1\n%2")
                                .arg(printer.outputFileName(), QString::fromStdString(written.why)),
                            ui::Icon::Warning);
        return;
    }
    const PrintResult result = PrintTo(printer, from, to);
    if (!result.started && !result.stopped) {
        const QString where = printer.outputFormat() == QPrinter::PdfFormat
                                  ? QStringLiteral("\n%1").arg(printer.outputFileName())
                                  : QString();
        ui::ShowMessage(parentWidget(), QStringLiteral("印刷できませんでした") + where,
                        ui::Icon::Warning);
    }
}

void ViewPrinter::OnPrintPreview()
{
    QPrinter &printer = Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(DefaultPdfPath());
    QPrintPreviewDialog dialog(&printer, parentWidget());
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    // A new job for each repaint, with the target as both device and checked printer, so the pages
    // follow the paper set in the preview.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this](QPrinter *target) {
        // The preview draws its pages without a progress of its own.
        const std::unique_ptr<Job> job = makeJob();
        printJob(*job, *target, *target, 0, 0);
    });
    if (QWidget *parent = parentWidget())
        dialog.resize(parent->size() * 9 / 10);
    // The answer is not needed: printing from the preview happens inside the dialog, and nothing
    // has to be recorded afterwards.
    ui::RunModal(&dialog);
}

} // namespace trovell
