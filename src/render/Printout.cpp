// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/Printout.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace trovell {

Paper PaperOf(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    Paper paper;
    // The page size is that of the upright sheet whichever way it is turned, so A4 gives 2100 by
    // 2970 and landscape is kept apart. Rounding keeps 215.9 mm at 2159.
    paper.widthTenths = static_cast<int>(std::lround(mm.width() * 10));
    paper.lengthTenths = static_cast<int>(std::lround(mm.height() * 10));
    paper.landscape = layout.orientation() == QPageLayout::Landscape;
    return paper;
}

TicketSheet TicketSheetOf(const LogicalPage &page)
{
    return LayOutTicketSheet(page.width / 1000.0, page.height / 1000.0);
}

int CountPages(const PrintoutInput &input, const LogicalPage &page, bool portrait)
{
    // Tickets win over the list, and the list over the chart; DrawPage must test in the same order
    // or the count won't fit what is drawn.
    if (input.tickets)
        return CountTicketPages(static_cast<int>(input.tickets->size()), TicketSheetOf(page));
    if (!input.list)
        return 1;
    return CountListPages(input.rows ? input.rows->SeatRowCount() : 0, page, portrait);
}

void DrawPage(QPainter &painter, const PrintoutInput &input, const LogicalPage &page, int p, int P)
{
    if (input.tickets) {
        // Tickets draw in hundredths of a millimetre.
        painter.save();
        // One hundredth of a millimetre is ten page units.
        painter.scale(10, 10);
        DrawTicketPage(painter, TicketSheetOf(page), *input.tickets, p);
        painter.restore();
        return;
    }
    if (input.list) {
        if (input.header && input.rows)
            DrawListPage(painter, page, *input.header, *input.rows, p, P);
        return;
    }
    // The bounds, scales and header are worked out afresh for every page.
    SeatChart(input.chart, page).DrawSeatChart(painter);
}

PrintResult PrintPages(QPagedPaintDevice &device, const PrintoutInput &input,
                       const PageMargins &margins, int from, int to, const PageCheck &check,
                       const PageProgress &progress)
{
    PrintResult result;
    // Must come before device.width() and height() are read below, since they measure the area
    // inside the device's margins.
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    const Paper paper = PaperOf(device);
    const LogicalPage page = ComputeLogicalPage(paper, margins);
    const int count = CountPages(input, page, !paper.landscape);
    // With 7 pages, 0 and 0 become 1 to 7. A from past the end draws nothing, yet the printout can
    // still finish, with pages 0.
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > count)
        to = count;
    QPainter painter;
    if (!painter.begin(&device))
        return result;
    result.started = true;
    for (int p = from; p <= to; ++p) {
        // For pages 3 to 5 the calls are (0, 3), (1, 3) and (2, 3); none follows the last page.
        if (progress && !progress(p - from, to - from + 1)) {
            result.stopped = true;
            break;
        }
        // The painter begins on a fresh page, so only later ones need newPage().
        if (p > from)
            device.newPage();
        // Counted before the check: a page it refuses still takes a blank sheet.
        ++result.pages;
        if (check && !check(p))
            continue;
        // Undoes MapPage's mapping, so it doesn't build up from page to page.
        painter.save();
        MapPage(painter, page, DeviceRect(margins, device.width(), device.height()));
        // Passes the whole printout's count, not to, so a partial print keeps its "3 of 7".
        DrawPage(painter, input, page, p, count);
        painter.restore();
    }
    // end() stands first so that it runs even after a stop.
    result.finished = painter.end() && !result.stopped;
    return result;
}

} // namespace trovell
