// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainFrame.h"

#include "app/AppConfig.h"
#include "app/CSplashWnd.h"
#include "app/COptionsDlg.h"
#include "app/CTavikApp.h"
#include "app/ProgramParts.h"
#include "app/ToolIcons.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "platform/ControlId.h"
#include "sales/CMergeConflictDlg.h"
#include "store/PgCatalog.h"
#include "sales/CheckinWindow.h"
#include "doc/Dialogs.h"
#include "view/CTavikView.h"
#include "view/ModePanel.h"
#include "view/TicketPrinting.h"
#include "model/EditMode.h"

#include "app/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

namespace trovell {

namespace {

// Builds the main window around one document and one view, and links them to the menus, toolbar,
// status bar and help. Commands go through the shared CommandTable: the frame registers handlers
// there, and a timer and the table's commandRan signal both lead back to idleUpdate, which
// refreshes enablement and the unsaved mark. A filter on the whole application turns F1 into a
// control ID and hands it to OnHelpRequest. Construction order counts: command texts come before
// the menus, the document before the view, and the status panes before the signals that write to
// them.
constexpr int kIdleMs = 250;
// Context help topics of controls lie above this base.
constexpr int kControlHelpBase = 0x10000;
constexpr int kHelpButtonId = 9;
// The general topic of the main window: help for the window itself.
constexpr int kScreensTopic = 4;

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Sends F1 in any of the program's windows to the frame's context help, and
// keeps the shortcuts' enablement current.
class KeyFilter : public QObject
{
public:
    // The frame owns the filter as its child, so the filter needs no cleanup of its own.
    explicit KeyFilter(CMainFrame *frame) : QObject(frame), m_frame(frame) {}

protected:
    // Installed on the application, so it sees the events of dialogs and menus as well as the
    // frame's. Returning true stops an event here; false lets it go on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key may be a shortcut: ask the commands afresh before Qt matches it.
        if (event->type() == QEvent::ShortcutOverride) {
            CommandTable::Instance().UpdateActions();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the bare key counts; F1 with Shift, Ctrl or Alt passes through untouched.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // The key goes to the widget with the keyboard focus, or to an open menu.
        QWidget *target = qobject_cast<QWidget *>(watched);
        // Qt hands a key first to the native window object, which is no QWidget. Letting that one
        // pass means the help opens once, when the key reaches the widget.
        if (!target)
            return false;
        // The ID is read before any menu is closed, because it depends on the item highlighted at
        // this moment.
        const int id = CMainFrame::HelpIdAt(target);
        // A menu closes before its item's help opens.
        if (qobject_cast<QMenu *>(target)) {
            // Submenus are popups of their own, so this repeats until the whole chain of open
            // menus is gone.
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        m_frame->OnHelpRequest(id);
        // An unconsumed key would travel on to the parent widgets, and each of those would bring
        // it through this filter again.
        return true;
    }

private:
    CMainFrame *m_frame;
};

} // namespace

int CMainFrame::HelpIdAt(QWidget *widget)
{
    if (auto *menu = qobject_cast<QMenu *>(widget))
        return menu->activeAction() ? CommandTable::IdOf(menu->activeAction()) : 0;
    return ui::ControlIdOf(widget);
}

QString CMainFrame::IdleText()
{
    return QStringLiteral("ﾚﾃﾞｨ");
}

CMainFrame::CMainFrame(bool showSplash, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    // createMenus asks the table which commands have shortcuts, so the shortcuts have to be
    // registered before it runs.
    RegisterCommandTexts();
    m_doc = new CTavikDoc(this);
    m_doc->SetDialogs(&ProgramDialogs());
    m_doc->SetMergeDialogs(&ProgramMergeDialogs());
    // The frame is passed twice, once as the ViewFrame the view reports to and once as its parent
    // widget.
    m_view = new CTavikView(m_doc, this, ProgramPanels(), this);
    setCentralWidget(m_view);
    createMenus();
    createToolBar();
    createStatusBar();
    registerCommands();
    connect(m_doc, &CTavikDoc::titleChanged, this, &CMainFrame::UpdateFrameTitle);
    connect(m_doc, &CTavikDoc::updated, this, &CMainFrame::updateModified);
    // Connected after createStatusBar, since the handler uses m_connectionPane without a null
    // check.
    connect(m_doc, &CTavikDoc::connectionChanged, this,
            [this](bool lost) { m_connectionPane->setVisible(lost); });
    UpdateFrameTitle();

    // From here on the filter sees the events of the whole application, so it is installed only
    // once the frame is built.
    qApp->installEventFilter(new KeyFilter(this));

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleMs);
    connect(m_idleTimer, &QTimer::timeout, this, &CMainFrame::idleUpdate);
    m_idleTimer->start();
    // Buttons and menu items follow a command at once instead of waiting up to 250 ms for the next
    // tick.
    connect(&CommandTable::Instance(), &CommandTable::commandRan, this, &CMainFrame::idleUpdate);

    if (showSplash)
        CSplashWnd::ShowSplashScreen(this);
}

CMainFrame::~CMainFrame()
{
    // The frame's handlers capture this, and the command table is shared rather than owned by the
    // frame, so they must be removed before the frame goes.
    CommandTable::Instance().UnregisterOwner(CommandOwner::Frame);
    // The view goes before the document it refers to.
    delete m_view;
    // Other methods take a null m_view to mean that there is no view, so no stale pointer may stay
    // behind.
    m_view = nullptr;
}

// Describes each menu as a list of MenuItem values and lets the command table build the real menus
// from them. Item texts are given here only for submenus; commands are named by ID alone.
void CMainFrame::createMenus()
{
    CommandTable &t = CommandTable::Instance();
    using Items = std::vector<MenuItem>;
    auto c = [](int id) { return MenuItem{id, QString(), {}}; };
    // An ID of 0 marks an entry that is no command: without text it is a separator, with a text
    // and items it is a submenu, as sub makes it.
    const MenuItem sep{0, QString(), {}};
    auto sub = [](const char *text, Items items) {
        return MenuItem{0, Text(text), std::move(items)};
    };
    const Items file = {c(cmd::FileNew),
                        c(cmd::FileOpen),
                        c(cmd::FileSave),
                        c(cmd::FileClose),
                        sep,
                        c(cmd::FilePrint),
                        c(cmd::FilePrintPreview),
                        c(cmd::TicketPrint),
                        c(cmd::TicketPreview),
                        c(cmd::FilePrintSetup),
                        c(cmd::FilePageSetup),
                        sep,
                        c(cmd::AppExit)};
    const Items edit = {c(cmd::EditUndo),
                        c(cmd::EditRedo),
                        sep,
                        sub("座席編集(&E)", {c(cmd::SeatAdd), c(cmd::SeatEditDetail),
                                             c(cmd::SeatMove), c(cmd::SeatDelete)}),
                        sep,
                        c(cmd::SalesInput),
                        c(cmd::SalesTotals),
                        c(cmd::CheckinWindow),
                        c(cmd::ListSalesInput),
                        c(cmd::EditClear),
                        c(cmd::SeatSearch),
                        sep,
                        sub("右側に通路挿入(&A)", {c(cmd::AisleRightAll), c(cmd::AisleRightFloor),
                                                   c(cmd::AisleRightBlock)}),
                        c(cmd::AisleBelow)};
    const Items view = {c(cmd::ViewToolbar),
                        c(cmd::ViewStatusBar),
                        sep,
                        c(cmd::ShowSeatNumbers),
                        c(cmd::ShowSeatTypes),
                        c(cmd::ShowPlayGuides),
                        c(cmd::ShowEntered),
                        sep,
                        c(cmd::SeatExtract),
                        sep,
                        c(cmd::Options)};
    const Items mode = {c(cmd::ModeSeatCreation), c(cmd::ModePerformanceCreation),
                        c(cmd::ModeReservation), sep, c(cmd::ModeReservationList)};
    const Items help = {
        c(cmd::Help), c(cmd::HelpScreens), c(cmd::HelpKeyword), c(cmd::HelpHomePage),
        sep,          c(cmd::AppAbout)};
    QMenuBar *bar = menuBar();
    bar->addMenu(t.BuildMenu(this, QStringLiteral("menuFile"), Text("ﾌｧｲﾙ(&F)"), file));
    bar->addMenu(t.BuildMenu(this, QStringLiteral("menuEdit"), Text("編集(&E)"), edit));
    bar->addMenu(t.BuildMenu(this, QStringLiteral("menuView"), Text("表示(&V)"), view));
    bar->addMenu(t.BuildMenu(this, QStringLiteral("menuMode"), Text("ﾓｰﾄﾞ(&M)"), mode));
    bar->addMenu(t.BuildMenu(this, QStringLiteral("menuHelp"), Text("ﾍﾙﾌﾟ(&H)"), help));

    // Every command's keyboard shortcuts live on its main action, added to this
    // window: they act wherever the focus is inside it (not inside a dialog in
    // front of it), and only while the command is enabled. A text field keeps
    // the keys it edits with (Ctrl+Z, Ctrl+C, Delete...).
    for (int id : t.ShortcutCommands())
        addAction(t.Action(id));
}

void CMainFrame::createToolBar()
{
    CommandTable &t = CommandTable::Instance();
    m_toolBar = new QToolBar(QStringLiteral("ﾂｰﾙ ﾊﾞｰ"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ToolBarCommands()) {
        // A 0 in the toolbar's list stands for a gap between groups of buttons.
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *a = t.Action(id);
        // Icon and tooltip are set on the command's main action itself, the same object
        // createMenus adds to the window for its shortcuts. Whatever else shows that action shows
        // them too.
        a->setIcon(ToolIcon(id));
        a->setToolTip(CommandToolTip(id));
        m_toolBar->addAction(a);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

// Puts the message pane on the left and everything else on the right as permanent widgets, which
// line up in the order they are added: connection warning, panes 1 to 4, then the database's name.
// The two panes without a constant text or width start hidden.
void CMainFrame::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    for (int i = 0; i < 5; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        if (i > 0)
            m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    m_panes[0]->setText(IdleText());
    m_panes[1]->setFixedWidth(150);
    m_panes[2]->setFixedWidth(300);
    m_panes[3]->setText(QStringLiteral("NUM"));
    m_panes[4]->setText(QStringLiteral("SCRL"));
    // The stretch of 1 gives the message pane all the width the others leave.
    bar->addWidget(m_panes[0], 1);
    // A database's server that went away: sales are kept in the window and
    // saved once it is back.
    m_connectionPane = new QLabel(QStringLiteral("データベースに接続できません"), bar);
    m_connectionPane->setObjectName(QStringLiteral("connectionPane"));
    m_connectionPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_connectionPane->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_connectionPane->setToolTip(
        QStringLiteral("サーバーに届きません。入力した内容はこのウィンドウに残っており、"
                       "接続が戻れば保存できます。"));
    bar->addPermanentWidget(m_connectionPane);
    // Stays hidden until the document's connectionChanged signal reports a lost connection.
    m_connectionPane->hide();
    for (int i = 1; i < 5; ++i)
        bar->addPermanentWidget(m_panes[i]);
    // Where halls and performances are opened from, while it is a database;
    // nothing on the folder, the program's own place.
    m_placePane = new QLabel(bar);
    m_placePane->setObjectName(QStringLiteral("placePane"));
    m_placePane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_placePane->setToolTip(QStringLiteral("会場と公演はこのデータベースから開きます"));
    m_placePane->hide();
    bar->addPermanentWidget(m_placePane);
}

// Reads the document's present state instead of taking a parameter, so it can be called again at
// any time, as RunOptions does after its dialog.
void CMainFrame::ShowDataPlace()
{
    if (!m_doc || !m_doc->UsesDatabase()) {
        m_placePane->hide();
        return;
    }
    QString name;
    try {
        name = QString::fromStdString(pg::DatabaseName(*m_doc->Database()));
    } catch (const pg::Error &) {
        // The name is only shown; the connection's trouble shows elsewhere.
    }
    // A database named halls shows as データベース「halls」; when the name could not be read, the plain
    // word stands alone.
    m_placePane->setText(name.isEmpty() ? QStringLiteral("データベース")
                                        : QStringLiteral("データベース「%1」").arg(name));
    m_placePane->show();
}

// One window serves all requests. The first makes it and connects its signal; later ones reset it
// and bring it back, so the connection is never made twice.
void CMainFrame::OnCheckinWindow()
{
    if (!m_checkin) {
        m_checkin = new CheckinWindow(m_doc, this);
        // An admission at the door changes which seats count as entered, so the view has to
        // refresh them.
        connect(m_checkin, &CheckinWindow::admitted, this,
                [this] { m_view->RefreshEnteredSeats(); });
    } else {
        m_checkin->Reset();
    }
    m_checkin->show();
    // Showing a window that is already open behind another does not bring it forward; raising and
    // activating it does.
    m_checkin->raise();
    m_checkin->activateWindow();
}

// Each Register call gives the handler, then optionally a test for being enabled and a test for
// being ticked. An empty {} leaves the enabled test out where only the tick is wanted.
void CMainFrame::registerCommands()
{
    CommandTable &t = CommandTable::Instance();
    const auto owner = CommandOwner::Frame;
    // The tick asks isHidden, which tells whether the bar itself was switched off. isVisible would
    // also be false while the frame is not on screen, and the tick would vanish with it.
    t.Register(
        cmd::ViewToolbar, owner, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); }, {},
        [this] { return !m_toolBar->isHidden(); });
    t.Register(
        cmd::ViewStatusBar, owner, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        {}, [this] { return !statusBar()->isHidden(); });
    t.Register(cmd::Help, owner, [this] { OnHelpContents(); });
    t.Register(cmd::HelpKeyword, owner, [this] { OnHelpIndex(); });
    t.Register(cmd::HelpScreens, owner, [this] { OnHelpScreens(); });
    t.Register(cmd::HelpHomePage, owner, [this] { OnHomePage(); });
    // The Delete key: the seats' delete command while seats are made, the
    // list's clear command in the list.
    t.Register(
        cmd::DeleteKey, owner, [this] { CommandTable::Instance().Run(deleteKeyCommand()); },
        [this] {
            // The key is enabled only if the mode has a delete command and that command is itself
            // enabled, so an enabled key does not pass 0 to Run.
            const int id = deleteKeyCommand();
            return id != 0 && CommandTable::Instance().IsEnabled(id);
        });
    // Both directions share one handler because there are just two stops, the main pane and the
    // first control after it.
    t.Register(cmd::NextPane, owner, [this] { focusOtherPane(); });
    t.Register(
        cmd::CheckinWindow, owner, [this] { OnCheckinWindow(); },
        [this] { return m_view && m_view->Tickets().CanPrint(); });
    t.Register(cmd::PrevPane, owner, [this] { focusOtherPane(); });
}

int CMainFrame::deleteKeyCommand() const
{
    if (!m_view)
        return 0;
    // The mode is read each time the key is pressed or its enablement asked for, so a change of
    // mode needs no new registration.
    switch (m_view->GetMode()) {
    case SeatCreation: return cmd::SeatDelete;
    case ReservationList: return cmd::EditClear;
    default: return 0;
    }
}

// Moves the focus into the main pane if it is anywhere else, even on the toolbar, and otherwise to
// the first usable control beside it. Without a panel or a visible main pane nothing happens.
void CMainFrame::focusOtherPane()
{
    // The panes of a mode: its seat map (or list) and its controls beside it.
    ModePanel *panel = m_view ? m_view->CurrentPanel() : nullptr;
    if (!panel)
        return;
    QWidget *main = panel->MainPane();
    if (!main || !main->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    // No focus at all counts as being outside, so the first press then enters the main pane.
    const bool inMain = focus && (focus == main || main->isAncestorOf(focus));
    if (!inMain) {
        main->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first control after the main pane in the tab order, outside it.
    for (QWidget *w = main->nextInFocusChain(); w && w != main; w = w->nextInFocusChain()) {
        // The focus chain is a ring through the whole window. It also passes the main pane's own
        // children and widgets outside this panel, and neither is a place to stop.
        if (main->isAncestorOf(w) || !panel->isAncestorOf(w))
            continue;
        // A widget that hands its focus on to the main pane (the list's fixed
        // columns) is part of it.
        QWidget *takes = w;
        // Proxies can be chained, so they are followed to the widget that would really get the
        // focus.
        while (takes->focusProxy())
            takes = takes->focusProxy();
        if (takes == main || main->isAncestorOf(takes))
            continue;
        // Takes only a control the Tab key could reach now. If the ring leads back to the main
        // pane without one, the focus stays where it was.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Runs four times a second and after each command, so whatever is added here must stay quick.
void CMainFrame::idleUpdate()
{
    CommandTable::Instance().UpdateActions();
    updateModified();
}

// Qt shows the unsaved mark at the "[*]" that UpdateFrameTitle puts into the title.
void CMainFrame::updateModified()
{
    setWindowModified(m_doc && m_doc->IsModified());
}

// The dialog works on the application's settings by reference but writes them only when it is
// accepted, after the place handler below has succeeded.
bool CMainFrame::RunOptions()
{
    COptionsDlg dlg(TheApp().m_settings, this);
    // A new place is taken before the dialog closes, so that a database that
    // cannot be reached is said there and nothing changes.
    dlg.SetPlaceChange([this](bool useDatabase, const std::string &text, std::string *problem) {
        if (!m_doc)
            return true;
        // Going back to the folder has no way to fail here, so problem is left alone.
        if (!useDatabase) {
            m_doc->UseFolder();
            return true;
        }
        // The dialog has not stored its choice yet, so these are still the settings from before it
        // opened.
        const AppSettings &before = TheApp().m_settings;
        // Saves a reconnect when only colours changed. All three tests are needed: with the same
        // text in the settings but no database in use by the document, it must still connect.
        if (m_doc->UsesDatabase() && before.useDatabase && before.connection == text)
            return true; // connected there already
        // Connecting waits for the server (at most libpq's connect_timeout).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // On failure the text in problem is what the dialog shows, and it stays open.
        const bool connected = m_doc->UseDatabase(text, problem);
        QApplication::restoreOverrideCursor();
        return connected;
    });
    const bool accepted = ui::RunModal(&dlg) == QDialog::Accepted;
    // Runs after Cancel as well; it reads the document, so an unchanged place simply shows again.
    ShowDataPlace();
    return accepted;
}

void CMainFrame::SetStatusText(int pane, const QString &text)
{
    // The pointers are null until createStatusBar, and the view is handed the frame before that,
    // so an early call is dropped. Pane 0 belongs to SetMessageText.
    if (pane < 1 || pane > 3 || !m_panes[pane])
        return;
    m_panes[pane]->setText(text); // schedules the pane's redraw
}

void CMainFrame::SetMessageText(const QString &text)
{
    if (m_panes[0])
        m_panes[0]->setText(text.isEmpty() ? IdleText() : text);
}

QString CMainFrame::StatusText(int pane) const
{
    if (pane < 0 || pane > 4 || !m_panes[pane])
        return {};
    return m_panes[pane]->text();
}

// For the caption Trovell and a document titled A the result is "Trovell - A[*]"; without a title
// it is "Trovell[*]".
void CMainFrame::UpdateFrameTitle()
{
    const QString title = m_doc ? m_doc->Title() : QString();
    // "[*]" is where Qt marks unsaved changes.
    setWindowTitle((title.isEmpty() ? ui::AppCaption()
                                    : QStringLiteral("%1 - %2").arg(ui::AppCaption(), title)) +
                   QStringLiteral("[*]"));
    updateModified();
}

// QMainWindow would show a prompt as a temporary status bar message, which covers the ordinary
// panes. Catching the event here writes it into the first pane instead.
bool CMainFrame::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves an item, and that brings the idle text
        // back.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (m_panes[0])
            m_panes[0]->setText(tip.isEmpty() ? IdleText() : tip);
        return true;
    }
    return QMainWindow::event(event);
}

// Asks before anything is torn down: Cancel or a failed save ignores the event and leaves the
// window as it was, while No goes on and drops the changes.
void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_doc && m_doc->IsModified()) {
        ui::Answer a = ui::Ask(this, QStringLiteral("現在編集中のファイルを保存しますか？"));
        if (a == ui::Answer::Cancel) {
            event->ignore();
            return;
        }
        // A failed save keeps the program open with the changes.
        if (a == ui::Answer::Yes && !m_doc->SaveBeforeLeaving()) {
            event->ignore();
            return;
        }
    }
    // The splash and the help window are closed only past the question, so a cancelled close keeps
    // them.
    CSplashWnd *splash = CSplashWnd::Current();
    if (splash)
        splash->HideSplashScreen();
    // The help window goes with the program.
    HelpWindow::Destroy();
    event->accept();
}

QString CMainFrame::HelpFilePath() const
{
    QString path;
    // The result is ignored because the path is wanted whether or not the pages are there; WinHelp
    // names it in its message when they are missing.
    HelpAvailable(QString::fromStdString(TheApp().m_startFolder), &path);
    return path;
}

void CMainFrame::OnHelpContents()
{
    ShowHelpContents(QString::fromStdString(TheApp().m_startFolder));
}

void CMainFrame::OnHelpIndex()
{
    ShowHelpIndex(QString::fromStdString(TheApp().m_startFolder));
}

void CMainFrame::OnHelpScreens()
{
    // Topic 4 lies below kControlHelpBase, so it cannot coincide with the topic of a control.
    ShowHelpContext(QString::fromStdString(TheApp().m_startFolder), kScreensTopic, nullptr);
}

void CMainFrame::OnHomePage()
{
    const QUrl page = MakerHomePage();
    // If no browser starts, the address is shown so that the user can open it by hand.
    if (!ui::Dialogs().OpenWithDesktop(page)) {
        ui::ShowMessage(this,
                        QStringLiteral("ブラウザを起動できませんでした。次のアドレスをブラウザで"
                                       "開いてください。\n%1")
                            .arg(page.toString()));
    }
}

void CMainFrame::OnHelpRequest(int controlId)
{
    if (controlId == kHelpButtonId || controlId <= 0) {
        // The window's own help: its table of contents.
        OnHelpContents();
        return;
    }
    // Control 1135, for example, asks for topic 1135 + 65536 = 66671.
    WinHelp(controlId + kControlHelpBase);
}

// Ends whatever still holds the input, checks that the help pages exist, and then shows either the
// topic or a message that they are missing.
void CMainFrame::WinHelp(int context)
{
    // Sent before the check, so listeners hear of the request even when the pages are missing.
    emit helpRequested(context);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // A widget still grabbing the mouse would keep the clicks meant for the help window or the
    // message.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    QString path;
    const bool available = HelpAvailable(QString::fromStdString(TheApp().m_startFolder), &path);
    // The wait cursor covers only the check and must be gone before the message box waits for the
    // user.
    QApplication::restoreOverrideCursor();
    if (!available) {
        ui::ShowMessage(this, MissingHelpMessage(path));
        return;
    }
    ShowHelpContext(QString::fromStdString(TheApp().m_startFolder), context, this);
}

} // namespace trovell
