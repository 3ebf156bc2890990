// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A push button that shows an icon or a bitmap beside or above its caption: the
// zoom buttons of the panels, the picture buttons of the start dialog, the
// buttons of the totals dialog.

#include "controls/CHoverButton.h"

#include <QIcon>
#include <QImage>

namespace trovell::ui {

class CImageButton : public CHoverButton
{
    Q_OBJECT

public:
    using CHoverButton::CHoverButton;

    // The program's icon resourceId (see Pictures.h) at width × height; with
    // either 0 the icon's own size. Clears any bitmap. 0 when it cannot be
    // loaded, else 1.
    int SetIcon(int resourceId, int width = 0, int height = 0);
    int SetIcon(const QIcon &icon, int width = 0, int height = 0);
    // The program's bitmap resourceId (see Pictures.h) at width × height (either
    // 0: its own size), with transparentColour replaced by the system's button
    // face (the normal image) and by white (the disabled image). Clears any
    // icon. 0 on failure, else 1.
    int SetBitmap(int resourceId, int width, int height, ColorRef transparentColour);
    int SetBitmap(const QImage &bitmap, int width, int height, ColorRef transparentColour);
    // Places the image at the left of the caption, x pixels from the edge; -1
    // centres it horizontally. Returns the previous margin.
    int SetImageOffset(int x);
    // Places the image above the caption, centred (wins over the left placement).
    void SetImageAbove(bool on);
    // Explicit positions, used when the image is neither beside nor above the
    // caption (-1 centres in the button); setting one switches both placements off.
    void SetImagePosition(int x, int y);
    void SetTextPosition(int x, int y);
    void SetGap(int gap);
    void SetCornerMark(bool on, ColorRef colour = 0);
    void SetBlackFrame(bool on);

    bool HasImage() const { return !m_icon.isNull() || !m_bitmap.isNull(); }
    const QImage &Bitmap() const { return m_bitmap; }
    const QImage &DisabledBitmap() const { return m_disabledBitmap; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int Margin() const { return m_margin; }
    // Where the image lies for a state (after the frame and pressed offset).
    QRect ImageRect(const ButtonState &state) const;

    void Draw(QPainter &painter, const ButtonState &state) const override;
    // Room for the caption and the image as they are placed.
    QSize sizeHint() const override;

private:
    QRect innerRect(const ButtonState &state) const;
    void drawImage(QPainter &painter, const QRect &target, bool enabled) const;

    QIcon m_icon;
    QImage m_bitmap;
    QImage m_disabledBitmap;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_imageBeside = true;
    bool m_imageAbove = false;
    int m_imageX = 0;
    int m_imageY = 0;
    int m_textX = 0;
    int m_textY = 0;
    int m_margin = 4;
    int m_gap = 8;
    bool m_cornerMark = false;
    ColorRef m_cornerMarkColor = 0;
    bool m_blackFrame = false;
};

} // namespace trovell::ui
