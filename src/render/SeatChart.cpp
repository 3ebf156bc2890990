// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/SeatChart.h"

#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"
#include "render/UiText.h"
#include "model/SeatPositionIndex.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace trovell {

namespace {

constexpr int kFloors = 5;
// The width of a byte of a label in chart units: a seat label takes a third of
// the 7 units of its box, a row label half of a 7-unit box.
constexpr double kSeatLabelUnits = 7.0 / 3;
constexpr double kRowLabelUnits = 3.5;
// Chart units kept free between a label and the page's edge.
constexpr double kLabelClearance = 3;

template <std::size_t N>
QString Field(const char (&field)[N])
{
    return ui::FromField(field);
}

template <std::size_t N>
bool Empty(const char (&field)[N])
{
    return field[0] == '\0';
}

// Drops the fraction towards zero, so 9896.67 becomes 9896.
int Trunc(double value)
{
    return static_cast<int>(value);
}

// "20040518" as 2004/05/18: the first four characters, the next two, the last two.
QString DateText(const QString &date)
{
    return date.left(4) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.right(2);
}

// "1830" as 18:30: the first two characters and the last two.
QString TimeText(const QString &time)
{
    return time.left(2) + QLatin1Char(':') + time.right(2);
}

// Draws text with its top-left corner at a point.
void TextAt(QPainter &painter, const QPoint &topLeft, const QString &text)
{
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent()), text);
}

// Does nothing without a record, so the callers need no check of their own.
void Record(std::vector<DrawnText> *record, const QString &text, const QRect &box, int height,
            int width)
{
    if (record)
        record->push_back({text, box, height, width});
}

} // namespace

SeatChart::SeatChart(const ChartInput &input, const LogicalPage &page) : m_in(input), m_page(page)
{
    HallHeader header{};
    if (m_in.seats) {
        m_in.seats->GetHeader(header);
        // The bounds of every floor in one pass; a floor has seats when any
        // seat lies on it, wherever it lies.
        for (int i = 0, n = m_in.seats->GetCount(); i < n; ++i) {
            const SeatRecord &s = m_in.seats->SeatAt(i);
            if (s.floor < 1 || s.floor > kFloors)
                continue;
            FloorBounds &f = m_floors[s.floor - 1];
            if (f.seats == 0) {
                f.minX = f.maxX = s.x;
                f.minY = f.maxY = s.y;
            }
            f.maxX = std::max<int64_t>(f.maxX, s.x);
            f.minX = std::min<int64_t>(f.minX, s.x);
            f.maxY = std::max<int64_t>(f.maxY, s.y);
            f.minY = std::min<int64_t>(f.minY, s.y);
            ++f.seats;
        }
    }
    // The chart covers every floor that has seats, whatever floors lie between.
    for (const FloorBounds &f : m_floors) {
        if (f.seats == 0)
            continue;
        if (m_bounds.seats == 0) {
            m_bounds = f;
            continue;
        }
        m_bounds.maxX = std::max(m_bounds.maxX, f.maxX);
        m_bounds.minX = std::min(m_bounds.minX, f.minX);
        m_bounds.maxY = std::max(m_bounds.maxY, f.maxY);
        m_bounds.minY = std::min(m_bounds.minY, f.minY);
        m_bounds.seats += f.seats;
    }

    // Header texts.
    m_secondLine = QStringLiteral("会場：") + Field(header.hallName);
    m_headerLines = 2;
    m_performance = !Empty(header.performanceName);
    if (m_performance) {
        m_title = QStringLiteral("公演名：") + Field(header.performanceName);
        m_headerLines = 4;
        if (!Empty(header.performanceDate))
            m_secondLine +=
                QStringLiteral("　⇒　公演日：") + DateText(Field(header.performanceDate));
        if (!Empty(header.startTime))
            m_secondLine += QStringLiteral("　⇒　開演時間：") + TimeText(Field(header.startTime));
        int named = 0;
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry e{};
            if (m_in.seatTypes)
                m_in.seatTypes->GetSeatType(i, e);
            if (!Empty(e.name))
                ++named;
        }
        if (named > 5)
            m_headerLines = 5;
    }
    m_titleBytes = ui::SjisLength(m_title);
    m_secondBytes = ui::SjisLength(m_secondLine);

    // Scales: by what is drawn. The seats are shifted so that the leftmost and
    // topmost lies at chart (0, 0); the page holds 10 units to the left of it
    // (more when row labels reach further), the seats' width and 20 units to
    // the right of the last seat (more when labels reach further), and below the
    // title block the seats' height and the last row's 10 units.
    const bool any = m_bounds.seats > 0;
    const double width = any ? double(m_bounds.maxX - m_bounds.minX) : 0.0;
    const double height = any ? double(m_bounds.maxY - m_bounds.minY) + 10 : 0.0;
    double leftmost = -10;
    double rightmost = width + 20;
    placeRowLabels(leftmost, rightmost);
    m_leftSpan = -leftmost;
    m_scaleX = double(m_page.width) / (rightmost - leftmost);
    m_scaleY = double(m_page.height) / (height + 10 * m_headerLines);

    // The seat type named as not in use (the last of that name).
    if (m_performance && m_in.seatTypes) {
        const std::string notInUse = sjis::Text("未使用席");
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry e{};
            m_in.seatTypes->GetSeatType(i, e);
            if (std::strncmp(e.name, notInUse.c_str(), sizeof e.name) == 0)
                m_notInUse = i;
        }
    }
}

QPoint SeatChart::ChartToPage(int64_t x, int64_t y) const
{
    if (m_page.width == 0 || m_page.height == 0)
        return QPoint(0, 0);
    // Truncated toward zero; far-off points (seats of no floor) are clamped.
    auto truncated = [](double v) {
        constexpr double kLimit = 1 << 30;
        return static_cast<int>(std::clamp(v, -kLimit, kLimit));
    };
    return QPoint(truncated((double(x) + m_leftSpan) * m_scaleX),
                  truncated((double(y) + 10 * m_headerLines) * m_scaleY));
}

// A row label beside its row's end lies right of the last seat or left of the
// first, where it may reach as far as it needs; one in an aisle lies between
// two seats and is drawn smaller when the aisle is too narrow for it. Seats are
// found by their rows' y: a label covers seats from 7 units above to 7 below.
void SeatChart::placeRowLabels(double &leftmost, double &rightmost)
{
    m_rowPlaces.clear();
    if (!m_in.seats || m_bounds.seats == 0)
        return;
    const SeatTable &table = *m_in.seats;
    const int64_t x0 = m_bounds.minX;
    const int64_t y0 = m_bounds.minY;
    std::vector<std::pair<int64_t, int64_t>> cells; // (y, x) of every seat, shifted
    cells.reserve(static_cast<std::size_t>(table.GetCount()));
    for (int i = 0, n = table.GetCount(); i < n; ++i) {
        const SeatRecord &s = table.SeatAt(i);
        const int64_t dx = int64_t(s.x) - x0;
        cells.emplace_back(int64_t(s.y) - y0, dx);
        // A seat label runs from 2 units into its cell, 7/3 units a byte.
        const double label = double(dx) + 2 + kSeatLabelUnits * double(::strnlen(s.seatLabel, 8));
        rightmost = std::max(rightmost, label + kLabelClearance);
    }
    std::sort(cells.begin(), cells.end());
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::vector<RowLabel> &labels = table.RowLabels();
    m_rowPlaces.resize(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const RowLabel &r = labels[k];
        const int64_t x = int64_t(r.x) - x0;
        const int64_t y = int64_t(r.y) - y0;
        // The free stretch around the label: from two units after the frame of
        // the nearest seat to its left to two before that of the nearest to its
        // right (a frame runs from 1 to 8 units into its 10-unit cell).
        double freeLeft = -kInfinity;
        double freeRight = kInfinity;
        for (int64_t yy = y - 7; yy <= y + 7; ++yy) {
            // The first seat of that row whose middle lies right of the anchor.
            const auto it =
                std::upper_bound(cells.begin(), cells.end(), std::pair<int64_t, int64_t>(yy, x));
            if (it != cells.end() && it->first == yy)
                freeRight = std::min(freeRight, double(it->second) - 1);
            if (it != cells.begin() && std::prev(it)->first == yy)
                freeLeft = std::max(freeLeft, double(std::prev(it)->second) + 10);
        }
        const double width = kRowLabelUnits * double(::strnlen(r.label, sizeof r.label));
        RowLabelPlace &place = m_rowPlaces[k];
        place.left = double(x) + 1;
        if (freeRight - freeLeft <= 1)
            continue; // on a seat
        const double room = freeRight - freeLeft;
        const bool seatRight = freeRight == double(x) + 9; // the label starts a row
        const bool seatLeft = freeLeft == double(x);       // the label ends a row
        if (place.left < freeLeft || place.left + width > freeRight) {
            if (freeLeft == -kInfinity || (seatRight && !seatLeft && freeRight != kInfinity))
                place.left = freeRight - width;
            else if (freeRight == kInfinity || (seatLeft && !seatRight))
                place.left = std::max(place.left, freeLeft);
            else
                place.left = freeLeft + (room - width) / 2;
            if (width > room) {
                place.size = room / width;
                place.left = freeLeft;
            } else {
                place.left = std::clamp(place.left, freeLeft, freeRight - width);
            }
        }
        place.shown = true;
        leftmost = std::min(leftmost, place.left - kLabelClearance);
        rightmost = std::max(rightmost, place.left + width * place.size + kLabelClearance);
    }
}

std::vector<int> SeatChart::LabelledFloors() const
{
    // The first floor with seats always gets its label; a later one when it
    // lies more than 10 units below the bottom of some lower floor.
    std::vector<int> floors;
    bool first = true;
    for (int f = 1; f <= kFloors; ++f) {
        const FloorBounds &b = m_floors[f - 1];
        if (b.seats == 0)
            continue;
        bool label = first;
        for (int k = 1; k < f && !label; ++k) {
            const FloorBounds &lower = m_floors[k - 1];
            // A lower floor ending at y 100 earns a label for a floor starting at 115, but not for
            // one starting at 108.
            label = lower.seats > 0 && lower.maxY + 10 < b.minY;
        }
        first = false;
        if (label)
            floors.push_back(f);
    }
    return floors;
}

void SeatChart::DrawSeatChart(QPainter &painter, std::vector<DrawnText> *record) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Starts grey; drawTitle turns it black when there is no title, so it has to run before
    // drawSeats.
    QRgb noTypeFrame = kNoTypeFrame;
    if (m_performance)
        drawLegend(painter, record);
    drawTitle(painter, record, noTypeFrame);
    drawFloorLabels(painter, record);
    drawSeats(painter, noTypeFrame);
    if (m_in.reservationMode)
        drawSoldMarks(painter);
    drawLabels(painter, record);
    painter.restore();
}

void SeatChart::drawLegend(QPainter &painter, std::vector<DrawnText> *record) const
{
    const int u = m_page.width / 100;
    int s = u;
    if (u > 10 * m_scaleY)
        s = Trunc(10 * m_scaleY);
    const int pitch = 20 * u;
    const QFont normal = ui::GothicFont(s, s - s / 4, 200);
    painter.setPen(Qt::black);
    const int rowY[2] = {Trunc(20 * m_scaleY), Trunc(30 * m_scaleY)};
    int rowX[2] = {0, 0};
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e{};
        if (m_in.seatTypes)
            m_in.seatTypes->GetSeatType(i, e);
        if (Empty(e.name))
            continue;
        const int row = i < 5 ? 0 : 1;
        const int x = rowX[row];
        const int y = rowY[row];
        rowX[row] += pitch;
        painter.fillRect(QRect(x, y, s, s), QColor(ToRgb(e.colour)));
        const QString text = QStringLiteral("%1：%2円").arg(Field(e.name)).arg(e.price);
        // A long name is drawn narrower, down to a third of its height a byte,
        // and cut short beyond that: it never runs into the next item or off
        // the page.
        const int room = pitch - 2 * s - u / 2;
        const int bytes = std::max(1, ui::SjisLength(text));
        int width = s - s / 4;
        if (bytes * width > room) {
            width = std::max(std::max(1, s / 3), room / bytes);
            painter.setFont(ui::GothicFont(s, width, 200));
        } else {
            painter.setFont(normal);
        }
        const QString shown =
            painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room));
        TextAt(painter, QPoint(x + 2 * s, y), shown);
        Record(record, shown, QRect(x + 2 * s, y, 0, 0), s, width);
    }
}

// Draws the title and the second line centred, each at a size that follows from its byte length.
void SeatChart::drawTitle(QPainter &painter, std::vector<DrawnText> *record,
                          QRgb &noTypeFrame) const
{
    const double s10 = 10 * m_scaleY;
    // Two thirds of a header line, the size of a text short enough to outgrow its line. On a line
    // of 14845 units this is 9896.
    const int cap = Trunc(s10 - s10 / 3);
    const int W = m_page.width;
    painter.setPen(Qt::black);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    auto draw = [&](const QString &text, int height, const QRect &box) {
        painter.setFont(ui::GothicFont(height, height - height / 3, 200));
        painter.drawText(box, flags, text);
        Record(record, text, box, height, height - height / 3);
    };
    if (!m_title.isEmpty()) {
        // On a page 209900 wide, a title of 40 bytes gets height 5247, which is kept; one of 10
        // bytes would get 20990, more than a line of 14845, and falls back to the cap.
        int fT = W / std::max(1, m_titleBytes);
        int fL = W / std::max(1, m_secondBytes);
        if (fT > s10)
            fT = cap;
        if (fL > s10)
            fL = cap;
        // Keeps the second line below the title in size: with a title of 9000, a second line of
        // 9500 becomes 6000.
        if (fL > fT)
            fL = fT - fT / 3;
        draw(m_title, fT, QRect(QPoint(0, 0), QPoint(W, Trunc(s10))));
        draw(m_secondLine, fL, QRect(QPoint(0, Trunc(s10)), QPoint(W, Trunc(20 * m_scaleY))));
    } else {
        int fL = W / std::max(1, m_secondBytes);
        if (fL > s10)
            fL = cap;
        draw(m_secondLine, fL, QRect(QPoint(0, 0), QPoint(W, Trunc(s10))));
        // Without a performance there is no title, and the seats without a type are framed in
        // black.
        noTypeFrame = qRgb(0, 0, 0);
    }
}

void SeatChart::drawFloorLabels(QPainter &painter, std::vector<DrawnText> *record) const
{
    const int height = Trunc(5 * m_scaleY);
    // As wide as 4 chart units a byte, but never wider than the page.
    const int bytes = ui::SjisLength(QStringLiteral("↓ 1階席 ↓"));
    const int width = std::min(Trunc(5 * m_scaleX - m_scaleX - 3), m_page.width / (bytes + 1));
    painter.setFont(ui::GothicFont(height, width, 200));
    painter.setPen(Qt::black);
    for (int f : LabelledFloors()) {
        const FloorBounds &b = m_floors[f - 1];
        // Ten units above the floor's first row, which lies where the seats
        // were shifted to.
        const int top = ChartToPage(0, b.minY - m_bounds.minY - 10).y();
        if (top <= 0)
            continue; // a box without height
        const QString text = QStringLiteral("↓ %1階席 ↓").arg(f);
        const QRect box(QPoint(0, top), QPoint(m_page.width, 10 * top));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        Record(record, text, box, height, width);
    }
}

void SeatChart::drawSeats(QPainter &painter, QRgb noTypeFrame) const
{
    if (!m_in.seats)
        return;
    const EntryColours colours(m_in.seatTypes, m_in.playGuides);
    const QRgb *typeRgb = colours.seatTypes;
    const QRgb *guideRgb = colours.playGuides;
    // Pens and brushes are set only when they change: the seats of a row
    // mostly share them.
    QRgb penColour = 0;
    int penWidth = -1;
    QRgb brushColour = 0;
    bool brushed = false;
    painter.setBrush(Qt::NoBrush);
    const SeatTable &table = *m_in.seats;
    for (int i = 0, n = table.GetCount(); i < n; ++i) {
        const SeatRecord &s = table.SeatAt(i);
        const int64_t dx = int64_t(s.x) - m_bounds.minX;
        const int64_t dy = int64_t(s.y) - m_bounds.minY;
        const QPoint a = ChartToPage(dx, dy);
        const QPoint b = ChartToPage(dx + 9, dy + 8);
        const bool hollow =
            s.seatType < 0 || s.seatType >= kSeatTypeCount || s.seatType == m_notInUse;
        QRgb colour;
        int width;
        if (hollow) {
            colour = noTypeFrame;
            width = 3;
        } else if (s.playGuide < 0 || s.playGuide >= kPlayGuideCount) {
            colour = m_in.colors.seatFrame;
            width = 3;
        } else {
            colour = guideRgb[s.playGuide];
            width = 20;
        }
        if (colour != penColour || width != penWidth) {
            painter.setPen(PagePen(painter, QColor(colour), width));
            penColour = colour;
            penWidth = width;
        }
        if (hollow) {
            if (brushed) {
                painter.setBrush(Qt::NoBrush);
                brushed = false;
            }
        } else if (!brushed || brushColour != typeRgb[s.seatType]) {
            brushColour = typeRgb[s.seatType];
            painter.setBrush(QColor(brushColour));
            brushed = true;
        }
        // The outline runs along the rectangle's edges, as a framed rectangle
        // of the printer does.
        const int left = a.x() + 1;
        const int top = a.y() + 1;
        painter.drawRect(QRectF(left, top, b.x() - 1 - left, b.y() - 1 - top));
    }
    painter.setBrush(Qt::NoBrush);
}

void SeatChart::drawSoldMarks(QPainter &painter) const
{
    if (!m_in.seats)
        return;
    painter.setPen(PagePen(painter, QColor(m_in.colors.sold), 15));
    const SeatTable &table = *m_in.seats;
    for (int i = 0, n = table.GetCount(); i < n; ++i) {
        const SeatRecord &s = table.SeatAt(i);
        if (s.reservationMethod < 1)
            continue;
        const int64_t dx = int64_t(s.x) - m_bounds.minX;
        const int64_t dy = int64_t(s.y) - m_bounds.minY;
        painter.drawLine(ChartToPage(dx, dy), ChartToPage(dx + 9, dy + 8));
        painter.drawLine(ChartToPage(dx + 9, dy), ChartToPage(dx, dy + 8));
    }
}

void SeatChart::drawLabels(QPainter &painter, std::vector<DrawnText> *record) const
{
    if (!m_in.seats)
        return;
    const SeatTable &table = *m_in.seats;
    painter.setPen(QColor(m_in.colors.seatName));
    PageFonts fonts;
    std::unordered_map<uint64_t, QString> texts;
    auto textOf = [&texts](const char(&field)[8]) -> const QString & {
        const uint64_t key = SeatPositionIndex::LabelKey(field);
        auto it = texts.find(key);
        if (it == texts.end())
            it = texts.emplace(key, ui::FromField(field)).first;
        return it->second;
    };
    uint64_t currentFont = ~uint64_t(0);
    int ascent = 0;
    auto useFont = [&](int height, int width) {
        const uint64_t key = (uint64_t(uint32_t(height)) << 32) | uint32_t(width);
        if (key == currentFont)
            return;
        painter.setFont(fonts.Get(height, width));
        ascent = painter.fontMetrics().ascent();
        currentFont = key;
    };
    // A hall has few distinct labels, mostly at one size: on an image (the
    // preview) each is laid out once and its glyphs drawn from that layout
    // where drawText would put them. Other devices (a printer, a PDF) take
    // every text as it is.
    const bool image =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    std::map<std::pair<uint64_t, uint64_t>, QList<QGlyphRun>> laidOut;
    auto draw = [&](const QPoint &at, uint64_t textKey, const QString &text) {
        if (!image) {
            painter.drawText(QPointF(at.x(), at.y() + ascent), text);
            return;
        }
        auto it = laidOut.find({textKey, currentFont});
        if (it == laidOut.end()) {
            QTextLayout layout(text, painter.font());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            // Runs from the baseline, as drawText places its glyphs.
            QList<QGlyphRun> runs = layout.glyphRuns();
            for (QGlyphRun &run : runs) {
                QList<QPointF> positions = run.positions();
                for (QPointF &p : positions)
                    p.ry() -= line.ascent();
                run.setPositions(positions);
            }
            it = laidOut.emplace(std::make_pair(textKey, currentFont), std::move(runs)).first;
        }
        for (const QGlyphRun &run : it->second)
            painter.drawGlyphRun(QPointF(at.x(), at.y() + ascent), run);
    };
    // Seat labels: the seat label alone, in a box from (2, 1) to (9, 8) of the cell.
    for (int i = 0, n = table.GetCount(); i < n; ++i) {
        const SeatRecord &s = table.SeatAt(i);
        const int64_t dx = int64_t(s.x) - m_bounds.minX;
        const int64_t dy = int64_t(s.y) - m_bounds.minY;
        const QPoint a = ChartToPage(dx + 2, dy + 1);
        const QPoint b = ChartToPage(dx + 9, dy + 8);
        const int cw = (b.x() - a.x()) / 3;
        const int ch = std::min(b.y() - a.y(), 2 * cw);
        if (ch < 1 || cw < 1)
            continue;
        useFont(ch, cw);
        const QString &text = textOf(s.seatLabel);
        draw(a, SeatPositionIndex::LabelKey(s.seatLabel), text);
        Record(record, text, QRect(a, a), ch, cw);
    }
    // Row labels, at the size a 7 × 7 box gives, where placeRowLabels put them.
    const QPoint a = ChartToPage(0, 0);
    const QPoint b = ChartToPage(7, 7);
    const int cw = (b.x() - a.x()) / 2;
    const int ch = std::min(b.y() - a.y(), 2 * cw);
    if (cw <= 0 || ch <= 0)
        return;
    const std::vector<RowLabel> &labels = table.RowLabels();
    for (std::size_t k = 0; k < labels.size() && k < m_rowPlaces.size(); ++k) {
        const RowLabel &r = labels[k];
        const RowLabelPlace &place = m_rowPlaces[k];
        if (!place.shown)
            continue;
        const int w = Trunc(cw * place.size);
        const int h = std::min(Trunc(ch * place.size), 2 * w);
        if (w < 1 || h < 1)
            continue;
        useFont(h, w);
        const int64_t y = int64_t(r.y) - m_bounds.minY + 1;
        const QPoint at(Trunc((place.left + m_leftSpan) * m_scaleX),
                        ChartToPage(0, y).y() + (ch - h) / 2);
        const QString &text = textOf(r.label);
        draw(at, SeatPositionIndex::LabelKey(r.label), text);
        Record(record, text, QRect(at, at), h, w);
    }
}

} // namespace trovell
