// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small rectangle that shows a seat-type or play-guide colour: filled (seat
// types) or as a one-pixel frame (play guides, the way the seat map marks them).
// Without a colour it shows the button face.

#include "model/SeatTypeTable.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace trovell::ui {

class ColorSwatch : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Fill, Frame };

    explicit ColorSwatch(Style style = Style::Fill, QWidget *parent = nullptr);

    void SetColor(ColorRef colour);
    void ClearColor();
    std::optional<ColorRef> Color() const { return m_colour; }

    static QColor ToQColor(ColorRef colour);
    static ColorRef FromQColor(const QColor &colour);

    QSize sizeHint() const override { return {24, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    std::optional<ColorRef> m_colour;
};

} // namespace trovell::ui
