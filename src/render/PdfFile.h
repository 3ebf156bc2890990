// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PDF files written whole or not at all: the pages go to a temporary file
// beside the target, and the file takes the target's name only when the painter
// finished, every byte reached the disk and the file was synced. A failed write
// leaves an existing file as it was and reports why (the disk is full, the
// folder is read-only, the target is a device or a folder).
//
// Every PDF the program and trovell-cli make goes through WritePdfFile.

#include "render/PageLayout.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <string>

class QPdfWriter;

namespace trovell {

struct PrintoutInput;

struct PdfSetup
{
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int resolution = 1200; // dots per inch of the writer's device units
    QString title;
    QString creator = QStringLiteral("Trovell");
};

struct PdfWriteResult
{
    bool ok = false;
    int pages = 0;          // pages the painting said it drew
    int error = 0;          // as AtomicFile::Error(); 0 when ok or the painting failed
    std::string why;        // the reason in words (UTF-8), empty when ok or cancelled
    bool cancelled = false; // the painting was stopped: no file written
};

// Paints the file: begins its own painter on the writer (or passes it on, say to
// PrintPages) and returns the pages drawn, or -1 when it could not paint.
// kPaintingStopped when it was stopped on purpose (cancelled).
using PdfPainting = std::function<int(QPdfWriter &writer)>;
constexpr int kPaintingStopped = -2;

// Writes path as the painting draws it, by the rules above.
PdfWriteResult WritePdfFile(const std::string &path, const PdfSetup &setup,
                            const PdfPainting &paint);

// The printout (chart or list) as a PDF file, through PrintPages with margins;
// a progress that stops it leaves no file (cancelled).
PdfWriteResult WritePrintoutPdf(const std::string &path, const PdfSetup &setup,
                                const PrintoutInput &input, const PageMargins &margins,
                                const std::function<bool(int done, int total)> &progress = {});

} // namespace trovell
