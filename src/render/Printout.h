// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One printout of the program, onto any paged device: the printer, the print
// preview and PDF files of the command-line tool all draw through PrintPages,
// so what is previewed is what is printed.
//
// In the reservation-list mode the printout is the list over as many pages as
// it needs; in every other mode one page of the seat chart. Tickets are laid
// out on as many sheets as they need.

#include "render/ListPages.h"
#include "render/PageLayout.h"
#include "render/SeatChart.h"
#include "render/TicketPages.h"

#include <functional>

class QPagedPaintDevice;

namespace trovell {

struct PrintoutInput
{
    bool list = false;                     // the reservation list, else the seat chart
    ChartInput chart;                      // for the chart
    const HallHeader *header = nullptr;    // for the list
    const ListPrintSource *rows = nullptr; // for the list
    // Tickets, one a seat, instead of the list or the chart.
    const std::vector<TicketFace> *tickets = nullptr;
};

// The ticket sheet of a logical page (whose units are thousandths of a
// millimetre).
TicketSheet TicketSheetOf(const LogicalPage &page);

// The paper and orientation a device is set up for.
Paper PaperOf(const QPagedPaintDevice &device);

// Pages of the printout on a logical page; portrait is the orientation setting.
int CountPages(const PrintoutInput &input, const LogicalPage &page, bool portrait);

// Draws page p of P onto a painter already mapped to the logical page.
void DrawPage(QPainter &painter, const PrintoutInput &input, const LogicalPage &page, int p, int P);

// Asked before each page; false leaves the page empty.
using PageCheck = std::function<bool(int page)>;

// Told before each page how many of the pages to print are done (0 before
// the first) and how many there are; false stops the printout there.
using PageProgress = std::function<bool(int done, int total)>;

struct PrintResult
{
    bool started = false;  // the device could be painted on
    bool finished = false; // the device took the end of the printout
    int pages = 0;         // pages sent to the device
    bool stopped = false;  // the progress stopped it: not finished
};

// Prints pages from to to (1-based, inclusive; 0 and 0 for all) onto the
// device with the margins. The device's own margins are set to nothing: the
// printout places itself by the page margins.
PrintResult PrintPages(QPagedPaintDevice &device, const PrintoutInput &input,
                       const PageMargins &margins, int from = 0, int to = 0,
                       const PageCheck &check = {}, const PageProgress &progress = {});

} // namespace trovell
