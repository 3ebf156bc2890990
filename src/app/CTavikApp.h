// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: starts the program, keeps the start folder, the data
// folder and the display colours that every part of the program reads, and
// writes the settings file "TROVELL.INI" at exit.

#include "doc/AppState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

namespace trovell {

class CMainFrame;
class CTavikDoc;
class CTavikView;

class CTavikApp : public QObject, public AppState
{
    Q_OBJECT
public:
    // How InitInstance starts the program. Production uses the defaults; tests
    // and the screenshot tool switch off the splash, the maximised window or the
    // start dialog and give their own start folder.
    struct StartOptions
    {
        QString startFolder; // empty: the current directory
        bool showSplash = true;
        bool showMaximized = true;
        bool sendNewCommand = true; // end start-up with the start dialog
    };

    // The first application object made becomes the one TheApp() returns, and
    // the state the document and the views read, until it is destroyed.
    explicit CTavikApp(QObject *parent = nullptr);
    ~CTavikApp() override;

    // Start-up: main frame with document and view, splash, settings, data folders,
    // then the New command. False when the main frame could not be made.
    bool InitInstance();
    bool InitInstance(const StartOptions &options);
    // Sends the New command that opens the start dialog; while the splash
    // shows, once it has gone, so that the dialog does not open under it.
    void SendNewCommand();
    // Opens the halls and performances where the settings say: a database is
    // connected to (asking again while it cannot be reached; "No" leaves the
    // folder's files for this run); a connection text that cannot be used (one
    // holding a password, written in by hand) is dropped, saying so.
    void UseSettingsPlace();
    // Writes the settings file; returns the exit code to hand on.
    int ExitInstance(int exitCode = 0);

    // 0 read; when the file cannot be opened, the result of SaveSettings.
    int LoadSettings();
    // 0 written, -1 not.
    int SaveSettings();

    CMainFrame *MainFrame() const;
    CTavikDoc *Document() const;
    CTavikView *View() const;

    // The About command (57664).
    void OnAppAbout();

private:
    void registerCommands();
    void useSettingsPlace();

    QPointer<CMainFrame> m_mainFrame;
};

// The application object. When none exists (widget tests that make no
// application), a stand-in with the default colours and the current directory as
// start and data folder answers, so that widgets can always read their colours.
CTavikApp &TheApp();
// The one existing application object or nullptr.
CTavikApp *CurrentApp();

} // namespace trovell
