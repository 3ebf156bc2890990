// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printed tickets: one ticket a seat, with the performance, the seat, its type,
// price and play guide, a QR code of the ticket's token with the token written
// under it, and a stub ("半券") to tear off at the door. The sheet is laid out
// by one function of the page size: a page that holds several tickets gets
// them in a grid with cut marks (A4: 2 × 5), smaller ticket stock one a page.

#include "render/PageLayout.h"

#include <QLineF>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

class QPainter;

namespace trovell {

struct HallHeader;
struct SeatRecord;
class SeatTypeTable;
class PlayGuideTable;

// The texts of one ticket (UTF-8 in, QString out).
struct TicketFace
{
    QString performance; // the performance name
    QString date;        // "2027/04/18"
    QString startTime;   // "14:00"
    QString hall;
    QString seatingKind; // "全席指定", "全席自由"
    QString place;       // "2階 B列 12番" or "自由席"
    QString floorText;   // for the stub: "2階", "B列", "12番" (empty for free seating)
    QString rowText;
    QString seatText;
    QString seatType;  // the seat type's name
    QString price;     // "5,000円" ("" without a price)
    QString playGuide; // the play guide's name, "" for none
    QString token;
};

TicketFace MakeTicketFace(const HallHeader &header, const SeatRecord &seat,
                          const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                          const std::string &token);

// The smallest text a ticket prints: 7 pt, in hundredths of a millimetre.
constexpr int kTicketMinTextHeight = 247;

// A sheet of tickets in millimetres of the page.
struct TicketSheet
{
    double pageWidth = 0;
    double pageHeight = 0;
    int columns = 1;
    int rows = 1;
    double left = 0; // the grid's top left corner
    double top = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double inset = 0; // between a cell's edge and its ticket
    bool cutMarks = false;

    int PerPage() const { return columns * rows; }
    QRectF Cell(int slot) const;   // slot 0 .. PerPage() - 1, across then down
    QRectF Ticket(int slot) const; // the ticket inside its cell
};

// The one layout of every page size: as many cells of at least 95 × 50 mm as
// fit inside margins of 8 mm, with cut marks; when that is one ticket or none,
// one ticket a page filling it less 3 mm.
TicketSheet LayOutTicketSheet(double pageWidthMm, double pageHeightMm);

// What a ticket page drew, in millimetres of the page, for tests and checks.
struct TicketDrawing
{
    std::vector<QRectF> tickets;
    std::vector<QRectF> codes; // the QR codes' modules' bounds
    std::vector<QLineF> cutMarks;
    std::vector<DrawnText> texts; // boxes in hundredths of a millimetre
};

int CountTicketPages(int tickets, const TicketSheet &sheet);

// Draws page p (from 1) of the tickets onto a painter whose coordinates are
// hundredths of a millimetre from the page's top left corner.
void DrawTicketPage(QPainter &painter, const TicketSheet &sheet,
                    const std::vector<TicketFace> &tickets, int p, TicketDrawing *record = nullptr);

// The modules of the QR code of a text (true = dark), row by row, and its
// width; empty when the text cannot be encoded.
std::vector<bool> QrModules(const std::string &text, int &width);

} // namespace trovell
