// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing primitives of the owner-drawn buttons, with the geometry of the
// classic desktop: a rectangle covers the pixels from left/top up to, but not
// including, right/bottom (QRect's width and height, not its inclusive right()).
// Colours are COLORREF values.

#include "model/SeatTypeTable.h"

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace trovell::ui {

// Adds delta to red, green and blue separately and clamps each to 0..255.
ColorRef Adjust(ColorRef colour, int delta);

QColor ToQColor(ColorRef colour);
ColorRef FromQColor(const QColor &colour);

void FillSolid(QPainter &painter, const QRect &rect, ColorRef colour);
// A one-pixel frame along the inside of rect.
void FrameSolid(QPainter &painter, const QRect &rect, ColorRef colour);
// Top and left edge in topLeft, right and bottom edge in bottomRight; the
// top-right and bottom-left corner pixels belong to the bottom-right colour.
void Draw3dFrame(QPainter &painter, const QRect &rect, ColorRef topLeft, ColorRef bottomRight);
// The dotted focus rectangle: every other pixel of the frame inverted.
void DrawFocusFrame(QPainter &painter, const QRect &rect);

// Text flags of every caption: centred lines, broken between words, "&" marks
// the mnemonic.
int CaptionFlags();
// The rectangle the caption takes when it is word-wrapped in area narrowed by one
// pixel at the left and the right, moved so that it is centred in area.
QRect CenteredCaptionRect(const QFont &font, const QRect &area, const QString &text);
void DrawCaption(QPainter &painter, const QRect &rect, const QString &text, ColorRef colour);

} // namespace trovell::ui
