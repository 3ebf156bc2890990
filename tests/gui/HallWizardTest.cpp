// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "hall/HallWizard.h"
#include "model/SeatTable.h"
#include "platform/ScriptedDialogs.h"
#include "render/UiText.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cstring>

using namespace trovell;
using namespace trovell::ui;

namespace {

// The wizard buttons that can be pressed now: B(ack), N(ext), F(inish).
QString pressable(QWizard &wizard)
{
    // Letters are added in the fixed order B, N, F, so a state compares as one string: "BN" on a
    // complete seat page, empty when none can be pressed.
    QString s;
    auto add = [&](QWizard::WizardButton which, QChar letter) {
        QAbstractButton *b = wizard.button(which);
        // Both tests are needed, as a button can be hidden or merely disabled. isVisible() is also
        // false while the wizard itself is not shown, so show it first.
        if (b->isVisible() && b->isEnabled())
            s += letter;
    };
    add(QWizard::BackButton, u'B');
    add(QWizard::NextButton, u'N');
    add(QWizard::FinishButton, u'F');
    return s;
}

// Sends a real mouse click, which a disabled button ignores; pressing Next on an incomplete page
// therefore changes nothing.
void press(QWizard &wizard, QWizard::WizardButton which)
{
    QTest::mouseClick(wizard.button(which), Qt::LeftButton);
}

// Replaces an edit's text by typing, as the user would: keys for plain ASCII,
// the input method's committed text for anything else.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // With everything selected, the first key replaces the old text: "10" typed over "0" gives
    // "10", not "010".
    edit->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (text.isEmpty()) {
        // Typing an empty text would send no key and leave the old text, so the selection is
        // deleted instead.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // Delivered at once, so the edit and whatever reacts to it are up to date on return.
        QApplication::sendEvent(edit, &commit);
    }
}

// A null button ends this helper alone; the calling test goes on with the failure recorded.
void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Fills page 2's current floor.
void floor(CPageSeat *page, const QString &rows, const QString &seats)
{
    // Rows come first, so moving on to the seats takes the focus out of the rows edit, which the
    // page also reacts to.
    type(page->RowsEdit(), rows);
    type(page->SeatsEdit(), seats);
}

// Gives each test a new wizard, shown and active on its name page. The tests work its buttons and
// edits directly, without running it as a modal dialog.
class HallWizardTest : public test::GuiTest
{
protected:
    void SetUp() override
    {
        test::GuiTest::SetUp();
        wizard = std::make_unique<CHallWizard>();
        test::ShowActive(*wizard);
    }

    // The name must be one the wizard accepts, or Next stays on the name page and the check fails.
    // That failure ends the helper, not the calling test.
    void toSeatPage(const QString &name = QStringLiteral("大ホール"))
    {
        type(wizard->PageHall()->NameEdit(), name);
        press(*wizard, QWizard::NextButton);
        ASSERT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    }

    CPageSeat *seatPage() const { return wizard->PageSeat(); }

    // Declared before the wizard and so destroyed after it: the scripted answers are there for as
    // long as the wizard is.
    ScriptedDialogs dialogs;
    std::unique_ptr<CHallWizard> wizard;
};

} // namespace

TEST_F(HallWizardTest, NamePageOffersOnlyCancelUntilANameIsTyped)
{
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageHall);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("会場名の設定"));
    EXPECT_EQ(pressable(*wizard), QString());
    EXPECT_TRUE(wizard->button(QWizard::CancelButton)->isEnabled());
    // Typed key by key, because Next has to follow each change: on with the first character, off
    // again when it is deleted.
    QTest::keyClicks(wizard->PageHall()->NameEdit(), QStringLiteral("A"));
    EXPECT_EQ(pressable(*wizard), QStringLiteral("N"));
    QTest::keyClick(wizard->PageHall()->NameEdit(), Qt::Key_Backspace);
    EXPECT_EQ(pressable(*wizard), QString());
}

TEST_F(HallWizardTest, NamesThatCannotBeFileNamesAreRefusedOnTheNamePage)
{
    // The emoji has no Shift-JIS code. The last two names take 256 bytes each in Shift-JIS, 128 ×
    // 2 and 256 × 1.
    const QString refused[] = {
        QStringLiteral("大/ホール"), QStringLiteral("a:b"),   QStringLiteral("ホール?"),
        QStringLiteral(".."),        QStringLiteral("舞台🎭"), QString(128, QChar(u'あ')),
        QString(256, QChar(u'a')),
    };
    for (const QString &name : refused) {
        dialogs.ClearRecords();
        type(wizard->PageHall()->NameEdit(), name);
        press(*wizard, QWizard::NextButton);
        EXPECT_EQ(wizard->currentId(), CHallWizard::kPageHall) << name.toStdString();
        ASSERT_EQ(dialogs.Messages().size(), 1u) << name.toStdString();
        // The box shows exactly what HallNameProblem returns, so the checks below can call that
        // function without going through the wizard.
        EXPECT_EQ(dialogs.Messages()[0].text, HallNameProblem(name));
        EXPECT_FALSE(HallNameProblem(name).isEmpty());
    }
    EXPECT_TRUE(
        HallNameProblem(QStringLiteral("大/ホール"))
            .startsWith(QStringLiteral("ファイル名として保存できない文字が含まれてます！")));

    // The file name on disk is the name in UTF-8 with ".HAL": 83 full-width
    // characters take 249 bytes there, 251 half-width ones 251 bytes; one more
    // is too long for a file name, though the header would still hold it.
    for (const QString &name :
         {QString(83, QChar(u'あ')), QString(251, QChar(u'a')), QStringLiteral(" 大ホール "),
          QStringLiteral("ホール〜東"), QStringLiteral("Ａ−Ｂ"), QStringLiteral("Vol..2"),
          QStringLiteral("公演..."), QStringLiteral("..."), QStringLiteral(".x")}) {
        // An empty result means that the name is accepted. Dots as such are no obstacle: "..." and
        // ".x" pass, while ".." is refused above.
        EXPECT_EQ(HallNameProblem(name), QString()) << name.toStdString();
    }
    // With the four bytes of ".HAL", 84 × 3 + 4 and 252 + 4 both make 256, one over the usual
    // limit of 255 bytes for a file name. The longest accepted names make 253 and 255.
    for (const QString &name : {QString(84, QChar(u'あ')), QString(252, QChar(u'a'))})
        EXPECT_TRUE(HallNameProblem(name).startsWith(QStringLiteral("会場名が長すぎます。")))
            << name.toStdString();
    dialogs.ClearRecords();
    type(wizard->PageHall()->NameEdit(), QString(83, QChar(u'あ')));
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    EXPECT_TRUE(dialogs.Messages().empty());
    // In Shift-JIS each of these characters takes two bytes, so 83 of them make 166, against 249
    // in UTF-8.
    EXPECT_EQ(wizard->HallNameSjis().size(), 166u);
}

TEST_F(HallWizardTest, SeatPageStartsOnFloorOneAndEnablesNextWhenItIsComplete)
{
    toSeatPage();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("座席の作成"));
    EXPECT_EQ(seatPage()->FloorLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(seatPage()->SeatsEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(pressable(*wizard), QStringLiteral("B"));
    EXPECT_FALSE(seatPage()->UpButton()->isEnabled());
    EXPECT_FALSE(seatPage()->DownButton()->isEnabled());
    // 1111 continues the row numbers of the floor below and 1112 starts them again. Floor 1 has no
    // floor below, so both are disabled, though 1111 is the one checked.
    EXPECT_FALSE(seatPage()->Control(1111)->isEnabled());
    EXPECT_FALSE(seatPage()->Control(1112)->isEnabled());
    EXPECT_TRUE(seatPage()->Control(1111)->isChecked());
    EXPECT_TRUE(seatPage()->Control(1105)->isChecked());
    EXPECT_TRUE(seatPage()->Control(1108)->isChecked());

    type(seatPage()->RowsEdit(), QStringLiteral("10"));
    // Rows alone are not enough: 10 rows of 0 seats leave both Next and the way up closed.
    EXPECT_EQ(pressable(*wizard), QStringLiteral("B"));
    EXPECT_FALSE(seatPage()->UpButton()->isEnabled());
    type(seatPage()->SeatsEdit(), QStringLiteral("20"));
    EXPECT_EQ(pressable(*wizard), QStringLiteral("BN"));
    EXPECT_TRUE(seatPage()->UpButton()->isEnabled());
    // Still disabled with floor 1 complete, since this choice depends on the floor number and not
    // on the counts.
    EXPECT_FALSE(seatPage()->Control(1111)->isEnabled());
    EXPECT_EQ(seatPage()->Floors()[0].rows, 10);
    EXPECT_EQ(seatPage()->Floors()[0].seats, 20);

    // Counts are read like atoi: the leading number, 0 when there is none.
    type(seatPage()->SeatsEdit(), QStringLiteral("7x"));
    EXPECT_EQ(seatPage()->Floors()[0].seats, 7);
    type(seatPage()->SeatsEdit(), QStringLiteral("x"));
    EXPECT_EQ(seatPage()->Floors()[0].seats, 0);
    // A count that falls back to 0 takes Next away again, so completeness is judged anew at each
    // edit.
    EXPECT_EQ(pressable(*wizard), QStringLiteral("B"));
    EXPECT_FALSE(seatPage()->UpButton()->isEnabled());
}

TEST_F(HallWizardTest, GoingUpSuggestsTheSeatsOfTheFloorBelow)
{
    toSeatPage();
    floor(seatPage(), QStringLiteral("10"), QStringLiteral("20"));
    click(seatPage()->UpButton());
    EXPECT_EQ(seatPage()->CurrentFloor(), 2);
    EXPECT_EQ(seatPage()->FloorLabel()->text(), QStringLiteral("2"));
    // Only the seats are suggested from the floor below; the rows start at 0 and have to be typed.
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(seatPage()->SeatsEdit()->text(), QStringLiteral("20"));
    EXPECT_TRUE(seatPage()->RowsEdit()->hasFocus());
    EXPECT_TRUE(seatPage()->DownButton()->isEnabled());
    EXPECT_TRUE(seatPage()->Control(1111)->isEnabled());
    EXPECT_TRUE(seatPage()->Control(1112)->isEnabled());
    // The suggested 20 seats do not complete the floor while its rows are 0.
    EXPECT_FALSE(seatPage()->UpButton()->isEnabled());
    // Showing the suggestion stores nothing; leaving the rows edit stores it.
    EXPECT_EQ(seatPage()->Floors()[1].seats, 0);
    seatPage()->SeatsEdit()->setFocus();
    EXPECT_EQ(seatPage()->Floors()[1].seats, 20);
    EXPECT_EQ(seatPage()->Floors()[1].rows, 0);

    type(seatPage()->RowsEdit(), QStringLiteral("5"));
    // 5 rows and the stored suggestion of 20 seats complete the floor without the seats being
    // typed.
    EXPECT_TRUE(seatPage()->UpButton()->isEnabled());
    click(seatPage()->DownButton());
    EXPECT_EQ(seatPage()->CurrentFloor(), 1);
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(seatPage()->DownButton()->isEnabled());
    EXPECT_FALSE(seatPage()->Control(1112)->isEnabled());
    click(seatPage()->DownButton()); // disabled: stays on floor 1
    EXPECT_EQ(seatPage()->CurrentFloor(), 1);
}

TEST_F(HallWizardTest, FloorFiveCannotGoUpEvenWhenComplete)
{
    toSeatPage();
    // Four rounds, each completing a floor and going up, end on floor 5.
    for (int f = 1; f < 5; ++f) {
        floor(seatPage(), QStringLiteral("3"), QStringLiteral("4"));
        click(seatPage()->UpButton());
    }
    EXPECT_EQ(seatPage()->CurrentFloor(), 5);
    floor(seatPage(), QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(seatPage()->Floors()[4].rows, 3);
    EXPECT_FALSE(seatPage()->UpButton()->isEnabled());
    // Called directly, past the disabled button: the method itself has to stop at floor 5.
    seatPage()->OnFloorUp();
    EXPECT_EQ(seatPage()->CurrentFloor(), 5);
}

TEST_F(HallWizardTest, NamingChoicesAreKeptPerFloor)
{
    toSeatPage();
    floor(seatPage(), QStringLiteral("3"), QStringLiteral("4"));
    // 1106 names the rows in hiragana and 1110 the seats by letters. Both choices are stored at
    // the click, without leaving the floor.
    click(seatPage()->Control(1106));
    click(seatPage()->Control(1110));
    EXPECT_EQ(seatPage()->Floors()[0].rowNaming, NamingHiragana);
    EXPECT_EQ(seatPage()->Floors()[0].seatNaming, NamingAlphabet);
    click(seatPage()->UpButton());
    // Floor 2 starts with numbers for rows and seats; unlike the seat count, the naming is not
    // taken over from floor 1.
    EXPECT_TRUE(seatPage()->Control(1105)->isChecked());
    EXPECT_TRUE(seatPage()->Control(1108)->isChecked());
    click(seatPage()->Control(1112));
    EXPECT_TRUE(seatPage()->Floors()[1].restartRows);
    click(seatPage()->DownButton());
    // The buttons are shared by all floors, so going down must set them again from what floor 1
    // stored, including 1111 after 1112 was clicked above.
    EXPECT_TRUE(seatPage()->Control(1106)->isChecked());
    EXPECT_TRUE(seatPage()->Control(1110)->isChecked());
    EXPECT_TRUE(seatPage()->Control(1111)->isChecked());
    EXPECT_FALSE(seatPage()->Floors()[0].restartRows);
}

TEST_F(HallWizardTest, SpinButtonsStepWithinZeroToHundred)
{
    toSeatPage();
    // spin1130 steps the rows and spin1131 the seats; each contains tool buttons named "up" and
    // "down".
    auto *spinUp = seatPage()
                       ->findChild<QWidget *>(QStringLiteral("spin1130"))
                       ->findChild<QToolButton *>(QStringLiteral("up"));
    auto *spinDown = seatPage()
                         ->findChild<QWidget *>(QStringLiteral("spin1131"))
                         ->findChild<QToolButton *>(QStringLiteral("down"));
    click(spinUp);
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(seatPage()->Floors()[0].rows, 1);
    // The seats stand at 0 already, so the step down leaves them there.
    click(spinDown);
    EXPECT_EQ(seatPage()->SeatsEdit()->text(), QStringLiteral("0"));
    // 100 is the upper end for stepping only; a larger number can still be typed, as the tests
    // with 999 and 1000 rows do.
    type(seatPage()->RowsEdit(), QStringLiteral("100"));
    click(spinUp);
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("100"));
    // The Up key steps the count like the button does, here from 0 to 1, and the new value is
    // stored as well.
    QTest::keyClick(seatPage()->SeatsEdit(), Qt::Key_Up);
    EXPECT_EQ(seatPage()->Floors()[0].seats, 1);
    EXPECT_EQ(pressable(*wizard), QStringLiteral("BN"));
}

TEST_F(HallWizardTest, TooManySeatsAreRefusedOnTheSeatPage)
{
    toSeatPage();
    // 999 × 999 makes 998,001 seats. Both counts are above 0, so Next is enabled and the refusal
    // comes when it is pressed.
    floor(seatPage(), QStringLiteral("999"), QStringLiteral("999"));
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith(QStringLiteral("座席数が多すぎます。")));
    // 100 × 100 = 10,000 seats pass, so the refused page can be corrected and left.
    floor(seatPage(), QStringLiteral("100"), QStringLiteral("100"));
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageFinish);
}

TEST_F(HallWizardTest, CountEditsTakeTheNumberTypedAndTooManySeatsAreRefused)
{
    toSeatPage();
    // 1000 × 200 = 200,000 seats, twice what is accepted below. The edit and the stored floor keep
    // the number as typed; the total is judged at Next.
    floor(seatPage(), QStringLiteral("1000"), QStringLiteral("200"));
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("1000"));
    EXPECT_EQ(seatPage()->Floors()[0].rows, 1000);
    EXPECT_EQ(seatPage()->Floors()[0].seats, 200);
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith(QStringLiteral("座席数が多すぎます。")));

    // 1000 rows of 100 seats are just within the limit; a number too long for
    // an int stops at the largest one and is refused the same way.
    floor(seatPage(), QStringLiteral("1000"), QStringLiteral("100"));
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageFinish);
    EXPECT_TRUE(wizard->PageFinish()->Summary().contains(QStringLiteral("1000列")));
    press(*wizard, QWizard::BackButton);
    dialogs.ClearRecords();
    // Stopped at 2,147,483,647 and multiplied by 1 seat, this is far above the limit. The edit
    // goes on showing the text as it was typed.
    floor(seatPage(), QStringLiteral("99999999999"), QStringLiteral("1"));
    EXPECT_EQ(seatPage()->RowsEdit()->text(), QStringLiteral("99999999999"));
    press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(HallWizardTest, SummaryListsCompleteFloorsAndClearsIncompleteOnes)
{
    toSeatPage();
    floor(seatPage(), QStringLiteral("10"), QStringLiteral("20"));
    click(seatPage()->UpButton());
    // Only the rows are typed here; the 20 seats are the suggestion from floor 1, stored when the
    // rows edit is left.
    type(seatPage()->RowsEdit(), QStringLiteral("5"));
    click(seatPage()->UpButton());
    floor(seatPage(), QStringLiteral("8"), QStringLiteral("15"));
    click(seatPage()->Control(1110));
    click(seatPage()->Control(1112));
    click(seatPage()->DownButton());
    type(seatPage()->RowsEdit(), QStringLiteral("0")); // floor 2 emptied again
    EXPECT_EQ(seatPage()->Floors()[1].seats, 20);
    // Next works although floor 2, the one on display, is incomplete: floor 1 is complete.
    press(*wizard, QWizard::NextButton);

    ASSERT_EQ(wizard->currentId(), CHallWizard::kPageFinish);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("完了"));
    EXPECT_EQ(pressable(*wizard), QStringLiteral("BF"));
    // Floor 2 is left out but floor 3 above it is still listed. Floor 1 has no last column, since
    // it has no floor below to continue from, and counts of one digit are padded to two places.
    EXPECT_EQ(wizard->PageFinish()->Summary(),
              QStringLiteral("●ホールの名前：大ホール\n\n"
                             "●\t 階\t 列\t 席\t 列名\t\t 席名\t\t 連番\n"
                             "●\t1階\t10列\t20席\t数　字　順\t数　字　順\n\n"
                             "●\t3階\t 8列\t15席\t数　字　順\tｱﾙﾌｧﾍﾞｯﾄ順\t前階の連番にしない\n\n"
                             "\n\n"));
    // Moving to the last page empties the incomplete floor altogether: its 20 seats were still
    // stored before Next was pressed.
    EXPECT_EQ(seatPage()->Floors()[1].rows, 0);
    EXPECT_EQ(seatPage()->Floors()[1].seats, 0);

    press(*wizard, QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageSeat);
    EXPECT_EQ(pressable(*wizard), QStringLiteral("BN"));
    // Going back keeps the complete floors as they were entered.
    EXPECT_EQ(seatPage()->Floors()[2].rows, 8);
    press(*wizard, QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), CHallWizard::kPageHall);
    EXPECT_EQ(pressable(*wizard), QStringLiteral("N"));
}

TEST(HallWizardSummary, KindNamesAndRestartNames)
{
    // BuildSummary is static and needs no wizard, so the layouts are filled in by hand in the
    // order rows, seats, row naming, seat naming, restart.
    FloorLayouts floors{};
    floors[0] = {2, 3, NamingHiragana, NamingAlphabet, false};
    floors[1] = {12, 100, NamingAlphabet, NamingNumber, false};
    floors[2] = {0, 7, NamingNumber, NamingNumber, true};
    floors[3] = {1, 1, NamingNumber, NamingHiragana, true};
    // The padding is a minimum width: 2 becomes " 2" while 100 is printed in full. Floor 3 has 0
    // rows and is skipped.
    EXPECT_EQ(CMPageFinish::BuildSummary(QStringLiteral("H"), floors),
              QStringLiteral("●ホールの名前：H\n\n"
                             "●\t 階\t 列\t 席\t 列名\t\t 席名\t\t 連番\n"
                             "●\t1階\t 2列\t 3席\t五十音　順\tｱﾙﾌｧﾍﾞｯﾄ順\n\n"
                             "●\t2階\t12列\t100席\tｱﾙﾌｧﾍﾞｯﾄ順\t数　字　順\t前階の連番にする\n\n"
                             "●\t4階\t 1列\t 1席\t数　字　順\t五十音　順\t前階の連番にしない\n\n"
                             "\n\n"));
    // The summary also changes the layouts passed to it: the 7 seats of the floor without rows are
    // set to 0.
    EXPECT_EQ(floors[2].seats, 0);
}

// ---------------------------------------------------------------------------

namespace {

// Tests the whole run through RunHallWizardDialog, which makes the wizard itself, so the steps sit
// in a queued handler. The table here plays the hall that is open; it changes only if a test's
// save callback copies the new table into it.
class RunHallWizardTest : public test::GuiTest
{
protected:
    // A handler that names the hall, describes floor 1 (3 × 4) and floor 2
    // (2 rows, the suggested 4 seats, rows restarted), then finishes.
    static int fillAndFinish(QDialog *dialog)
    {
        // The cast is unchecked, so this handler may be queued only where the next dialog is the
        // hall wizard.
        auto *w = static_cast<CHallWizard *>(dialog);
        type(w->PageHall()->NameEdit(), QStringLiteral("小ホール"));
        press(*w, QWizard::NextButton);
        CPageSeat *page = w->PageSeat();
        floor(page, QStringLiteral("3"), QStringLiteral("4"));
        QTest::mouseClick(page->UpButton(), Qt::LeftButton);
        type(page->RowsEdit(), QStringLiteral("2"));
        QTest::mouseClick(page->Control(1112), Qt::LeftButton);
        press(*w, QWizard::NextButton);
        press(*w, QWizard::FinishButton);
        return w->result();
    }

    // Puts in one seat and names that the wizard never produces, so anything left of the old hall
    // can be recognised. The header is read, changed and written back, which keeps its other
    // fields.
    void fillTable()
    {
        SeatRecord seat;
        SeatTable::InitSeat(seat);
        seat.rowNo = 9;
        seats.AddSeat(&seat);
        HallHeader header;
        seats.GetHeader(header);
        std::strcpy(header.hallName, "OLD");
        std::strcpy(header.performanceName, "PLAY");
        seats.SetHeader(header);
    }

    ScriptedDialogs dialogs;
    SeatTable seats;
    int saves = 0;
    int seatsAtSave = -1;
};

} // namespace

TEST_F(RunHallWizardTest, FinishGeneratesSavesAndSortsTheNewHall)
{
    fillTable();
    dialogs.QueueDialog(fillAndFinish);
    // The callback is handed the finished table and returns 0 for a successful save. The new hall
    // is copied out here, inside the call.
    int result = RunHallWizardDialog(nullptr, [&](const SeatTable &made) {
        ++saves;
        seatsAtSave = made.GetCount();
        EXPECT_EQ(made.GetUndoCount(), 0); // a new hall has no history
        seats = made;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dialogs.AllConsumed());
    EXPECT_EQ(dialogs.DialogsRun(), QStringList{QStringLiteral("CHallWizard")});
    EXPECT_EQ(saves, 1);
    // 3 × 4 seats on floor 1 and 2 × 4 on floor 2 make 20; the 4 on floor 2 is the suggestion,
    // never typed.
    EXPECT_EQ(seatsAtSave, 20);

    HallHeader header;
    seats.GetHeader(header);
    EXPECT_EQ(FromField(header.hallName), QStringLiteral("小ホール"));
    EXPECT_EQ(header.performanceName[0], '\0');
    ASSERT_EQ(seats.GetCount(), 20);
    SeatRecord first, last;
    // The first and last places of the sorted table: floor 1, row 1 at the start, and floor 2, row
    // 2, seat 4 at the end. Had the rows continued from floor 1, the last row would be 3 + 2 = 5.
    seats.GetSeat(0, first);
    seats.GetSeat(19, last);
    EXPECT_EQ(first.floor, 1);
    EXPECT_EQ(first.rowNo, 1);
    EXPECT_EQ(last.floor, 2);
    EXPECT_EQ(last.rowNo, 2); // restarted on floor 2
    EXPECT_EQ(last.seatNo, 4);
    EXPECT_EQ(last.y, 30 + 30 + 10);
}

TEST_F(RunHallWizardTest, OnlyFloorsUpToTheFirstEmptyOneAreGenerated)
{
    dialogs.QueueDialog([](QDialog *dialog) {
        auto *w = static_cast<CHallWizard *>(dialog);
        type(w->PageHall()->NameEdit(), QStringLiteral("H"));
        press(*w, QWizard::NextButton);
        CPageSeat *page = w->PageSeat();
        floor(page, QStringLiteral("10"), QStringLiteral("20"));
        QTest::mouseClick(page->UpButton(), Qt::LeftButton);
        type(page->RowsEdit(), QStringLiteral("5"));
        QTest::mouseClick(page->UpButton(), Qt::LeftButton);
        floor(page, QStringLiteral("8"), QStringLiteral("15"));
        QTest::mouseClick(page->DownButton(), Qt::LeftButton);
        // Down from floor 3 leads to floor 2, so this empties the middle floor and leaves a gap
        // below floor 3.
        type(page->RowsEdit(), QStringLiteral("0"));
        press(*w, QWizard::NextButton);
        press(*w, QWizard::FinishButton);
        return w->result();
    });
    EXPECT_EQ(RunHallWizardDialog(nullptr,
                                  [&](const SeatTable &made) {
                                      seats = made;
                                      return 0;
                                  }),
              0);
    // Floor 1 gives 10 × 20 = 200 seats. The 8 × 15 = 120 of floor 3 are not made, because
    // generation stops at the empty floor 2.
    EXPECT_EQ(seats.GetCount(), 200);
}

TEST_F(RunHallWizardTest, CancelLeavesTheHallAsItWas)
{
    fillTable();
    dialogs.QueueDialog([](QDialog *dialog) {
        auto *w = static_cast<CHallWizard *>(dialog);
        type(w->PageHall()->NameEdit(), QStringLiteral("新"));
        press(*w, QWizard::NextButton);
        press(*w, QWizard::CancelButton);
        return w->result();
    });
    // The comma expression counts the call and then returns 0, so even a save that would succeed
    // must not be called after Cancel.
    int result = RunHallWizardDialog(nullptr, [&](const SeatTable &) { return ++saves, 0; });
    // Cancel and a failed save both give -1; the number of saves tells them apart, 0 here and 1 in
    // the next test.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(seats.GetCount(), 1);
    HallHeader header;
    seats.GetHeader(header);
    EXPECT_STREQ(header.hallName, "OLD");
}

TEST_F(RunHallWizardTest, AFailedSaveIsReportedAndGivesMinusOne)
{
    fillTable();
    dialogs.QueueDialog(fillAndFinish);
    // The callback counts the call and reports failure. The message box is then raised by
    // RunHallWizardDialog, not by the callback.
    int result = RunHallWizardDialog(nullptr, [&](const SeatTable &) { return ++saves, -1; });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_TRUE(dialogs.Messages()[0].text.contains(QStringLiteral("保存できませんでした")));
}

TEST_F(HallWizardTest, TheSeatPageWarnsWhereHiraganaRowsOrLetterSeatsRunOut)
{
    toSeatPage();
    QLabel *warning = seatPage()->NamingWarning();
    // The largest counts without a repeated name: 43 rows in hiragana and 26 seats in letters.
    floor(seatPage(), QStringLiteral("43"), QStringLiteral("26"));
    click(seatPage()->Control(1106)); // rows in hiragana
    click(seatPage()->Control(1110)); // seats in letters
    EXPECT_TRUE(warning->isHidden()) << warning->text().toStdString();

    // Row 44 is named "あ" again, seat 27 "Ａ" again.
    floor(seatPage(), QStringLiteral("44"), QStringLiteral("26"));
    // Rows and seats are judged separately: with 44 rows and 26 seats the note speaks of the rows
    // alone, and with 43 and 27 of the seats alone.
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(warning->text().contains(QStringLiteral("44列目からの列は「あ」")));
    EXPECT_FALSE(warning->text().contains(QStringLiteral("Ａ")));
    floor(seatPage(), QStringLiteral("43"), QStringLiteral("27"));
    EXPECT_TRUE(warning->text().contains(QStringLiteral("27席目からの席は「Ａ」")));
    EXPECT_FALSE(warning->text().contains(QStringLiteral("「あ」")));
    // Numbers never run out. (A radio button takes clicks on its circle and
    // text only, and the note widens the page: click on the circle.)
    QTest::mouseClick(seatPage()->Control(1108), Qt::LeftButton, {},
                      QPoint(8, seatPage()->Control(1108)->height() / 2));
    // The 43 rows are still in hiragana and still fit, so nothing is left to warn about.
    EXPECT_TRUE(warning->isHidden());

    // Floor 2 continues the row numbers of floor 1: 43 + 1 reaches row 44.
    click(seatPage()->UpButton());
    floor(seatPage(), QStringLiteral("1"), QStringLiteral("10"));
    // Naming is kept per floor, so hiragana has to be chosen again on floor 2 before its row can
    // run past the last name.
    click(seatPage()->Control(1106));
    EXPECT_TRUE(warning->text().contains(QStringLiteral("44列目から")));
    click(seatPage()->Control(1112)); // rows start again at 1
    // Floor 2 now has just row 1, so the note disappears although floor 1 still uses all 43 names.
    EXPECT_TRUE(warning->isHidden());
}
