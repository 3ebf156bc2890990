// SPDX-License-Identifier: GPL-3.0-or-later
// The seat-creation panel in the running program: its controls and their looks,
// the floor and zoom buttons, the details of the picked seat, the hall name's
// font, aisle insertion, the seat buttons, the move button and the hall rename.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "controls/CFlatButton.h"
#include "doc/CommandIds.h"
#include "hall/CHallRenameDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"
#include "render/UiText.h"
#include "view/MapControls.h"
#include "view/SeatMapWnd.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <filesystem>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

// Drives the seat-creation panel inside the started application and checks the outcome in the
// widgets, the seat table, the document and the files on disk. The fixture switches to
// seat-creation mode and finds controls by object names made from numeric ids. A test fills the
// table directly or opens a hall file, then clicks a button, whose commands and dialogs have
// finished when the click returns. Answers and dialog scripts are therefore queued before the
// click that uses them, and recorded messages and dialogs pile up until a test clears them. A
// derived fixture adds helpers for the hall rename.
class SeatCreatePanelTest : public AppTest
{
protected:
    // The base set-up and Start() come first, because the view, frame and document belong to the
    // running program. The fixed window size gives the panel a real layout before a test measures
    // it or clicks on the map.
    void SetUp() override
    {
        AppTest::SetUp();
        Start();
        View()->SetMode(SeatCreation);
        Frame()->resize(1000, 700);
        ShowActive(*Frame());
    }

    SeatCreatePanel *Panel() { return View()->PanelOf<SeatCreatePanel>(SeatCreation); }
    SeatTable &Seats() { return DocumentTestAccess::Seats(*Doc()); }

    // A missing control is recorded as a failure and null is returned, since a function with a
    // return value cannot use the ASSERT macros. Callers use the result without a check, so the
    // object name has to match the panel's exactly.
    template <typename T = QPushButton>
    T *Control(const QString &name)
    {
        T *w = Panel()->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Buttons are named "button" plus the id and edit fields "edit" plus the id, so Button(1212)
    // looks up "button1212".
    QPushButton *Button(int id) { return Control(QStringLiteral("button%1").arg(id)); }
    QString Field(int id) { return Control<QLineEdit>(QStringLiteral("edit%1").arg(id))->text(); }

    // One row of three seats on each floor 1 .. floors.
    void Floors(int floors)
    {
        // Seats are appended floor by floor, so the seat at column c of floor f has index 3 * (f -
        // 1) + c. Index 4 is f = 2, c = 1: row label "2", seat label "2", at x 10 and y 60.
        for (int f = 1; f <= floors; ++f) {
            for (int c = 0; c < 3; ++c) {
                SeatRecord s = MakeSeat(f, c + 1, 10 * c, 30 * f, f);
                s.selected = 0;
                SetText(s.rowLabel, std::to_string(f));
                SetText(s.seatLabel, std::to_string(c + 1));
                Seats().AddSeat(&s);
            }
        }
        // AddSeat changes the table without telling the views, so they are made to reload here.
        Doc()->UpdateAllViews(UpdateHint::Reload);
    }

    void NameHall(const char *utf8)
    {
        // The header is read first and written back with one field changed, so its other fields
        // keep their values. The panel is refreshed by hand because SetHeader works on the table
        // alone.
        HallHeader h;
        Seats().GetHeader(h);
        SetText(h.hallName, sjis::Text(utf8));
        Seats().SetHeader(h);
        Panel()->RefreshFromDocument();
    }
};

TEST_F(SeatCreatePanelTest, ControlsHaveTheirCaptionsAndLooks)
{
    // The captions include the "&" that marks the shortcut letter, as text() returns it too.
    // Changing a shortcut therefore needs a change here as well.
    const struct
    {
        int id;
        const char *caption;
    } buttons[] = {{1212, "全表示(&A)"},       {1215, "1階(&L)"},        {1226, "移動(&G)"},
                   {1098, "会場新規作成(&N)"}, {1099, "会場名変更(&C)"}, {1029, "挿入(&T)"},
                   {1024, "座席編集(&S)"},     {1015, "削除(&D)"}};
    for (const auto &b : buttons)
        EXPECT_EQ(Button(b.id)->text(), QString::fromUtf8(b.caption)) << b.id;
    for (int id : {1098, 1099, 1029, 1024, 1015}) {
        // The lookup by QPushButton would accept a plain button, so the cast proves the type.
        // ASSERT_NE leaves the test before a null result is used.
        auto *flat = qobject_cast<ui::CFlatButton *>(Button(id));
        ASSERT_NE(flat, nullptr) << id;
        EXPECT_EQ(flat->FaceColor(), MakeColorRef(100, 180, 250)) << id;
    }
    EXPECT_TRUE(Button(1226)->isCheckable());
    for (int id : {1018, 1019, 1021, 1022, 1023, 1230})
        EXPECT_TRUE(Control<QLineEdit>(QStringLiteral("edit%1").arg(id))->isReadOnly()) << id;
    // The map sits at (5, 5), 5 pixels above the panel's bottom, and takes
    // the width the controls leave, 10 pixels left of them; the controls end
    // 5 pixels inside the panel.
    const QRect map = Panel()->Map()->geometry();
    // The column of controls is the button's grandparent, so this line depends on how the panel
    // nests its widgets.
    const QRect side = Button(1212)->parentWidget()->parentWidget()->geometry();
    // In a panel 800 wide the column would cover x 615 to 794 and the map would be 615 - 15 = 600
    // wide. The extra - 1 in the next check is there because QRect::right() is left + width - 1.
    EXPECT_EQ(map, QRect(5, 5, side.left() - 10 - 5, Panel()->height() - 10));
    EXPECT_EQ(side.right(), Panel()->width() - 5 - 1);
    EXPECT_EQ(side.width(), 180);
}

TEST_F(SeatCreatePanelTest, FloorButtonStepsThroughTheFloorsAndShowAllStartsAgain)
{
    Floors(3);
    SeatMapWnd *map = Panel()->Map();
    // The caption names the floor that the next click will show, not the one on view. The first
    // click goes from all floors to floor 1 and offers 2; at floor 3 the caption offers 1, and the
    // fourth click wraps round.
    const std::pair<int, const char *> steps[] = {
        {1, "2階(&L)"}, {2, "3階(&L)"}, {3, "1階(&L)"}, {1, "2階(&L)"}};
    for (const auto &[floor, caption] : steps) {
        Button(1215)->click();
        EXPECT_EQ(map->GetFloor(), floor);
        EXPECT_EQ(Button(1215)->text(), QString::fromUtf8(caption));
    }
    Button(1212)->click();
    // Floor 0 means that all floors are shown.
    EXPECT_EQ(map->GetFloor(), 0);
    EXPECT_EQ(Button(1215)->text(), u"1階(&L)"_s);

    // With a single floor, the one after floor 1 is floor 1 again, so both clicks give the same
    // result. The old seats are removed first because Floors() only appends.
    Seats().RemoveAllSeats();
    Floors(1);
    for (int i = 0; i < 2; ++i) {
        Button(1215)->click();
        EXPECT_EQ(map->GetFloor(), 1);
        EXPECT_EQ(Button(1215)->text(), u"1階(&L)"_s);
    }
}

TEST_F(SeatCreatePanelTest, ZoomButtonsHalveAndDoubleAndTheFieldFollows)
{
    Floors(1);
    EXPECT_EQ(Field(1230), u"100"_s);
    // The map refuses zooms of 0.4 and below, so the second "縮小" keeps 50 %.
    Button(1009)->click();
    Button(1009)->click();
    EXPECT_EQ(Field(1230), u"50"_s);
    // Doubling to 100 shows that the refused click left the zoom itself at 50 %. Had it gone down
    // to 25 % unseen, the field would read 50 here.
    Button(1010)->click();
    EXPECT_EQ(Field(1230), u"100"_s);
    Button(1010)->click();
    EXPECT_EQ(Field(1230), u"200"_s);
}

TEST_F(SeatCreatePanelTest, DetailsShowThePickedSeatAndNothingForNoSeat)
{
    Floors(2);
    Panel()->ShowSeat(4); // floor 2, seat 2
    EXPECT_EQ(Field(1018), u"2"_s);
    EXPECT_EQ(Field(1019), u"2"_s);
    EXPECT_EQ(Field(1023), u"2"_s);
    EXPECT_EQ(Field(1021), u"10"_s);
    EXPECT_EQ(Field(1022), u"60"_s);
    // The six seats have indices 0 to 5, so 6 is the first one past the end. With no seat to show,
    // the row label goes empty while floor and x read 0.
    for (int index : {-1, 6}) { // none, and an index past the last seat
        Panel()->ShowSeat(index);
        EXPECT_EQ(Panel()->ShownSeat(), -1);
        EXPECT_EQ(Field(1018), QString());
        EXPECT_EQ(Field(1023), u"0"_s);
        EXPECT_EQ(Field(1021), u"0"_s);
    }
    // A click on the map shows the seat through the view.
    SeatMapWnd *map = Panel()->Map();
    // The zoom is set before the point is worked out, because the screen position depends on it.
    // World point (23, 33) lies 3 units inside the seat at (20, 30), which is seat 3 of floor 1 at
    // index 2.
    map->SetZoom(1.0);
    const QPoint at = map->WorldToScreen(23, 33);
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Seats().GetCurrent(), 2);
    EXPECT_EQ(Field(1019), u"3"_s);
}

TEST_F(SeatCreatePanelTest, HallNameFontFitsTheBox)
{
    // The arguments are the name's length in Shift-JIS bytes and the width and height of the box.
    // Two bytes in a 300 x 40 box give 20, and a box only 15 high brings that down to 15. Thirty
    // bytes in the first box give 8.
    EXPECT_EQ(SeatCreatePanel::HallNameFontSize(30, 300, 40), 8);
    EXPECT_EQ(SeatCreatePanel::HallNameFontSize(2, 300, 40), 20);
    EXPECT_EQ(SeatCreatePanel::HallNameFontSize(2, 300, 15), 15);

    NameHall("大ホール");
    QLabel *name = Panel()->HallNameLabel();
    EXPECT_EQ(name->text(), u"大ホール"_s);
    // The four full-width characters take 8 bytes in Shift-JIS. The label's font is 2 pixels
    // larger than the computed size.
    const int size = SeatCreatePanel::HallNameFontSize(8, name->width(), name->height());
    EXPECT_EQ(Panel()->HallNameFontSizeShown(), size);
    EXPECT_EQ(name->font().pixelSize(), size + 2);
    EXPECT_EQ(name->toolTip(), u"大ホール"_s);
    NameHall("");
    EXPECT_EQ(name->text(), QString());

    // Long names: never below a readable size; what does not fit then is cut
    // with "…", and the tooltip holds the whole name. Renaming takes the
    // whole name too.
    for (const char *hall : {"市民文化会館大ホール", "みなと市民文化センター大ホール",
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"}) {
        const QString full = QString::fromUtf8(hall);
        NameHall(hall);
        EXPECT_GE(name->font().pixelSize(), 10) << hall;
        EXPECT_EQ(name->toolTip(), full);
        const int room = name->contentsRect().width();
        EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), room) << hall;
        // Whether a name is cut depends on the fonts present, so the cut form is checked only
        // where it occurs. Without its final "…", which is one character, the text must be a true
        // beginning of the name.
        if (name->text() != full) {
            EXPECT_TRUE(name->text().endsWith(u"…"_s)) << hall;
            EXPECT_TRUE(full.startsWith(name->text().chopped(1))) << hall;
        }
    }
    // The label still holds the loop's last name. Requiring a cut here makes sure that the branch
    // above has run at least once.
    EXPECT_NE(name->text(), name->toolTip()); // the longest is cut
}

TEST_F(SeatCreatePanelTest, InsertAsksForASeatThenSendsTheChosenAisleCommand)
{
    Floors(1);
    // Index -1 means that no seat is current. The refusal has to come before the aisle dialog, so
    // no dialog run may be recorded.
    Seats().SetCurrent(-1);
    Button(1029)->click();
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].text, u"席が選択されていません！"_s);
    EXPECT_EQ(Dialogs().Messages()[0].caption, u"注意"_s);
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());

    // OK without a choice inserts nothing.
    Seats().SetCurrent(0);
    Dialogs().QueueDialog([](QDialog *d) {
        d->accept();
        return d->result();
    });
    Button(1029)->click();
    // A count of 0 also shows that the seats added by Floors() are not undo steps.
    EXPECT_EQ(Seats().GetUndoCount(), 0);

    Dialogs().QueueDialog([](QDialog *d) {
        d->findChild<QRadioButton *>(u"rightAll"_s)->click();
        d->accept();
        return d->result();
    });
    Button(1029)->click();
    // Both runs are listed because the records are not cleared in between.
    EXPECT_EQ(Dialogs().DialogsRun(), (QStringList{u"CAisleInsertDlg"_s, u"CAisleInsertDlg"_s}));
    // The aisle is 10 units wide and lies to the right of seat 0. That seat stays at 0, while the
    // others go from 10 to 20 and from 20 to 30.
    EXPECT_EQ(Seats().SeatAt(0).x, 0);
    EXPECT_EQ(Seats().SeatAt(1).x, 20);
    EXPECT_EQ(Seats().SeatAt(2).x, 30);
}

TEST_F(SeatCreatePanelTest, EditAndDeleteButtonsSendTheirCommands)
{
    Floors(1);
    Seats().SetCurrent(1);
    Dialogs().QueueDialog([](QDialog *d) {
        d->findChild<QLineEdit *>(u"seatText"_s)->setText(u"Ｂ"_s);
        d->accept();
        return d->result();
    });
    Button(1024)->click();
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{u"CSeatEditDlg"_s});
    EXPECT_EQ(ui::FromField(Seats().SeatAt(1).seatLabel), u"Ｂ"_s);
    EXPECT_EQ(Field(1019), u"Ｂ"_s); // the update shows the current seat again

    // The edited seat is still the current one, so the delete command has a target and three seats
    // become two.
    Button(1015)->click();
    EXPECT_EQ(Seats().GetCount(), 2);
}

TEST_F(SeatCreatePanelTest, MoveButtonFollowsTheMapsToolMode)
{
    Floors(1);
    SeatMapWnd *map = Panel()->Map();
    QPushButton *move = Button(1226);
    move->click();
    EXPECT_EQ(map->GetToolMode(), 1);
    EXPECT_TRUE(move->isChecked());
    // The command is disabled while the move mode is on. Setting mode 0 on the map must release
    // the button, and running the command must press it again, so the button mirrors the map's
    // mode and not just its own clicks.
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::SeatMove));
    map->SetToolMode(0);
    EXPECT_FALSE(move->isChecked());
    CommandTable::Instance().Run(cmd::SeatMove);
    EXPECT_TRUE(move->isChecked());
}

TEST_F(SeatCreatePanelTest, NewHallOffersUnsavedEditsForSavingFirst)
{
    WriteHall("大ホール", 2, 3);
    Doc()->OpenHall(sjis::Text("大ホール"));
    Panel()->Map()->SetFloor(2);
    // With the selection cleared, the delete takes the current seat alone, and the hall's 6 seats
    // become the 5 expected below.
    Seats().ClearSelection();
    Seats().SetCurrent(0);
    Button(1015)->click(); // an unsaved change
    Dialogs().ClearRecords();

    // Cancel ends the whole action: the wizard does not run and the edited hall stays loaded.
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    Button(1098)->click();
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{u"現在編集中のファイルを保存しますか？"_s});
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    EXPECT_EQ(Seats().GetCount(), 5);

    // Yes saves the hall, then the wizard (cancelled here) runs; the map shows
    // all floors at zoom 1 afterwards.
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Button(1098)->click();
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1);
    EXPECT_FALSE(Doc()->IsModified());
    // A separate table reads the file, so the 5 seats come from the disk and not from the
    // document's memory. LoadFile returns 0 on success.
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(HallFilePath(StartFolder(), sjis::Text("大ホール"))), 0);
    EXPECT_EQ(saved.GetCount(), 5);
    EXPECT_EQ(Panel()->Map()->GetFloor(), 0);
    EXPECT_EQ(Panel()->Map()->GetZoom(), 1.0);
    EXPECT_EQ(Button(1215)->text(), u"1階(&L)"_s);
}

TEST_F(SeatCreatePanelTest, ANewHallThatCannotBeSavedLeavesNoHistoryBehind)
{
    WriteHall("大ホール", 2, 3);
    Doc()->OpenHall(sjis::Text("大ホール"));
    // Two deletes and one undo leave an entry in both histories. Without them the zero counts at
    // the end would hold even if nothing had been cleared, so the ASSERT lines check this starting
    // state.
    Seats().SetCurrent(0);
    Button(1015)->click();
    Seats().SetCurrent(0);
    Button(1015)->click();
    CommandTable::Instance().Run(cmd::EditUndo); // one change to undo, one to redo
    ASSERT_EQ(Seats().GetRedoCount(), 1);
    ASSERT_TRUE(Doc()->IsModified());
    Dialogs().ClearRecords();

    // The hall folder cannot take files: a plain file stands in its place.
    std::string folder = HallFolderPath(StartFolder());
    // The path ends in a separator, which has to go before the path can name a plain file. The
    // folder is then removed, since fopen cannot open a directory for writing.
    folder.pop_back();
    fs::remove_all(folder);
    std::FILE *blocker = std::fopen(folder.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);

    Dialogs().QueueAnswer(ui::Answer::No); // the edits are not kept
    Dialogs().QueueDialog([](QDialog *dlg) {
        // Should some other dialog turn up, the script rejects it instead of working on a null
        // wizard.
        auto *w = qobject_cast<ui::CHallWizard *>(dlg);
        if (!w)
            return int(QDialog::Rejected);
        w->PageHall()->NameEdit()->setText(u"市民ホール"_s);
        w->button(QWizard::NextButton)->click();
        w->PageSeat()->RowsEdit()->setText(u"2"_s);
        w->PageSeat()->SeatsEdit()->setText(u"2"_s);
        // QLineEdit::setText does not emit textEdited as typing does, so the handler is called
        // directly before moving on.
        w->PageSeat()->OnCountEdited();
        w->button(QWizard::NextButton)->click();
        w->button(QWizard::FinishButton)->click();
        return w->result();
    });
    Button(1098)->click();
    // Both the queued answer and the wizard script must have been used. The two messages are then
    // the question about saving and the report that names the new hall.
    EXPECT_TRUE(Dialogs().AllConsumed());
    ASSERT_EQ(Dialogs().MessageTexts().size(), 2);
    EXPECT_TRUE(Dialogs().MessageTexts()[1].startsWith(u"会場「市民ホール」"_s));
    // Neither the old hall's 5 seats nor the 2 x 2 = 4 new ones remain, and no undo or redo step
    // leads back to them.
    EXPECT_EQ(Seats().GetCount(), 0);
    EXPECT_EQ(Seats().GetUndoCount(), 0);
    EXPECT_EQ(Seats().GetRedoCount(), 0);
    EXPECT_FALSE(Doc()->IsModified());
    CommandTable::Instance().UpdateActions();
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::EditUndo));
    EXPECT_FALSE(CommandTable::Instance().IsEnabled(cmd::EditRedo));
}

// Adds a helper that opens a hall of 6 seats and scripts the rename dialog, and a check for hall
// files on the disk. The tests click the rename button themselves.
class SeatCreatePanelRenameTest : public SeatCreatePanelTest
{
protected:
    // Opens 大ホール and queues the rename dialog's answer.
    void OpenAndRenameTo(const QString &name)
    {
        WriteHall("大ホール", 2, 3);
        Doc()->OpenHall(sjis::Text("大ホール"));
        // The script runs at the click, after this method has returned, so it holds its own copy
        // of the name. The cast is unchecked and relies on the rename dialog being the next one to
        // open.
        Dialogs().QueueDialog([name](QDialog *d) {
            auto *dlg = static_cast<CHallRenameDlg *>(d);
            EXPECT_EQ(dlg->Name(), u"大ホール"_s);
            d->findChild<QLineEdit *>(u"name"_s)->setText(name);
            d->accept();
            return d->result();
        });
    }
    bool HallFile(const char *utf8)
    {
        return fs::exists(HallFilePath(StartFolder(), sjis::Text(utf8)));
    }
};

TEST_F(SeatCreatePanelRenameTest, ToANewNameRenamesTheFileTitleAndPanel)
{
    OpenAndRenameTo(u"小ホール"_s);
    Button(1099)->click();
    EXPECT_TRUE(Dialogs().Messages().empty());
    // The old file has to be gone as well as the new one present, which tells a rename from a
    // copy.
    EXPECT_FALSE(HallFile("大ホール"));
    EXPECT_TRUE(HallFile("小ホール"));
    EXPECT_EQ(Doc()->Title(), u"座席作成ﾓｰﾄﾞ   -  小ホール"_s);
    EXPECT_EQ(Panel()->HallNameLabel()->text(), u"小ホール"_s);
}

TEST_F(SeatCreatePanelRenameTest, ToATakenNameAsksAndNoChangesNothing)
{
    WriteHall("中ホール", 1, 1);
    OpenAndRenameTo(u"中ホール"_s);
    Dialogs().QueueAnswer(ui::Answer::No);
    Button(1099)->click();
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{u"同じ名前のファイルがあります。上書きしますか？"_s});
    EXPECT_EQ(Dialogs().Messages()[0].buttons, ui::Buttons::YesNo);
    // After No, both files exist, and the label and title still carry the old name, so none of
    // them was changed ahead of the answer.
    EXPECT_TRUE(HallFile("大ホール"));
    EXPECT_TRUE(HallFile("中ホール"));
    EXPECT_EQ(Panel()->HallNameLabel()->text(), u"大ホール"_s);
    EXPECT_EQ(Doc()->Title(), u"座席作成ﾓｰﾄﾞ   -  大ホール"_s);
}

TEST_F(SeatCreatePanelRenameTest, ToATakenNameWithYesTakesItsPlace)
{
    // The hall in the way has 1 seat and the renamed one has 6, so the count of 6 below shows
    // whose contents were kept.
    WriteHall("中ホール", 1, 1);
    OpenAndRenameTo(u"中ホール"_s);
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Button(1099)->click();
    EXPECT_FALSE(HallFile("大ホール"));
    SeatTable t;
    ASSERT_EQ(t.LoadFile(HallFilePath(StartFolder(), sjis::Text("中ホール"))), 0);
    EXPECT_EQ(t.GetCount(), 6);
    EXPECT_EQ(Panel()->HallNameLabel()->text(), u"中ホール"_s);
}

TEST_F(SeatCreatePanelRenameTest, ASlashIsRefusedAndCancelChangesNothing)
{
    WriteHall("大ホール", 2, 3);
    Doc()->OpenHall(sjis::Text("大ホール"));
    Dialogs().QueueDialog([](QDialog *d) {
        d->findChild<QLineEdit *>(u"name"_s)->setText(u"大/ホール"_s);
        // The refused accept() leaves the dialog open, so its result is still Rejected, the value
        // a QDialog starts with.
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Rejected);
        return int(QDialog::Rejected); // the user gives up
    });
    Button(1099)->click();
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{u"ファイル名として保存できない文字が含まれてます！"_s});
    EXPECT_TRUE(HallFile("大ホール"));
    EXPECT_EQ(Panel()->HallNameLabel()->text(), u"大ホール"_s);
}

TEST_F(SeatCreatePanelRenameTest, WithNoHallOpenSaysSoAndChangesNoFile)
{
    WriteHall("大ホール", 2, 3);
    // Comparing write times would reveal a file rewritten with the same contents. Counting the
    // folder's entries further down shows that no second file was created.
    const auto before = fs::last_write_time(HallFilePath(StartFolder(), sjis::Text("大ホール")));
    Button(1099)->click();
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{u"会場が開かれていません。"_s});
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    SeatTable t;
    ASSERT_EQ(t.LoadFile(HallFilePath(StartFolder(), sjis::Text("大ホール"))), 0);
    EXPECT_EQ(t.GetCount(), 6);
    EXPECT_EQ(fs::last_write_time(HallFilePath(StartFolder(), sjis::Text("大ホール"))), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(HallFolderPath(StartFolder())),
                            fs::directory_iterator()),
              1);
    EXPECT_EQ(Panel()->HallNameLabel()->text(), QString());
}

} // namespace
} // namespace trovell::test
