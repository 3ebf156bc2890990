// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonPainting.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace trovell::ui {

namespace {
// Supplies the fills, frames, focus dots and captions the buttons are put together from, and
// converts between ColorRef and QColor. Adjust clamps through this helper, so 200 + 128 stops at
// 255 instead of spilling into another channel. The solid frames are FillSolid strips one pixel
// thick, and FillSolid skips empty rectangles. Measuring and drawing a caption share CaptionFlags,
// so that both break lines by the same rules.
int clampComponent(int v)
{
    return std::clamp(v, 0, 255);
}
} // namespace

ColorRef Adjust(ColorRef colour, int delta)
{
    return MakeColorRef(clampComponent(ColorRed(colour) + delta),
                        clampComponent(ColorGreen(colour) + delta),
                        clampComponent(ColorBlue(colour) + delta));
}

QColor ToQColor(ColorRef colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

ColorRef FromQColor(const QColor &colour)
{
    return MakeColorRef(colour.red(), colour.green(), colour.blue());
}

void FillSolid(QPainter &painter, const QRect &rect, ColorRef colour)
{
    if (rect.width() > 0 && rect.height() > 0)
        painter.fillRect(rect, ToQColor(colour));
}

void FrameSolid(QPainter &painter, const QRect &rect, ColorRef colour)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    FillSolid(painter, QRect(x, y, w, 1), colour);
    // The last row is y + h - 1, as the bottom edge is excluded: y = 10 and h = 20 cover rows 10
    // to 29.
    FillSolid(painter, QRect(x, y + h - 1, w, 1), colour);
    FillSolid(painter, QRect(x, y, 1, h), colour);
    FillSolid(painter, QRect(x + w - 1, y, 1, h), colour);
}

void Draw3dFrame(QPainter &painter, const QRect &rect, ColorRef topLeft, ColorRef bottomRight)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    FillSolid(painter, QRect(x, y, w - 1, 1), topLeft);
    FillSolid(painter, QRect(x, y, 1, h - 1), topLeft);
    // Drawn after the top and left edges, so a rectangle one pixel wide ends up in bottomRight.
    FillSolid(painter, QRect(x + w - 1, y, 1, h), bottomRight);
    FillSolid(painter, QRect(x, y + h - 1, w, 1), bottomRight);
}

void DrawFocusFrame(QPainter &painter, const QRect &rect)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    painter.save();
    // XOR with white inverts a pixel, and a second XOR would undo it; the loops below therefore
    // visit no pixel twice.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    auto dot = [&](int px, int py) {
        // The pattern follows the painter's coordinates, not the rectangle's corner: (2, 2) gets a
        // dot, (2, 3) does not.
        if ((px + py) % 2 == 0)
            painter.fillRect(QRect(px, py, 1, 1), white);
    };
    for (int i = 0; i < w; ++i) {
        dot(x + i, y);
        if (h > 1)
            dot(x + i, y + h - 1);
    }
    // Starts at 1 and ends before h - 1, as the rows above have already drawn the corners.
    for (int j = 1; j < h - 1; ++j) {
        dot(x, y + j);
        if (w > 1)
            dot(x + w - 1, y + j);
    }
    painter.restore();
}

int CaptionFlags()
{
    return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

QRect CenteredCaptionRect(const QFont &font, const QRect &area, const QString &text)
{
    QFontMetrics metrics(font);
    QRect narrowed = area.adjusted(1, 0, -1, 0);
    QRect measured = metrics.boundingRect(narrowed, CaptionFlags(), text);
    // A caption larger than the area gets a negative offset and sticks out on both sides: 50 wide
    // in 40 starts 5 pixels left of the area.
    measured.moveTo(area.x() + (area.width() - measured.width()) / 2,
                    area.y() + (area.height() - measured.height()) / 2);
    return measured;
}

void DrawCaption(QPainter &painter, const QRect &rect, const QString &text, ColorRef colour)
{
    painter.setPen(ToQColor(colour));
    // Uses the font already set on the painter, so the caller must set the one it measured with.
    // The painter keeps the new pen afterwards.
    painter.drawText(rect, CaptionFlags() | Qt::TextDontClip, text);
}

} // namespace trovell::ui
