// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: which folder it starts in, --help and --version
// without a window or a file, one line and exit 1 without a display; and the
// Japanese locale of its calendars whatever LANG says.

#include "AppTestSupport.h"

#include "app/StartArguments.h"
#include "sales/CSalesInputDlg.h"

#include "model/SeatTypeTable.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QTableView>
#include <QToolButton>

namespace trovell::test {
namespace {

using Action = StartRequest::Action;

// Checks the start of the program at three levels: the argument reader as a plain function, the
// built program as a child process, and the locale inside the test's own application. The reader
// gets home and working folder as parameters, so its cases touch no real folder. The process tests
// prepare an environment and two empty folders, run the program, then compare exit code and output
// and look for files left behind. The locale test sets an English default first, so the Japanese
// one has to come from Start().
TEST(StartArgumentsTest, TheFolderComesFromTheArgumentThenTrovellHomeThenHome)
{
    struct Case
    {
        QStringList arguments;
        QString trovellHome;
        Action action;
        // Stays empty for everything but Run, where it is an absolute path.
        QString folder;
    };
    // An argument beats the variable: /data/hall wins over /srv/box. Relative paths are joined to
    // the working folder /w and tidied, so sub/../hall/ gives /w/hall. After -- a leading dash is
    // part of a folder name, hence /w/-odd. Two folders or an empty argument are errors.
    const Case cases[] = {
        {{}, {}, Action::Run, QStringLiteral("/home/u/Trovell")},
        {{}, QStringLiteral("/srv/box"), Action::Run, QStringLiteral("/srv/box")},
        {{}, QStringLiteral("box"), Action::Run, QStringLiteral("/w/box")},
        {{QStringLiteral("/data/hall")},
         QStringLiteral("/srv/box"),
         Action::Run,
         QStringLiteral("/data/hall")},
        {{QStringLiteral("sub/../hall/")}, {}, Action::Run, QStringLiteral("/w/hall")},
        {{QStringLiteral("--"), QStringLiteral("-odd")},
         {},
         Action::Run,
         QStringLiteral("/w/-odd")},
        {{QStringLiteral("--help")}, {}, Action::Help, {}},
        {{QStringLiteral("-h"), QStringLiteral("x")}, {}, Action::Help, {}},
        {{QStringLiteral("--version")}, {}, Action::Version, {}},
        {{QStringLiteral("-v")}, {}, Action::Version, {}},
        {{QStringLiteral("--bogus")}, {}, Action::Error, {}},
        {{QStringLiteral("-x")}, {}, Action::Error, {}},
        {{QStringLiteral("a"), QStringLiteral("b")}, {}, Action::Error, {}},
        {{QString()}, {}, Action::Error, {}},
    };
    for (const Case &c : cases) {
        // The list starts with the program's own path, which must not be taken for the folder.
        const StartRequest r =
            ReadStartArguments(QStringList{QStringLiteral("/usr/bin/trovell")} + c.arguments,
                               c.trovellHome, QStringLiteral("/home/u"), QStringLiteral("/w"));
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.folder, c.folder);
        if (c.action == Action::Error) {
            EXPECT_TRUE(r.text.startsWith(QStringLiteral("trovell: "))) << r.text.toStdString();
            EXPECT_FALSE(r.text.contains(QLatin1Char('\n')));
        }
    }
}

// Runs the installed-to-be program with HOME and the working folder in a
// temporary folder and TROVELL_HOME unset.
struct ProgramRun
{
    // Stays -1 if the program fails to start, crashes or runs out of time. The tests expect 0, 1
    // or 2, so such a run fails at its exit code check.
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun RunTrovell(const QStringList &arguments, const QString &folder,
                      const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TROVELL_BIN), arguments);
    ProgramRun run;
    // Waits up to a minute. After a timeout the early return destroys the QProcess, which kills a
    // program that still runs.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

class StartProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_shell = m_dir.filePath(QStringLiteral("shell"));
        m_home = m_dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(m_shell) && QDir().mkpath(m_home));
        // The child keeps the rest of the caller's environment, but HOME is redirected and
        // TROVELL_HOME removed, because either could lead it into a real user's folder.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_home);
        m_env.remove(QStringLiteral("TROVELL_HOME"));
    }

    // Hidden entries count too, so a settings folder with a leading dot would also be noticed.
    bool Empty(const QString &folder) const
    {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .isEmpty();
    }

    // Removes itself with both folders below it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_shell;
    QString m_home;
    QProcessEnvironment m_env;
};

TEST_F(StartProcessTest, HelpAndVersionPrintAndLeaveEveryFolderEmpty)
{
    // Lets the three runs work on a machine without a display.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun help = RunTrovell({QStringLiteral("--help")}, m_shell, m_env);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: trovell [options] [FOLDER]\n")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("TROVELL_HOME")));
    EXPECT_EQ(help.err, QString());

    const ProgramRun version = RunTrovell({QStringLiteral("--version")}, m_shell, m_env);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out,
              QStringLiteral("trovell ") + QStringLiteral(TROVELL_VERSION) + QLatin1Char('\n'));

    const ProgramRun wrong = RunTrovell({QStringLiteral("--bogus")}, m_shell, m_env);
    // Wrong usage exits with 2, apart from the 1 of a missing display.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err,
              QStringLiteral(
                  "trovell: 不明なオプションです: --bogus（trovell --help で使い方）\n"));
    EXPECT_EQ(wrong.out, QString());

    // Looked at after all three runs, so a file left by one of them fails here.
    EXPECT_TRUE(Empty(m_shell));
    EXPECT_TRUE(Empty(m_home));
}

TEST_F(StartProcessTest, WithoutADisplayOneLineAndExitOne)
{
    // The platform is fixed to xcb and both display variables go, so Qt cannot connect to the
    // desktop the tests may run on.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No arguments means a normal start, which would use the Trovell folder under HOME. That HOME
    // is still empty afterwards shows that the program gave up before creating it.
    const ProgramRun run = RunTrovell({}, m_shell, m_env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("trovell: "))) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(Empty(m_shell));
    EXPECT_TRUE(Empty(m_home));
}

// CTest also runs this one alone under LANG=C and under LANG=en_US.UTF-8.
using JapaneseLocaleTest = AppTest;

TEST_F(JapaneseLocaleTest, TheSalesDialogsCalendarIsJapaneseWhateverLang)
{
    const QByteArray lang = qgetenv("LANG");
    // LC_ALL outranks LANG, so the system locale is checked only while LC_ALL is empty. It proves
    // that the environment really was English.
    if (qEnvironmentVariableIsEmpty("LC_ALL") && lang.startsWith("en_US")) {
        EXPECT_EQ(QLocale::system().language(), QLocale::English);
    }
    // Has to come before Start(), which must replace this default.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Start();
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1,234,567"));

    SeatTable seats;
    SeatRecord seat = Seat(1, 1, 1, 0, 0, "A", "1");
    seats.AddSeat(&seat);
    SeatTypeTable types;
    PlayGuideTable guides;
    CSalesInputDlg dlg(seats, types, guides);
    dlg.SetSeatIndex(0);
    QDateEdit *picker = dlg.DatePicker(1223);
    ASSERT_NE(picker, nullptr);
    picker->setDate(QDate(2027, 1, 3));
    QCalendarWidget *calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2027, 1, 3));
    // These are the object names Qt gives the inner parts of its calendar widget.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("1月"));
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList header;
    // Row 0 of the calendar's model holds the day names. They are searched for rather than
    // compared by position, so the first day of the week does not matter.
    for (int column = 0; column < days->model()->columnCount(); ++column)
        header << days->model()->data(days->model()->index(0, column)).toString();
    EXPECT_TRUE(header.contains(QStringLiteral("日")))
        << header.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("月")));
    EXPECT_FALSE(header.contains(QStringLiteral("Sun")));
}

} // namespace
} // namespace trovell::test
