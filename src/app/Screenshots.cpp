/*
 * Starts the application without splash screen or start command and saves a picture of its main
 * window as a PNG file.
 */
#include "app/Screenshots.h"

#include "app/CMainFrame.h"
#include "app/CTavikApp.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace trovell {

int RunScreenshots(const QString &dir)
{
    QDir().mkpath(dir);
    // Declared before app, so it exists during InitInstance and is destroyed after app.
    ui::ScriptedDialogs dialogs;
    CTavikApp app;
    CTavikApp::StartOptions options;
    options.showSplash = false;
    options.showMaximized = false;
    options.sendNewCommand = false;
    app.InitInstance(options);
    app.MainFrame()->resize(1024, 720);
    // Lets the pending resize and layout events run before the window is grabbed.
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QStringLiteral("main-window.png"));
    if (!app.MainFrame()->grab().save(path)) {
        std::fprintf(stderr, "trovell: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace trovell
