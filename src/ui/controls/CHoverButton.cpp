// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CHoverButton.h"

#include "controls/ButtonPainting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace trovell::ui {

// Keeps the colours, hover flag and repeat timer that the concrete buttons are drawn and clicked
// with. A repaint takes a snapshot through CurrentState and hands it to the subclass's Draw;
// Render feeds a given state into the same Draw. Mouse events change the hover flag and start or
// stop the timer. While the button stays down, RepeatTick emits the signals of a release, a click
// and a new press itself.
CHoverButton::CHoverButton(QWidget *parent) : QPushButton(parent)
{
    init();
}

CHoverButton::CHoverButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    init();
}

CHoverButton::~CHoverButton() = default;

void CHoverButton::init()
{
    m_faceColor = SystemFaceColor();
    m_textColor = SystemTextColor();
    m_hoverTextColor = SystemTextColor();
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent could
    // not follow the plain hover.
    setMouseTracking(true);
    m_repeatTimer.setSingleShot(false);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CHoverButton::RepeatTick);
}

ColorRef CHoverButton::SystemFaceColor()
{
    return FromQColor(QApplication::palette().color(QPalette::Active, QPalette::Button));
}

ColorRef CHoverButton::SystemTextColor()
{
    return FromQColor(QApplication::palette().color(QPalette::Active, QPalette::ButtonText));
}

void CHoverButton::SetFaceColor(ColorRef colour)
{
    m_faceColor = colour;
    update();
}

void CHoverButton::SetTextColor(ColorRef colour)
{
    m_textColor = colour;
    update();
}

void CHoverButton::SetHoverTextColor(ColorRef colour)
{
    m_hoverTextColor = colour;
    m_useHoverText = true;
    update();
}

void CHoverButton::SetUseHoverText(bool on)
{
    m_useHoverText = on;
    update();
}

void CHoverButton::SetHighlightOnHover(bool on)
{
    m_highlightOnHover = on;
    update();
}

void CHoverButton::SetUseHandCursor(bool on)
{
    m_useHandCursor = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CHoverButton::SetFont(int height, bool bold)
{
    QFont f = font();
    // Qt wants a pixel size above 0, so a height of 0 or less becomes 1.
    f.setPixelSize(height > 0 ? height : 1);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(f);
    update();
}

void CHoverButton::SetRepeatInterval(int milliseconds)
{
    // A negative interval counts as 0. Another non-zero interval leaves a wait already running as
    // it is; RepeatTick uses it for the next one.
    m_repeatInterval = std::max(0, milliseconds);
    if (m_repeatInterval == 0)
        m_repeatTimer.stop();
}

int CHoverButton::RepeatTimerInterval() const
{
    return m_repeatTimer.isActive() ? m_repeatTimer.interval() : -1;
}

ButtonState CHoverButton::CurrentState() const
{
    ButtonState s;
    s.rect = rect();
    s.pressed = isDown();
    s.focused = hasFocus();
    s.enabled = isEnabled();
    s.hovered = m_hovered;
    return s;
}

QImage CHoverButton::Render(const ButtonState &state) const
{
    // right() + 1 is x + width, so the image also holds the space before R: a 20 by 10 rectangle
    // at (4, 4) needs 24 by 14 pixels.
    QImage image(state.rect.right() + 1, state.rect.bottom() + 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Draw(painter, state);
    painter.end();
    return image;
}

ColorRef CHoverButton::FaceFor(const ButtonState &state) const
{
    return state.hovered && m_highlightOnHover ? Adjust(m_faceColor, 16) : m_faceColor;
}

ColorRef CHoverButton::CaptionColorFor(const ButtonState &state) const
{
    return m_useHoverText && state.hovered ? m_hoverTextColor : m_textColor;
}

void CHoverButton::DrawFaceAndFrame(QPainter &painter, const QRect &r,
                                    const ButtonState &state) const
{
    FillSolid(painter, r, FaceFor(state));
    // The dots invert what lies beneath them, so the face must be filled first.
    if (state.focused)
        DrawFocusFrame(painter, r.adjusted(2, 2, -2, -2));

    // The frame shades come from the plain face colour, so highlighting on hover changes the face
    // but not the frame.
    const ColorRef face = m_faceColor;
    // This case comes before the pressed one: a flat button that is down but not hovered keeps its
    // two plain frames.
    if (isFlat() && !state.hovered) {
        FrameSolid(painter, r, Adjust(face, -64));
        FrameSolid(painter, r.adjusted(1, 1, -1, -1), Adjust(face, -32));
    } else if (state.pressed) {
        // The inner frame shares its right and bottom edge with the outer one, which is drawn
        // later and covers them; only the inner top and left remain visible.
        Draw3dFrame(painter, r.adjusted(1, 1, 0, 0), Adjust(face, -64), face);
        Draw3dFrame(painter, r, Adjust(face, -128), Adjust(face, 128));
    } else {
        // Here the shared edges are top and left. With a face channel of 150 the outer frame is
        // 255 at top left and 22 at bottom right, with an inner shadow of 86.
        Draw3dFrame(painter, r.adjusted(0, 0, -1, -1), face, Adjust(face, -64));
        Draw3dFrame(painter, r, Adjust(face, 128), Adjust(face, -128));
    }
}

void CHoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Draw(painter, CurrentState());
}

void CHoverButton::setHovered(bool on)
{
    if (m_hovered == on)
        return;
    m_hovered = on;
    update();
}

void CHoverButton::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging onto the button with the left button held does not light it up,
    // and the move is not passed on.
    if ((event->buttons() & Qt::LeftButton) && !m_hovered)
        return;
    // While a button is held Qt also sends moves from outside the widget, so the position decides
    // and not the mere arrival of the event.
    const bool over = rect().contains(event->position().toPoint());
    if (!over && m_hovered)
        setHovered(false);
    else if (over && !m_hovered)
        setHovered(true);
    QPushButton::mouseMoveEvent(event);
}

void CHoverButton::enterEvent(QEnterEvent *event)
{
    // Entering with the left button held is a drag from elsewhere and does not light the button,
    // as in mouseMoveEvent.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        setHovered(true);
    QPushButton::enterEvent(event);
}

void CHoverButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QPushButton::leaveEvent(event);
}

void CHoverButton::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first because it sets the down state that the next test reads.
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_repeatInterval > 0 && isDown())
        m_repeatTimer.start(std::max(m_repeatInterval, 500));
}

void CHoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped before the base class emits its signals, so no tick arrives while a click handler
    // runs an event loop of its own. The base call stays last, as a handler may delete the button.
    if (event->button() == Qt::LeftButton)
        m_repeatTimer.stop();
    QPushButton::mouseReleaseEvent(event);
}

void CHoverButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A fast double click is two clicks.
    mousePressEvent(event);
}

void CHoverButton::RepeatTick()
{
    // Stopping first keeps ticks from nesting while the handlers run; the next wait starts after
    // they have finished.
    m_repeatTimer.stop();
    // A tick that finds the button up ends the repeat until the next press.
    if (!isDown() || m_repeatInterval <= 0)
        return;
    // A click handler may close the dialog and delete the button.
    QPointer<CHoverButton> self(this);
    Q_EMIT released();
    if (self)
        Q_EMIT clicked(isChecked());
    if (self)
        Q_EMIT pressed();
    // Asked again because the handlers may have released the button or switched the repeat off.
    if (self && isDown() && m_repeatInterval > 0)
        m_repeatTimer.start(m_repeatInterval);
}

} // namespace trovell::ui
