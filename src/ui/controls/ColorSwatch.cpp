// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ColorSwatch.h"

#include <QPainter>

namespace trovell::ui {

// Shows an optional colour by painting it over the widget. SetColor and ClearColor store the value
// and call update() just when it changes; paintEvent then reads it, falling back to the palette's
// button colour, and either fills the rectangle or outlines it.
ColorSwatch::ColorSwatch(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ColorSwatch::SetColor(ColorRef colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void ColorSwatch::ClearColor()
{
    if (!m_colour)
        return;
    m_colour.reset();
    update();
}

QColor ColorSwatch::ToQColor(ColorRef colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

ColorRef ColorSwatch::FromQColor(const QColor &colour)
{
    QColor rgb = colour.toRgb();
    return MakeColorRef(rgb.red(), rgb.green(), rgb.blue());
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor face = palette().color(QPalette::Button);
    QColor c = m_colour ? ToQColor(*m_colour) : face;
    QRect r = rect();
    if (m_style == Style::Fill) {
        p.fillRect(r, c);
        return;
    }
    p.fillRect(r, face);
    p.setPen(c);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the given width and height, so shrinking by 1 keeps
    // the right and bottom edges visible.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace trovell::ui
