// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CSplashWnd.h"

#include "render/UiText.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace trovell {

namespace {
// Keeps at most one splash on show, tracked in g_splash, and takes it away when the timer runs out
// or a key or mouse button is pressed, whichever comes first. The constructor starts the timer and
// makes the splash an event filter of the whole application; both ways out meet in
// HideSplashScreen. The object itself is destroyed later by the event loop, so code that must wait
// until it has gone listens to its destroyed signal.
bool g_enabled = true;
QPointer<CSplashWnd> g_splash;
} // namespace

void CSplashWnd::EnableSplashScreen(bool enable)
{
    g_enabled = enable;
}

CSplashWnd *CSplashWnd::Current()
{
    return g_splash.data();
}

void CSplashWnd::ShowSplashScreen(QWidget *parent)
{
    if (!g_enabled || g_splash)
        return;
    auto *splash = new CSplashWnd(parent);
    g_splash = splash;
    splash->show();
    splash->raise();
}

CSplashWnd::CSplashWnd(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_owner(parent)
{
    setObjectName(QStringLiteral("CSplashWnd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    m_picture = Picture();
    setFixedSize(kWidth, kHeight);
    QRect area;
    if (QScreen *screen =
            parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no screen the area stays invalid and the window is not moved. Otherwise the top-left
    // corner is the screen's centre less half the picture, 263 by 161 pixels.
    if (area.isValid())
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CSplashWnd::HideSplashScreen);
    m_timer->start(kShowMs);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    // qApp is null when no application object is left. After HideSplashScreen the filter is
    // already off and this changes nothing.
    if (qApp)
        qApp->removeEventFilter(this);
}

void CSplashWnd::HideSplashScreen()
{
    // From here Current() gives nullptr, although the object lives on until the event loop deletes
    // it.
    if (g_splash == this)
        g_splash = nullptr;
    // Taken off at once, so that a second key or click reaches the program while the deletion is
    // still pending.
    qApp->removeEventFilter(this);
    m_timer->stop();
    hide();
    // Deleting directly would destroy the splash inside its own event filter or timer signal,
    // which is still running.
    deleteLater();
    if (m_owner)
        m_owner->update();
}

bool CSplashWnd::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claim the key so that no shortcut runs; the key press that follows
        // hides the splash and is swallowed below.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: HideSplashScreen(); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void CSplashWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

QPixmap CSplashWnd::Picture()
{
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(28, 36, 72));
    sky.setColorAt(1.0, QColor(92, 28, 40));
    p.fillRect(pixmap.rect(), sky);

    // The stage with its curtain.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 24, 36));
    p.drawRect(0, 0, kWidth, 22);
    // Each fold hangs from y 22 to 31, halfway to the control point at 40. The last one starts at
    // x 520 and is cut off by the right edge.
    for (int x = 0; x < kWidth; x += 26) {
        QPainterPath fold;
        fold.moveTo(x, 22);
        fold.quadTo(x + 13, 40, x + 26, 22);
        p.drawPath(fold);
    }
    p.setBrush(QColor(226, 190, 120));
    p.drawRect(40, 150, kWidth - 80, 6);

    // Rows of seats widening towards the audience.
    for (int row = 0; row < 6; ++row) {
        // The first row has 14 seats, 289 pixels wide, and starts at x 118; the sixth has 24, 499
        // pixels wide, and starts at x 13. A seventh would need 541 pixels, more than the
        // picture's 526.
        const int seats = 14 + row * 2;
        const int w = 16;
        const int gap = 5;
        const int total = seats * w + (seats - 1) * gap;
        const int y = 172 + row * 22;
        int x = (kWidth - total) / 2;
        for (int s = 0; s < seats; ++s, x += w + gap) {
            // The sold seat moves on by one from row to row while the row starts 21 pixels further
            // left, so the red seats stand in straight columns, the one at x 118 among them.
            const bool sold = (row * 7 + s * 3) % 5 == 0;
            p.setBrush(sold ? QColor(200, 50, 50) : QColor(120, 120, 220));
            p.drawRoundedRect(QRectF(x, y, w, 14), 3, 3);
        }
    }

    p.setPen(QColor(255, 244, 220));
    QFont title = ui::GothicFont(54, QFont::Bold);
    title.setFamilies(QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("serif")} +
                      title.families());
    p.setFont(title);
    p.drawText(QRect(0, 48, kWidth, 64), Qt::AlignCenter, QStringLiteral("Trovell"));
    p.setFont(ui::GothicFont(16));
    p.drawText(QRect(0, 114, kWidth, 24), Qt::AlignCenter,
               QStringLiteral("会場・公演・座席予約の管理"));
    p.setPen(QColor(230, 220, 210));
    p.setFont(ui::GothicFont(11));
    p.drawText(QRect(0, kHeight - 18, kWidth - 10, 16), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Orvanta"));
    // The painter must let go of the pixmap before it is returned; its destructor would run only
    // after the return value is made.
    p.end();
    return pixmap;
}

} // namespace trovell
