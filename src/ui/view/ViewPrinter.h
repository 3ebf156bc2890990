// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printing of the view: the page margins (kept while the program runs),
// the printer the printouts go to, and the page-setup, printer-setup, print,
// direct-print and preview commands. Every printout, previewed or printed,
// goes through PrintPages of the drawing layer.
//
// Without a printer the printouts go to a PDF file: the print dialog offers
// the file, direct printing writes to the last one chosen (or a file named
// after the printout in the start folder), and the preview shows A4 pages. A
// PDF file is written whole or not at all (WritePdfFile): a failure leaves the
// old file as it was and says why.

#include "render/PageLayout.h"
#include "render/PdfFile.h"
#include "render/Printout.h"

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace trovell {

class CTavikView;

class ViewPrinter
{
public:
    explicit ViewPrinter(CTavikView *view);
    ~ViewPrinter();

    const PageMargins &Margins() const { return m_margins; }

    // 57605: the page setup, with the margins in hundredths of a millimetre.
    // OK keeps its margins; the paper and orientation chosen there are not kept.
    void OnPageSetup();
    // 57606: the printer setup (printer, paper, orientation), kept for the
    // next printouts.
    void OnPrinterSetup();
    // 57607 with the print dialog, 57608 without it.
    void OnPrint(bool withDialog);
    // 57609: the preview of the same pages.
    void OnPrintPreview();

    // The printer of the printouts, made on first use.
    QPrinter &Printer();
    // The logical page and page count of the printout as the printer is set up.
    LogicalPage Page();
    int PageCount();

    // Prints onto a printer the way every printout does, with the printer check
    // before each page. Pages from to to (0, 0: all). Both show their progress
    // through the dialog seam; cancelled, the printer's job is aborted and a PDF
    // is not written (cancelled, no file).
    PrintResult PrintTo(QPrinter &printer, int from = 0, int to = 0);
    // The same pages into the PDF file the printer (in PDF mode) names, on its
    // paper; the painting's result, or why the file could not be written.
    PdfWriteResult PrintToPdf(QPrinter &printer, int from = 0, int to = 0);

    // The print dialog for a printout of count pages, with the dialog's object
    // name and title; false when it was cancelled. from and to are the pages
    // asked for (0 and 0: all).
    bool AskPages(QPrinter &printer, int count, const QString &objectName, const QString &title,
                  int &from, int &to);
    // Any printout's pages from to to into the PDF file the printer (in PDF
    // mode) names, on its paper and at its resolution, written whole or not at
    // all; check is asked before each page. With a progress text, a progress
    // dialog (through the dialog seam) shows the pages written and can cancel:
    // then no file is written (cancelled).
    PdfWriteResult WriteToPdf(QPrinter &printer, const PrintoutInput &input,
                              const PageMargins &margins, int from, int to, const QString &title,
                              const PageCheck &check = {}, const QString &progressText = QString());

    // What the list printout draws: the rows the list shows. Unless set (the
    // tests), the reservation list's panel gives them; a panel without rows
    // leaves the printout to every seat of the performance, as the list shows
    // them before an extraction.
    using ListRowsProvider = std::function<std::unique_ptr<ListPrintSource>()>;
    void SetListRowsProvider(ListRowsProvider provider) { m_listRows = std::move(provider); }

    // A progress dialog through the dialog seam for a printout's pages: text
    // and the number of pages; it cancels the printout when the user does.
    static PageProgress ProgressDialog(QWidget *parent, const QString &text);

    // The PDF file a printout goes to when there is no printer.
    QString DefaultPdfPath() const;

private:
    struct Job;
    std::unique_ptr<Job> makeJob();
    PrintResult printJob(const Job &job, QPagedPaintDevice &device, QPrinter &printer, int from,
                         int to, const PageProgress &progress = {});
    PageCheck printerCheck(QPrinter &printer) const;
    QWidget *parentWidget() const;

    CTavikView *m_view;
    PageMargins m_margins;
    std::unique_ptr<QPrinter> m_printer;
    ListRowsProvider m_listRows;
};

} // namespace trovell
