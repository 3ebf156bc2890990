// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The common base of the owner-drawn push buttons: a face and a text colour of
// their own, an optional font of their own, a frame that lights up while the
// mouse is over the button and an optional auto-repeat of the click while the
// left button is held.
//
// Each subclass draws itself completely in Draw(), which takes any QPainter, so
// that a button can also be rendered into an image.
//
// Typical use in a panel:
//     auto *all = new CFlatButton(QStringLiteral("全表示"), this);
//     all->SetFaceColor(MakeColorRef(150, 200, 150));
//     all->SetTextColor(MakeColorRef(60, 120, 60));
//     all->SetFont(12, true);
//     auto *zoomIn = new CImageButton(QStringLiteral("拡大"), this);
//     zoomIn->SetBitmap(kBitmapZoomIn, 0, 0, MakeColorRef(192, 192, 192));
//     zoomIn->SetImageOffset(6);
// Clicks arrive as QPushButton::clicked.

#include "model/SeatTypeTable.h"

#include <QPushButton>
#include <QRect>
#include <QTimer>

class QImage;
class QPainter;

namespace trovell::ui {

// What one drawing of a button depends on besides its members.
struct ButtonState
{
    QRect rect; // the item's rectangle R
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
    bool hovered = false;
};

class CHoverButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CHoverButton(QWidget *parent = nullptr);
    CHoverButton(const QString &text, QWidget *parent = nullptr);
    ~CHoverButton() override;

    void SetFaceColor(ColorRef colour);
    void SetTextColor(ColorRef colour);
    // The caption colour while hovered; also switches its use on.
    void SetHoverTextColor(ColorRef colour);
    void SetUseHoverText(bool on);
    // While hovered, the face is drawn 16 lighter.
    void SetHighlightOnHover(bool on);
    // The hand cursor over the button.
    void SetUseHandCursor(bool on);
    // Makes the button's own font from its current one: height in pixels, weight
    // 700 when bold, else 400. The font is made here, once, not per drawing.
    void SetFont(int height, bool bold);
    // Auto-repeat of the click while the left button is held; 0 switches it off.
    // The first repeat comes after max(interval, 500) ms, then one per interval.
    void SetRepeatInterval(int milliseconds);

    ColorRef FaceColor() const { return m_faceColor; }
    ColorRef TextColor() const { return m_textColor; }
    ColorRef HoverTextColor() const { return m_hoverTextColor; }
    bool UseHoverText() const { return m_useHoverText; }
    bool HighlightOnHover() const { return m_highlightOnHover; }
    bool UseHandCursor() const { return m_useHandCursor; }
    int RepeatInterval() const { return m_repeatInterval; }
    bool IsHovered() const { return m_hovered; }
    // The interval the repeat timer runs with now; -1 when it is stopped.
    int RepeatTimerInterval() const;

    // The state the button is in now, with R = its whole rectangle.
    ButtonState CurrentState() const;
    // Draws the button completely for the given state.
    virtual void Draw(QPainter &painter, const ButtonState &state) const = 0;
    // The button drawn for a state into an image of R's size (R at 0,0 unless
    // the state says otherwise); the background is transparent.
    QImage Render(const ButtonState &state) const;

    // The system's colours the buttons start from.
    static ColorRef SystemFaceColor();
    static ColorRef SystemTextColor();

public Q_SLOTS:
    // One tick of the auto-repeat timer: a release and a new press, which give
    // one click.
    void RepeatTick();

protected:
    // The face colour for a state: 16 lighter while hovered when highlighting.
    ColorRef FaceFor(const ButtonState &state) const;
    // The enabled caption colour for a state.
    ColorRef CaptionColorFor(const ButtonState &state) const;
    // Fills the face, draws the focus rectangle and the flat, sunken or raised
    // frame; R is the rectangle to draw in.
    void DrawFaceAndFrame(QPainter &painter, const QRect &rect, const ButtonState &state) const;

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void init();
    void setHovered(bool on);

    ColorRef m_faceColor;
    ColorRef m_textColor;
    ColorRef m_hoverTextColor;
    bool m_highlightOnHover = false;
    bool m_hovered = false;
    bool m_useHoverText = false;
    bool m_useHandCursor = false;
    int m_repeatInterval = 0;
    QTimer m_repeatTimer;
};

} // namespace trovell::ui
