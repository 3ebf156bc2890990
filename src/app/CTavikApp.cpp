// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CTavikApp.h"

#include "model/CFileUtil.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/QtTranslations.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/DataPaths.h"
#include "doc/Dialogs.h"
#include "platform/QtDialogs.h"
#include "store/ConnectionCheck.h"

#include "app/CAboutDlg.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace trovell {

namespace {

CTavikApp *g_app = nullptr;

// Callers append folder names directly, so the result has to end in a slash: "/home/a" becomes
// "/home/a/", and "/home/a/" stays as it is. An empty path would give "/", the root, which is why
// InitInstance puts the current directory in its place first.
std::string WithSlash(const QString &folder)
{
    std::string s = QDir::fromNativeSeparators(folder).toStdString();
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

} // namespace

CTavikApp::CTavikApp(QObject *parent) : QObject(parent)
{
    ui::UseQtDialogs();
    if (!g_app) {
        g_app = this;
        RegisterAppState(this);
    }
}

// The command handlers hold this object's pointer, so they are taken out of the table before it
// goes. The frame is deleted last, when CurrentApp() no longer returns this object; if the frame
// is already gone, the QPointer is null and the delete does nothing.
CTavikApp::~CTavikApp()
{
    if (g_app == this) {
        CommandTable::Instance().UnregisterOwner(CommandOwner::Application);
        g_app = nullptr;
        RegisterAppState(nullptr);
    }
    delete m_mainFrame.data();
}

CTavikApp *CurrentApp()
{
    return g_app;
}

CTavikApp &TheApp()
{
    if (g_app)
        return *g_app;
    // Widgets made without an application object (in tests) read these.
    static CTavikApp *standIn = [] {
        auto *app = new CTavikApp;
        if (g_app == app) {
            g_app = nullptr;
            RegisterAppState(nullptr);
        }
        app->m_startFolder = WithSlash(QDir::currentPath());
        app->m_dataFolder = app->m_startFolder;
        app->m_settings.SetDefaultColors();
        return app;
    }();
    return *standIn;
}

// Null before InitInstance has made the frame and again once the frame is destroyed, because
// m_mainFrame is a QPointer. Document() and View() follow it.
CMainFrame *CTavikApp::MainFrame() const
{
    return m_mainFrame.data();
}

CTavikDoc *CTavikApp::Document() const
{
    return m_mainFrame ? m_mainFrame->Document() : nullptr;
}

CTavikView *CTavikApp::View() const
{
    return m_mainFrame ? m_mainFrame->View() : nullptr;
}

bool CTavikApp::InitInstance()
{
    return InitInstance(StartOptions{});
}

bool CTavikApp::InitInstance(const StartOptions &options)
{
    // Has to come before the frame is made, since the frame shows the splash from its constructor.
    CSplashWnd::EnableSplashScreen(options.showSplash);
    UseJapaneseLocale();
    InstallQtTranslations();
    registerCommands();

    // The frame makes the document and the view with its panels, and shows the
    // splash over itself.
    m_mainFrame = new CMainFrame(options.showSplash);
    if (options.showMaximized) {
        // Cover the screen even where no window manager maximises windows.
        if (QScreen *screen = m_mainFrame->screen())
            m_mainFrame->setGeometry(screen->availableGeometry());
        m_mainFrame->showMaximized();
    } else
        m_mainFrame->show();
    m_mainFrame->update();

    // LoadSettings reads from m_startFolder, so the folder must be set first.
    m_startFolder =
        WithSlash(options.startFolder.isEmpty() ? QDir::currentPath() : options.startFolder);
    LoadSettings();
    // The data always lies below the start folder, whatever the file says.
    m_dataFolder = m_startFolder;

    CFileUtil util;
    util.MakeFolders(m_dataFolder + kDataFolderName);
    util.MakeFolders(m_dataFolder + kDataFolderName + "/" + kHallFolderName);
    util.MakeFolders(m_dataFolder + kDataFolderName + "/" + kPerformanceFolderName);

    // Once the splash has gone, so that a question about the database is not
    // hidden under it; before the start dialog, which lists what it finds.
    if (CSplashWnd *splash = CSplashWnd::Current())
        QObject::connect(
            splash, &QObject::destroyed, m_mainFrame, [this] { UseSettingsPlace(); },
            Qt::QueuedConnection);
    else
        UseSettingsPlace();
    // With a splash up this only queues the command; without one the command is run before
    // InitInstance returns.
    if (options.sendNewCommand)
        SendNewCommand();
    return true;
}

// The work is in useSettingsPlace, which returns from several points; wrapping it lets the frame
// show the resulting place after each of them.
void CTavikApp::UseSettingsPlace()
{
    useSettingsPlace();
    if (m_mainFrame)
        m_mainFrame->ShowDataPlace();
}

void CTavikApp::useSettingsPlace()
{
    CTavikDoc *doc = Document();
    // A stored connection text is checked even when the folder is chosen, so that an unusable one
    // does not stay in the settings. An empty text is checked only when the database is chosen.
    if (m_settings.useDatabase || !m_settings.connection.empty()) {
        const pg::TextCheck check = pg::CheckConnectionText(m_settings.connection);
        if (check.verdict != pg::TextVerdict::Usable) {
            // Not used, and not written back at exit.
            m_settings.connection.clear();
            // Kept before the flag is cleared, because the message mentions the folder's data only
            // if the database had been chosen.
            const bool wasChosen = m_settings.useDatabase;
            m_settings.useDatabase = false;
            ui::ShowMessage(
                m_mainFrame,
                QStringLiteral("TROVELL.INI のデータベース接続は使えないため消しました。") +
                    QString::fromStdString(check.message) +
                    (wasChosen ? QStringLiteral("\nフォルダー（DATA）のデータを開きます。")
                               : QString()));
        }
    }
    if (!m_settings.useDatabase || !doc)
        return;
    // Ends when the connection succeeds or the answer is anything but Yes. In the second case
    // useDatabase stays true, so the next start tries the database again.
    for (;;) {
        std::string problem;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool connected = doc->UseDatabase(m_settings.connection, &problem);
        // Restored before the question, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        if (connected)
            return;
        const ui::Answer again =
            ui::Ask(m_mainFrame,
                    QStringLiteral("データベースに接続できません。\n\n") +
                        QString::fromStdString(problem) +
                        QStringLiteral(
                            "\n\nもう一度接続しますか？「いいえ」では、今回はフォルダー（DATA）の"
                            "データを開きます（設定はデータベースのままです）。"),
                    ui::Buttons::YesNo);
        if (again != ui::Answer::Yes)
            return;
    }
}

void CTavikApp::SendNewCommand()
{
    if (CSplashWnd *splash = CSplashWnd::Current()) {
        // The call is queued because destroyed is emitted from inside the splash's destructor,
        // which should finish before a dialog opens. With the frame as context, the call is
        // dropped if the frame goes first.
        QObject::connect(
            splash, &QObject::destroyed, m_mainFrame,
            [] { CommandTable::Instance().Run(cmd::FileNew); }, Qt::QueuedConnection);
        return;
    }
    CommandTable::Instance().Run(cmd::FileNew);
}

// The exit code comes back unchanged whether or not the settings could be written.
int CTavikApp::ExitInstance(int exitCode)
{
    SaveSettings();
    return exitCode;
}

int CTavikApp::LoadSettings()
{
    m_settings.dataFolder = m_dataFolder;
    // The qualifier is needed: the member of the same name hides the free function and takes no
    // arguments.
    return trovell::LoadSettings(m_startFolder, m_settings);
}

int CTavikApp::SaveSettings()
{
    m_settings.dataFolder = m_dataFolder;
    return trovell::SaveSettings(m_startFolder, m_settings);
}

void CTavikApp::OnAppAbout()
{
    CAboutDlg dlg(m_mainFrame);
    ui::RunModal(&dlg);
}

void CTavikApp::registerCommands()
{
    CommandTable &t = CommandTable::Instance();
    const auto owner = CommandOwner::Application;
    t.Register(cmd::AppAbout, owner, [this] { OnAppAbout(); });
    // Exit goes through the frame's close(), so the frame's close handling runs and can still
    // refuse.
    t.Register(cmd::AppExit, owner, [this] {
        if (m_mainFrame)
            m_mainFrame->close();
    });
}

} // namespace trovell
