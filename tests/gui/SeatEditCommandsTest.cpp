// SPDX-License-Identifier: GPL-3.0-or-later
// The document's seat-editing commands run from the command table in the whole
// program: what each asks and shows, what it changes, and undo and redo with
// their menu items and keys.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "doc/CommandIds.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "hall/SeatCreatePanel.h"
#include "render/UiText.h"
#include "view/SeatMapWnd.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstring>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the seat-editing commands through the shared command table against a started program and
// checks the outcome in the document's seat table, the recorded messages and the menus. A test
// first fills the table or opens a hall, then marks a current seat or a selection, and queues an
// answer for a dialog or menu before the command that opens it. The table is reached directly, so
// setting up seats leaves no undo step and the undo counts belong to the commands alone. Undo and
// redo are judged by comparing copies of the seat records.
class SeatEditCommandsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
        View()->SetMode(SeatCreation);
    }

    SeatTable &Seats() { return DocumentTestAccess::Seats(*Doc()); }
    bool Run(int id) { return CommandTable::Instance().Run(id); }
    bool Enabled(int id) { return CommandTable::Instance().IsEnabled(id); }

    // Floor 1: rows x seats at X 0, 10, ... and Y 10, 20, ... (labelled by number).
    void Fill(int rows, int seats)
    {
        // Seats go in row by row, so index = (row - 1) * seats + (seat - 1). The tests rely on
        // this: after Fill(2, 3), index 4 is row 2, seat 2, at X 10, Y 20.
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= seats; ++c) {
                SeatRecord s = MakeSeat(r, c, 10 * (c - 1), 10 * r);
                // Nothing starts out selected, so a delete takes only what the test itself marks.
                s.selected = 0;
                SetText(s.rowLabel, std::to_string(r));
                SetText(s.seatLabel, std::to_string(c));
                Seats().AddSeat(&s);
            }
        }
        Seats().BuildRowLabels();
    }

    // Returned by value, so a snapshot keeps its contents while later commands change the table.
    std::vector<SeatRecord> Snapshot() { return Seats().Seats(); }
    static bool Same(const std::vector<SeatRecord> &a, const std::vector<SeatRecord> &b)
    {
        // Sizes are compared first so that memcmp stays within both arrays. The byte comparison
        // covers the order of the seats and their selected flags as well as labels and places.
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(SeatRecord)) == 0;
    }
};

template <typename T>
T *Child(QDialog *dialog, const char *name)
{
    // The name and the widget type must both match a child of the dialog, since findChild gives
    // null otherwise and the callers use the result directly.
    return dialog->findChild<T *>(QString::fromLatin1(name));
}

TEST_F(SeatEditCommandsTest, WithoutACurrentSeatTheCommandsSayWhatIsMissing)
{
    Fill(2, 3);
    Seats().SetCurrent(-1);
    Run(cmd::SeatDelete);
    Run(cmd::SeatEdit);
    Run(cmd::AisleRightAll);
    Run(cmd::AisleBelow);
    // A current index left behind by deleting the last seat names no seat.
    Seats().SetCurrent(Seats().GetCount());
    Run(cmd::SeatEditDetail);
    Run(cmd::AisleRightBlock);
    Run(cmd::SeatDelete);
    // One message for each of the seven commands, in the order they ran.
    EXPECT_EQ(Dialogs().MessageTexts(),
              (QStringList{u"削除する座席が選択されていません"_s, u"座席を選択してください。"_s,
                           u"挿入する箇所を選択してください"_s, u"挿入する箇所を選択してください"_s,
                           u"座席を選択してください。"_s, u"挿入する箇所を選択してください"_s,
                           u"削除する座席が選択されていません"_s}));
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    // A refused command must not leave an empty step behind for undo.
    EXPECT_EQ(Seats().GetUndoCount(), 0);
}

TEST_F(SeatEditCommandsTest, DeleteTakesTheSelectionAsOneStepAndUndoRedoTakeTurns)
{
    Fill(3, 4);
    // With four seats to a row, indexes 1, 5 and 9 are seat 2 of rows 1, 2 and 3.
    for (int i : {1, 5, 9})
        Seats().SetSelected(i, 1);
    // Taken after selecting, so the undo below has to bring back the selected flags too.
    const auto selected = Snapshot();
    // The current seat lies outside the selection: 12 - 3 = 9 seats remain, so it is not deleted
    // along with the selected ones.
    Seats().SetCurrent(2);
    EXPECT_FALSE(Enabled(cmd::EditRedo));
    ASSERT_TRUE(Run(cmd::SeatDelete));
    EXPECT_EQ(Seats().GetCount(), 9);
    EXPECT_EQ(Seats().GetCurrent(), -1);
    const auto deleted = Snapshot();

    ASSERT_TRUE(Run(cmd::EditUndo));
    EXPECT_TRUE(Same(Snapshot(), selected));
    // A single undo used up the history, which shows that the three seats went as one step.
    EXPECT_FALSE(Enabled(cmd::EditUndo));
    EXPECT_TRUE(Enabled(cmd::EditRedo));
    ASSERT_TRUE(Run(cmd::EditRedo));
    EXPECT_TRUE(Same(Snapshot(), deleted));
    EXPECT_FALSE(Enabled(cmd::EditRedo));
    EXPECT_TRUE(Enabled(cmd::EditUndo));
}

// Delete and BackSpace on the seat-creation map run "削除": the selected seats
// go as one undo step; with nothing picked the command says so.
TEST_F(SeatEditCommandsTest, DeleteKeysOnTheMapRunTheDeleteCommand)
{
    Fill(3, 4);
    SeatMapWnd *map = View()->PanelOf<SeatCreatePanel>(SeatCreation)->Map();
    map->setFocus();
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // The undo at the end of the first pass brings seats back, so each key starts again with
        // no current seat, no selection and no recorded messages.
        Seats().SetCurrent(-1);
        Seats().ClearSelection();
        Dialogs().ClearRecords();
        QTest::keyClick(map, key);
        EXPECT_EQ(Dialogs().MessageTexts(), QStringList{u"削除する座席が選択されていません"_s});
        EXPECT_EQ(Seats().GetCount(), 12);

        for (int i : {1, 5})
            Seats().SetSelected(i, 1);
        QTest::keyClick(map, key);
        EXPECT_EQ(Seats().GetCount(), 10);
        ASSERT_TRUE(Run(cmd::EditUndo));
        EXPECT_EQ(Seats().GetCount(), 12);
    }
    // In the other modes the keys delete nothing.
    View()->SetMode(PerformanceCreation);
    // A seat is selected so that the key would have something to delete if it worked in this mode.
    Seats().SetSelected(1, 1);
    SeatMapWnd *other = View()->CurrentPanel()->Map();
    QTest::keyClick(other, Qt::Key_Delete);
    EXPECT_EQ(Seats().GetCount(), 12);
}

TEST_F(SeatEditCommandsTest, RedoIsForgottenByANewChangeAndBySavingLoadingAndClosing)
{
    WriteHall("大ホール", 2, 3);
    Doc()->OpenHall(sjis::Text("大ホール"));
    ASSERT_EQ(Seats().GetCount(), 6);
    // Leaves a deletion undone and ready to redo. The ASSERT inside returns from the lambda only,
    // so the test itself goes on.
    auto undoneChange = [&] {
        Seats().SetCurrent(0);
        Run(cmd::SeatDelete);
        Run(cmd::EditUndo);
        ASSERT_TRUE(Enabled(cmd::EditRedo));
    };

    undoneChange();
    Seats().SetCurrent(1);
    Run(cmd::AisleBelow); // a new change
    EXPECT_FALSE(Enabled(cmd::EditRedo));

    undoneChange();
    // The first undo, inside the lambda, took back the deletion; this one takes back the aisle
    // added before it.
    Run(cmd::EditUndo);
    ASSERT_TRUE(Enabled(cmd::EditRedo));
    EXPECT_EQ(Doc()->SaveHall(), 0);
    EXPECT_FALSE(Enabled(cmd::EditRedo));

    undoneChange();
    Doc()->OpenHall(sjis::Text("大ホール"));
    EXPECT_FALSE(Enabled(cmd::EditRedo));

    undoneChange();
    Run(cmd::FileClose);
    EXPECT_FALSE(Enabled(cmd::EditRedo));
}

TEST_F(SeatEditCommandsTest, RedoSitsUnderUndoInTheEditMenuWithItsKeys)
{
    QMenu *edit = Frame()->findChild<QMenu *>(u"menuEdit"_s);
    ASSERT_NE(edit, nullptr);
    const QList<QAction *> items = edit->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(CommandTable::IdOf(items[0]), cmd::EditUndo);
    EXPECT_EQ(CommandTable::IdOf(items[1]), cmd::EditRedo);
    EXPECT_EQ(items[1]->text(), u"やり直し(&R)\tCtrl+Y"_s);
    EXPECT_EQ(CommandTable::Instance().Info(cmd::EditRedo).shortcuts,
              (QList<QKeySequence>{QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)}));

    Fill(1, 3);
    Seats().SetCurrent(0);
    Run(cmd::SeatDelete);
    Run(cmd::EditUndo);
    // Qt delivers window shortcuts only to the active window, so the frame is activated before the
    // keys are sent.
    ShowActive(*Frame());
    // The three keys redo, undo and redo the same deletion, so the count goes 3, 2, 3, 2.
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Seats().GetCount(), 2);
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Seats().GetCount(), 3);
    QTest::keyClick(Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Seats().GetCount(), 2);

    // The seat map's pop-up menu (179) has it under "元に戻す" too, enabled while
    // there is something to redo.
    Run(cmd::EditUndo);
    bool shown = false;
    // The returned action is the item picked from the menu, so the redo runs through the menu
    // itself.
    Dialogs().QueueMenu([&shown](QMenu *menu) -> QAction * {
        const QList<QAction *> items = menu->actions();
        shown = menu->objectName() == u"179"_s && items.size() > 1 &&
                CommandTable::IdOf(items[1]) == cmd::EditRedo && items[1]->isEnabled();
        return items.size() > 1 ? items[1] : nullptr;
    });
    SeatMapWnd *map = View()->PanelOf<SeatCreatePanel>(SeatCreation)->Map();
    // The zoom comes first because WorldToScreen below depends on the mapping it sets.
    map->SetZoom(1.0);
    map->ShowContextMenu(Qt::NoModifier, map->WorldToScreen(100, 100));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Seats().GetCount(), 2); // the menu item redid the delete
}

TEST_F(SeatEditCommandsTest, AddSeatProposesTheRightClickPointAndAppendsTheSeat)
{
    Fill(2, 3);
    View()->SetRightClickPoint(QPointF(57, -3));
    Dialogs().QueueDialog([](QDialog *d) {
        // The clicked point is brought to the 10-unit grid: 57 becomes 50, and -3 becomes 0 rather
        // than -10.
        EXPECT_EQ(Child<QSpinBox>(d, "x")->value(), 50);
        EXPECT_EQ(Child<QSpinBox>(d, "y")->value(), 0);
        EXPECT_EQ(Child<QSpinBox>(d, "floor")->value(), 0); // no seat on that line
        return QDialog::Rejected;
    });
    Run(cmd::SeatAdd);
    EXPECT_EQ(Seats().GetCount(), 6);

    View()->SetRightClickPoint(QPointF(38, 24)); // on row 2's line
    Dialogs().QueueDialog([](QDialog *d) {
        EXPECT_EQ(Child<QSpinBox>(d, "x")->value(), 30);
        EXPECT_EQ(Child<QSpinBox>(d, "y")->value(), 20);
        EXPECT_EQ(Child<QSpinBox>(d, "floor")->value(), 1);
        Child<QRadioButton>(d, "kindRowEnd")->click();
        Child<QLineEdit>(d, "rowText")->setText(u"2"_s);
        Child<QLineEdit>(d, "seatText")->setText(u"4"_s);
        d->accept();
        // The dialog's own result is returned because accept() can be refused, as the duplicate
        // name in the next test shows.
        return d->result();
    });
    Run(cmd::SeatAdd);
    ASSERT_EQ(Seats().GetCount(), 7);
    // The new seat is last, at index 6, although it belongs to row 2.
    const SeatRecord &s = Seats().SeatAt(6);
    EXPECT_EQ(s.rowNo, 2);
    EXPECT_EQ(s.seatNo, 4);
    EXPECT_EQ(GetText(s.seatLabel), "4");
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.floor, 1);
    EXPECT_EQ(s.selected, 0);
    EXPECT_EQ(Frame()->StatusText(1), u"全座席数　7席"_s);
    Run(cmd::EditUndo);
    EXPECT_EQ(Seats().GetCount(), 6);
    EXPECT_TRUE(Dialogs().AllConsumed());
}

TEST_F(SeatEditCommandsTest, EditSeatWritesBackLabelsAndPlaceOnly)
{
    Fill(2, 3);
    Seats().SetCurrent(4); // row 2, seat 2
    const SeatRecord old = Seats().SeatAt(4);
    Dialogs().QueueDialog([](QDialog *d) {
        EXPECT_EQ(Child<QLineEdit>(d, "rowText")->text(), u"2"_s);
        EXPECT_EQ(Child<QLineEdit>(d, "seatText")->text(), u"2"_s);
        // The first accept must fail: it shows the message and keeps the dialog open, so the same
        // dialog can be corrected and accepted.
        Child<QLineEdit>(d, "seatText")->setText(u"3"_s); // row 2 seat 3 exists
        d->accept();
        EXPECT_TRUE(d->isVisible());
        Child<QLineEdit>(d, "rowText")->setText(u"Ｂ列目の長い名前"_s);
        Child<QLineEdit>(d, "seatText")->setText(u"9"_s);
        Child<QSpinBox>(d, "y")->setValue(95);
        d->accept();
        return d->result();
    });
    Run(cmd::SeatEditDetail);
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{u"同じ席名が存在するので、別の席番号に変更してください！"_s});
    const SeatRecord &s = Seats().SeatAt(4);
    // Three two-byte characters take 6 bytes; a fourth would need 8.
    EXPECT_EQ(ui::FromField(s.rowLabel), u"Ｂ列目"_s); // 7 bytes at most, whole characters
    EXPECT_EQ(GetText(s.seatLabel), "9");
    EXPECT_EQ(s.y, 95);
    EXPECT_EQ(s.x, old.x);
    // Only the label was changed, so the row number stays as it was.
    EXPECT_EQ(s.rowNo, old.rowNo);
    EXPECT_EQ(Seats().GetUndoCount(), 1);
}

TEST_F(SeatEditCommandsTest, AislesMoveTheSeatsAndUndoAsOneStep)
{
    Fill(3, 4);
    const auto before = Snapshot();
    Seats().SetCurrent(5); // row 2, X 10
    // The aisle opens to the right of X 10 on the whole floor: X 0, 10, 20, 30 become 0, 10, 30,
    // 40 in all three rows.
    Run(cmd::AisleRightFloor);
    for (int i = 0; i < Seats().GetCount(); ++i)
        EXPECT_EQ(Seats().SeatAt(i).x, before[i].x + (before[i].x >= 20 ? 10 : 0)) << i;
    // Only row 3 lies below the current seat, so its Y goes from 30 to 40.
    Run(cmd::AisleBelow);
    for (int i = 0; i < Seats().GetCount(); ++i)
        EXPECT_EQ(Seats().SeatAt(i).y, before[i].y + (before[i].y >= 30 ? 10 : 0)) << i;
    // One undo for each aisle command, however many seats it moved.
    Run(cmd::EditUndo);
    Run(cmd::EditUndo);
    EXPECT_TRUE(Same(Snapshot(), before));
}

} // namespace
} // namespace trovell::test
