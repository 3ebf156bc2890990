// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolIcons.h"

#include "doc/CommandIds.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace trovell {

namespace {

constexpr int kToolBar[] = {cmd::FileNew,
                            cmd::FileOpen,
                            cmd::FileSave,
                            0,
                            cmd::EditUndo,
                            cmd::SeatAdd,
                            cmd::SeatMove,
                            cmd::SeatEditDetail,
                            cmd::SeatDelete,
                            0,
                            cmd::FilePrint,
                            0,
                            cmd::ListSalesInput,
                            cmd::SalesTotals,
                            0,
                            cmd::Help};

// With a one-pixel pen drawRect(x, y, w, h) covers w + 1 by h + 1 pixels, so an outlined shape
// fits while x + w is at most 15 and y + h at most 14.
constexpr int kW = 16;
constexpr int kH = 15;

const QColor kInk(40, 40, 40);
const QColor kSeat(90, 110, 200);
const QColor kPaper(255, 255, 255);

// Covers columns x to x + 6 and rows y to y + 7, the last two rows being the legs, so y may be at
// most 7. It leaves its own pen and brush set; the caller must choose new ones before drawing on.
void Seat(QPainter &p, int x, int y)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kSeat);
    p.drawRect(x, y, 6, 5);
    p.drawLine(x, y + 5, x, y + 7);
    p.drawLine(x + 6, y + 5, x + 6, y + 7);
}

void Draw(QPainter &p, int id)
{
    // The default outline. ToolIcon makes a new painter for each picture, so a case may change
    // pen, brush and font without restoring them.
    p.setPen(QPen(kInk, 1));
    switch (id) {
    case cmd::FileNew:
        p.setBrush(kPaper);
        p.drawPolygon(
            QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawPolyline(QPolygon({QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)}));
        break;
    case cmd::FileOpen:
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4),
                                QPoint(12, 13), QPoint(1, 13)}));
        p.setBrush(QColor(250, 225, 120));
        // Drawn after the back of the folder so that it covers its lower part.
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
        break;
    case cmd::FileSave:
        p.setBrush(QColor(60, 80, 160));
        p.drawRect(1, 1, 13, 13);
        p.setBrush(kPaper);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(4, 9, 7, 5);
        break;
    case cmd::EditUndo: {
        QPainterPath path;
        path.moveTo(4, 6);
        path.cubicTo(8, 2, 14, 4, 13, 9);
        path.cubicTo(12, 12, 9, 13, 7, 13);
        // The curve is an open path; with a brush set, drawPath would also fill the area between
        // its ends.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 90, 170), 2));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 170));
        p.drawPolygon(QPolygon({QPoint(1, 7), QPoint(7, 2), QPoint(7, 9)}));
        break;
    }
    case cmd::SeatAdd:
        Seat(p, 1, 5);
        p.setPen(QPen(QColor(0, 140, 0), 2));
        p.drawLine(12, 2, 12, 10);
        p.drawLine(8, 6, 15, 6);
        break;
    case cmd::SeatMove:
        p.setPen(QPen(kInk, 1));
        p.drawLine(8, 1, 8, 13);
        p.drawLine(1, 7, 15, 7);
        p.setBrush(kInk);
        p.drawPolygon(QPolygon({QPoint(8, 0), QPoint(5, 3), QPoint(11, 3)}));
        p.drawPolygon(QPolygon({QPoint(8, 14), QPoint(5, 11), QPoint(11, 11)}));
        p.drawPolygon(QPolygon({QPoint(0, 7), QPoint(3, 4), QPoint(3, 10)}));
        p.drawPolygon(QPolygon({QPoint(15, 7), QPoint(12, 4), QPoint(12, 10)}));
        break;
    case cmd::SeatEditDetail:
        Seat(p, 1, 6);
        p.setPen(QPen(QColor(200, 120, 20), 2));
        p.drawLine(9, 12, 14, 3);
        p.setPen(QPen(kInk, 1));
        p.drawPoint(8, 13);
        break;
    case cmd::SeatDelete:
        Seat(p, 1, 6);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(9, 2, 14, 8);
        p.drawLine(14, 2, 9, 8);
        break;
    case cmd::FilePrint:
        p.setBrush(kPaper);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(kPaper);
        p.drawRect(4, 10, 8, 4);
        break;
    case cmd::ListSalesInput:
        p.setBrush(kPaper);
        p.drawRect(1, 1, 14, 13);
        // Gives lines at y = 4, 7, 10 and 13, inside the frame whose bottom edge is at 14.
        for (int y = 4; y < 14; y += 3)
            p.drawLine(1, y, 15, y);
        p.drawLine(6, 1, 6, 14);
        // fillRect draws no outline, so it fills exactly columns 2 to 5 and rows 2 to 3 and leaves
        // the grid lines around it intact.
        p.fillRect(2, 2, 4, 2, QColor(90, 110, 200));
        break;
    case cmd::SalesTotals:
        // Without a pen drawRect covers exactly w by h pixels. The three bars thus all end at row
        // 13 (8 + 6, 4 + 10 and 1 + 13 are 14), just above the base line at y = 14.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 150, 60));
        p.drawRect(2, 8, 3, 6);
        p.setBrush(QColor(200, 150, 40));
        p.drawRect(6, 4, 3, 10);
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(10, 1, 3, 13);
        p.setPen(QPen(kInk, 1));
        p.drawLine(0, 14, 15, 14);
        break;
    case cmd::Help: {
        p.setBrush(QColor(250, 230, 90));
        p.drawEllipse(1, 0, 13, 13);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(20, 40, 140));
        p.drawText(QRect(1, 0, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default: break;
    }
}

} // namespace

std::span<const int> ToolBarCommands()
{
    // The span only views kToolBar, which has static storage, so it stays valid for the whole run.
    return kToolBar;
}

QIcon ToolIcon(int commandId)
{
    // 0 is in kToolBar as a separator, so the search alone would let it through.
    if (commandId == 0 ||
        std::find(std::begin(kToolBar), std::end(kToolBar), commandId) == std::end(kToolBar))
        return {};
    QPixmap pixmap(kW, kH);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    Draw(p, commandId);
    // Painting must end before the pixmap is shared with the icon and read back as an image.
    p.end();
    QIcon icon(pixmap);
    // Disabled: grey and faint, so that a coloured picture does not look usable.
    QImage grey = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        // Format_ARGB32 holds one QRgb per pixel with colours not multiplied by alpha, which this
        // cast and the separate change of grey and alpha rely on.
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes the greys into 96 to 223: the ink value 40 becomes 116 and white becomes
            // 223.
            const int g = 96 + qGray(line[x]) / 2;
            // Opaque pixels drop from alpha 255 to 102, and transparent ones stay transparent.
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 2 / 5);
        }
    }
    // With a pixmap of its own for this mode, the icon does not have to derive a disabled look
    // from the normal one.
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}

} // namespace trovell
