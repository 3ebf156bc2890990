// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's one top-level window: menu bar, toolbar and five-pane status bar
// around the view. Asks whether to save before the program closes and answers
// the help commands.

#include "view/ViewFrame.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QTimer;
class QToolBar;

namespace trovell {

class CTavikDoc;
class CTavikView;
class CheckinWindow;

class CMainFrame : public QMainWindow, public ViewFrame
{
    Q_OBJECT
public:
    // Makes the document and the view (the view creates its four panels), the
    // menus, the toolbar and the status bar. showSplash shows the splash screen
    // over the frame.
    explicit CMainFrame(bool showSplash = true, QWidget *parent = nullptr);
    ~CMainFrame() override;

    CTavikDoc *Document() const { return m_doc; }
    CTavikView *View() const { return m_view; }
    // "入場確認": the door's window, made when first asked for (nullptr before).
    CheckinWindow *Checkin() const { return m_checkin; }
    void OnCheckinWindow();

    // Writes text into status-bar pane 1, 2 or 3; other panes are left alone.
    void SetStatusText(int pane, const QString &text) override;
    // The options dialog over the application's colours and the place of the
    // halls and performances; true after OK.
    bool RunOptions() override;
    // Shows in the status bar the database the document opens from, or
    // nothing while it opens the folder's files.
    void ShowDataPlace();
    QString StatusText(int pane) const; // panes 0 to 4
    // Writes a message into the status bar's first pane, where menu prompts
    // show; an empty text brings back the idle text.
    void SetMessageText(const QString &text) override;
    QToolBar *ToolBar() const { return m_toolBar; }
    // The status bar's word that the open performance's database cannot be
    // reached; shown only then.
    QLabel *ConnectionPane() const { return m_connectionPane; }

    // Shows "Trovell - <document title>" (or "Trovell" for an empty title),
    // marked while the document has unsaved changes.
    void UpdateFrameTitle();

    // Help: the table of contents, the keyword index, the screen topic (4).
    void OnHelpContents();
    void OnHelpIndex();
    void OnHelpScreens();
    void OnHomePage();
    // Context help for a control ID: ID 9 (the Help button) or 0 and below gets the
    // general help, any other ID the topic ID + 0x10000.
    void OnHelpRequest(int controlId);
    // Shows help topic context; when the help pages are missing, says so.
    void WinHelp(int context);
    // The path of the help pages' entry that WinHelp checks.
    QString HelpFilePath() const;

    // The status prompt shown while nothing else is.
    static QString IdleText();

    // The control ID F1 asks help for when it is pressed in widget: the ID of
    // the control (or of its nearest numbered parent), or in an open menu the
    // command ID of the highlighted item; 0 when there is none.
    static int HelpIdAt(QWidget *widget);

signals:
    // A context topic was asked for (before the help window shows it).
    void helpRequested(int context);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void registerCommands();
    void idleUpdate();
    void updateModified();
    // The command the Delete key stands for in the current mode (0: none).
    int deleteKeyCommand() const;
    // F6 and Shift+F6: the focus goes between the mode's map (or list) and the
    // controls beside it.
    void focusOtherPane();

    CTavikDoc *m_doc = nullptr;
    CTavikView *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_panes[5] = {};
    QLabel *m_placePane = nullptr;
    QLabel *m_connectionPane = nullptr;
    QTimer *m_idleTimer = nullptr;
    CheckinWindow *m_checkin = nullptr;
};

// Registers the texts, status prompts and shortcuts of every command.
void RegisterCommandTexts();
// The toolbar tooltip of a command (the part of its prompt after "\n").
QString CommandToolTip(int id);

} // namespace trovell
