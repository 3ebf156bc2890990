// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CImageButton.h"

#include "controls/ButtonPainting.h"
#include "controls/Pictures.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace trovell::ui {

namespace {

// The bitmap with every pixel of exactly the transparent colour replaced.
QImage mapped(const QImage &source, ColorRef transparent, ColorRef replacement)
{
    // The conversion gives the 32-bit pixels that the QRgb access below relies on, and works on a
    // copy, so the source stays as it was.
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QRgb from = qRgb(ColorRed(transparent), ColorGreen(transparent), ColorBlue(transparent));
    const QRgb to = qRgb(ColorRed(replacement), ColorGreen(replacement), ColorBlue(replacement));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Compares red, green and blue without the top byte, which carries no colour.
            if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF))
                line[x] = to;
        }
    }
    return image;
}

// The shape of a bitmap (every pixel that is not white) in one colour.
QImage shapeOf(const QImage &source, const QColor &colour)
{
    QImage shape(source.size(), QImage::Format_ARGB32);
    // Full alpha makes the ink opaque; white pixels become 0, fully transparent, so the button's
    // face shows through them.
    const QRgb ink = colour.rgb() | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        // Reading QRgb needs a 32-bit source, which the bitmaps made by mapped() are.
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(shape.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            out[x] = (in[x] & 0xFFFFFF) == 0xFFFFFF ? 0u : ink;
    }
    return shape;
}

} // namespace

int CImageButton::SetIcon(int resourceId, int width, int height)
{
    return SetIcon(LoadIconResource(resourceId), width, height);
}

int CImageButton::SetIcon(const QIcon &icon, int width, int height)
{
    // A null icon leaves the current picture in place and reports 0.
    if (icon.isNull())
        return 0;
    // Icon and bitmap exclude each other: setting one clears the other, and drawImage looks at the
    // icon first.
    m_bitmap = QImage();
    m_disabledBitmap = QImage();
    m_icon = icon;
    // One missing measure replaces both: 16 by 0 takes width and height from the icon's first
    // listed size, or 32 by 32 when it lists none.
    if (width == 0 || height == 0) {
        const QList<QSize> sizes = icon.availableSizes();
        QSize own = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
        width = own.width();
        height = own.height();
    }
    m_imageWidth = width;
    m_imageHeight = height;
    update();
    return 1;
}

int CImageButton::SetBitmap(int resourceId, int width, int height, ColorRef transparentColour)
{
    return SetBitmap(LoadBitmapResource(resourceId), width, height, transparentColour);
}

int CImageButton::SetBitmap(const QImage &bitmap, int width, int height, ColorRef transparentColour)
{
    if (bitmap.isNull())
        return 0;
    m_icon = QIcon();
    // Two copies are kept because the transparent colour needs two replacements: the system's face
    // colour for the normal picture, white for the greyed one, where shapeOf() treats white as
    // empty.
    m_bitmap = mapped(bitmap, transparentColour, SystemFaceColor());
    m_disabledBitmap = mapped(bitmap, transparentColour, MakeColorRef(255, 255, 255));
    // A width or height of 0 takes both from the bitmap; other sizes make drawImage stretch the
    // picture.
    if (width == 0 || height == 0) {
        width = bitmap.width();
        height = bitmap.height();
    }
    m_imageWidth = width;
    m_imageHeight = height;
    update();
    return 1;
}

int CImageButton::SetImageOffset(int x)
{
    const int previous = m_margin;
    // Chooses the layout with the picture beside the caption, though m_imageAbove still goes
    // before it in ImageRect and Draw. The return value is the margin that was set before.
    m_imageBeside = true;
    m_margin = x;
    update();
    return previous;
}

void CImageButton::SetImageAbove(bool on)
{
    // Leaves m_imageBeside alone, so switching this off returns to the layout chosen before.
    m_imageAbove = on;
    update();
}

void CImageButton::SetImagePosition(int x, int y)
{
    // Clearing both layout flags makes ImageRect use the two coordinates below.
    m_imageBeside = false;
    m_imageAbove = false;
    m_imageX = x;
    m_imageY = y;
    update();
}

void CImageButton::SetTextPosition(int x, int y)
{
    // The layout flags serve picture and caption alike, so placing the caption also puts the
    // picture at m_imageX and m_imageY.
    m_imageBeside = false;
    m_imageAbove = false;
    m_textX = x;
    m_textY = y;
    update();
}

void CImageButton::SetGap(int gap)
{
    m_gap = gap;
    update();
}

void CImageButton::SetCornerMark(bool on, ColorRef colour)
{
    m_cornerMark = on;
    m_cornerMarkColor = colour;
    update();
}

void CImageButton::SetBlackFrame(bool on)
{
    m_blackFrame = on;
    update();
}

QRect CImageButton::innerRect(const ButtonState &state) const
{
    // The black frame takes one pixel on each side, and the picture is laid out within what is
    // left.
    return m_blackFrame ? state.rect.adjusted(1, 1, -1, -1) : state.rect;
}

QRect CImageButton::ImageRect(const ButtonState &state) const
{
    const QRect r = innerRect(state);
    const int w = m_imageWidth, h = m_imageHeight;
    // Integer division puts an odd pixel to the right: a picture 33 wide in 100 has 33 pixels
    // before it and 34 behind.
    const int centredX = r.x() + (r.width() - w) / 2;
    const int centredY = r.y() + (r.height() - h) / 2;
    int x = 0, y = 0;
    if (m_imageAbove) {
        x = centredX;
        y = r.y() + m_margin;
    } else if (m_imageBeside) {
        // Without a caption the margin is ignored and the picture centred. With one, -1 also
        // centres it; otherwise a margin of 6 inside a black frame at 0 gives x = 7.
        if (text().isEmpty())
            x = centredX;
        else
            x = m_margin == -1 ? centredX : r.x() + m_margin;
        y = centredY;
    } else {
        // The free position refers to the whole rectangle, black frame included. A coordinate of
        // -1 centres the picture on that axis; other values are taken as they are.
        const QRect client = state.rect;
        x = m_imageX == -1 ? client.x() + (client.width() - w) / 2 : m_imageX;
        y = m_imageY == -1 ? client.y() + (client.height() - h) / 2 : m_imageY;
    }
    QRect image(x, y, w, h);
    // The same shift as Draw gives the caption, so both move together; Draw adds no further offset
    // to this rectangle.
    if (state.pressed)
        image.translate(1, 1);
    return image;
}

void CImageButton::drawImage(QPainter &painter, const QRect &target, bool enabled) const
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    if (!m_icon.isNull()) {
        // QIcon may return a smaller pixmap than asked for; drawing into target stretches it to
        // the set size.
        painter.drawPixmap(target,
                           m_icon.pixmap(target.size(), enabled ? QIcon::Normal : QIcon::Disabled));
        return;
    }
    if (m_bitmap.isNull())
        return;
    if (enabled) {
        painter.drawImage(target, m_bitmap);
        return;
    }
    // Greyed: the shape of the white-mapped bitmap, embossed in the system's
    // highlight and shadow colours.
    const QImage scaled = m_disabledBitmap.size() == target.size()
                              ? m_disabledBitmap
                              : m_disabledBitmap.scaled(target.size());
    const QPalette pal = QApplication::palette();
    // The light copy, one pixel right and down, goes first; the dark one then covers it except
    // along the lower right rims, which gives the embossed look.
    painter.drawImage(target.topLeft() + QPoint(1, 1),
                      shapeOf(scaled, pal.color(QPalette::Active, QPalette::Light)));
    painter.drawImage(target.topLeft(),
                      shapeOf(scaled, pal.color(QPalette::Active, QPalette::Dark)));
}

QSize CImageButton::sizeHint() const
{
    // The base class's hint is the lower limit; the layouts below can only enlarge it.
    QSize size = CHoverButton::sizeHint();
    if (!HasImage())
        return size;
    // At least 4 pixels, so that a margin of -1, which means centring, does not shrink the hint.
    const int margin = std::max(m_margin, 4);
    const QSize textSize = text().isEmpty()
                               ? QSize(0, 0)
                               : fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(8, 8);
    if (m_imageAbove) {
        size.setWidth(std::max(size.width(), m_imageWidth + 2 * margin));
        size.setHeight(
            std::max(size.height(), m_imageHeight + m_gap + margin + textSize.height() + margin));
    } else if (m_imageBeside) {
        // With margin 6, picture 24, gap 4 and a text 40 wide plus its 8 spare pixels, the width
        // is 6 + 24 + 4 + 48 + 6 = 88.
        size.setWidth(
            std::max(size.width(), margin + m_imageWidth + m_gap + textSize.width() + margin));
        size.setHeight(std::max(size.height(), m_imageHeight + 2 * margin));
    }
    return size;
}

void CImageButton::Draw(QPainter &painter, const ButtonState &state) const
{
    QRect r = state.rect;
    if (m_blackFrame) {
        FrameSolid(painter, r, MakeColorRef(0, 0, 0));
        // Face, corner mark and caption use the reduced rectangle. ImageRect gets the unchanged
        // state, as innerRect takes the frame off itself.
        r = r.adjusted(1, 1, -1, -1);
    }
    DrawFaceAndFrame(painter, r, state);

    const QPoint offset = state.pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (m_cornerMark) {
        // The lines form a triangle in the top left corner: 7 pixels wide at k = 0, 1 at k = 6,
        // and 0 at k = 7, which FillSolid skips.
        for (int k = 0; k < 8; ++k) {
            // A line from left + 1 to left + 8 - k, its end point excluded.
            const int y = r.y() + 1 + k;
            FillSolid(painter, QRect(QPoint(r.x() + 1, y) + offset, QSize(7 - k, 1)),
                      m_cornerMarkColor);
        }
    }

    // Drawn after the corner mark, so the picture lies on top where they meet.
    if (HasImage())
        drawImage(painter, ImageRect(state), state.enabled);

    const QString caption = text();
    if (caption.isEmpty())
        return;
    QRect area = r;
    if (HasImage()) {
        // Moving one edge shrinks the area, and the caption is centred in the rest: picture 24,
        // gap 2 and margin 4 in a height of 60 leave it the lower 30 rows. In the free layout
        // m_textX and m_textY move the area's corner in the same way, so they do not give the
        // caption's own corner.
        if (m_imageAbove)
            area.setTop(area.top() + m_imageHeight + m_gap + m_margin);
        else if (m_imageBeside)
            area.setLeft(area.left() + m_imageWidth + m_gap + m_margin);
        else
            area.setTopLeft(area.topLeft() + QPoint(m_textX, m_textY));
    }
    // Set before drawing because DrawCaption uses the painter's font, which must be the one the
    // caption is measured with.
    painter.setFont(font());
    QRect textRect = CenteredCaptionRect(font(), area, caption).translated(offset);
    if (!state.enabled) {
        const QPalette pal = QApplication::palette();
        // The light copy lies beneath the greyed caption, which is drawn one pixel up and left of
        // it.
        DrawCaption(painter, textRect, caption,
                    FromQColor(pal.color(QPalette::Active, QPalette::Light)));
        DrawCaption(painter, textRect.translated(-1, -1), caption,
                    FromQColor(pal.color(QPalette::Disabled, QPalette::ButtonText)));
    } else {
        DrawCaption(painter, textRect, caption, CaptionColorFor(state));
    }
}

} // namespace trovell::ui
