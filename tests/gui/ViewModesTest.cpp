// SPDX-License-Identifier: GPL-3.0-or-later
// The view's modes: which commands are enabled and ticked in each, the save
// questions of mode switches and of New, the display switches and the counts.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "doc/CommandIds.h"
#include "view/CNewFileDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"
#include "view/SeatMapWnd.h"
#include "performance/CFileChoiceDlg.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "model/DataPaths.h"
#include "model/SalesInput.h"
#include "render/UiText.h"
#include "view/ModePanel.h"

#include <QDialog>

#include <functional>
#include <QMenu>

#include <filesystem>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

// Drives the application through its command table and checks what the view, the document, the
// window and the recorded dialogs show afterwards. A test calls Start(), brings the view and the
// document into the state it needs, queues the answers that the next command will ask for, runs
// the command and compares. Answers have to be queued before the command, because its questions
// and dialogs run inside that call; a dialog without a queued handler ends as cancelled. The
// records of Dialogs() add up within a test until ClearRecords(), so tests that repeat commands
// clear them or count the total.
class ViewModesTest : public AppTest
{
protected:
    bool Enabled(int id) { return CommandTable::Instance().IsEnabled(id); }
    bool Checked(int id) { return CommandTable::Instance().IsChecked(id); }
};

// Enabled (E) / ticked (T) per mode 0..3; "." neither.
struct Rule
{
    int id;
    const char *enabled; // four characters, one per mode: 1 enabled, 0 not
    // The test reads one character per mode, so "----" claims for each of the four modes that the
    // command is not checkable at all, which is more than being checkable and unticked.
    const char *checked; // four characters, one per mode: 1 ticked, 0 not, - unchecked
};

// The mode number is the index into both strings. The tick rows show the order: seat creation is
// 0, reservation 1, performance creation 2 and the list 3. So "0101" for the seat search means
// enabled in modes 1 and 3.
TEST_F(ViewModesTest, CommandsAreEnabledAndTickedByMode)
{
    Start();
    // The rows hold for a document without changes, hence "0000" for Undo. SeatMove has no row
    // because its state depends on the map's tool as well as on the mode; it has its own test
    // below.
    const Rule rules[] = {
        {cmd::FileNew, "1111", "----"},
        {cmd::FileOpen, "1111", "----"},
        {cmd::FileSave, "1111", "----"},
        {cmd::FileClose, "1111", "----"},
        {cmd::SeatDelete, "1010", "----"},
        {cmd::SeatAdd, "1010", "----"},
        {cmd::SeatEditDetail, "1010", "----"},
        {cmd::SeatEdit, "1111", "----"},
        {cmd::AisleRightAll, "1000", "----"},
        {cmd::AisleRightFloor, "1000", "----"},
        {cmd::AisleRightBlock, "1000", "----"},
        {cmd::AisleBelow, "1000", "----"},
        // Sales input and totals work in reservation mode, the seat search there
        // and in the list.
        {cmd::SalesInput, "0100", "----"},
        {cmd::SalesTotals, "0100", "----"},
        {cmd::SeatSearch, "0101", "----"},
        // The list's sales input, clear and extraction work in the list only.
        {cmd::ListSalesInput, "0001", "----"},
        {cmd::EditClear, "0001", "----"},
        {cmd::SeatExtract, "0001", "----"},
        {cmd::FilePageSetup, "1111", "----"},
        {cmd::FilePrintSetup, "1111", "----"},
        {cmd::FilePrint, "1111", "----"},
        {cmd::FilePrintDirect, "1111", "----"},
        {cmd::FilePrintPreview, "1111", "----"},
        {cmd::ModeSeatCreation, "1000", "1000"},
        {cmd::ModePerformanceCreation, "1111", "0010"},
        {cmd::ModeReservation, "1111", "0100"},
        {cmd::ModeReservationList, "0101", "0001"},
        {cmd::ListToggleUnused, "0001", "----"},
        {cmd::ShowSeatNumbers, "1111", "1111"},
        {cmd::ShowPlayGuides, "0110", "1111"},
        {cmd::ShowSeatTypes, "0110", "1111"},
        {cmd::Options, "1111", "----"},
        {cmd::EditUndo, "0000", "----"},
        {cmd::EditRedo, "0000", "----"},
        {cmd::Help, "1111", "----"},
        {cmd::AppAbout, "1111", "----"},
        {cmd::ViewToolbar, "1111", "1111"},
    };
    for (int mode = 0; mode < 4; ++mode) {
        // The mode is set directly and not by a command: the command for seat creation is disabled
        // outside that mode, and the other mode commands may ask questions or open a file choice.
        View()->SetMode(mode);
        for (const Rule &r : rules) {
            // The message carries the command number and the mode, since one failing row would
            // otherwise be hard to find among all the combinations.
            EXPECT_EQ(Enabled(r.id), r.enabled[mode] == '1') << r.id << " mode " << mode;
            if (r.checked[mode] == '-')
                EXPECT_FALSE(CommandTable::Instance().IsCheckable(r.id)) << r.id;
            else
                EXPECT_EQ(Checked(r.id), r.checked[mode] == '1') << r.id << " mode " << mode;
        }
    }
}

// Both directions are checked, one item going from enabled to disabled and the other the opposite
// way. An enabled state left over from the first opening would therefore fail at the second.
TEST_F(ViewModesTest, MenuItemsAreGreyedAfreshWhenTheMenuOpens)
{
    Start();
    QMenu *edit = Frame()->findChild<QMenu *>(u"menuEdit"_s);
    ASSERT_NE(edit, nullptr);
    auto action = [&](int id) -> QAction * {
        // findChildren searches recursively, so an action that belongs to a submenu of the edit
        // menu is found as well.
        for (QAction *a : edit->findChildren<QAction *>())
            if (CommandTable::IdOf(a) == id)
                return a;
        return nullptr;
    };
    View()->SetMode(Reservation);
    // QMenu sends this signal just before it is shown. Sending it by hand runs the same update
    // without opening a popup.
    emit edit->aboutToShow();
    EXPECT_TRUE(action(cmd::SalesInput)->isEnabled());
    EXPECT_FALSE(action(cmd::AisleBelow)->isEnabled());
    View()->SetMode(SeatCreation);
    emit edit->aboutToShow();
    EXPECT_FALSE(action(cmd::SalesInput)->isEnabled());
    EXPECT_TRUE(action(cmd::AisleBelow)->isEnabled());
}

// Moving the current seat is not a change and leaves Undo disabled; MakeChange() enables it.
// Closing the file then takes away both the changes and the seats, and Undo with them.
TEST_F(ViewModesTest, UndoIsEnabledOnlyWhileThereAreUnsavedChanges)
{
    Start();
    EXPECT_FALSE(Enabled(cmd::EditUndo));
    DocumentTestAccess::Seats(*Doc()).SetCurrent(0);
    EXPECT_FALSE(Enabled(cmd::EditUndo));
    MakeChange();
    EXPECT_TRUE(Enabled(cmd::EditUndo));
    // For closing, No lets the command go on and the changes are dropped. A mode switch answered
    // with No keeps them instead, as the tests further down show.
    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::FileClose);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("編集中のファイルを保存しますか？")});
    EXPECT_FALSE(Enabled(cmd::EditUndo));
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
}

TEST_F(ViewModesTest, MoveSwitchesTheSeatCreationMapAndIsOfferedOnlyWhileItSelects)
{
    Start();
    SeatMapWnd *map = View()->PanelOf<SeatCreatePanel>(SeatCreation)->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Enabled(cmd::SeatMove));
    CommandTable::Instance().Run(cmd::SeatMove);
    EXPECT_EQ(map->GetToolMode(), SeatMapWnd::MoveTool);
    EXPECT_FALSE(Enabled(cmd::SeatMove));
    // The select tool is put back first, so that the mode is the sole reason left for the command
    // to be disabled in the last check. With the move tool still set, that check would pass in any
    // mode.
    map->SetToolMode(SeatMapWnd::SelectTool);
    View()->SetMode(PerformanceCreation);
    EXPECT_FALSE(Enabled(cmd::SeatMove));
}

TEST_F(ViewModesTest, AFullUpdateShowsTheWholeLayoutAndARedrawKeepsTheZoom)
{
    WriteHall("大ホール", 4, 6);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    SeatMapWnd *map = View()->PanelOf<SeatCreatePanel>(SeatCreation)->Map();
    ASSERT_NE(map, nullptr);
    // 4.0 differs from the 1.0 that stands for the whole layout, which lets the two hints be told
    // apart: Redraw must leave 4.0 alone and Reload must bring back 1.0.
    map->SetZoom(4.0);
    Doc()->UpdateAllViews(UpdateHint::Redraw);
    EXPECT_DOUBLE_EQ(map->GetZoom(), 4.0);
    Doc()->UpdateAllViews(UpdateHint::Reload);
    EXPECT_DOUBLE_EQ(map->GetZoom(), 1.0);
}

TEST_F(ViewModesTest, DisplaySwitchesToggleAndTick)
{
    Start();
    // Reservation is one of the two modes in which all three switches are enabled; seat types and
    // play guides are "0110" in the table of the first test.
    View()->SetMode(Reservation);
    for (int id : {cmd::ShowSeatNumbers, cmd::ShowSeatTypes, cmd::ShowPlayGuides}) {
        EXPECT_TRUE(Checked(id));
        CommandTable::Instance().Run(id);
        EXPECT_FALSE(Checked(id)) << id;
    }
    // The view stores the opposite of the tick: a ticked command means shown, so after one run of
    // each the three "hidden" queries are true. Running the first one again clears its flag.
    EXPECT_TRUE(View()->IsSeatNumberHidden());
    EXPECT_TRUE(View()->IsSeatTypeColorHidden());
    EXPECT_TRUE(View()->IsPlayGuideHidden());
    CommandTable::Instance().Run(cmd::ShowSeatNumbers);
    EXPECT_FALSE(View()->IsSeatNumberHidden());
}

TEST_F(ViewModesTest, SwitchingModeWithChangesAsksAndCancelKeepsEverything)
{
    Start();
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("現在編集中のファイルを保存しますか？")});
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    EXPECT_EQ(View()->GetMode(), SeatCreation);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ViewModesTest, SwitchingModeWithNoKeepsTheChangesAndAsksOnlyOnce)
{
    Start();
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::No);
    // -1 tells a handler that did not run from one that found no undo step. The count is taken
    // while the file choice is open, so 1 proves that the change survives up to that point and not
    // just after the cancel.
    int undoAtChoice = -1;
    Dialogs().QueueDialog([&](QDialog *) {
        undoAtChoice = Doc()->Seats().GetUndoCount();
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    ASSERT_EQ(Dialogs().DialogsRun().size(), 1);
    EXPECT_EQ(undoAtChoice, 1);
    EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
    // The choice was cancelled: the old mode comes back, the change with it.
    EXPECT_EQ(View()->GetMode(), SeatCreation);
    EXPECT_TRUE(Doc()->IsModified());
}

// No to the save question means "not now": a sale stays recorded and can be
// taken back, and leaving the file later asks again.
TEST_F(ViewModesTest, NoToTheSaveQuestionKeepsASaleAndAsksAgain)
{
    struct Case
    {
        const char *name;
        // Each case is one way of leaving the file or the mode. The expected question goes with it
        // because closing the file words it differently from switching the mode and quitting.
        std::function<void()> leave;
        const char *question;
    };
    const Case cases[] = {
        {"close", [] { CommandTable::Instance().Run(cmd::FileClose); },
         "編集中のファイルを保存しますか？"},
        {"switch back", [] { CommandTable::Instance().Run(cmd::ModeReservation); },
         "現在編集中のファイルを保存しますか？"},
        {"quit", [this] { Frame()->close(); }, "現在編集中のファイルを保存しますか？"},
    };
    Start();
    // The window has to be really shown, or the visibility check after the cancelled quit below
    // could not tell a window that stayed open from one that was closed.
    ShowActive(*Frame());
    WritePerformance("春の公演", 5);
    ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
    View()->SetMode(Reservation);
    SalesInput sale;
    sale.reservationMethod = ReservationPhone;
    sale.reservationDate = TodaySalesDate();
    // Sells the seat at index 2, and the return value 1 is the one seat changed. The same index is
    // read back below to see whether the sale is still recorded.
    ASSERT_EQ(Doc()->ApplySale({2}, sale), 1);
    ASSERT_TRUE(Doc()->IsModified());

    // One answer is enough: the performance is already open, so going from reservation to the list
    // asks about saving but brings no file choice.
    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::ModeReservationList);
    EXPECT_EQ(View()->GetMode(), ReservationList);
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->Seats().SeatAt(2).reservationMethod, ReservationPhone);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().ClearRecords();
        // Cancel leaves everything as it was, so each case starts from the same unsaved sale. The
        // records are cleared before it, because the exact list of messages is compared.
        Dialogs().QueueAnswer(ui::Answer::Cancel);
        c.leave();
        EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf(c.question)});
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_TRUE(Doc()->IsModified());
    }

    // The sale is still one undo step away.
    CommandTable::Instance().Run(cmd::EditUndo);
    EXPECT_EQ(Doc()->Seats().SeatAt(2).reservationMethod, ReservationNone);
}

// The hall starts with 1 x 2 = 2 seats and MakeChange() adds one, so the file must hold 3. It is
// read back into a separate table, because the document's own count would be 3 even if nothing had
// been written.
TEST_F(ViewModesTest, SwitchingModeWithYesSavesTheHallFirst)
{
    WriteHall("小ホール", 1, 2);
    Start();
    Doc()->OpenHall(sjis::Text("小ホール"));
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(HallFilePath(StartFolder(), sjis::Text("小ホール"))), 0);
    EXPECT_EQ(saved.GetCount(), 3);
}

// Both modes work on the same open performance, so moving between them in either direction needs
// no file choice. Choosing the mode that is already active is different and does ask.
TEST_F(ViewModesTest, ReservationAndTheListShareTheOpenPerformance)
{
    Start();
    WritePerformance("春の公演", 5);
    ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
    View()->SetMode(Reservation);
    CommandTable::Instance().Run(cmd::ModeReservationList);
    EXPECT_EQ(View()->GetMode(), ReservationList);
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    CommandTable::Instance().Run(cmd::ModeReservation);
    EXPECT_EQ(View()->GetMode(), Reservation);
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());

    // From the list, choosing the list again asks for a performance.
    View()->SetMode(ReservationList);
    CommandTable::Instance().Run(cmd::ModeReservationList);
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1);
    EXPECT_EQ(View()->GetMode(), ReservationList);
}

TEST_F(ViewModesTest, NewAsksToSaveFirst)
{
    Start();
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
    EXPECT_TRUE(Doc()->IsModified());

    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1); // the start dialog
    // The start dialog was cancelled: the changes stay.
    EXPECT_TRUE(Doc()->IsModified());
    // The records were not cleared in between: one question for the cancelled run and one for the
    // run answered with No.
    EXPECT_EQ(Dialogs().MessageTexts().size(), 2);
}

TEST_F(ViewModesTest, OpenSendsNewAndSaveAsksFirst)
{
    Start();
    CommandTable::Instance().Run(cmd::FileOpen);
    EXPECT_EQ(Dialogs().DialogsRun().size(), 1);

    // The question comes even with an empty document. After Yes a second message says that there
    // is nothing to save; after No, further down, the question stands alone.
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CommandTable::Instance().Run(cmd::FileSave);
    // The parentheses around the list are needed: the preprocessor does not treat braces as
    // grouping, so the comma between the two texts would split the macro's arguments.
    EXPECT_EQ(Dialogs().MessageTexts(), (QStringList{Utf("上書き保存します。よろしいですか？"),
                                                     Utf("保存するデータがありません。")}));

    Dialogs().ClearRecords();
    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("上書き保存します。よろしいですか？")});
}

TEST_F(ViewModesTest, AFailedSaveIsReportedAndKeepsTheChanges)
{
    Start();
    MakeChange(); // a hall without a name cannot be saved
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_EQ(Dialogs().MessageTexts().last(), Utf("保存できませんでした。"));
    EXPECT_TRUE(Doc()->IsModified());
}

// Yes followed by a failing save has to stop the action itself, whichever way it was started. No
// start dialog or file choice may follow, the window stays open and the mode stays the same.
TEST_F(ViewModesTest, AFailedSaveAtAQuestionKeepsTheFileAndItsChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(CMainFrame *)> leave;
    };
    const Case cases[] = {
        {"close the program", [](CMainFrame *f) { f->close(); }},
        {"switch mode",
         [](CMainFrame *) { CommandTable::Instance().Run(cmd::ModePerformanceCreation); }},
        {"new", [](CMainFrame *) { CommandTable::Instance().Run(cmd::FileNew); }},
        {"close the file", [](CMainFrame *) { CommandTable::Instance().Run(cmd::FileClose); }},
    };
    Start();
    ShowActive(*Frame());
    for (const Case &c : cases) {
        Dialogs().ClearRecords();
        MakeChange(); // a hall without a name: its save fails
        // Read afresh in each pass, after the change: the failed saves keep the changes of earlier
        // passes, so the number is not the same for every case.
        const int count = Doc()->Seats().GetCount();
        Dialogs().QueueAnswer(ui::Answer::Yes);
        c.leave(Frame());
        EXPECT_EQ(Dialogs().MessageTexts().last(), Utf("保存できませんでした。")) << c.name;
        EXPECT_TRUE(Dialogs().DialogsRun().isEmpty()) << c.name;
        EXPECT_TRUE(Frame()->isVisible()) << c.name;
        EXPECT_TRUE(Doc()->IsModified()) << c.name;
        EXPECT_EQ(Doc()->Seats().GetCount(), count) << c.name;
        EXPECT_EQ(View()->GetMode(), SeatCreation) << c.name;
    }
}

TEST_F(ViewModesTest, StatusBarCountsSeatsAndSales)
{
    Start();
    SeatTable &t = DocumentTestAccess::Seats(*Doc());
    for (int i = 0; i < 10; ++i) {
        SeatRecord s = MakeSeat(1, i + 1, i * 10, 0);
        // Seats 0 and 1 are unused and seats 7, 8 and 9 are sold. That gives 10 in all, 3 sold and
        // 10 - 2 - 3 = 5 still for sale; the total includes the unused seats.
        s.seatType = i < 2 ? kUnusedSeatType : 0;
        s.reservationMethod = i >= 7 ? ReservationPhone : ReservationNone;
        t.AddSeat(&s);
    }
    // The seats were added straight to the table, so the views have to be told before the status
    // bar is read. In seat creation the sales field stays empty; it is filled once the mode is
    // reservation.
    Doc()->UpdateAllViews(UpdateHint::Reload);
    EXPECT_EQ(Frame()->StatusText(1), Utf("全座席数　10席"));
    EXPECT_EQ(Frame()->StatusText(2), QString());
    View()->SetMode(Reservation);
    Doc()->UpdateAllViews(UpdateHint::Redraw);
    EXPECT_EQ(Frame()->StatusText(2), Utf("販売済席数　3席　残り販売可能席数 5席"));
}

TEST_F(ViewModesTest, OpeningADamagedHallTellsTheUser)
{
    WriteHall("壊れた会場", 3, 3);
    const std::string path = HallFilePath(StartFolder(), sjis::Text("壊れた会場"));
    // Cutting 100 bytes off the end costs one of the 3 x 3 = 9 seats. The other 8 are still
    // loaded, the user gets one message naming the hall, and the hall counts as opened, as the
    // title shows.
    fs::resize_file(path, fs::file_size(path) - 100);
    Start();
    Doc()->OpenHall(sjis::Text("壊れた会場"));
    EXPECT_EQ(Doc()->Seats().GetCount(), 8);
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].contains(Utf("壊れた会場")));
    EXPECT_EQ(Doc()->Title(), Utf("座席作成ﾓｰﾄﾞ   -  壊れた会場"));
}

// Answers the start dialog with one of its buttons.
ui::ScriptedDialogs::DialogHandler Choose(int button)
{
    // The button number is captured by value because the handler runs later, after Choose() has
    // returned. Any other dialog is rejected, so a wrong order of dialogs ends in a cancel.
    // Clicking the real button lets the dialog work out its own result, which is passed on.
    return [button](QDialog *dlg) {
        auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
        if (!start)
            return int(QDialog::Rejected);
        start->Button(button)->click();
        return start->result();
    };
}

TEST_F(ViewModesTest, NewThatCreatesNothingKeepsTheModeOfTheOpenFile)
{
    Start();
    View()->SetMode(Reservation);
    // Both choices would lead to a creation mode if carried through. Nothing is queued for the
    // second dialog, so it is cancelled and the reservation mode must still be set.
    for (int button : {ui::CNewFileDlg::kNewHall, ui::CNewFileDlg::kNewPerformance}) {
        Dialogs().ClearRecords();
        Dialogs().QueueDialog(Choose(button));
        CommandTable::Instance().Run(cmd::FileNew);
        // The start dialog, then the wizard or dialog 144, cancelled.
        EXPECT_EQ(Dialogs().DialogsRun().first(), u"CNewFileDlg"_s);
        EXPECT_EQ(View()->GetMode(), Reservation) << button;
    }
}

TEST_F(ViewModesTest, NewHallFromTheWizardIsSavedAndShownInSeatCreation)
{
    Start();
    // Starts in a mode other than seat creation, so that finding seat creation at the end proves a
    // switch.
    View()->SetMode(PerformanceCreation);
    Dialogs().QueueDialog(Choose(ui::CNewFileDlg::kNewHall));
    // Handlers are used in the order they were queued: the start dialog takes the first, the
    // wizard this one. The fields are filled page by page, with next() in between; 3 rows of 4
    // seats make the 12 expected below.
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *wizard = qobject_cast<ui::CHallWizard *>(dlg);
        if (!wizard)
            return int(QDialog::Rejected);
        TypeInto(wizard->PageHall()->NameEdit(), Utf("新ホール"));
        wizard->next();
        TypeInto(wizard->PageSeat()->RowsEdit(), u"3"_s);
        TypeInto(wizard->PageSeat()->SeatsEdit(), u"4"_s);
        wizard->next();
        return int(QDialog::Accepted);
    });
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_TRUE(Dialogs().AllConsumed());
    EXPECT_EQ(View()->GetMode(), SeatCreation);
    EXPECT_EQ(Doc()->Seats().GetCount(), 12);
    EXPECT_FALSE(Doc()->IsModified());
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it literally, whether
    // or not the window is marked as modified.
    EXPECT_EQ(Frame()->windowTitle(), Utf("Trovell - 座席作成ﾓｰﾄﾞ   -  新ホール[*]"));
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(HallFilePath(StartFolder(), sjis::Text("新ホール"))), 0);
    EXPECT_EQ(saved.GetCount(), 12);
}

TEST_F(ViewModesTest, NewThatOpensAskForAFileOfTheChosenMode)
{
    Start();
    Dialogs().QueueDialog(Choose(ui::CNewFileDlg::kEditReservations));
    int modeAtChoice = -1;
    Dialogs().QueueDialog([&](QDialog *) {
        // The mode is noted while the file choice is open. It is already reservation by then, so
        // the switch comes before the choice and has to be taken back when the choice is
        // cancelled.
        modeAtChoice = View()->GetMode();
        return int(QDialog::Rejected);
    });
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_EQ(modeAtChoice, Reservation);
    EXPECT_EQ(View()->GetMode(), SeatCreation); // cancelled: the old mode again
    EXPECT_EQ(Doc()->Title(), Utf("座席作成ﾓｰﾄﾞ"));
}

TEST_F(ViewModesTest, NewEditingReservationsKeepsThePerformanceOpenInTheReservationModes)
{
    Start();
    WritePerformance("春の公演", 5);
    ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
    // From either mode the choice ends in reservation, so starting in the list also changes the
    // mode. The 5 seats show that the performance was neither closed nor replaced.
    for (int oldMode : {Reservation, ReservationList}) {
        View()->SetMode(oldMode);
        Dialogs().ClearRecords();
        Dialogs().QueueDialog(Choose(ui::CNewFileDlg::kEditReservations));
        CommandTable::Instance().Run(cmd::FileNew);
        // Only the start dialog: no file choice, the performance stays open.
        EXPECT_EQ(Dialogs().DialogsRun(), QStringList{u"CNewFileDlg"_s}) << oldMode;
        EXPECT_EQ(View()->GetMode(), Reservation);
        EXPECT_EQ(Doc()->Seats().GetCount(), 5);
    }
    // From the performance mode the same choice asks for a performance.
    View()->SetMode(PerformanceCreation);
    Dialogs().ClearRecords();
    Dialogs().QueueDialog(Choose(ui::CNewFileDlg::kEditReservations));
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_EQ(Dialogs().DialogsRun().size(), 2);
}

// With no performance open (at the start in a reservation mode, or after
// "閉じる") there is nothing to keep: every way into the reservation modes asks
// for a performance and opens the one chosen.
TEST_F(ViewModesTest, WithNoPerformanceOpenTheReservationModesAskForOne)
{
    Start();
    WritePerformance("春の公演", 5);
    struct Case
    {
        int oldMode;
        bool wizard; // else the mode menu
        int newMode;
    };
    const Case cases[] = {
        {Reservation, true, Reservation},      {ReservationList, true, Reservation},
        {Reservation, false, Reservation},     {ReservationList, false, Reservation},
        {Reservation, false, ReservationList},
    };
    for (const Case &c : cases) {
        const std::string what = std::to_string(c.oldMode) + (c.wizard ? " wizard " : " menu ") +
                                 std::to_string(c.newMode);
        View()->SetMode(c.oldMode);
        // Opening and then closing a performance gives an empty document while the view stays in
        // the old mode. Nothing was changed, so the close needs no answer; the records are cleared
        // afterwards so that they start with the command under test.
        ASSERT_EQ(Doc()->OpenPerformance(sjis::Text("春の公演_200405181830")), 0);
        CommandTable::Instance().Run(cmd::FileClose);
        ASSERT_EQ(Doc()->Seats().GetCount(), 0);
        Dialogs().ClearRecords();
        if (c.wizard)
            Dialogs().QueueDialog(Choose(ui::CNewFileDlg::kEditReservations));
        Dialogs().QueueDialog([](QDialog *dlg) {
            auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
            // Exactly one performance was written, so one entry is expected. Otherwise the dialog
            // is rejected, and the seat count of 5 below fails.
            if (!choice || choice->Entries().size() != 1)
                return int(QDialog::Rejected);
            choice->findChild<QListWidget *>()->setCurrentRow(0);
            choice->accept();
            return choice->result();
        });
        // The start dialog is reached through FileNew whatever the target mode is; without it, the
        // target mode picks the menu command. For example {ReservationList, true, Reservation}
        // runs FileNew.
        CommandTable::Instance().Run(c.newMode == Reservation && !c.wizard ? cmd::ModeReservation
                                     : c.wizard                            ? cmd::FileNew
                                                : cmd::ModeReservationList);
        // With the start dialog two handlers were queued, otherwise one. All of them being used
        // proves that the file choice really came up.
        EXPECT_TRUE(Dialogs().AllConsumed()) << what;
        EXPECT_EQ(View()->GetMode(), c.newMode) << what;
        EXPECT_EQ(Doc()->Seats().GetCount(), 5) << what;
    }
}

// After "閉じる" the panel of each mode shows no seat and nothing of the
// closed hall or performance.
TEST_F(ViewModesTest, AfterCloseThePanelsShowNothingOfTheClosedFile)
{
    WriteHall("大ホール", 2, 3);
    WritePerformance("春の公演", 4);
    Start();
    std::string key;
    // The key is the name of the performance's entry in the folder, converted to Shift_JIS, the
    // encoding in which the document takes its names.
    for (const auto &e : fs::directory_iterator(PerformancesFolderPath(StartFolder())))
        key = ui::ToSjis(QString::fromStdString(e.path().filename().string()));
    const QStringList closedTexts = {u"大ホール"_s, u"春の公演"_s, u"2004/05/18"_s,
                                     u"18:30"_s,    u"10,000"_s,   u"SS席"_s};
    for (int mode : {SeatCreation, PerformanceCreation, Reservation, ReservationList}) {
        View()->SetMode(mode);
        ASSERT_EQ(mode == SeatCreation ? Doc()->OpenHall(sjis::Text("大ホール"))
                                       : Doc()->OpenPerformance(key),
                  0)
            << mode;
        Doc()->UpdateAllViews(UpdateHint::Reload);
        // The table's current seat is set first and the view is then told of the pick, so the
        // panel has a seat to show before the file is closed.
        DocumentTestAccess::Seats(*Doc()).SetCurrent(1);
        View()->SeatPicked(1);
        ModePanel *panel = View()->CurrentPanel();
        // The texts are collected before the close to prove that the panel did show the file;
        // blank fields would otherwise pass the later checks without meaning anything. The list is
        // left out of this proof.
        QStringList before;
        for (QLineEdit *e : panel->findChildren<QLineEdit *>())
            before << e->text();
        if (mode != ReservationList) {
            EXPECT_TRUE(before.contains(mode == SeatCreation ? u"10"_s : u"大ホール"_s)) << mode;
        }

        CommandTable::Instance().Run(cmd::FileClose);
        for (QLineEdit *e : panel->findChildren<QLineEdit *>()) {
            for (const QString &closed : closedTexts)
                EXPECT_NE(e->text(), closed) << mode << " " << qPrintable(e->objectName());
            // For these fields it is not enough to differ from the known texts: they have to be
            // empty.
            if (e->objectName() == u"edit1101"_s || e->objectName() == u"edit1102"_s ||
                e->objectName() == u"edit1018"_s || e->objectName() == u"edit1019"_s) {
                EXPECT_EQ(e->text(), QString()) << mode << " " << qPrintable(e->objectName());
            }
        }
        if (mode == SeatCreation) {
            EXPECT_EQ(View()->PanelOf<SeatCreatePanel>(SeatCreation)->HallNameLabel()->text(),
                      QString());
        }
        // A panel may have no map, hence the null test first. isVisibleTo() asks whether the tag
        // would show if the panel did, so the result does not depend on the window being on
        // screen.
        EXPECT_FALSE(panel->Map() && panel->Map()->FloorTag()->isVisibleTo(panel)) << mode;
    }
}

} // namespace
} // namespace trovell::test
