// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/TicketPages.h"

#include "model/MergeText.h"
#include "model/SalesDate.h"
#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"
#include "render/UiText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

namespace trovell {

namespace {

// Turns seat and hall records into ticket texts, lays tickets out on a page and paints them with
// QR code, stub and cut marks. The sheet's geometry is in millimetres, but painting is in
// hundredths of a millimetre, so the painter must already be scaled to that unit. A layout is made
// first; it then gives the page count and the place of each ticket on a page. When a TicketDrawing
// is passed, it collects what was painted: tickets, codes and cut marks in millimetres, text boxes
// in hundredths.
constexpr double kMultiMargin = 8.0;  // mm around a grid of tickets
constexpr double kSingleMargin = 3.0; // mm around one ticket a page
// The minimum includes the inset on both sides, so the smallest ticket in a grid is 91 × 46 mm.
constexpr double kMinCellWidth = 95.0;
constexpr double kMinCellHeight = 50.0;
// Applied on each side of a cell, which leaves 4 mm between neighbouring tickets.
constexpr double kCellInset = 2.0;
constexpr double kMarkLength = 4.0; // a cut mark's arm beyond the grid, mm

QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QString PriceText(int32_t amount)
{
    // An empty price makes DrawTicket leave out the price and the spaces before it.
    if (amount < 0)
        return QString();
    QString digits = QString::number(amount);
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. With three digits the loop does not start.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits + QStringLiteral("円");
}

// One line of text in a box (hundredths of a mm), its font shrunk to fit the
// width but never below 7 pt, and cut with "…" when even that is too wide.
void DrawLine(QPainter &painter, const QRectF &box, const QString &text, int height, int weight,
              Qt::Alignment align, TicketDrawing *record)
{
    if (text.isEmpty())
        return;
    height = std::max(height, kTicketMinTextHeight);
    QFont font = ui::GothicFont(height, weight);
    // Advances grow with the size: the size that fits is worked out from one
    // measure.
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > box.width()) {
        // A text 8400 wide at height 420 in a box of 6000 comes down to 300. Rounding down keeps
        // the result from passing the width again.
        height = std::max(kTicketMinTextHeight, int(std::floor(height * box.width() / wide)));
        font.setPixelSize(height);
    }
    // Measured again, because the minimum height may have stopped the shrinking before the text
    // fits.
    const QFontMetricsF metrics(font);
    const QString shown = metrics.horizontalAdvance(text) > box.width()
                              ? metrics.elidedText(text, Qt::ElideRight, box.width())
                              : text;
    painter.setFont(font);
    painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    // Records the text as painted, including any "…", and the height after shrinking.
    if (record)
        record->texts.push_back({shown, box.toRect(), height, 0});
}

// The token in lines of at most width, at 7 pt. The token is plain ASCII, so
// each character's advance is added up without shaping the line.
QStringList TokenLines(const QString &token, double width, const QFontMetricsF &metrics)
{
    QStringList lines;
    QString line;
    double used = 0;
    for (const QChar c : token) {
        const double advance = metrics.horizontalAdvance(c);
        // The empty-line test gives a character wider than the whole width a line of its own
        // instead of adding blank lines. With a width of 1000 and advances of 300, each line takes
        // three characters.
        if (!line.isEmpty() && used + advance > width) {
            lines << line;
            line.clear();
            used = 0;
        }
        line += c;
        used += advance;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Paints the code centred across the box and set against its top, with the quiet zone inside the
// box. Space left over by rounding the module size down falls at the sides and the bottom.
void DrawCode(QPainter &painter, const QRectF &box, const std::string &token, TicketDrawing *record)
{
    int width = 0;
    const std::vector<bool> modules = QrModules(token, width);
    if (width <= 0)
        return;
    // A quiet zone of four modules on every side, as readers need; modules of
    // a whole number of hundredths of a millimetre, so that every module of
    // the code is as wide as the others.
    const double module = std::floor(std::min(box.width(), box.height()) / (width + 8));
    // A box too small for modules of one hundredth, or with a negative side, gets no code.
    if (module < 1)
        return;
    // Rounded so that, with whole module sizes, every module edge falls on a whole unit.
    const QPointF origin(std::round(box.center().x() - module * width / 2),
                         std::round(box.top() + module * 4));
    painter.save();
    // Smoothing would blur the module edges to grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width;) {
            if (!modules[std::size_t(y * width + x)]) {
                ++x;
                continue;
            }
            int end = x;
            // Dark modules side by side are filled as one rectangle, so no hairline can show
            // between them: a row of 1110100 takes two fills, three modules wide and one wide.
            while (end < width && modules[std::size_t(y * width + end)])
                ++end;
            painter.fillRect(QRectF(origin.x() + x * module, origin.y() + y * module,
                                    (end - x) * module, module),
                             Qt::black);
            x = end;
        }
    }
    painter.restore();
    // The recorded square is the code itself, without its quiet zone.
    if (record)
        record->codes.push_back(
            QRectF(origin.x() / 100, origin.y() / 100, module * width / 100, module * width / 100));
}

void DrawTicket(QPainter &painter, const QRectF &r, const TicketFace &face, TicketDrawing *record)
{
    // Sizes grow with the ticket from those of an A4 sheet's ticket (93 × 52 mm).
    const double s = std::min(r.width() / 9300.0, r.height() / 5200.0);
    auto size = [s](double base) {
        // Sizes scaled below the minimum are raised to it, so on small tickets the lines lose some
        // of their differences in height.
        return std::max(kTicketMinTextHeight, int(std::lround(base * s)));
    };
    const double pad = 250 * s;

    painter.setPen(PagePen(painter, Qt::black, 20));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);

    // The stub on the right, behind a dashed line to tear along.
    const double stubWidth = std::max(2000.0, r.width() * 0.22);
    const double tear = r.right() - stubWidth;
    QPen dashed = PagePen(painter, Qt::black, 15);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    painter.drawLine(QPointF(tear, r.top()), QPointF(tear, r.bottom()));
    painter.setPen(Qt::black);

    // The QR code and the token under it, at the right of the main part.
    const QFont tokenFont = ui::GothicFont(kTicketMinTextHeight, QFont::Normal);
    const QFontMetricsF tokenMetrics(tokenFont);
    const double lineHeight = kTicketMinTextHeight * 1.15;
    // At 93 × 52 mm the width limits the code: 38% of 7254 is about 2756, against 4700 of height.
    // The token's lines therefore shrink it only once they need more than about 1944.
    double codeSide = std::min((tear - r.left()) * 0.38, r.height() - 2 * pad);
    QStringList lines;
    // Code and token share the height and depend on each other: a smaller code means narrower
    // lines, so more of them, which leaves less for the code. The minimum lets the side shrink
    // from round to round but never grow.
    for (int round = 0; round < 3; ++round) {
        lines = TokenLines(face.token, codeSide, tokenMetrics);
        codeSide = std::min(codeSide, r.height() - 2 * pad - lines.size() * lineHeight);
    }
    // Broken once more, since the last round may have narrowed the code after its lines were made.
    lines = TokenLines(face.token, codeSide, tokenMetrics);
    const QRectF code(tear - pad - codeSide, r.top() + pad, codeSide, codeSide);
    DrawCode(painter, code, face.token.toStdString(), record);
    painter.setFont(tokenFont);
    for (int i = 0; i < lines.size(); ++i) {
        // Half a pad wider on each side than the width the lines were broken to, so that rounding
        // does not crowd them.
        const QRectF box(code.left() - pad / 2, code.bottom() + i * lineHeight, codeSide + pad,
                         lineHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
        if (record)
            record->texts.push_back({lines[i], box.toRect(), kTicketMinTextHeight, 0});
    }

    // The texts of the main part, top to bottom.
    const double left = r.left() + pad;
    // What remains between the ticket's left pad and the code, about 37 mm on a 93 × 52 mm ticket
    // whose code was not shrunk by its token.
    const double width = code.left() - pad - left;
    struct Line
    {
        QString text;
        int height;
        int weight;
    };
    const QString when =
        face.date + (face.startTime.isEmpty()
                         ? QString()
                         : QStringLiteral("  ") + face.startTime + QStringLiteral(" 開演"));
    const QString type =
        face.seatType + (face.price.isEmpty() ? QString() : QStringLiteral("  ") + face.price);
    const std::vector<Line> main = {
        {face.performance, size(420), QFont::Bold},
        {when, size(300), QFont::Normal},
        {QStringLiteral("会場 ") + face.hall, size(280), QFont::Normal},
        {face.seatingKind, size(280), QFont::Normal},
        {face.place, size(520), QFont::Bold},
        {type, size(320), QFont::Normal},
        {QStringLiteral("プレイガイド ") +
             (face.playGuide.isEmpty() ? QStringLiteral("なし") : face.playGuide),
         size(260), QFont::Normal},
    };
    double total = 0;
    for (const Line &line : main)
        total += line.height * 1.3;
    // Shares the unused height equally among the lines. At scale 1 the heights add up to 2380, or
    // 3094 with the factor 1.3, so 1606 of 4700 is left and each line gets about 229. The clamp
    // keeps lines from overlapping when there is nothing to share.
    const double spare = std::max(0.0, r.height() - 2 * pad - total) / double(main.size());
    double y = r.top() + pad;
    // A line with empty text paints nothing but still takes its height, so the lines below keep
    // their places.
    for (const Line &line : main) {
        const double h = line.height * 1.3;
        DrawLine(painter, QRectF(left, y, width, h), line.text, line.height, line.weight,
                 Qt::AlignLeft, record);
        y += h + spare;
    }

    // The stub: "半券", the seat in three lines, the seat type and the date.
    const double stubLeft = tear + pad * 0.6;
    const double stubWidthIn = r.right() - pad * 0.6 - stubLeft;
    std::vector<Line> stub = {{QStringLiteral("半券"), size(300), QFont::Bold}};
    // MakeTicketFace leaves floorText empty for free seating; the stub then shows the place in one
    // line instead of three.
    if (face.floorText.isEmpty()) {
        stub.push_back({face.place, size(400), QFont::Bold});
    } else {
        stub.push_back({face.floorText, size(400), QFont::Bold});
        stub.push_back({face.rowText, size(400), QFont::Bold});
        stub.push_back({face.seatText, size(400), QFont::Bold});
    }
    stub.push_back({face.seatType, size(280), QFont::Normal});
    stub.push_back({face.date, size(260), QFont::Normal});
    // Reused for the stub, which has its own number of lines and so its own spacing.
    total = 0;
    for (const Line &line : stub)
        total += line.height * 1.3;
    const double stubSpare = std::max(0.0, r.height() - 2 * pad - total) / double(stub.size());
    y = r.top() + pad;
    for (const Line &line : stub) {
        const double h = line.height * 1.3;
        DrawLine(painter, QRectF(stubLeft, y, stubWidthIn, h), line.text, line.height, line.weight,
                 Qt::AlignHCenter, record);
        y += h + stubSpare;
    }
}

void DrawCutMarks(QPainter &painter, const TicketSheet &sheet, TicketDrawing *record)
{
    painter.setPen(PagePen(painter, Qt::black, 10));
    // Takes millimetres, paints in hundredths and records the millimetres.
    auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(x1 * 100, y1 * 100), QPointF(x2 * 100, y2 * 100));
        if (record)
            record->cutMarks.push_back(QLineF(x1, y1, x2, y2));
    };
    const double right = sheet.left + sheet.columns * sheet.cellWidth;
    const double bottom = sheet.top + sheet.rows * sheet.cellHeight;
    // With an inset of 2 mm the arm is 1.5 mm, so the crosses stay clear of the tickets around
    // them.
    const double arm = sheet.inset * 0.75;
    // Includes the last edge: two columns have three vertical cut lines.
    for (int c = 0; c <= sheet.columns; ++c) {
        const double x = sheet.left + c * sheet.cellWidth;
        // Marks start 1 mm outside the grid and end at 5 mm, which fits in the 8 mm margin. They
        // stay off the tickets.
        line(x, sheet.top - kMarkLength - 1, x, sheet.top - 1);
        line(x, bottom + 1, x, bottom + kMarkLength + 1);
    }
    for (int r = 0; r <= sheet.rows; ++r) {
        const double y = sheet.top + r * sheet.cellHeight;
        line(sheet.left - kMarkLength - 1, y, sheet.left - 1, y);
        line(right + 1, y, right + kMarkLength + 1, y);
    }
    // Small crosses where inner cut lines meet, in the gaps between tickets.
    for (int c = 1; c < sheet.columns; ++c) {
        for (int r = 1; r < sheet.rows; ++r) {
            const double x = sheet.left + c * sheet.cellWidth;
            const double y = sheet.top + r * sheet.cellHeight;
            line(x - arm, y, x + arm, y);
            line(x, y - arm, x, y + arm);
        }
    }
}

} // namespace

// Gathers every text a ticket shows, so that drawing needs no tables. For free seating the floor,
// row and seat texts stay empty, and DrawTicket goes by that to choose the stub's lines.
TicketFace MakeTicketFace(const HallHeader &header, const SeatRecord &seat,
                          const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                          const std::string &token)
{
    TicketFace face;
    face.performance = ui::FromField(header.performanceName);
    face.date = Utf8(DisplayPerformanceDate(GetText(header.performanceDate)));
    face.startTime = Utf8(DisplayStartTime(GetText(header.startTime)));
    face.hall = ui::FromField(header.hallName);
    face.seatingKind =
        header.seatingKind == FreeSeating ? QStringLiteral("全席自由") : QStringLiteral("全席指定");
    if (header.seatingKind == FreeSeating) {
        face.place = QStringLiteral("自由席");
    } else {
        face.place = Utf8(SeatPlaceText(seat));
        face.floorText = QString::number(seat.floor) + QStringLiteral("階");
        face.rowText = ui::FromField(seat.rowLabel) + QStringLiteral("列");
        face.seatText = ui::FromField(seat.seatLabel) + QStringLiteral("番");
    }
    // The price the list shows: the seat type's.
    if (seat.seatType >= 0 && seat.seatType < kSeatTypeCount) {
        SeatTypeEntry entry{};
        seatTypes.GetSeatType(seat.seatType, entry);
        face.seatType = ui::FromField(entry.name);
        face.price = PriceText(entry.price);
    }
    // Outside the range the name stays empty, which DrawTicket prints as "なし".
    if (seat.playGuide >= 0 && seat.playGuide < kPlayGuideCount) {
        PlayGuideEntry entry{};
        playGuides.GetPlayGuide(seat.playGuide, entry);
        face.playGuide = ui::FromField(entry.name);
    }
    // One character for each byte, so DrawTicket gets the same ASCII token back for the QR code.
    face.token = QString::fromLatin1(token.data(), qsizetype(token.size()));
    return face;
}

// Slots run along a row before going down: with two columns, slot 3 is the second cell of the
// second row. columns must not be zero.
QRectF TicketSheet::Cell(int slot) const
{
    const int c = slot % columns;
    const int r = slot / columns;
    return QRectF(left + c * cellWidth, top + r * cellHeight, cellWidth, cellHeight);
}

QRectF TicketSheet::Ticket(int slot) const
{
    return Cell(slot).adjusted(inset, inset, -inset, -inset);
}

TicketSheet LayOutTicketSheet(double pageWidthMm, double pageHeightMm)
{
    TicketSheet sheet;
    sheet.pageWidth = pageWidthMm;
    sheet.pageHeight = pageHeightMm;
    // On A4, 210 × 297 mm, the margins leave 194 × 281: two columns and five rows. Stretched to
    // fill that space, the cells become 97 × 56.2 mm and the tickets 93 × 52.2 mm.
    const int columns = int(std::floor((pageWidthMm - 2 * kMultiMargin) / kMinCellWidth));
    const int rows = int(std::floor((pageHeightMm - 2 * kMultiMargin) / kMinCellHeight));
    // A grid of a single cell is treated as one ticket a page, which gets the smaller margin. A
    // page 100 mm wide leaves 84 mm, too little for a column, and ends up there too.
    if (columns >= 1 && rows >= 1 && columns * rows > 1) {
        sheet.columns = columns;
        sheet.rows = rows;
        sheet.left = kMultiMargin;
        sheet.top = kMultiMargin;
        sheet.cellWidth = (pageWidthMm - 2 * kMultiMargin) / columns;
        sheet.cellHeight = (pageHeightMm - 2 * kMultiMargin) / rows;
        sheet.inset = kCellInset;
        sheet.cutMarks = true;
    } else {
        // Columns, rows, inset and cut marks are not set here and keep the defaults of
        // TicketSheet.
        sheet.left = kSingleMargin;
        sheet.top = kSingleMargin;
        // Keeps the cell's size positive on a page narrower than its margins: 5 mm would give -1
        // and becomes 1.
        sheet.cellWidth = std::max(1.0, pageWidthMm - 2 * kSingleMargin);
        sheet.cellHeight = std::max(1.0, pageHeightMm - 2 * kSingleMargin);
    }
    return sheet;
}

int CountTicketPages(int tickets, const TicketSheet &sheet)
{
    const int per = std::max(1, sheet.PerPage());
    // Rounds up: at ten a page, 11 tickets give 20 / 10 = 2 pages. No tickets still count as one
    // page.
    return std::max(1, (tickets + per - 1) / per);
}

// Pages count from 1: at ten a page, page 2 starts with ticket 10. The painter's pens and fonts
// are put back at the end.
void DrawTicketPage(QPainter &painter, const TicketSheet &sheet,
                    const std::vector<TicketFace> &tickets, int p, TicketDrawing *record)
{
    painter.save();
    const int per = sheet.PerPage();
    const int first = (p - 1) * per;
    // The last page may have fewer tickets than slots, and the loop stops at the last ticket.
    for (int slot = 0; slot < per && first + slot < int(tickets.size()); ++slot) {
        const QRectF mm = sheet.Ticket(slot);
        if (record)
            record->tickets.push_back(mm);
        DrawTicket(painter,
                   QRectF(mm.left() * 100, mm.top() * 100, mm.width() * 100, mm.height() * 100),
                   tickets[std::size_t(first + slot)], record);
    }
    // Drawn for the whole grid, even around slots left empty on the last page.
    if (sheet.cutMarks)
        DrawCutMarks(painter, sheet, record);
    painter.restore();
}

// Returns the modules row by row, true for dark. A width of 0 means the text could not be encoded,
// and DrawCode then paints nothing.
std::vector<bool> QrModules(const std::string &text, int &width)
{
    width = 0;
    // Version 0 lets the library pick the smallest symbol that holds the text at error correction
    // level M. The text is read up to its first zero byte.
    QRcode *code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    width = code->width;
    std::vector<bool> modules(std::size_t(width) * std::size_t(width));
    for (std::size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;
    // The library allocated the symbol, so it is released here, after its modules have been
    // copied.
    QRcode_free(code);
    return modules;
}

} // namespace trovell
