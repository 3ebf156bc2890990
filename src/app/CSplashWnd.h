// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start-up splash screen: a 526 x 322 picture over the main window for
// 3000 ms. A key press or a mouse click anywhere in the program hides it early;
// that key or click is swallowed.

#include <QPixmap>
#include <QWidget>

class QTimer;

namespace trovell {

class CSplashWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 526;
    static constexpr int kHeight = 322;
    static constexpr int kShowMs = 3000;

    static void EnableSplashScreen(bool enable);
    // Shows the splash over parent unless it is disabled or already shown.
    static void ShowSplashScreen(QWidget *parent);
    // The splash shown now, or nullptr.
    static CSplashWnd *Current();
    // The program's splash picture.
    static QPixmap Picture();

    // Closes the splash and redraws the main window.
    void HideSplashScreen();

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CSplashWnd(QWidget *parent);

    QPixmap m_picture;
    QTimer *m_timer = nullptr;
    QWidget *m_owner = nullptr;
};

} // namespace trovell
