// SPDX-License-Identifier: GPL-3.0-or-later
// Context help in the running program: F1 on the real controls of the panels
// and dialogs asks for the control's topic (ID + 0x10000), F1 in a menu for the
// highlighted command's, and the help window stays usable beside a dialog.

#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/COptionsDlg.h"
#include "app/HelpWindow.h"
#include "doc/CommandTable.h"
#include "hall/CAisleInsertDlg.h"
#include "hall/CHallRenameDlg.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"
#include "performance/CFileChoiceDlg.h"
#include "controls/ColorSwatch.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CPlayGuideDlg.h"
#include "performance/CSeatTypeDlg.h"
#include "performance/PerformancePanel.h"
#include "sales/CSalesInputDlg.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationPanel.h"
#include "platform/QtDialogs.h"
#include "view/CNewFileDlg.h"
#include "view/SeatMapWnd.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;

// Presses F1 on live controls, menus and dialogs and compares the number the main frame sends out
// with the one expected. The fixture starts the program and attaches a spy to the frame's help
// signal; a helper clears the spy, presses the key and returns what was asked for, and the table
// checks go through that helper. Other tests look at the far end: that the topic table knows each
// command, and that a request shows a page or, without help pages, a message. Pages must be copied
// into the start folder before a test can expect a help window.
constexpr int kControlBase = 0x10000;

// A control found by its object name (or, with a button box, the box's OK or
// Cancel button) and the ID its F1 must ask for.
struct Expect
{
    const char *name;
    // Without the base, which ExpectTopics adds: 1212 (0x4BC) is checked as 0x104BC.
    int id;
};

// Every test gets its own program and temporary start folder, so help pages copied by one test are
// not there for the next.
class ContextHelpTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The frame is there only once the program has started, so the order is start, activate,
        // then spy. Requests made during the start are not recorded.
        Start();
        ShowActive(*Frame());
        m_spy = std::make_unique<QSignalSpy>(Frame(), &CMainFrame::helpRequested);
    }
    void TearDown() override
    {
        // The help window is reached through a static instance and not held by the fixture. Left
        // open, it could make a later test's check for no help window fail.
        HelpWindow::Destroy();
        // The spy listens to the frame, so it goes while the application is still there.
        m_spy.reset();
        AppTest::TearDown();
    }

    // Copies only the files directly in the source folder, not subfolders. QFile::copy does not
    // overwrite, so a second call within one test fails.
    void CopyHelpPages()
    {
        const QString from = QString::fromUtf8(TROVELL_HELP_SOURCE);
        const QString to = StartPath(QStringLiteral("HELP"));
        QDir().mkpath(to);
        for (const QString &f : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + u'/' + f, to + u'/' + f));
    }

    // F1 pressed in the widget: the context asked for, or 0 for the general help.
    int F1On(QWidget *widget)
    {
        // Without this, a key press that asks for nothing would return the previous control's
        // number.
        m_spy->clear();
        // The key is sent to the widget itself, so the control does not need the focus first.
        QTest::keyClick(widget, Qt::Key_F1);
        // The first argument of the latest signal is the context. No signal and a signal carrying
        // 0 both give 0, so callers cannot tell the two apart.
        return m_spy->isEmpty() ? 0 : m_spy->last().at(0).toInt();
    }

    // Checks F1 on every listed control of root.
    void ExpectTopics(QWidget *root, std::initializer_list<Expect> controls)
    {
        for (const Expect &e : controls) {
            const QString name = QString::fromLatin1(e.name);
            QWidget *w = nullptr;
            if (name == u"OK" || name == u"Cancel") {
                auto *box = root->findChild<QDialogButtonBox *>();
                ASSERT_NE(box, nullptr) << root->objectName().toStdString();
                // Standard buttons are found by role, so they need no object name. A box without
                // the wanted button gives null, which the check below catches.
                w = box->button(name == u"OK" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            } else {
                w = root->findChild<QWidget *>(name);
            }
            // A missing control ends this call and leaves the rest of the list unpressed, whereas
            // a wrong number is reported and the loop goes on.
            ASSERT_NE(w, nullptr) << root->objectName().toStdString() << " " << e.name;
            EXPECT_EQ(F1On(w), kControlBase + e.id)
                << root->objectName().toStdString() << " " << e.name;
        }
    }

    std::unique_ptr<QSignalSpy> m_spy;
};

TEST_F(ContextHelpTest, ControlsOfThePanelsAskForTheirTopics)
{
    // The first check spells out 0x103F1, which is 0x10000 + 1009, so it also tests the base
    // itself. ExpectTopics could not, as it adds kControlBase to each expected number.
    QWidget *seatPanel = View()->PanelOf<SeatCreatePanel>(SeatCreation);
    // The zoom-out button asks for 0x103F1.
    EXPECT_EQ(F1On(seatPanel->findChild<QWidget *>(QStringLiteral("button1009"))), 0x103F1);
    // The search starts at the panel, not the frame: names such as button1212 and edit1230 occur
    // in several panels, and a wider search could return another panel's control.
    ExpectTopics(seatPanel, {{"button1212", 1212},
                             {"button1215", 1215},
                             {"button1010", 1010},
                             {"edit1230", 1230},
                             {"button1226", 1226},
                             {"static1198", 1198},
                             {"button1098", 1098},
                             {"button1099", 1099},
                             {"button1029", 1029},
                             {"edit1018", 1018},
                             {"edit1019", 1019},
                             {"edit1023", 1023},
                             {"edit1021", 1021},
                             {"edit1022", 1022},
                             {"button1024", 1024},
                             {"button1015", 1015}});
    // The seat map has no number of its own: the general help.
    EXPECT_EQ(F1On(View()->PanelOf<SeatCreatePanel>(SeatCreation)->Map()), 0);

    QWidget *perfPanel = View()->PanelOf<PerformancePanel>(PerformanceCreation);
    ExpectTopics(perfPanel, {{"button1212", 1212}, {"button1215", 1215}, {"button1009", 1009},
                             {"button1010", 1010}, {"edit1230", 1230},   {"edit1051", 1051},
                             {"edit1099", 1099},   {"edit1153", 1153},   {"edit1154", 1154},
                             {"static1211", 1211}, {"button1194", 1194}, {"edit1101", 1101},
                             {"edit1102", 1102},   {"edit1007", 1007},   {"combo1048", 1048},
                             {"edit1049", 1049},   {"combo1131", 1131},  {"button1044", 1044},
                             {"button1149", 1149}, {"button1180", 1180}, {"button1118", 1118}});
    // The legends' rows carry the numbers of their statics.
    const int typeSwatches[] = {1145, 1152, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168};
    // In row order. The numbers have gaps (1210 is followed by 1213), so a row's number cannot be
    // worked out from its index.
    const int guideNames[] = {1151, 1190, 1207, 1208, 1209, 1210, 1213, 1214, 1217, 1218};
    // Rows are matched to numbers by position, so this relies on findChildren returning the
    // swatches in the order the legend created them.
    const auto typeRows = perfPanel->findChild<QWidget *>(QStringLiteral("seatTypeLegend"))
                              ->findChildren<ui::ColorSwatch *>();
    const auto guideRows = perfPanel->findChild<QWidget *>(QStringLiteral("playGuideLegend"))
                               ->findChildren<QLabel *>();
    // Stops the test before the loop would index past the end of a shorter list.
    ASSERT_EQ(typeRows.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(F1On(typeRows[i]), kControlBase + typeSwatches[i]) << i;
    // Collected first and compared as a whole, so a missing, extra or misplaced label fails
    // without any indexing. A label that only gets the general help shows up as 0 - 65536 =
    // -65536.
    std::vector<int> guideIds;
    for (QLabel *label : guideRows)
        guideIds.push_back(F1On(label) - kControlBase);
    EXPECT_EQ(guideIds, std::vector<int>(std::begin(guideNames), std::end(guideNames)));

    QWidget *salesPanel = View()->PanelOf<ReservationPanel>(Reservation);
    ExpectTopics(salesPanel, {{"button1009", 1009}, {"button1010", 1010}, {"edit1230", 1230},
                              {"button1212", 1212}, {"button1215", 1215}, {"button1242", 1242},
                              {"button1179", 1179}, {"button1149", 1149}, {"button1180", 1180},
                              {"edit1051", 1051},   {"edit1099", 1099},   {"edit1157", 1157},
                              {"edit1158", 1158},   {"edit1211", 1211},   {"edit1101", 1101},
                              {"edit1102", 1102},   {"edit1007", 1007},   {"edit1153", 1153},
                              {"edit1154", 1154},   {"edit1008", 1008},   {"edit1155", 1155}});
    // The legends are the performance panel's.
    const auto salesTypeRows = salesPanel->findChild<QWidget *>(QStringLiteral("seatTypeLegend"))
                                   ->findChildren<ui::ColorSwatch *>();
    // Guards the index 9 below; the last row alone stands for the legend, with the same 1168 as in
    // the performance panel.
    ASSERT_EQ(salesTypeRows.size(), 10);
    EXPECT_EQ(F1On(salesTypeRows[9]), kControlBase + 1168);

    // The list's grid (and the table view inside it) and its in-place editors.
    QWidget *listPanel = View()->PanelOf<ReservationListPanel>(ReservationList);
    ExpectTopics(listPanel, {{"control1237", 1237},
                             {"control1223", 1223},
                             {"control1250", 1250},
                             {"control1153", 1153}});
    // findChildren goes down through all levels, so the grid's inner widgets are pressed too. Each
    // must lead to the grid's own number instead of the general help.
    auto *grid = listPanel->findChild<QWidget *>(QStringLiteral("control1237"));
    for (QWidget *inner : grid->findChildren<QWidget *>())
        EXPECT_EQ(F1On(inner), kControlBase + 1237) << inner->metaObject()->className();
}

TEST_F(ContextHelpTest, ControlsOfTheDialogsAskForTheirTopics)
{
    // Parent of each dialog here and of the wizard; the spy listens to this same frame.
    QWidget *frame = Frame();
    const std::string data = StartFolder();
    // Declared outside the loop so that they outlive the dialogs built on them.
    SeatTable seats;
    SeatTypeTable types;
    PlayGuideTable guides;
    AppSettings settings;

    struct Dialog
    {
        // A factory, so that a dialog is built only when its turn comes.
        std::function<QWidget *()> make;
        // An initializer_list does not own its elements. The braces in the initialization of the
        // array below keep them alive as long as the array; assigning a braced list to this field
        // later would leave it dangling.
        std::initializer_list<Expect> controls;
    };
    // IDs are not unique across dialogs: 1193 is "below" in one and "change19" in another, and
    // both ask for 0x104A9. For the seat types and play guides only controls of the first and last
    // rows are listed.
    const Dialog dialogs[] = {
        {[&] { return new ui::CNewFileDlg(frame); },
         {{"button1133", 1133},
          {"button1134", 1134},
          {"button1135", 1135},
          {"button1136", 1136},
          {"button1137", 1137},
          {"button2", 2}}},
        {[&] { return new CHallRenameDlg(frame); }, {{"name", 1199}, {"OK", 1}, {"Cancel", 2}}},
        {[&] { return new CSeatEditDlg(seats, frame); },
         {{"rowText", 1018}, {"seatText", 1019}, {"x", 1021}, {"y", 1022}, {"floor", 1023}}},
        {[&] { return new CSeatInsertDlg(seats, frame); },
         {{"rowText", 1156},
          {"seatText", 1154},
          {"floor", 1160},
          {"x", 1158},
          {"y", 1159},
          {"kindFree", 1238},
          {"kindNewRow", 1240},
          {"kindRowEnd", 1239},
          {"kindNewFloor", 1241}}},
        {[&] { return new CAisleInsertDlg(frame); },
         {{"below", 1193},
          {"rightAll", 1194},
          {"rightFloor", 1195},
          {"rightBlock", 1196},
          {"sample", 1197}}},
        {[&] { return new CPerformanceDlg(data, frame); },
         {{"performanceName", 1051},
          {"performanceDate", 1124},
          {"startTime", 1122},
          {"hallList", 1128},
          {"reservedSeating", 1183},
          {"freeSeating", 1184},
          {"OK", 1}}},
        {[&] { return new CFileChoiceDlg(0, data, QString(), frame); },
         {{"list1112", 1112},
          {"static1134", 1134},
          {"buttonOk", 1},
          {"button1015", 1015},
          {"buttonCancel", 2}}},
        {[&] { return new CSeatTypeDlg(types, frame); },
         {{"used0", 1058},
          {"name0", 1057},
          {"price0", 1068},
          {"swatch0", 1087},
          {"change0", 1097},
          {"used9", 1077},
          {"name9", 1067},
          {"price9", 1086},
          {"swatch9", 1096},
          {"change9", 1106}}},
        {[&] { return new CPlayGuideDlg(guides, frame); },
         {{"used0", 1114},
          {"name0", 1115},
          {"swatch0", 1116},
          {"change0", 1117},
          {"used19", 1190},
          {"change19", 1193}}},
        {[&] { return new COptionsDlg(settings, frame); },
         {{"static1137", 1137},
          {"button1135", 1135},
          {"button1143", 1143},
          {"static1231", 1231},
          {"buttonOk", 1},
          {"buttonCancel", 2}}},
        {[&] { return new CAboutDlg(frame); }, {{"buttonOk", 1}}},
        {[&] { return new CSalesInputDlg(seats, types, guides, frame); },
         {{"edit1101", 1101},
          {"edit1102", 1102},
          {"edit1007", 1007},
          {"combo1048", 1048},
          {"edit1222", 1222},
          {"edit1154", 1154},
          {"combo1219", 1219},
          {"date1223", 1223},
          {"combo1218", 1218},
          {"date1225", 1225},
          {"combo1220", 1220},
          {"edit1221", 1221},
          {"edit1153", 1153},
          {"OK", 1},
          {"Cancel", 2}}},
    };
    for (const Dialog &d : dialogs) {
        // Destroyed at the end of each pass, so the dialogs never pile up and each goes before its
        // parent frame.
        std::unique_ptr<QWidget> dialog(d.make());
        dialog->show();
        ExpectTopics(dialog.get(), d.controls);
    }

    // The wizard's pages.
    ui::CHallWizard wizard(frame);
    // No page is turned: findChild also finds controls on hidden pages, and F1On sends the key
    // straight to them.
    wizard.show();
    ExpectTopics(&wizard, {{"edit1099", 1099},
                           {"static1100", 1100},
                           {"edit1101", 1101},
                           {"edit1102", 1102},
                           {"box1103", 1103},
                           {"box1104", 1104},
                           {"radio1105", 1105},
                           {"radio1110", 1110},
                           {"radio1111", 1111},
                           {"radio1112", 1112},
                           {"button1119", 1119},
                           {"button1120", 1120},
                           {"spin1130", 1130},
                           {"spin1131", 1131},
                           {"static1126", 1126}});
}

TEST_F(ContextHelpTest, F1InAMenuAsksForTheHighlightedCommand)
{
    QMenu *file = nullptr;
    // Matched by the start of the title only, so whatever follows it, such as an access letter,
    // does not matter.
    for (QAction *a : Frame()->menuBar()->actions())
        if (a->menu() && a->text().startsWith(QStringLiteral("ﾌｧｲﾙ")))
            file = a->menu();
    ASSERT_NE(file, nullptr);
    // popup returns at once, where exec would wait for the menu to close and block the test.
    file->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction *newFile = CommandTable::Instance().Action(cmd::FileNew);
    // Highlights the command without triggering it, so the number must come from the highlight.
    file->setActiveAction(newFile);
    EXPECT_EQ(F1On(file), kControlBase + cmd::FileNew);
    EXPECT_FALSE(file->isVisible());               // the menu closed for the help
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty()); // F1 did not run the command
}

// F1 on any command of the menus and the toolbar opens a page about that
// command, not just the contents page: each has a line in the topic table.
TEST_F(ContextHelpTest, EveryCommandOfTheMenusAndToolbarHasItsOwnTopic)
{
    QFile file(QString::fromUtf8(TROVELL_HELP_SOURCE) + u"/topics.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::set<int> topics;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        bool ok = false;
        // The context is the first tab-separated field. Base 0 takes the notation from the prefix,
        // so 0x103F1 and 66545 give the same number.
        const int context = line.section(u'\t', 0, 0).toInt(&ok, 0);
        ASSERT_TRUE(ok) << line.toStdString();
        topics.insert(context);
    }

    std::vector<QAction *> actions;
    // Held in a std::function so that it can call itself for submenus. A submenu's title is
    // followed but not collected.
    std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else
                actions.push_back(a);
        }
    };
    for (QAction *a : Frame()->menuBar()->actions())
        if (a->menu())
            collect(a->menu());
    // A command found in both a menu and a toolbar is checked twice, which does no harm but raises
    // the count below.
    for (QToolBar *bar : Frame()->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            actions.push_back(a);

    int commands = 0;
    for (QAction *a : actions) {
        const int id = CommandTable::IdOf(a);
        if (id == 0)
            continue; // a separator or a submenu's title
        ++commands;
        // Does not stop at the first failure, so one run names all commands without a topic.
        EXPECT_TRUE(topics.count(kControlBase + id))
            << id << " " << a->text().toStdString() << " has no topic";
    }
    // Keeps the test from passing on nothing: with empty menus, or IDs that all came back 0, the
    // loop would check no command at all.
    EXPECT_GT(commands, 30);
}

TEST_F(ContextHelpTest, TopicsOpenTheirPageAndMissingPagesAreReported)
{
    QWidget *zoomOut = View()
                           ->PanelOf<SeatCreatePanel>(SeatCreation)
                           ->findChild<QWidget *>(QStringLiteral("button1009"));
    ASSERT_NE(zoomOut, nullptr);
    // The start folder holds no help pages yet, so this press must end in a message and no window.
    F1On(zoomOut);
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].startsWith(u"Not Exist Html Help File"_s));
    EXPECT_EQ(HelpWindow::Instance(), nullptr);

    // The program is not restarted: the next F1 must find the pages that have just appeared.
    CopyHelpPages();
    F1On(zoomOut);
    ASSERT_NE(HelpWindow::Instance(), nullptr);
    // The part after # is the place within the page, so the topic must lead to the right section
    // too.
    EXPECT_EQ(HelpWindow::Instance()->CurrentPage(), u"screens.html#map"_s);
    // Still the one message from before the copy; the second F1 added none.
    EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
}

TEST_F(ContextHelpTest, TheHelpWindowTakesClicksAndKeysWhileADialogIsOpen)
{
    CopyHelpPages();
    // The rename dialog as the program runs it: modal, over the main window.
    CHallRenameDlg dialog(Frame());
    // Must come before show, since Qt does not apply a change of modality to a window already
    // visible.
    ui::MakeWindowModal(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // If the dialog were not modal, the clicks below would prove nothing.
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    QLineEdit *name = dialog.findChild<QLineEdit *>(QStringLiteral("name"));
    EXPECT_EQ(F1On(name), kControlBase + 1199);
    HelpWindow *help = HelpWindow::Instance();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->CurrentPage(), u"index.html"_s); // 1199 has no page of its own

    // A click on "キーワード", and keys typed into the filter, as the window
    // system delivers them.
    QWindow *window = help->windowHandle();
    ASSERT_NE(window, nullptr);
    // Sent to the native window, not the widget, so that Qt's modal blocking applies; an event
    // sent straight to a widget would bypass it. The widget's centre is therefore converted to
    // window coordinates.
    auto clickAt = [&](QWidget *w) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          w->mapTo(help, w->rect().center()));
    };
    QToolButton *contents = nullptr;
    // The button is recognized by the name of its action, not by a name of its own.
    for (QToolButton *b : help->findChildren<QToolButton *>())
        if (b->defaultAction() && b->defaultAction()->objectName() == u"helpContents")
            contents = b;
    ASSERT_NE(contents, nullptr);
    // Moves away from index.html, which is already showing; otherwise the check would pass even if
    // the click were lost.
    help->ShowPage(u"screens.html"_s);
    clickAt(contents);
    EXPECT_EQ(help->CurrentPage(), u"index.html"_s);
    // Gives the filter the focus, because keys sent to the window go to whichever widget holds it.
    clickAt(help->KeywordFilter());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window, Qt::Key_Z);
    EXPECT_EQ(help->KeywordFilter()->text(), u"zzz"_s);

    // The main window stays blocked behind the dialog.
    QTest::mouseClick(
        Frame()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        Frame()->menuBar()->actionGeometry(Frame()->menuBar()->actions()[0]).center() +
            Frame()->menuBar()->pos());
    // The click hit the centre of the first menu title, so an open popup would mean that it got
    // past the dialog.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    dialog.close();
}

} // namespace
} // namespace trovell::test
