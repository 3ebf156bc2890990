// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CFlatButton.h"

#include "controls/ButtonPainting.h"

#include <QPainter>

namespace trovell::ui {

// Paints the base's face and frame first, then the caption centred in the whole rectangle; an
// empty caption ends the drawing after the frame.
void CFlatButton::Draw(QPainter &painter, const ButtonState &state) const
{
    const QRect r = state.rect;
    DrawFaceAndFrame(painter, r, state);

    const QString caption = text();
    if (caption.isEmpty())
        return;
    painter.setFont(font());
    QRect textRect = CenteredCaptionRect(font(), r, caption);
    // Moves the caption along with the sunken frame.
    if (state.pressed)
        textRect.translate(1, 1);
    if (!state.enabled) {
        // The lighter copy goes first, so the darker one covers it where they overlap and the
        // caption looks engraved.
        DrawCaption(painter, textRect, caption, Adjust(FaceColor(), 80));
        DrawCaption(painter, textRect.translated(-1, -1), caption, Adjust(FaceColor(), -48));
    } else {
        DrawCaption(painter, textRect, caption, CaptionColorFor(state));
    }
}

} // namespace trovell::ui
