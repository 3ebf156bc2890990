// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: first start, menus, toolbar, status bar, titles, closing.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "app/CSplashWnd.h"
#include "doc/CommandIds.h"
#include "platform/ControlId.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;

// Drives a started main window through the scripted test fixture and checks both what the user
// sees and what lands on disk, from the settings file, menus, toolbar, status bar and title to
// save prompts, splash, F1 help and shortcuts. A test calls Start() before it touches Frame(),
// Doc() or View(), and puts any hall or settings file the program should find in the start folder
// before that. Answers are queued on Dialogs() ahead of the action that asks for them, and the
// recorded messages and dialogs are read afterwards. Menus, toolbar and shortcuts meet in the one
// CommandTable, so ids from it identify the actions.
QString ReadSjisFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, so the callers' comparisons fail with a
    // readable difference instead of ending the test. Opening without the Text flag keeps CR LF as
    // stored, and the expected strings spell it out.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return QString::fromStdString(sjis::ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

// One line of a menu: "-" a separator, ">text" a submenu (its items follow,
// indented by one level), else an ID and its text.
struct Line
{
    // 0 for an item of the menu itself, 1 for an item of a submenu in it.
    int depth;
    // Command id; 0 for a separator and for a submenu heading, which run no command.
    int id;
    // UTF-8, compared whole: the "&" of the access key and the tab before a shortcut are part of
    // it.
    const char *text;
};

// Flattens a menu into lines, submenus after their heading.
void Flatten(QMenu *menu, int depth, std::vector<std::tuple<int, int, QString>> &out)
{
    // Depth first, in display order. The edit menu's first submenu gives (0, 0, ">座席編集(&E)") and
    // then (1, 32805, "追加(&I)") and its other items, before the walk returns to depth 0 with the
    // next separator.
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out.emplace_back(depth, 0, QStringLiteral("-"));
        else if (a->menu()) {
            // The heading goes in before the recursion, so it precedes its items. It takes id 0,
            // matching the expected tables.
            out.emplace_back(depth, 0, QLatin1Char('>') + a->text());
            Flatten(a->menu(), depth + 1, out);
        } else
            out.emplace_back(depth, CommandTable::IdOf(a), a->text());
    }
}

// Adds nothing to AppTest; it gives these tests a suite name of their own.
class MainFrameTest : public AppTest
{
};

TEST_F(MainFrameTest, FirstStartMakesTheDataFoldersAndWritesDefaultSettings)
{
    Start();
    for (const char *folder : {"DATA", "DATA/HALLSYS", "DATA/PLAYSYS"})
        EXPECT_TRUE(fs::is_directory(StartFolder() + folder)) << folder;
    const QString ini = StartPath(QStringLiteral("TROVELL.INI"));
    // The whole file is compared, so the order of the lines, the CR LF ends and the empty data
    // folder path on the last line are all fixed here.
    EXPECT_EQ(ReadSjisFile(ini), Utf("座席名色:7895160\r\n座席表示色:7895160\r\n"
                                     "選択表示色:14448760\r\n複数表示色:14464180\r\n"
                                     "販売済み表示色:3289800\r\nデータ格納フォルダパス:\r\n"));
    // The running program already uses the start folder as data folder although the file just
    // written leaves the path empty. Only leaving the program, below, puts the path in the file.
    EXPECT_EQ(App().m_dataFolder, StartFolder());

    App().ExitInstance();
    EXPECT_TRUE(ReadSjisFile(ini).endsWith(Utf("データ格納フォルダパス:") +
                                           QString::fromStdString(StartFolder()) +
                                           QStringLiteral("\r\n")));
}

TEST_F(MainFrameTest, AnEmptySettingsFileGivesBlackColoursAndIsRewrittenAtExit)
{
    // Opening for writing and closing at once leaves a file of zero bytes. It has to exist before
    // Start(), or the program would take the first-start path and write the default colours.
    QFile f(StartPath(QStringLiteral("TROVELL.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Start();
    // A file without lines is not treated like a missing one: the colours come out as 0, not as
    // the defaults of the test above.
    EXPECT_EQ(App().m_settings.seatNameColor, 0);
    EXPECT_EQ(App().m_settings.soldColor, 0);
    App().ExitInstance();
    // The name stays available after close(), so the same path is read again once the program has
    // rewritten it.
    EXPECT_TRUE(ReadSjisFile(f.fileName()).startsWith(Utf("座席名色:0\r\n座席表示色:0\r\n")));
}

TEST_F(MainFrameTest, StartUpEndsWithTheStartDialog)
{
    // Asks for the new-file command as part of starting; the tests that call Start() without
    // arguments check or open the start dialog themselves.
    Start(/*sendNewCommand=*/true, /*maximized=*/true);
    EXPECT_TRUE(Frame()->isMaximized());
    ASSERT_EQ(Dialogs().DialogsRun(), QStringList{u"CNewFileDlg"_s});
    EXPECT_EQ(View()->GetMode(), SeatCreation);
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(MainFrameTest, MenusHoldEveryItemWithItsIdAndText)
{
    Start();
    const std::vector<std::pair<const char *, std::vector<Line>>> expected = {
        {"ﾌｧｲﾙ(&F)",
         {{0, 57600, "新規作成(&N)\tCtrl+N"},
          {0, 57601, "開く(&O)...\tCtrl+O"},
          {0, 57603, "保存(&S)...\tCtrl+S"},
          {0, 57602, "閉じる(&C)"},
          {0, 0, "-"},
          {0, 57607, "印刷(&P)...\tCtrl+P"},
          {0, 57609, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
          {0, 32902, "チケット印刷(&T)..."},
          {0, 32903, "チケット印刷ﾌﾟﾚﾋﾞｭｰ(&W)"},
          {0, 57606, "ﾌﾟﾘﾝﾀの設定(&R)..."},
          {0, 57605, "ページの設定(&U)"},
          {0, 0, "-"},
          {0, 57665, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}}},
        {"編集(&E)",
         {{0, 57643, "元に戻す(&U)\tCtrl+Z"},
          {0, 32900, "やり直し(&R)\tCtrl+Y"},
          {0, 0, "-"},
          {0, 0, ">座席編集(&E)"},
          {1, 32805, "追加(&I)"},
          {1, 32823, "詳細編集(&E)"},
          {1, 32820, "移動(&M)"},
          {1, 32771, "削除(&D)"},
          {0, 0, "-"},
          {0, 32803, "販売入力(&N)"},
          {0, 32834, "売上集計(&T)"},
          {0, 32904, "入場確認(&G)..."},
          {0, 32830, "予約一覧編集(&S)"},
          {0, 57632, "クリアー(&C)"},
          {0, 32901, "座席検索(&F)\tCtrl+F"},
          {0, 0, "-"},
          {0, 0, ">右側に通路挿入(&A)"},
          {1, 32790, "全ての階(&A)"},
          {1, 32791, "現在の階(&C)"},
          {1, 32792, "上下通路内(&B)"},
          {0, 32778, "下に通路挿入(&B)"}}},
        {"表示(&V)",
         {{0, 59392, "ﾂｰﾙ ﾊﾞｰ(&T)"},
          {0, 59393, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
          {0, 0, "-"},
          {0, 32783, "座席番号名の表示(&N)"},
          {0, 32785, "席種色分けの表示(&C)"},
          {0, 32784, "ﾌﾟﾚｲｶﾞｲﾄﾞの表示(&P)"},
          {0, 32905, "入場済みの座席を表示(&E)"},
          {0, 0, "-"},
          {0, 32816, "座席抽出(&X)"},
          {0, 0, "-"},
          {0, 32789, "オプション設定(&O)"}}},
        {"ﾓｰﾄﾞ(&M)",
         {{0, 32786, "座席作成ﾓｰﾄﾞ(&S)"},
          {0, 32787, "公演作成ﾓｰﾄﾞ(&P)"},
          {0, 32788, "予約ﾓｰﾄﾞ(&R)"},
          {0, 0, "-"},
          {0, 32809, "予約状況一覧(&L)"}}},
        {"ﾍﾙﾌﾟ(&H)",
         {{0, 32821, "ヘルプ(&H)"},
          {0, 32826, "画面の説明(&D)"},
          {0, 32824, "キーワード検索(&K)"},
          {0, 32825, "Orvantaのホームページへ(&G)"},
          {0, 0, "-"},
          {0, 57664, "Trovell のﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
    };
    const QList<QAction *> menus = Frame()->menuBar()->actions();
    // Must stop the test on a mismatch, because the loop below uses one index for both the menu
    // bar and the expected table.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        QMenu *menu = menus[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), Utf(expected[m].first));
        std::vector<std::tuple<int, int, QString>> got;
        Flatten(menu, 0, got);
        // Compared before the items for the same reason: a menu with an item too few or too many
        // would otherwise index past the shorter list.
        ASSERT_EQ(got.size(), expected[m].second.size()) << expected[m].first;
        for (size_t i = 0; i < got.size(); ++i) {
            const Line &line = expected[m].second[i];
            EXPECT_EQ(std::get<0>(got[i]), line.depth) << line.text;
            EXPECT_EQ(std::get<1>(got[i]), line.id) << line.text;
            EXPECT_EQ(std::get<2>(got[i]), Utf(line.text));
        }
    }
}

TEST_F(MainFrameTest, ShortcutsAndPromptsComeFromTheCommandTable)
{
    Start();
    CommandTable &t = CommandTable::Instance();
    EXPECT_EQ(t.Info(cmd::FileNew).shortcuts, QList<QKeySequence>{QKeySequence(u"Ctrl+N"_s)});
    // The extra parentheses keep the comma between the two key sequences from splitting the
    // macro's arguments; braces alone do not protect it.
    EXPECT_EQ(t.Info(cmd::EditUndo).shortcuts,
              (QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s), QKeySequence(u"Alt+Backspace"_s)}));
    EXPECT_EQ(t.Info(cmd::EditPaste).shortcuts,
              (QList<QKeySequence>{QKeySequence(u"Ctrl+V"_s), QKeySequence(u"Shift+Ins"_s)}));
    EXPECT_EQ(t.Info(cmd::Help).statusTip, Utf("ヘルプを表示します"));
    EXPECT_EQ(t.Info(cmd::HelpKeyword).statusTip, Utf("キーワードでヘルプを表示します"));
    EXPECT_EQ(t.Info(cmd::HelpHomePage).statusTip, Utf("Orvantaのホームページへジャンプします"));
    EXPECT_EQ(t.Info(cmd::HelpScreens).statusTip, Utf("画面の説明ヘルプを開きます"));
    EXPECT_EQ(t.Info(cmd::ListToggleUnused).statusTip,
              Utf("一覧表示状態で、未使用席の表示非表示を切り替えます"));
    // Copy has no command of the window: the key stays with the text fields.
    EXPECT_FALSE(t.HasHandler(cmd::EditCopy));
}

TEST_F(MainFrameTest, ToolbarHasTwelveButtonsWithPictures)
{
    Start();
    std::vector<int> ids;
    for (QAction *a : Frame()->ToolBar()->actions()) {
        // Separators are recorded as 0, so the comparison after the loop also fixes where the
        // groups of buttons begin.
        ids.push_back(a->isSeparator() ? 0 : CommandTable::IdOf(a));
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << ids.back();
            // The disabled picture is grey and fainter than the normal one.
            const QImage normal = a->icon().pixmap(QSize(16, 15)).toImage();
            const QImage off = a->icon()
                                   .pixmap(QSize(16, 15), QIcon::Disabled)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
            int alphaOn = 0;
            int alphaOff = 0;
            for (int y = 0; y < off.height(); ++y)
                for (int x = 0; x < off.width(); ++x) {
                    const QRgb p = off.pixel(x, y);
                    // A fully transparent pixel has no visible colour, so only pixels with some
                    // opacity need equal red, green and blue.
                    if (qAlpha(p) > 0) {
                        EXPECT_EQ(qRed(p), qGreen(p)) << ids.back();
                        EXPECT_EQ(qGreen(p), qBlue(p)) << ids.back();
                    }
                    // Opacity is summed over the whole picture, so single pixels may differ as
                    // long as the disabled picture is fainter in total. Both pictures are read at
                    // the same coordinates, so they need the same size, and both are requested as
                    // 16 by 15.
                    alphaOff += qAlpha(p);
                    alphaOn += qAlpha(normal.pixel(x, y));
                }
            // Strictly less, so a normal picture that is completely transparent fails too: both
            // sums would be 0.
            EXPECT_LT(alphaOff, alphaOn) << ids.back();
        }
    }
    // Sixteen entries: twelve buttons and four separators. A button that is moved, added or
    // removed has to be changed here as well.
    EXPECT_EQ(ids, (std::vector<int>{57600, 57601, 57603, 0, 57643, 32805, 32820, 32823, 32771, 0,
                                     57607, 0, 32830, 32834, 0, 32821}));
    EXPECT_EQ(Frame()->ToolBar()->iconSize(), QSize(16, 15));

    // Totals belong to reservation mode: greyed in the list, whose own editing
    // command is enabled. Print is enabled in every mode.
    View()->SetMode(ReservationList);
    // Brings the enabled states in line with the mode just set, so the checks do not depend on
    // when the window would next refresh them.
    CommandTable::Instance().UpdateActions();
    for (QAction *a : Frame()->ToolBar()->actions()) {
        const int id = CommandTable::IdOf(a);
        // 32834 is the totals item of the edit menu and 32830 the list's editing item, as in the
        // menu table above. Buttons not named here are left unchecked.
        if (id == 32834) {
            EXPECT_FALSE(a->isEnabled()) << id;
        } else if (id == 57600 || id == 57607 || id == 32830) {
            EXPECT_TRUE(a->isEnabled()) << id;
        }
    }
}

TEST_F(MainFrameTest, StatusBarHasFivePanesAndTakesTextInPanesOneToThree)
{
    Start();
    EXPECT_EQ(Frame()->StatusText(0), Utf("ﾚﾃﾞｨ"));
    EXPECT_EQ(Frame()->StatusText(3), u"NUM"_s);
    EXPECT_EQ(Frame()->StatusText(4), u"SCRL"_s);
    EXPECT_EQ(Frame()->findChild<QLabel *>(u"pane1"_s)->width(), 150);
    EXPECT_EQ(Frame()->findChild<QLabel *>(u"pane2"_s)->width(), 300);

    // Writes to all five panes on purpose. Panes 0 and 4 must ignore the text, while pane 3 takes
    // it and loses its "NUM".
    for (int pane = 0; pane <= 4; ++pane)
        Frame()->SetStatusText(pane, QStringLiteral("x%1").arg(pane));
    EXPECT_EQ(Frame()->StatusText(0), Utf("ﾚﾃﾞｨ"));
    EXPECT_EQ(Frame()->StatusText(1), u"x1"_s);
    EXPECT_EQ(Frame()->StatusText(2), u"x2"_s);
    EXPECT_EQ(Frame()->StatusText(3), u"x3"_s);
    EXPECT_EQ(Frame()->StatusText(4), u"SCRL"_s);

    // A prompt shows while a command is pointed at, then the idle text again.
    QStatusTipEvent tip(Utf("ヘルプを表示します"));
    // sendEvent delivers at once and does not take ownership, so an event on the stack is fine and
    // the result can be checked on the next line.
    QApplication::sendEvent(Frame(), &tip);
    EXPECT_EQ(Frame()->StatusText(0), Utf("ヘルプを表示します"));
    // Braces are needed: with parentheses this line would declare a function. An empty tip is what
    // ends the prompt and brings the idle text back.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(Frame(), &none);
    EXPECT_EQ(Frame()->StatusText(0), Utf("ﾚﾃﾞｨ"));
}

TEST_F(MainFrameTest, TitleNamesTheProgramModeAndFile)
{
    Start();
    // "[*]" is where Qt shows the mark of unsaved changes.
    EXPECT_EQ(Frame()->windowTitle(), u"Trovell[*]"_s);
    // Until the title is updated the window shows just the program name; the mode appears only
    // after this call.
    Doc()->UpdateTitle();
    EXPECT_EQ(Frame()->windowTitle(), Utf("Trovell - 座席作成ﾓｰﾄﾞ[*]"));

    HallHeader h;
    // The header is read into a local copy, changed and set back. The same copy is used again
    // further down, so the hall name is still in it when the performance fields are added.
    Doc()->Seats().GetHeader(h);
    SetText(h.hallName, sjis::Text("大ホール"));
    DocumentTestAccess::Seats(*Doc()).SetHeader(h);
    Doc()->UpdateTitle();
    EXPECT_EQ(Frame()->windowTitle(), Utf("Trovell - 座席作成ﾓｰﾄﾞ   -  大ホール[*]"));
    EXPECT_FALSE(Frame()->isWindowModified());
    MakeChange();
    // The unsaved mark is checked after the views have been told of the change, since the window
    // takes its state over on such updates.
    Doc()->UpdateAllViews(UpdateHint::Redraw);
    EXPECT_TRUE(Frame()->isWindowModified());
    // With the undo steps gone the document counts as unchanged. The window learns of it when the
    // next command has run, whichever command that is.
    Doc()->ClearUndo();
    CommandTable::Instance().Run(cmd::ShowSeatNumbers); // any command
    EXPECT_FALSE(Frame()->isWindowModified());

    SetText(h.performanceName, sjis::Text("春の会"));
    SetText(h.performanceDate, "20040518");
    SetText(h.startTime, "1830");
    DocumentTestAccess::Seats(*Doc()).SetHeader(h);
    View()->SetMode(PerformanceCreation);
    Doc()->UpdateTitle();
    // Title() is the part without the program name and the "[*]". In the performance modes the
    // hall name gives way to name, "_", date and start time: 春の会, 20040518 and 1830 give
    // 春の会_200405181830.
    EXPECT_EQ(Doc()->Title(), Utf("公演作成ﾓｰﾄﾞ   -  春の会_200405181830"));
    // The list names itself, not the reservation map.
    View()->SetMode(Reservation);
    Doc()->UpdateTitle();
    EXPECT_EQ(Doc()->Title(), Utf("予約ﾓｰﾄﾞ　　    -  春の会_200405181830"));
    View()->SetMode(ReservationList);
    Doc()->UpdateTitle();
    EXPECT_EQ(Doc()->Title(), Utf("予約状況一覧   -  春の会_200405181830"));
}

TEST_F(MainFrameTest, ClosingAsksToSaveUnsavedChanges)
{
    WriteHall("大ホール", 2, 3);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();
    const std::string hallFile = HallFilePath(StartFolder(), sjis::Text("大ホール"));
    const auto before = fs::file_size(hallFile);

    // Cancel must stop the closing itself: close() returns false, the window stays, and the file
    // keeps its size.
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_EQ(Dialogs().MessageTexts(), QStringList{Utf("現在編集中のファイルを保存しますか？")});
    EXPECT_EQ(fs::file_size(hallFile), before);

    // The change is still unsaved after the cancelled attempt, so closing asks again. No closes
    // the window and leaves the file as it was.
    Dialogs().QueueAnswer(ui::Answer::No);
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(fs::file_size(hallFile), before);
}

TEST_F(MainFrameTest, ClosingWithYesSavesTheFileKindOfTheMode)
{
    WriteHall("大ホール", 2, 3);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();
    const std::string hallFile = HallFilePath(StartFolder(), sjis::Text("大ホール"));
    const auto before = fs::file_size(hallFile);
    Dialogs().QueueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(Frame()->close());
    // MakeChange adds one seat, so a saved hall file is longer by exactly one record. An unchanged
    // size would mean nothing was saved.
    EXPECT_EQ(fs::file_size(hallFile), before + kRecordSize);
}

TEST_F(MainFrameTest, ClosingWithYesInPerformanceModeSavesThePerformance)
{
    Start();
    HallHeader h;
    Doc()->Seats().GetHeader(h);
    SetText(h.performanceName, "A");
    SetText(h.performanceDate, "20040518");
    SetText(h.startTime, "1830");
    DocumentTestAccess::Seats(*Doc()).SetHeader(h);
    // Saving does not create a missing performance folder, so it is made here. Its name has to
    // equal the one built from the header above: "A", "_", "20040518" and "1830".
    fs::create_directories(PerformanceFolderPath(StartFolder(), "A_200405181830"));
    // The mode decides which kind of file a Yes saves; here it must be the performance and not a
    // hall.
    View()->SetMode(Reservation);
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(Frame()->close());
    EXPECT_TRUE(fs::exists(PerformanceFilePath(StartFolder(), "A_200405181830")));
    // Saving a performance writes the play guide table beside the seat file.
    EXPECT_TRUE(fs::exists(fs::path(PerformanceFolderPath(StartFolder(), "A_200405181830")) /
                           kPlayGuideFileName));
}

TEST_F(MainFrameTest, SplashSwallowsTheKeyThatHidesIt)
{
    Start();
    struct KeyCounter : QObject
    {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++presses;
            // Returning false lets the event continue, so the counter observes without changing
            // what the window receives.
            return false;
        }
    } counter;
    Frame()->installEventFilter(&counter);
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(Frame());
    // The switch is static, so it is turned off again at once and does not carry over to later
    // tests. The splash already shown stays up, as the next check requires.
    CSplashWnd::EnableSplashScreen(false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->size(), QSize(526, 322));

    QTest::keyClick(Frame(), Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The first key only removes the splash and must not reach the window. The same key sent again
    // below is counted, which shows that the counter works.
    EXPECT_EQ(counter.presses, 0);

    QTest::keyClick(Frame(), Qt::Key_A);
    EXPECT_EQ(counter.presses, 1);
}

TEST_F(MainFrameTest, SplashHidesAfterItsTimeAndAClickIsSwallowedToo)
{
    Start();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(Frame());
    CSplashWnd::EnableSplashScreen(false);
    // A QPointer turns null when the widget is destroyed, so the wait at the end of this test can
    // watch for the splash going away without touching a deleted object.
    QPointer<CSplashWnd> splash = CSplashWnd::Current();
    ASSERT_TRUE(splash);
    // The menu bar is the target because a click that got through there could open a menu, which
    // the popup check below would reveal.
    QTest::mouseClick(Frame()->menuBar(), Qt::LeftButton);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // no menu opened

    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(Frame());
    CSplashWnd::EnableSplashScreen(false);
    splash = CSplashWnd::Current();
    ASSERT_TRUE(splash);
    // Nobody touches this second splash. The wait keeps the event loop running so that its own
    // time can expire, and fails after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000));
}

// The start dialog opens once the splash has gone, not under it.
TEST_F(MainFrameTest, StartDialogFollowsTheSplash)
{
    Start();
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(Frame());
    CSplashWnd::EnableSplashScreen(false);
    QPointer<CSplashWnd> splash = CSplashWnd::Current();
    ASSERT_TRUE(splash);
    App().SendNewCommand();
    // Gives a dialog that was wrongly queued the chance to open; without this the empty list below
    // would prove little.
    QApplication::processEvents();
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    splash->HideSplashScreen();
    // The dialog follows from the event loop and not inside HideSplashScreen(), hence a wait
    // instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialogs().DialogsRun().isEmpty(); }, 2000));
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1);

    // Without a splash it opens at once.
    App().SendNewCommand();
    // Checked without running the event loop, so the dialog must have opened inside the call. The
    // count includes the one opened after the splash.
    EXPECT_EQ(Dialogs().DialogsRun().size(), 2);
}

TEST_F(MainFrameTest, ContextHelpAsksForTheControlTopicAndReportsMissingPages)
{
    Start();
    // Lives on the stack although the window is its parent: it is destroyed at the end of the test
    // body, which also takes it out of the parent's children, so it is not deleted twice.
    QWidget control(Frame());
    ui::SetControlId(&control, 1009);
    // A plain QWidget accepts no keyboard focus by default, and F1 is meant to come from the
    // focused control.
    control.setFocusPolicy(Qt::StrongFocus);
    ShowActive(*Frame());
    control.show();
    control.setFocus();
    QTest::keyClick(&control, Qt::Key_F1);
    const QStringList texts = Dialogs().MessageTexts();
    ASSERT_EQ(texts.size(), 1);
    // Only the text around the path is compared, so the test does not depend on where the help
    // file is looked for.
    EXPECT_TRUE(texts[0].startsWith(u"Not Exist Html Help File\n\n   File Path [ "_s))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(u" ]"_s));
}

TEST_F(MainFrameTest, HelpButtonAndUnnumberedControlsGetTheGeneralHelp)
{
    Start();
    ShowActive(*Frame());
    QWidget helpButton(Frame());
    ui::SetControlId(&helpButton, 9);
    helpButton.setFocusPolicy(Qt::StrongFocus);
    helpButton.show();
    helpButton.setFocus();
    QTest::keyClick(&helpButton, Qt::Key_F1);
    // The window itself was given no control number here, which covers the second case of the
    // test's name. The key goes straight to the widget named in the call, whatever has the focus.
    QTest::keyClick(Frame(), Qt::Key_F1);
    // The general help asks for no topic, so the missing pages are not reported.
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
}

TEST_F(MainFrameTest, KeyboardShortcutsRunTheirCommands)
{
    Start();
    ShowActive(*Frame());
    // Queued before the key press, because Ctrl+S asks at once. No leaves the save undone, so no
    // file is needed for this test.
    Dialogs().QueueAnswer(ui::Answer::No);
    QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("上書き保存します。よろしいですか？")});
    QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{u"CNewFileDlg"_s});
    MakeChange();
    // The second shortcut of undo. It takes back the one change, which leaves the document
    // unmodified.
    QTest::keyClick(Frame(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(MainFrameTest, ADisabledCommandRunsNeitherByItsShortcutNorThroughTheTable)
{
    Start();
    ShowActive(*Frame());
    CommandTable &table = CommandTable::Instance();
    int ran = 0;
    // The table is shared by the whole program and reports every command, so the id is filtered.
    // Passing the window as context ends the connection with it, so the reference to the local
    // counter is not used by later tests.
    QObject::connect(&table, &CommandTable::commandRan, Frame(), [&ran](int id) {
        if (id == cmd::EditUndo)
            ++ran;
    });

    // Undo is disabled while there is nothing to undo.
    ASSERT_FALSE(table.IsEnabled(cmd::EditUndo));
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(table.Run(cmd::EditUndo));
    EXPECT_EQ(ran, 0);

    // An action left enabled from an earlier moment does not run it either.
    MakeChange();
    table.UpdateActions();
    ASSERT_TRUE(table.Action(cmd::EditUndo)->isEnabled());
    // Empties the undo steps behind the window's back, so the action keeps the enabled state it
    // got from UpdateActions(). The refusal then has to come from a fresh check when the command
    // is run.
    DocumentTestAccess::Seats(*Doc()).ClearUndo();
    table.Action(cmd::EditUndo)->trigger();
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, 0);
    // The seat from MakeChange is still there, so the undo neither reported itself nor took
    // effect.
    EXPECT_EQ(Doc()->Seats().GetCount(), 1);

    // Enabled, the same shortcut runs it.
    MakeChange();
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
}

TEST_F(MainFrameTest, HomePageOpensTheMakersAddress)
{
    Start();
    CommandTable::Instance().Run(cmd::HelpHomePage);
    ASSERT_EQ(Dialogs().OpenedUrls().size(), 1u);
    EXPECT_EQ(Dialogs().OpenedUrls()[0].scheme(), u"https"_s);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());

    // Without a browser the user is told so, with the address to open.
    Dialogs().SetDesktopOpens(false);
    CommandTable::Instance().Run(cmd::HelpHomePage);
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].startsWith(u"ブラウザを起動できませんでした。"_s));
    // The failed attempt is recorded as well, so index 1 is the address of this second run and the
    // message must end with it.
    EXPECT_TRUE(Dialogs().MessageTexts()[0].endsWith(Dialogs().OpenedUrls()[1].toString()));
}

} // namespace
} // namespace trovell::test
