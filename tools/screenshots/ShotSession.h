// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every screenshot session of the screenshot tool shares: the running
// program, the scripted dialog seam, the folder the pictures go to and the count
// of pictures or steps that failed. Pictures of windows get a caption bar with
// their title, as the desktop would frame them (the offscreen platform draws no
// window frames).

#include <QDir>
#include <QString>

#include <functional>

class QDialog;
class QMenu;
class QPixmap;
class QPoint;
class QWidget;

namespace trovell {

class CMainFrame;
class CTavikApp;
class CTavikDoc;
class CTavikView;
namespace ui {
class ScriptedDialogs;
}

class ShotSession
{
public:
    using DialogHandler = std::function<int(QDialog *)>;

    ShotSession(CTavikApp &app, ui::ScriptedDialogs &dialogs, const QDir &dir);

    CTavikApp &App() const { return m_app; }
    ui::ScriptedDialogs &Dialogs() const { return m_dialogs; }
    CMainFrame *Frame() const;
    CTavikDoc *Doc() const;
    CTavikView *View() const;
    int Failures() const { return m_failures; }

    // Lets queued events run so that a picture shows the screen as it stands.
    void Settle() const;
    // Writes DIR/name.png and prints its path; a picture that cannot be written
    // counts as a failure.
    void Save(const QPixmap &picture, const QString &name);
    // A widget's picture after the events have settled; a window with a title
    // gets its caption bar.
    void Grab(QWidget *widget, const QString &name);
    // A menu of the main window, opened as its menu bar would open it.
    void GrabMenu(QMenu *menu, const QPoint &at, const QString &name);
    // The next modal dialog is pictured, then handled by then (cancelled unless
    // given).
    void GrabNextDialog(const QString &name, DialogHandler then = {});
    // A step that did not do what it should: the session goes on, but the tool
    // reports a failure.
    void Fail(const QString &what);
    void Check(bool ok, const QString &what)
    {
        if (!ok)
            Fail(what);
    }

    // Answers the start dialog with one of its buttons.
    static DialogHandler ChooseStart(int button);

private:
    CTavikApp &m_app;
    ui::ScriptedDialogs &m_dialogs;
    QDir m_dir;
    int m_failures = 0;
};

} // namespace trovell
