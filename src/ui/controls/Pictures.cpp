// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Pictures.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>

namespace trovell::ui {

namespace {

// Paints the built-in button pictures with QPainter and fetches other numbers from the Qt
// resources. The 48 × 48 start pictures are drawn antialiased on a transparent canvas and then go
// through onKey, which hardens their edges against the green key. The zoom pictures are painted
// straight onto the grey key without antialiasing, and the CSV icons keep their transparency.
// Bitmaps stay in a static hash inside LoadBitmapResource, while icons are built anew per call.
constexpr QRgb kGreenKey = 0xFF00FF00;
constexpr QRgb kGreyKey = 0xFFC0C0C0;

// Turns an antialiased drawing on a transparent ground into a bitmap on a key
// colour: mostly transparent pixels become the key, the others opaque.
QImage onKey(const QImage &drawing, QRgb key)
{
    QImage out(drawing.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawing.height(); ++y) {
        // The input must be 32-bit premultiplied, as canvas() makes it, because the pixels are
        // read as QRgb and divided by their alpha below.
        const auto *in = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            // The cut-off also keeps alpha 0 away from the divisions below. A red of 100 at alpha
            // 128 passes and becomes 100 * 255 / 128 = 199.
            if (a < 110) {
                line[x] = key;
                continue;
            }
            // Un-premultiply, then keep the colour off the key.
            QRgb c = qRgb(qRed(p) * 255 / a, qGreen(p) * 255 / a, qBlue(p) * 255 / a);
            // A drawn pixel equal to the key would be taken for background when the key is
            // replaced, so its green moves by one step: (0,255,0) becomes (0,254,0). A green of 0
            // goes up to 1 instead of below the range.
            if ((c & 0xFFFFFF) == (key & 0xFFFFFF))
                c = qRgb(qRed(c), qGreen(c) > 0 ? qGreen(c) - 1 : 1, qBlue(c));
            line[x] = c;
        }
    }
    return out;
}

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the canvas must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

// A small hall: the stage at the top and three rows of red seats.
void drawSeats(QPainter &p, const QRectF &area)
{
    // Coordinates are on a grid 40 units wide, scaled by the width alone; the area's height is not
    // consulted, so a caller must leave enough room below.
    const qreal s = area.width() / 40.0;
    auto at = [&](qreal x, qreal y) { return area.topLeft() + QPointF(x * s, y * s); };
    p.setPen(QPen(QColor(90, 60, 30), 1.0 * s));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(at(4, 2), QSizeF(32 * s, 7 * s)), 2 * s, 2 * s);
    for (int row = 0; row < 3; ++row) {
        // The front row has four seats and the others five. Centring gives x0 = (40 - 28) / 2 = 6
        // against (40 - 35) / 2 = 2.5, so the front row is staggered by 3.5, half a seat pitch.
        const int count = 5 - (row == 0 ? 1 : 0);
        const qreal width = count * 7.0;
        const qreal x0 = (40.0 - width) / 2.0;
        for (int i = 0; i < count; ++i) {
            const qreal x = x0 + i * 7.0 + 0.5;
            const qreal y = 14.0 + row * 8.5;
            p.setPen(QPen(QColor(110, 10, 20), 0.8 * s));
            p.setBrush(QColor(215, 45, 55));
            p.drawRoundedRect(QRectF(at(x, y), QSizeF(6 * s, 6.5 * s)), 1.5 * s, 1.5 * s);
            p.setBrush(QColor(160, 25, 35));
            p.drawRect(QRectF(at(x + 0.5, y + 4.5), QSizeF(5 * s, 1.6 * s)));
        }
    }
}

// A stage with red curtains, a gold valance and a spotlight.
void drawStage(QPainter &p, const QRectF &area)
{
    const qreal s = area.width() / 40.0;
    auto at = [&](qreal x, qreal y) { return area.topLeft() + QPointF(x * s, y * s); };
    p.setPen(QPen(QColor(60, 30, 10), 1.0 * s));
    p.setBrush(QColor(40, 30, 60));
    p.drawRect(QRectF(at(3, 3), QSizeF(34 * s, 30 * s)));
    p.setPen(Qt::NoPen);
    QRadialGradient light(at(20, 26), 14 * s);
    light.setColorAt(0, QColor(255, 250, 200));
    light.setColorAt(1, QColor(90, 80, 110));
    p.setBrush(light);
    p.drawEllipse(QRectF(at(9, 18), QSizeF(22 * s, 13 * s)));
    // The two curtains mirror each other about x = 20 (3.5 and 36.5, 15 and 25). The gradient runs
    // from outer to inner edge, so the shading is mirrored too.
    for (int side = 0; side < 2; ++side) {
        QPainterPath curtain;
        const qreal outer = side == 0 ? 3.5 : 36.5;
        const qreal inner = side == 0 ? 15.0 : 25.0;
        curtain.moveTo(at(outer, 6));
        curtain.lineTo(at(inner, 6));
        // The hem ends a third of the way in from the outer edge, (3.5 * 2 + 15) / 3 = 7.3 on the
        // left, which makes the cloth look drawn aside.
        curtain.quadTo(at((outer + inner) / 2, 18), at((outer * 2 + inner) / 3, 32.5));
        curtain.lineTo(at(outer, 32.5));
        curtain.closeSubpath();
        QLinearGradient cloth(at(outer, 0), at(inner, 0));
        cloth.setColorAt(0, QColor(120, 0, 15));
        cloth.setColorAt(0.5, QColor(220, 30, 40));
        cloth.setColorAt(1, QColor(150, 10, 25));
        p.setBrush(cloth);
        p.setPen(QPen(QColor(90, 0, 10), 0.8 * s));
        p.drawPath(curtain);
    }
    p.setPen(QPen(QColor(140, 100, 0), 0.8 * s));
    p.setBrush(QColor(240, 190, 40));
    // Painted after the curtains because it has to cover their tops: they start at y = 6 and the
    // valance reaches down to 7.5.
    p.drawRect(QRectF(at(3, 3), QSizeF(34 * s, 4.5 * s)));
    p.setPen(QPen(QColor(90, 55, 20), 1.0 * s));
    p.setBrush(QColor(170, 110, 50));
    p.drawRect(QRectF(at(1, 33), QSizeF(38 * s, 5 * s)));
}

// A yellow star: something new.
void drawNewBadge(QPainter &p, const QPointF &centre, qreal radius)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart, starting at -90°, which points up because y grows downwards. Even
        // corners lie on the radius and odd ones at 0.45 of it, giving five points.
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 == 0 ? radius : radius * 0.45;
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    p.setPen(QPen(QColor(200, 110, 0), 1.2));
    p.setBrush(QColor(255, 215, 30));
    p.drawPolygon(star);
}

// An opened folder: something that already exists.
void drawFolderBadge(QPainter &p, const QRectF &box)
{
    const qreal w = box.width(), h = box.height();
    // Corners are given as fractions of the box, so the folder stretches with its width and
    // height.
    auto at = [&](qreal fx, qreal fy) { return box.topLeft() + QPointF(fx * w, fy * h); };
    QPainterPath back;
    back.moveTo(at(0, 0.15));
    back.lineTo(at(0.35, 0.15));
    back.lineTo(at(0.45, 0.3));
    back.lineTo(at(0.95, 0.3));
    back.lineTo(at(0.95, 1));
    back.lineTo(at(0, 1));
    back.closeSubpath();
    p.setPen(QPen(QColor(140, 95, 10), 1.2));
    p.setBrush(QColor(215, 160, 40));
    p.drawPath(back);
    QPolygonF front;
    // The slanted front goes over the back, leaving the tab and a strip of the back visible above
    // y = 0.45.
    front << at(0.12, 0.45) << at(1.0, 0.45) << at(0.88, 1.0) << at(0.0, 1.0);
    p.setBrush(QColor(250, 210, 90));
    p.drawPolygon(front);
}

// A ticket with its stub, and a pencil writing on it.
void drawTicketAndPencil(QPainter &p)
{
    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(3, 11, 38, 24), 3, 3);
    QPainterPath notches;
    notches.addEllipse(QPointF(3, 23), 4, 4);
    notches.addEllipse(QPointF(41, 23), 4, 4);
    // The circles are centred on the ticket's short edges at mid-height, y = 11 + 24 / 2 = 23, so
    // subtracting them leaves a half-round notch in both.
    ticket = ticket.subtracted(notches);
    p.setPen(QPen(QColor(150, 60, 0), 1.2));
    p.setBrush(QColor(255, 170, 80));
    p.drawPath(ticket);
    p.setPen(QPen(QColor(150, 60, 0), 1.0, Qt::DashLine));
    p.drawLine(QPointF(30, 13), QPointF(30, 33));
    p.setPen(QPen(QColor(120, 40, 0), 2.0));
    p.drawLine(QPointF(9, 18), QPointF(25, 18));
    p.drawLine(QPointF(9, 23), QPointF(22, 23));
    p.drawLine(QPointF(9, 28), QPointF(24, 28));

    p.save();
    // From here the pencil is drawn along its own x axis, with the origin where the wood begins.
    // The turn of -50° points the shaft up to the right, and the point at x = -7 lands near (29.5,
    // 41.4).
    p.translate(34, 36);
    p.rotate(-50);
    p.setPen(QPen(QColor(60, 60, 60), 1.0));
    p.setBrush(QColor(40, 90, 200));
    p.drawRect(QRectF(0, -3, 20, 6));
    p.setBrush(QColor(250, 150, 170));
    p.drawRect(QRectF(20, -3, 4, 6));
    QPolygonF tip;
    tip << QPointF(0, -3) << QPointF(0, 3) << QPointF(-7, 0);
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(tip);
    p.setBrush(QColor(30, 30, 30));
    QPolygonF lead;
    // At x = -4.5 the wooden tip is about 3 * 2.5 / 7 = 1.07 wide on either side, so 1.1 lets the
    // lead fill its whole width.
    lead << QPointF(-4.5, -1.1) << QPointF(-4.5, 1.1) << QPointF(-7, 0);
    p.drawPolygon(lead);
    p.restore();
}

QImage startPicture(int id)
{
    QImage image = canvas(48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case kBitmapNewHall:
        // The hall starts at y = 6 to leave the top right to the star, whose upper point reaches y
        // = 10 - 9.5 = 0.5. The opened variant sits at y = 2 instead, as its folder takes the
        // bottom right.
        drawSeats(p, QRectF(2, 6, 40, 40));
        drawNewBadge(p, QPointF(38, 10), 9.5);
        break;
    case kBitmapOpenHall:
        drawSeats(p, QRectF(2, 2, 40, 40));
        drawFolderBadge(p, QRectF(25, 28, 21, 18));
        break;
    case kBitmapNewPerformance:
        drawStage(p, QRectF(2, 7, 40, 40));
        drawNewBadge(p, QPointF(38, 10), 9.5);
        break;
    case kBitmapOpenPerformance:
        drawStage(p, QRectF(2, 2, 40, 40));
        drawFolderBadge(p, QRectF(25, 28, 21, 18));
        break;
    case kBitmapEditReservations: drawTicketAndPencil(p); break;
    default: break;
    }
    // Painting must be finished before onKey reads the pixels.
    p.end();
    return onKey(image, kGreenKey);
}

// The magnifying glass of the zoom buttons, with "+" (in) or "-" (out).
QImage zoomPicture(bool zoomIn)
{
    // No antialiasing is switched on here, so no edge pixel is a blend with the grey and the
    // picture can do without onKey.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kGreyKey);
    QPainter p(&image);
    p.setPen(QPen(QColor(60, 60, 60), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first so that the lens is drawn over the place where they meet.
    p.drawLine(QPoint(10, 10), QPoint(14, 14));
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QRect(1, 1, 10, 10));
    p.setPen(QPen(QColor(0, 0, 160), 1.0));
    // The sign is centred on (6, 6), the middle of the lens: 1 + 10 / 2.
    p.drawLine(QPoint(4, 6), QPoint(8, 6));
    if (zoomIn)
        p.drawLine(QPoint(6, 4), QPoint(6, 8));
    p.end();
    return image;
}

// The icons of the totals' CSV buttons, 24 × 24 on a transparent ground.
QImage csvIcon(int id)
{
    QImage image = canvas(24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Whatever is not kIconSaveCsv gets the sheet; LoadIconResource lets just the two CSV numbers
    // through.
    if (id == kIconSaveCsv) {
        p.setPen(QPen(QColor(20, 40, 90), 1.0));
        p.setBrush(QColor(60, 100, 190));
        // The half-pixel coordinates put a one-pixel line exactly on a pixel row or column, which
        // keeps it sharp under antialiasing.
        p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(6.5, 2.5, 11, 7));
        p.setBrush(QColor(20, 40, 90));
        p.drawRect(QRectF(13.5, 3.5, 2, 5));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(5.5, 13.5, 13, 8));
        p.setPen(QPen(QColor(120, 120, 120), 1.0));
        p.drawLine(QPointF(7.5, 16.5), QPointF(16.5, 16.5));
        p.drawLine(QPointF(7.5, 19), QPointF(16.5, 19));
    } else {
        p.setPen(QPen(QColor(30, 90, 40), 1.0));
        p.setBrush(QColor(250, 252, 250));
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        p.setBrush(QColor(60, 150, 80));
        p.drawRect(QRectF(2.5, 3.5, 19, 4));
        p.setPen(QPen(QColor(110, 160, 120), 1.0));
        for (double y : {11.5, 15.5})
            p.drawLine(QPointF(3, y), QPointF(21, y));
        for (double x : {8.5, 14.5})
            p.drawLine(QPointF(x, 8), QPointF(x, 20));
    }
    p.end();
    return image;
}

} // namespace

QImage LoadBitmapResource(int resourceId)
{
    static QHash<int, QImage> cache;
    auto found = cache.constFind(resourceId);
    if (found != cache.constEnd())
        return *found;
    QImage image;
    switch (resourceId) {
    case kBitmapNewHall:
    case kBitmapNewPerformance:
    case kBitmapOpenHall:
    case kBitmapOpenPerformance:
    case kBitmapEditReservations: image = startPicture(resourceId); break;
    case kBitmapZoomIn:
    case kBitmapZoomOut: image = zoomPicture(resourceId == kBitmapZoomIn); break;
    // A missing file gives a null image.
    default: image = QImage(QStringLiteral(":/bitmaps/%1.png").arg(resourceId)); break;
    }
    // Null results are stored as well, so an absent number is not looked up again. QImage shares
    // its data until written to, so a caller that changes its copy leaves the cached picture as it
    // was.
    cache.insert(resourceId, image);
    return image;
}

QIcon LoadIconResource(int resourceId)
{
    if (resourceId == kIconSaveCsv || resourceId == kIconOpenCsv)
        return QIcon(QPixmap::fromImage(csvIcon(resourceId)));
    const QString path = QStringLiteral(":/icons/%1.png").arg(resourceId);
    // An icon made from a path may read its file later, so absence is tested here to return a null
    // icon.
    if (!QFile::exists(path))
        return QIcon();
    return QIcon(path);
}

} // namespace trovell::ui
