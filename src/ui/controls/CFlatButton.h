// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A push button drawn as a face colour with a 3-D frame and a centred caption.
// With the flat style (QPushButton::setFlat) it shows two plain frames until the
// mouse enters it.

#include "controls/CHoverButton.h"

namespace trovell::ui {

class CFlatButton : public CHoverButton
{
    Q_OBJECT

public:
    using CHoverButton::CHoverButton;

    void Draw(QPainter &painter, const ButtonState &state) const override;
};

} // namespace trovell::ui
