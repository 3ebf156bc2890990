// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"
#include "../core/SeatBuilders.h"

#include "doc/CommandIds.h"
#include "hall/AisleSamples.h"
#include "hall/CAisleInsertDlg.h"
#include "hall/CHallRenameDlg.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SjisEdit.h"
#include "model/ShiftJis.h"
#include "render/UiText.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace trovell;
using namespace trovell::ui;

namespace {

// Checks the seat, aisle and rename dialogs, and the Shift-JIS length limit of edit fields, each
// on its own. Most rules are first tried as tables of cases on static functions that need no
// window, then through a real dialog whose child widgets are found by object name. The tests call
// accept() in place of pressing OK: a refusal keeps the dialog visible and leaves a message in
// ScriptedDialogs, which is created before the dialog. Seat tables are built in memory on a
// regular grid, so expected positions and numbers can be worked out by hand.
class SeatDialogsTest : public test::GuiTest
{
};

// Floors given as (floor, rows, seats); row numbers continue from floor to floor
// when continueRows is set, else start at 1 on each floor.
SeatTable MakeHall(std::initializer_list<std::array<int, 3>> floors, bool continueRows = false)
{
    // Rows lie 10 apart, with 20 more between floors, and seats start at x 0 in steps of 10. Two
    // floors of 2 rows put floor 1 at y 10 and 20 and floor 2 at y 50 and 60. With continueRows
    // floor 2 has rows 3 and 4, otherwise 1 and 2 again.
    SeatTable t;
    int y = 0;
    int row = 0;
    for (const auto &f : floors) {
        if (!continueRows)
            row = 0;
        for (int r = 1; r <= f[1]; ++r) {
            ++row;
            y += 10;
            for (int c = 1; c <= f[2]; ++c) {
                SeatRecord s = test::Seat(f[0], row, c, 10 * (c - 1), y);
                t.AddSeat(&s);
            }
        }
        y += 20;
    }
    return t;
}

// A missing child is reported as a failure, but null is still returned and callers use it at once.
// The names must therefore match the dialogs' object names.
template <typename T>
T *Child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(SeatDialogsTest, SjisEditsKeepWithinTheirFieldAndNeverHalveACharacter)
{
    // The limit max counts Shift-JIS bytes, while cursor counts characters. In "aあいうえb" the a and
    // b take 2 of the 7 bytes. Of the remaining 5, あい uses 4 and う would need 2 more, so "aあいb" is
    // kept with the cursor at 3. In the last case the field is already full, so the insertion is
    // dropped and the cursor stays at 2, where it began.
    struct Case
    {
        const char16_t *before;
        const char16_t *after;
        int max;
        const char16_t *kept;
        int cursor;
    } cases[] = {
        {u"", u"1234567", 7, u"1234567", 7},          {u"", u"12345678", 7, u"1234567", 7},
        {u"", u"あいうえ", 7, u"あいう", 3},       // 8 bytes: the fourth does not fit
        {u"ab", u"aあいうえb", 7, u"aあいb", 3},   // the insertion is cut, the rest kept
        {u"123456", u"12x3456", 7, u"12x3456", 7}, // fits
        {u"1234567", u"12あ34567", 7, u"1234567", 2},
    };
    for (const Case &c : cases) {
        // Starting from -1, which no case expects, shows that the function really sets the cursor.
        int cursor = -1;
        const QString kept =
            FitSjisEdit(QString::fromUtf16(c.before), QString::fromUtf16(c.after), c.max, &cursor);
        EXPECT_EQ(kept, QString::fromUtf16(c.kept)) << QString::fromUtf16(c.after).toStdString();
        EXPECT_EQ(cursor, c.cursor) << QString::fromUtf16(c.after).toStdString();
    }

    QLineEdit edit;
    KeepSjisBytes(&edit, 7);
    test::ShowActive(edit);
    QTest::keyClicks(&edit, QStringLiteral("abcdefghij"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefg"));
    // The limit applies to text set by the program as well as to typed keys. Three characters use
    // 6 of the 7 bytes, and the last byte stays free because a fourth character needs two.
    edit.setText(QStringLiteral("全角文字です"));
    EXPECT_EQ(edit.text(), QStringLiteral("全角文"));
    EXPECT_EQ(SjisLength(edit.text()), 6);
}

TEST_F(SeatDialogsTest, SeatEditRefusesTheLabelsOfAnotherSeatOnTheSameFloorOnly)
{
    SeatTable t = MakeHall({{{1, 2, 3}}, {{2, 2, 3}}});
    // The copy is used with both tables below, since their first seats have the same floor, labels
    // and position.
    const SeatRecord edited = t.SeatAt(0); // floor 1, row "1", seat "1"
    const QString dup = QStringLiteral("同じ席名が存在するので、別の席番号に変更してください！");
    struct Case
    {
        const char16_t *row;
        const char16_t *seat;
        bool refused;
    } cases[] = {
        {u"1", u"1", false},                      // unchanged
        {u"1", u"2", true},                       // seat 2 of row 1 on floor 1
        {u"2", u"3", true},  {u"1", u"9", false}, // free
        {u"3", u"1", false},                      // row 3 exists on floor 2 only
    };
    // With continued numbering floor 2 has rows 3 and 4. Row "3", seat "1" is then taken on floor
    // 2 but free on floor 1, which shows that the check stays within the edited seat's floor.
    SeatTable t2 = MakeHall({{{1, 2, 3}}, {{2, 2, 3}}}, true);
    for (const Case &c : cases) {
        EXPECT_EQ(CSeatEditDlg::CheckLabels(t2, edited, QString::fromUtf16(c.row),
                                            QString::fromUtf16(c.seat)),
                  c.refused ? dup : QString())
            << QString::fromUtf16(c.row).toStdString() << "/"
            << QString::fromUtf16(c.seat).toStdString();
    }

    // Through the dialog: the refusal keeps it open, the same labels close it.
    ScriptedDialogs dialogs;
    CSeatEditDlg dlg(t);
    dlg.SetSeat(edited);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "floor")->text(), QStringLiteral("1"));
    EXPECT_TRUE(Child<QLineEdit>(&dlg, "floor")->isReadOnly());
    dlg.show();
    // Row 1 of floor 1 already has a seat 3, so this label clashes.
    Child<QLineEdit>(&dlg, "seatText")->setText(QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{dup});
    EXPECT_TRUE(dlg.isVisible());
    // The seat's own label must pass, although a seat with these labels is in the table.
    Child<QLineEdit>(&dlg, "seatText")->setText(QStringLiteral("1"));
    Child<QSpinBox>(&dlg, "x")->setValue(-50);
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.X(), -50);
    // The count is still 1, so the second accept() raised no message.
    EXPECT_EQ(dialogs.MessageTexts().size(), 1);
}

TEST_F(SeatDialogsTest, PositionSpinsKeepTheSpinRangesButNeverMoveASeatOfALargeHall)
{
    SeatTable t = MakeHall({{{1, 2, 3}}});
    // A seat at y 3000 lies far below the two rows at y 10 and 20 and forces the y range to grow.
    SeatRecord far = test::Seat(1, 3, 1, 0, 3000);
    t.AddSeat(&far);
    CSeatEditDlg edit(t);
    edit.SetSeat(t.SeatAt(0));
    auto *x = Child<QSpinBox>(&edit, "x");
    auto *y = Child<QSpinBox>(&edit, "y");
    EXPECT_EQ(x->minimum(), -50);
    EXPECT_EQ(x->maximum(), 1000);
    EXPECT_EQ(y->maximum(), 3010); // the hall's lowest seat and one line more
    edit.SetSeat(far);
    // A QSpinBox clamps its value to its range. With a smaller maximum the dialog would show a
    // lower y, and pressing OK would move the seat without the user having asked for it.
    EXPECT_EQ(y->value(), 3000);

    CSeatInsertDlg insert(t);
    insert.SetPosition(50, 0, 1);
    // New seats may go down to x -100, while the edit dialog stops at -50.
    EXPECT_EQ(Child<QSpinBox>(&insert, "x")->minimum(), -100);
    EXPECT_EQ(Child<QSpinBox>(&insert, "x")->maximum(), 1000);
    EXPECT_EQ(Child<QSpinBox>(&insert, "floor")->maximum(), 5);
}

TEST_F(SeatDialogsTest, SeatInsertWorksOutTheNumbersOfEachKindAndRefusesClashes)
{
    // Floor 1: rows 1-10 of 12 seats; floor 2: rows 11-12 of 4 seats (numbering
    // continued).
    SeatTable t = MakeHall({{{1, 10, 12}}, {{2, 2, 4}}}, true);
    // A free seat (no numbers) alone on floor 3.
    SeatRecord free = test::Seat(3, 0, 0, 200, 200, "特", "1");
    t.AddSeat(&free);

    const QString floorMsg = QStringLiteral("「 階 」は0以上の値を入力して下さい。");
    // A new row gets the floor's row count plus 1: floor 1 has 10 rows, so 11. A seat added at the
    // end of row 4, which has 12 seats, gets 13. Floor 3 holds just the free seat: it counts as no
    // row, so a new row there gets number 1 and nothing can be added to row "特", but it does make
    // the floor exist, so floor 3 is refused as a new floor.
    struct Case
    {
        const char16_t *row;
        const char16_t *seat;
        int floor;
        int kind;
        const char16_t *message; // empty: accepted
        int rowNo, seatNo;
    } cases[] = {
        {u"", u"", 1, InsertFree, u"", 0, 0},
        {u"A", u"1", 1, InsertNewRow, u"", 11, 1},
        {u"3", u"1", 1, InsertNewRow,
         u"「 1 」階、列名 「 3 」は存在するので別の列名にしてください。", 0, 0},
        {u"特", u"1", 3, InsertNewRow, u"", 1, 1}, // the free seat makes no row
        // Continued numbering: row count of floor 2 is 12 - 11 + 1 = 2, so the new
        // row gets number 3, which floor 1 uses.
        {u"B", u"1", 2, InsertNewRow, u"", 3, 1},
        {u"4", u"13", 1, InsertRowEnd, u"", 4, 13},
        {u"4", u"12", 1, InsertRowEnd,
         u"「 1 」階、列名 「 4 」の席名 「 12 」は存在するので別の席名にしてください。", 0, 0},
        {u"99", u"1", 1, InsertRowEnd,
         u"「 1 」階、列名 「 99 」は存在しない列なので挿入することが出来ません！", 0, 0},
        {u"特", u"2", 3, InsertRowEnd,
         u"「 3 」階、列名 「 特 」は存在しない列なので挿入することが出来ません！", 0, 0},
        {u"1", u"1", 2, InsertNewFloor, u"「 2 」階は存在するので別の階にしてください。", 0, 0},
        {u"1", u"1", 4, InsertNewFloor, u"", 1, 1},
        {u"1", u"1", 3, InsertNewFloor, u"「 3 」階は存在するので別の階にしてください。", 0, 0},
    };
    for (const Case &c : cases) {
        const auto check = CSeatInsertDlg::CheckInsert(t, QString::fromUtf16(c.row),
                                                       QString::fromUtf16(c.seat), c.floor, c.kind);
        EXPECT_EQ(check.message, QString::fromUtf16(c.message))
            << "kind " << c.kind << " row " << QString::fromUtf16(c.row).toStdString();
        // The numbers are compared for accepted input only; the zeros beside a message in the
        // table are fillers.
        if (check.message.isEmpty()) {
            EXPECT_EQ(check.rowNo, c.rowNo) << "kind " << c.kind;
            EXPECT_EQ(check.seatNo, c.seatNo) << "kind " << c.kind;
        }
    }
    // Counting through the kinds needs their values to be consecutive, with InsertFree the lowest
    // and InsertNewFloor the highest.
    for (int kind = InsertFree; kind <= InsertNewFloor; ++kind) {
        EXPECT_EQ(CSeatInsertDlg::CheckInsert(t, QStringLiteral("Q"), QStringLiteral("1"), 0, kind)
                      .message,
                  floorMsg);
    }
}

TEST_F(SeatDialogsTest, SeatInsertDialogStaysOpenOnARefusalAndGivesTheNumbersOnOk)
{
    SeatTable t = MakeHall({{{1, 3, 4}}});
    ScriptedDialogs dialogs;
    CSeatInsertDlg dlg(t);
    // The position is the next free place in row 2: its four seats lie at x 0 to 30 and y 20, so x
    // is 40.
    dlg.SetPosition(40, 20, 1);
    dlg.show();
    Child<QRadioButton>(&dlg, "kindRowEnd")->click();
    Child<QLineEdit>(&dlg, "rowText")->setText(QStringLiteral("2"));
    // Row 2 already has a seat 4, so the first accept() is refused. Seat 5 is free and closes the
    // dialog.
    Child<QLineEdit>(&dlg, "seatText")->setText(QStringLiteral("4"));
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    Child<QLineEdit>(&dlg, "seatText")->setText(QStringLiteral("5"));
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The row and seat numbers come from the check made on OK, while position and floor are those
    // given to SetPosition.
    EXPECT_EQ(dlg.Kind(), InsertRowEnd);
    EXPECT_EQ(dlg.RowNo(), 2);
    EXPECT_EQ(dlg.SeatNo(), 5);
    EXPECT_EQ(dlg.X(), 40);
    EXPECT_EQ(dlg.Y(), 20);
    EXPECT_EQ(dlg.Floor(), 1);
}

// Counts pixels that are clearly green by thresholds on each channel, so the exact shade does not
// matter. The comparison adds 1 or 0 to the sum.
int GreenPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.green() > 100 && c.red() < 60 && c.blue() < 60;
        }
    }
    return n;
}

TEST_F(SeatDialogsTest, AisleSamplesShowTheSelectedSeatInGreenAndDifferPerChoice)
{
    const int ids[] = {164, 165, 166, 167, 168};
    for (int id : ids) {
        const QImage &image = AisleSample(id);
        ASSERT_EQ(image.size(), QSize(196, 275)) << id;
        // One 11 x 8 green square before the insertion, and one after it.
        EXPECT_EQ(GreenPixels(image), id == 165 ? 88 : 176) << id;
    }
    for (int a : ids) {
        for (int b : ids) {
            // Testing only a < b compares each of the ten pairs once and never an image with
            // itself.
            if (a < b) {
                EXPECT_NE(AisleSample(a), AisleSample(b)) << a << " " << b;
            }
        }
    }
    EXPECT_TRUE(AisleSample(169).isNull());
    // The ids do not follow the choices in a straight line: 165 belongs to -1, no choice, so
    // choice 0 has 164 while choice 1 jumps to 166.
    EXPECT_EQ(AisleSampleFor(-1), 165);
    EXPECT_EQ(AisleSampleFor(0), 164);
    EXPECT_EQ(AisleSampleFor(1), 166);
    EXPECT_EQ(AisleSampleFor(2), 167);
    EXPECT_EQ(AisleSampleFor(3), 168);
}

TEST_F(SeatDialogsTest, AisleDialogDrawsTheSampleOfTheChoiceClicked)
{
    CAisleInsertDlg dlg;
    test::ShowActive(dlg);
    // Paints the sample area into an image and cuts out the 196 x 275 sample, which is drawn 4
    // pixels in from the left and top. Both sides of each comparison are converted to RGB32,
    // because QImage treats images of different formats as unequal.
    auto sampleShown = [&] {
        QImage shot(dlg.SampleArea()->size(), QImage::Format_RGB32);
        dlg.SampleArea()->render(&shot);
        return shot.copy(4, 4, 196, 275).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(dlg.Choice(), -1);
    EXPECT_EQ(sampleShown(), AisleSample(165).convertToFormat(QImage::Format_RGB32));

    const struct
    {
        const char *radio;
        int choice;
        int bitmap;
        int command;
    } cases[] = {
        {"below", 0, 164, cmd::AisleBelow},
        {"rightAll", 1, 166, cmd::AisleRightAll},
        {"rightFloor", 2, 167, cmd::AisleRightFloor},
        {"rightBlock", 3, 168, cmd::AisleRightBlock},
    };
    for (const auto &c : cases) {
        QTest::mouseClick(Child<QRadioButton>(&dlg, c.radio), Qt::LeftButton);
        EXPECT_EQ(dlg.Choice(), c.choice);
        EXPECT_EQ(sampleShown(), AisleSample(c.bitmap).convertToFormat(QImage::Format_RGB32))
            << c.radio;
        EXPECT_EQ(CAisleInsertDlg::CommandFor(c.choice), c.command);
    }
    // Without a choice there is no command, which is expressed as 0.
    EXPECT_EQ(CAisleInsertDlg::CommandFor(-1), 0);

    // OK without a choice gives -1.
    CAisleInsertDlg none;
    none.show();
    none.accept();
    EXPECT_EQ(none.result(), QDialog::Accepted);
    EXPECT_EQ(none.Choice(), -1);
}

TEST_F(SeatDialogsTest, HallRenameRefusesNamesThatCannotBeAFileName)
{
    const QString bad = QStringLiteral("ファイル名として保存できない文字が含まれてます！");
    // Dots are refused only when the whole name is "." or "..", so "Vol..2" and "公演..." pass.
    // Slash, backslash, colon and the tab character are refused inside a name.
    struct Case
    {
        const char16_t *name;
        bool refused;
    } cases[] = {
        {u"小ホール", false}, {u"a/b", true},      {u"a\\b", true},    {u"a:b", true},
        {u"..", true},        {u"a\tb", true},     {u"Hall 2", false}, {u".", true},
        {u"Vol..2", false},   {u"公演...", false},
    };
    for (const Case &c : cases) {
        const auto check = CHallRenameDlg::CheckName(QString::fromUtf16(c.name));
        EXPECT_EQ(check.message, c.refused ? bad : QString())
            << QString::fromUtf16(c.name).toStdString();
        if (c.refused) {
            EXPECT_EQ(check.caption, QStringLiteral("エラー"));
        }
    }
    // An empty name is refused too; here it is enough that there is some message.
    EXPECT_FALSE(CHallRenameDlg::CheckName(QString()).message.isEmpty());

    ScriptedDialogs dialogs;
    CHallRenameDlg dlg;
    dlg.SetName(QStringLiteral("大ホール"));
    dlg.show();
    auto *edit = Child<QLineEdit>(&dlg, "name");
    EXPECT_EQ(edit->text(), QStringLiteral("大ホール"));
    edit->setText(QStringLiteral("大/ホール"));
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].text, bad);
    EXPECT_EQ(dialogs.Messages()[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(edit->text(), QStringLiteral("大/ホール")); // what the user typed stays

    // At most 255 bytes reach the name.
    edit->setText(QString(300, QChar(u'あ')));
    // The 300 characters would take 600 bytes. 127 of them take 254, and one more would make 256,
    // over the limit of 255.
    EXPECT_EQ(SjisLength(edit->text()), 254);
    edit->setText(QStringLiteral("中ホール"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name(), QStringLiteral("中ホール"));
}

} // namespace
