// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 144 and creating a performance from a hall.

#include "PerformanceTestSupport.h"

#include "model/DataPaths.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CreatePerformance.h"
#include "platform/ScriptedDialogs.h"
#include "model/ShiftJis.h"
#include "render/UiText.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace trovell;
using perftest::DataFolder;

namespace {

// Tests of the performance dialog and of CreatePerformance, which turns a hall into a new
// performance folder. The dialog is filled by a queued handler, and the procedure then writes the
// folder and hands the finished tables to a callback. The fixture's tables play the part of the
// file that is open in the program: they change when the callback is called, and adoptions counts
// those calls. A refused or failed creation must therefore leave the tables as they were, and most
// checks look at both the disk and the tables.
class PerformanceCreate : public trovell::test::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(data.IsValid());
        ASSERT_TRUE(data.AddHall(QStringLiteral("小ホール")));
    }

    // Queues dialog 144 filled with the given values and closed with OK.
    void queueDialog(const QString &name, int kind = 0,
                     const QString &hall = QStringLiteral("小ホール"))
    {
        // The handler runs later, inside create, so the values are captured by copy. The result is
        // returned after accept, which may refuse the input and keep the dialog open.
        script.QueueDialog([=](QDialog *d) {
            auto *dlg = static_cast<CPerformanceDlg *>(d);
            dlg->SetName(name);
            dlg->SetDate(QDate(2004, 5, 18));
            dlg->SetTime(QTime(18, 30));
            dlg->SetSeatingKind(kind);
            dlg->SelectHall(hall);
            dlg->accept();
            return dlg->result();
        });
    }

    // Puts one seat into the table that stands for the open file, so that an unwanted replacement
    // shows as a count other than 1.
    void addSeat()
    {
        SeatRecord r;
        SeatTable::InitSeat(r);
        ASSERT_EQ(seats.AddSeat(&r), 0);
    }

    // Runs the whole procedure on the test's data folder. The tables are copied inside the
    // callback, so a run that ends before it leaves them alone.
    int create()
    {
        return CreatePerformance(nullptr, data.Path(),
                                 [this](const SeatTable &s, const SeatTypeTable &t,
                                        const PlayGuideTable &g) {
                                     ++adoptions;
                                     seats = s;
                                     seatTypes = t;
                                     playGuides = g;
                                 });
    }

    DataFolder data;
    ui::ScriptedDialogs script;
    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    int adoptions = 0;
};

} // namespace

TEST(PerformanceDialog, RefusesNamesThatCannotBeAFolderName)
{
    const QString longName(243, u'x');
    // The length is measured in UTF-8 bytes: 81 characters of three bytes make 243, too long
    // although 81 characters would fit. In Shift JIS they would take just 162 bytes.
    const QString longKanji(81, QChar(0x516C)); // 公 × 81
    // Dots are refused when they are the whole name, "." or "..", and allowed inside or at the end
    // of one. The hall "h" does not exist anywhere, since the check just asks that some hall is
    // chosen. At the length limit, 238 + 13 + 4 gives 255 bytes, and one more letter is refused.
    struct Case
    {
        QString name;
        QString hall;
        const char *expect; // "" = accepted; otherwise a part of the message
    } cases[] = {
        {QString(), QStringLiteral("小ホール"), "公演名を入力してください"},
        {QStringLiteral("春の公演"), QString(), "会場名を選択してください"},
        {QStringLiteral("春の公演"), QStringLiteral("小ホール"), ""},
        {QStringLiteral("a/b"), QStringLiteral("h"), "「/」"},
        {QStringLiteral("a\\b"), QStringLiteral("h"), "「\\」"},
        {QStringLiteral(".."), QStringLiteral("h"), "「..」"},
        {QStringLiteral("."), QStringLiteral("h"), "「.」"},
        {QStringLiteral("a..b"), QStringLiteral("h"), ""},
        {QStringLiteral("Vol..2"), QStringLiteral("h"), ""},
        {QStringLiteral("公演..."), QStringLiteral("h"), ""},
        {QStringLiteral("a\tb"), QStringLiteral("h"), "制御文字"},
        {QStringLiteral("a\x7f"), QStringLiteral("h"), "制御文字"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("h"), "使えない文字"},
        {longName, QStringLiteral("h"), "長すぎます"},
        // The folder is the name with 13 bytes of date and time, the file that
        // with ".PLY": 238 bytes of name are the most a file name takes.
        {QString(238, u'x'), QStringLiteral("h"), ""},
        {QString(239, u'x'), QStringLiteral("h"), "長すぎます"},
        {longKanji, QStringLiteral("h"), "長すぎます"},
        {QStringLiteral("Vol.2 ソナタ"), QStringLiteral("h"), ""},
    };
    for (const Case &c : cases) {
        QString message = CPerformanceDlg::CheckInput(c.name, c.hall);
        // An empty expectation asks for no message at all. It needs its own branch because each
        // string contains the empty string.
        if (*c.expect == '\0')
            EXPECT_TRUE(message.isEmpty()) << c.name.toStdString() << ": " << message.toStdString();
        else
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.expect)))
                << c.name.toStdString() << ": " << message.toStdString();
    }
}

TEST_F(PerformanceCreate, DialogListsHallsSortedAndKeepsBadInputOpen)
{
    // The halls are added out of order, "b" before "A", so the list has to be sorted by the
    // dialog. The folder "stray" has no hall file in it and is listed all the same.
    ASSERT_TRUE(data.AddHall(QStringLiteral("b")));
    ASSERT_TRUE(data.AddHall(QStringLiteral("A")));
    QDir(data.Halls()).mkdir(QStringLiteral("stray"));

    CPerformanceDlg dlg(data.Path());
    EXPECT_EQ(dlg.Halls(), (QStringList{QStringLiteral("A"), QStringLiteral("b"),
                                        QStringLiteral("stray"), QStringLiteral("小ホール")}));
    // A new dialog starts with the first hall of the list, the first seating kind and today's
    // date.
    EXPECT_EQ(dlg.GetHall(), QStringLiteral("A"));
    EXPECT_EQ(dlg.GetSeatingKind(), 0);
    EXPECT_EQ(dlg.GetDate(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));

    dlg.SetName(QStringLiteral("a/b"));
    dlg.accept();
    // The refused name brings up one message and leaves the dialog unaccepted, so the user can
    // correct the input.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].buttons, ui::Buttons::Ok);

    dlg.SetName(QStringLiteral("春"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Still one message: the corrected name is accepted without another.
    EXPECT_EQ(script.Messages().size(), 1u);
}

// Clicking into 公演日 or 開演時間 and typing the digits sets them.
TEST_F(PerformanceCreate, DateAndStartTimeTakeTyping)
{
    CPerformanceDlg dlg(data.Path());
    dlg.show();
    // The dialog has to be shown and laid out before the click, because the click position is
    // worked out from the field's size.
    QApplication::processEvents();
    const std::pair<const char *, const char *> typed[] = {{"performanceDate", "20040518"},
                                                           {"startTime", "1400"}};
    for (const auto &[name, digits] : typed) {
        auto *field = dlg.findChild<QDateTimeEdit *>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        // The click goes to the line edit inside the date field, as that is the widget lying under
        // the mouse.
        QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton, {},
                          QPoint(field->width() / 2, field->height() / 2));
        QApplication::processEvents();
        // Digits alone are typed, with no separators and no arrow keys, so the field has to move
        // on from year to month to day, or from hour to minute, by itself.
        QTest::keyClicks(field, QString::fromLatin1(digits));
    }
    EXPECT_EQ(dlg.GetDate(), QStringLiteral("20040518"));
    EXPECT_EQ(dlg.GetTime(), QStringLiteral("1400"));
}

TEST_F(PerformanceCreate, EditModeIsFilledFromTheHeaderAndKeepsTheHall)
{
    HallHeader h;
    // Clearing the record first leaves the fields that are not set below at zero.
    std::memset(&h, 0, sizeof h);
    SetText(h.hallName, sjis::Text("大ホール")); // no such hall file any more
    SetText(h.performanceName, sjis::Text("春の公演"));
    SetText(h.performanceDate, "20040518");
    SetText(h.startTime, "1830");
    h.seatingKind = 1;

    CPerformanceDlg dlg(data.Path());
    dlg.FillFromHeader(h);
    EXPECT_EQ(dlg.GetName(), QStringLiteral("春の公演"));
    EXPECT_EQ(dlg.GetDate(), QStringLiteral("20040518"));
    EXPECT_EQ(dlg.GetTime(), QStringLiteral("1830"));
    EXPECT_EQ(dlg.GetSeatingKind(), 1);
    // The hall is not among the folders on disk, yet its name from the header must be shown, and
    // the list is locked so that it can't be changed.
    EXPECT_EQ(dlg.GetHall(), QStringLiteral("大ホール"));
    EXPECT_FALSE(dlg.findChild<QComboBox *>(QStringLiteral("hallList"))->isEnabled());
}

TEST_F(PerformanceCreate, NewPerformanceGetsItsFolderFilesAndTheHallSeats)
{
    queueDialog(QStringLiteral("A"));
    ASSERT_EQ(create(), 0);
    EXPECT_TRUE(script.AllConsumed());
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(adoptions, 1);

    // The folder name is the performance name, an underscore, the date and the start time: "A", 18
    // May 2004 and 18:30 give A_200405181830. The file inside repeats it.
    const QString folder = data.Performances() + QStringLiteral("A_200405181830/");
    const QByteArray ply = perftest::ReadAll(folder + QStringLiteral("A_200405181830.PLY"));
    const QByteArray hall = perftest::Reference("two-floors.HAL");
    // Equal sizes are required first, as the comparison of the tails from byte 1036 relies on both
    // files having the same layout.
    ASSERT_EQ(ply.size(), hall.size());
    EXPECT_EQ(ply.mid(1036), hall.mid(1036)); // the seats exactly as the hall stores them
    EXPECT_EQ(perftest::ReadAll(folder + QStringLiteral("PLAYGUIDE.DAT")),
              perftest::Reference("PLAYGUIDE-default.DAT"));
    EXPECT_EQ(perftest::ReadAll(folder + QStringLiteral("RESEVESYS.DAT")),
              perftest::Reference("RESEVESYS-reserved.DAT"));
    // The performance file and the two data files are expected, and nothing else may be left in
    // the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);

    EXPECT_EQ(seats.GetCount(), 20);
    // Loading and filling in the new performance must not leave steps that the user could undo.
    EXPECT_EQ(seats.GetUndoCount(), 0);
    HallHeader h;
    seats.GetHeader(h);
    EXPECT_EQ(GetText(h.hallName), sjis::Text("小ホール"));
    EXPECT_EQ(PerformanceKey(h), "A_200405181830");
    EXPECT_EQ(h.seatingKind, 0);

    // The file read back holds the same header.
    SeatTable back;
    ASSERT_EQ(back.LoadFile(PerformanceFilePath(data.Path(), "A_200405181830")), 0);
    HallHeader hb;
    back.GetHeader(hb);
    // The whole record is compared byte by byte, so a field that is lost or changed on the way to
    // disk is found without being named here.
    EXPECT_EQ(std::memcmp(&h, &hb, sizeof h), 0);
}

TEST_F(PerformanceCreate, FreeSeatingGetsTheFreeSeatTypes)
{
    // The price and the used flag are changed beforehand. Finding the default values afterwards
    // then proves that the new performance does not take over the settings of the file that was
    // open.
    SeatTypeEntry changed;
    seatTypes.GetSeatType(0, changed);
    changed.price = 1;
    seatTypes.SetSeatType(changed, 0);
    PlayGuideEntry guide;
    playGuides.GetPlayGuide(0, guide);
    guide.used = 1;
    playGuides.SetPlayGuide(guide, 0);

    // Seating kind 1 selects the free seating defaults, so RESEVESYS.DAT is compared with another
    // reference than in the test above.
    queueDialog(QStringLiteral("自由"), 1);
    ASSERT_EQ(create(), 0);
    const QString folder = data.Performances() + QStringLiteral("自由_200405181830/");
    EXPECT_EQ(perftest::ReadAll(folder + QStringLiteral("RESEVESYS.DAT")),
              perftest::Reference("RESEVESYS-free.DAT"));
    EXPECT_EQ(perftest::ReadAll(folder + QStringLiteral("PLAYGUIDE.DAT")),
              perftest::Reference("PLAYGUIDE-default.DAT"));
    SeatTypeEntry e;
    seatTypes.GetSeatType(0, e);
    EXPECT_EQ(GetText(e.name), sjis::Text("会員席"));
    playGuides.GetPlayGuide(0, guide);
    EXPECT_EQ(guide.used, 0);
    HallHeader h;
    seats.GetHeader(h);
    EXPECT_EQ(h.seatingKind, 1);
}

TEST_F(PerformanceCreate, ExistingPerformanceIsReplacedOnlyAfterYes)
{
    // The folder has the name that the dialog's values lead to, and the old file in it shows later
    // whether the folder was kept or replaced.
    const QString folder = data.Performances() + QStringLiteral("A_200405181830/");
    QDir().mkpath(folder);
    QFile old(folder + QStringLiteral("TOTAL.CSV"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // No: the procedure ends, nothing on disk changes; the open file stays open.
    addSeat();
    queueDialog(QStringLiteral("A"));
    // The dialog is accepted first and the question comes after it, so one handler and one answer
    // are used up by each run.
    script.QueueAnswer(ui::Answer::No);
    EXPECT_EQ(create(), -1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              QStringLiteral("同じ名前、時間の公演があります。上書きしますか？"));
    EXPECT_EQ(script.Messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.Messages()[0].icon, ui::Icon::Question);
    // The old file is still the one file in the folder, so nothing was written before the question
    // was answered.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("TOTAL.CSV")});
    EXPECT_EQ(seats.GetCount(), 1);
    // The callback was not called, so the open file's tables were not touched.
    EXPECT_EQ(adoptions, 0);

    // Yes: a fresh folder.
    queueDialog(QStringLiteral("A"));
    script.QueueAnswer(ui::Answer::Yes);
    EXPECT_EQ(create(), 0);
    // The old file is gone, so Yes replaces the folder as a whole and does not add new files to
    // the old ones.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("TOTAL.CSV")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("A_200405181830.PLY")));
    EXPECT_EQ(seats.GetCount(), 20);
}

TEST_F(PerformanceCreate, CancelledDialogChangesNothing)
{
    addSeat();
    script.QueueDialog([](QDialog *) { return int(QDialog::Rejected); });
    // A cancelled dialog gives the same -1 as a refused overwrite, and no message or question is
    // needed for it.
    EXPECT_EQ(create(), -1);
    EXPECT_EQ(seats.GetCount(), 1);
    // No folder may be left behind, not even an empty one.
    EXPECT_TRUE(QDir(data.Performances()).isEmpty());
}

TEST_F(PerformanceCreate, FolderThatCannotBeMadeIsReported)
{
    // A plain file where the folder of all performances should be.
    QString performances = data.Performances();
    // The path ends in a slash, which has to go before the same path can name a plain file.
    performances.chop(1);
    // Removing works because the folder is still empty; a folder with content would make rmdir
    // fail and end the test here.
    ASSERT_TRUE(QDir().rmdir(performances));
    QFile blocker(performances);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    queueDialog(QStringLiteral("A"));
    // The failure is met after the dialog was accepted: one message is shown, -1 is returned and
    // the tables stay empty.
    EXPECT_EQ(create(), -1);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, QStringLiteral("公演フォルダを作成できませんでした。"));
    EXPECT_EQ(seats.GetCount(), 0);
}
