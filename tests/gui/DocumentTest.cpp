// SPDX-License-Identifier: GPL-3.0-or-later
// The document: opening through dialog 142, saving, closing, damaged files.

#include "AppTestSupport.h"

#include "view/CNewFileDlg.h"
#include "doc/DocumentTestAccess.h"

#include "doc/CommandIds.h"
#include "performance/CFileChoiceDlg.h"

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

// Runs the document's file commands from end to end with scripted dialogs in place of a user. A
// test writes halls or performances into the start folder, starts the application, queues dialog
// handlers and message answers, and then runs a command or calls the document's open methods. The
// dialogs run inside that call, so whatever they need has to be queued before it, in the order in
// which they appear. Afterwards the test compares seats, title, modified state, recorded messages
// and the files on disk. A file is often loaded again into a separate SeatTable, so that the check
// does not depend on what the document holds in memory.
class DocumentTest : public AppTest
{
protected:
    // Chooses the entry named name in dialog 142.
    static ui::ScriptedDialogs::DialogHandler Pick(const QString &name)
    {
        // The name is captured by value because the handler runs later, when the queued dialog
        // opens and Pick has long returned.
        return [name](QDialog *dlg) {
            auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
            if (!choice)
                return int(QDialog::Rejected);
            auto *list = choice->findChild<QListWidget *>();
            const auto items = list->findItems(name, Qt::MatchExactly);
            // A name missing from the list ends the dialog as a cancel would, so a misspelt name
            // shows up as a file that did not open.
            if (items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            choice->accept();
            return choice->result();
        };
    }

    static ui::ScriptedDialogs::DialogHandler Cancel()
    {
        return [](QDialog *) { return int(QDialog::Rejected); };
    }
};

TEST_F(DocumentTest, OpeningAHallThroughTheChoiceSetsTitleAndSeats)
{
    WriteHall("大ホール", 2, 5);
    Start();
    Dialogs().QueueDialog(Pick(Utf("大ホール")));
    CommandTable::Instance().Run(cmd::ModeSeatCreation);
    EXPECT_EQ(Doc()->Seats().GetCount(), 10);
    EXPECT_EQ(Frame()->windowTitle(), Utf("Trovell - 座席作成ﾓｰﾄﾞ   -  大ホール[*]"));
    EXPECT_EQ(Frame()->StatusText(1), Utf("全座席数　10席"));
    EXPECT_FALSE(Doc()->IsModified());
    // A hall as the program stores it opens with no seat selected.
    for (int i = 0; i < Doc()->Seats().GetCount(); ++i)
        EXPECT_FALSE(Doc()->Seats().IsSelected(i)) << i;
}

TEST_F(DocumentTest, CancellingTheChoiceAsksNothingAndChangesNothing)
{
    WriteHall("大ホール", 1, 3);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();
    Dialogs().QueueDialog(Cancel());
    // A choice that was cancelled gives -1, and the unsaved change raises no question because no
    // file was picked to replace the open one.
    EXPECT_EQ(Doc()->OpenFile(), -1);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
    // Three seats from the file and the one MakeChange added: 3 + 1 = 4.
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(DocumentTest, UnsavedChangesAreAskedAboutOnlyAfterAFileWasChosen)
{
    WriteHall("大ホール", 1, 3);
    WriteHall("小ホール", 1, 2);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();

    Dialogs().QueueDialog(Pick(Utf("小ホール")));
    // Cancel at the save question also gives -1, although a file had been chosen; the open hall
    // keeps its four seats.
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    EXPECT_EQ(Doc()->OpenFile(), -1);
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{Utf("ファイルが変更されています。保存しますか？")});
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);

    Dialogs().QueueDialog(Pick(Utf("小ホール")));
    Dialogs().QueueAnswer(ui::Answer::Yes);
    EXPECT_EQ(Doc()->OpenFile(), 0);
    EXPECT_EQ(Doc()->Seats().GetCount(), 2);
    // Read back from disk, since the document now holds the small hall: Yes must have stored the
    // changed hall, with its fourth seat, before the other one replaced it.
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(HallFilePath(StartFolder(), sjis::Text("大ホール"))), 0);
    EXPECT_EQ(saved.GetCount(), 4);
}

TEST_F(DocumentTest, AReservationNeedsASeatTypeOnEverySeatAndTheOpenFileStays)
{
    // The third argument gives this performance seats without a seat type, which reservation mode
    // refuses; the other performance is written without it and opens normally.
    WritePerformance("春の会", 5, 1);
    WritePerformance("秋の会", 3);
    Start();
    Dialogs().QueueDialog(Pick(Utf("秋の会_200405181830")));
    CommandTable::Instance().Run(cmd::ModeReservation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 3);
    MakeChange();

    // Refused before anything is asked or closed: the open performance and its
    // change stay on screen.
    Dialogs().QueueDialog(Pick(Utf("春の会_200405181830")));
    EXPECT_EQ(Doc()->OpenFile(), CTavikDoc::kOpenRefused);
    // Comparing the whole list also shows that the save question was not put, even though the open
    // performance has an unsaved change.
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{Utf("このファイルは席種指定していない座席が含まれています\n"
                              "「春の会_200405181830」は開きませんでした。公演作成ﾓｰﾄﾞで"
                              "全ての座席に席種を指定してから開いてください。")});
    // Still the 3 + 1 seats of the performance opened first; the refused one would have shown 5.
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->Title(), Utf("予約ﾓｰﾄﾞ　　    -  秋の会_200405181830"));
    EXPECT_EQ(View()->GetMode(), Reservation);

    // The same performance opens for performance creation.
    Doc()->ClearUndo();
    Dialogs().QueueDialog(Pick(Utf("春の会_200405181830")));
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    EXPECT_EQ(Doc()->Seats().GetCount(), 5);
    EXPECT_EQ(Doc()->Title(), Utf("公演作成ﾓｰﾄﾞ   -  春の会_200405181830"));
}

// The names in a folder and below it, for seeing that nothing was left there.
std::vector<std::string> NamesBelow(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.push_back(entry.path().string());
    // A directory iterator gives no fixed order, so the names are sorted to let two listings be
    // compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Opening a large performance shows its progress; a cancel while it reads
// leaves nothing of it open (no part of its seats, no base to save into) and
// nothing behind in its folder; opened again it opens whole.
TEST_F(DocumentTest, OpeningShowsItsProgressAndACancelLeavesNothingOfTheFileOpen)
{
    // Large enough for progress to pass 16384 twice: 2 x 16384 = 32768 lies below 40000, while 3 x
    // 16384 = 49152 would lie beyond the end.
    constexpr int kSeats = 40000;
    WritePerformance("大公演", kSeats);
    WritePerformance("秋の会", 3);
    Start();
    Dialogs().QueueDialog(Pick(Utf("秋の会_200405181830")));
    CommandTable::Instance().Run(cmd::ModeReservation);
    ASSERT_EQ(Doc()->Seats().GetCount(), 3);
    const std::vector<std::string> namesBefore = NamesBelow(StartFolder());
    // Drops what the first opening recorded, so the progress and message checks below see the
    // large performance alone.
    Dialogs().ClearRecords();

    const QString key = Utf("大公演_200405181830");
    Dialogs().QueueDialog(Pick(key));
    Dialogs().CancelProgressAt(16384);
    // A cancel during reading still returns 0, unlike a cancelled choice with its -1. A result of
    // 0 therefore does not prove that seats are loaded.
    EXPECT_EQ(Doc()->OpenFile(), 0);
    EXPECT_EQ(Dialogs().ProgressShown(), QStringList{u"「"_s + key + u"」を開いています…"_s});
    EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{16384});
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
    // The three seats of the performance that was open before are gone as well; a cancelled
    // reading does not bring them back.
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    HallHeader header;
    Doc()->Seats().GetHeader(header);
    EXPECT_EQ(header.performanceName[0], '\0');
    EXPECT_FALSE(Doc()->IsModified());
    // The title keeps the mode but names no file, in contrast to FileClose, which leaves the name
    // standing.
    EXPECT_EQ(Doc()->Title(), Utf("予約ﾓｰﾄﾞ　　 "));
    EXPECT_EQ(NamesBelow(StartFolder()), namesBefore);
    // With no seats and no performance name left, a save must stop at a message instead of writing
    // an empty table over the stored performance.
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_EQ(Dialogs().MessageTexts().last(), Utf("保存するデータがありません。"));

    Dialogs().ClearRecords();
    Dialogs().QueueDialog(Pick(key));
    EXPECT_EQ(Doc()->OpenFile(), 0);
    EXPECT_EQ(Doc()->Seats().GetCount(), kSeats);
    // Read to the end, the list holds a single value, the last one reported before seat 40000, and
    // not each step on the way.
    EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{32768});
}

// From the start dialog, a performance that cannot be opened brings the start
// dialog back.
TEST_F(DocumentTest, AStartThatCannotOpenItsPerformanceShowsTheStartDialogAgain)
{
    WritePerformance("春の会", 5, 1);
    Start();
    // Makes a handler that clicks one button of the start dialog and returns the result the dialog
    // itself set, so the button's real handling is exercised.
    auto choose = [](int button) {
        return [button](QDialog *dlg) {
            auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
            if (!start)
                return int(QDialog::Rejected);
            start->Button(button)->click();
            return start->result();
        };
    };
    // Three dialogs in order: the start dialog, the file choice whose performance is refused, and
    // the start dialog once more, where Cancel ends the round.
    Dialogs().QueueDialog(choose(ui::CNewFileDlg::kEditReservations));
    Dialogs().QueueDialog(Pick(Utf("春の会_200405181830")));
    Dialogs().QueueDialog(choose(ui::CNewFileDlg::kCancel));
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_TRUE(Dialogs().AllConsumed());
    // The recorded class names prove the order; AllConsumed alone would only show that nothing
    // queued was left over.
    EXPECT_EQ(Dialogs().DialogsRun(),
              (QStringList{u"CNewFileDlg"_s, u"CFileChoiceDlg"_s, u"CNewFileDlg"_s}));
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].contains(Utf("開きませんでした")));
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
}

TEST_F(DocumentTest, DeletingTheOpenPerformanceInTheChoiceEmptiesTheDocument)
{
    WritePerformance("春の会", 4);
    Start();
    View()->SetMode(PerformanceCreation);
    Doc()->OpenPerformance(sjis::Text("春の会_200405181830"));
    ASSERT_EQ(Doc()->Seats().GetCount(), 4);
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *choice = qobject_cast<CFileChoiceDlg *>(dlg);
        if (choice)
            choice->DeleteSelected(); // the open one is preselected; Yes to the question
        // The dialog ends as rejected, so OpenFile gets no new file to open; the document must be
        // emptied because of the deletion itself.
        return int(QDialog::Rejected);
    });
    Doc()->OpenFile();
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    EXPECT_FALSE(
        fs::exists(PerformanceFolderPath(StartFolder(), sjis::Text("春の会_200405181830"))));
}

TEST_F(DocumentTest, SavingAPerformanceWritesItsTablesToo)
{
    WritePerformance("春の会", 3);
    Start();
    View()->SetMode(PerformanceCreation);
    Doc()->OpenPerformance(sjis::Text("春の会_200405181830"));
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_TRUE(Dialogs().MessageTexts() == QStringList{Utf("上書き保存します。よろしいですか？")});
    EXPECT_FALSE(Doc()->IsModified());
    const fs::path folder = PerformanceFolderPath(StartFolder(), sjis::Text("春の会_200405181830"));
    // file_size throws when a file is missing, so these two lines check that both table files
    // exist as well as their exact length.
    EXPECT_EQ(fs::file_size(folder / kSeatTypeFileName), 3080u);
    EXPECT_EQ(fs::file_size(folder / kPlayGuideFileName), 5280u);
}

TEST_F(DocumentTest, CloseEmptiesTheDocumentAndKeepsModeAndTitle)
{
    WriteHall("大ホール", 1, 3);
    Start();
    Doc()->OpenHall(sjis::Text("大ホール"));
    // Makes seat 1 current first, so that the -1 after closing shows a real reset.
    DocumentTestAccess::Seats(*Doc()).SetCurrent(1);
    MakeChange();
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    CommandTable::Instance().Run(cmd::FileClose);
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);

    // No closes without saving: the document is emptied, while the file on disk keeps its three
    // seats without the added one.
    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::FileClose);
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    EXPECT_EQ(Doc()->Seats().GetCurrent(), -1);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Doc()->Title(), Utf("座席作成ﾓｰﾄﾞ   -  大ホール"));
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(HallFilePath(StartFolder(), sjis::Text("大ホール"))), 0);
    EXPECT_EQ(saved.GetCount(), 3);
}

TEST_F(DocumentTest, ADamagedPerformanceOpensAsFarAsItGoes)
{
    WritePerformance("秋の会", 6);
    const std::string path = PerformanceFilePath(StartFolder(), sjis::Text("秋の会_200405181830"));
    // Cuts off the sixth record and ten bytes of the fifth. A partly stored record does not count,
    // which leaves 6 - 2 = 4 seats.
    fs::resize_file(path, fs::file_size(path) - kRecordSize - 10);
    Start();
    Dialogs().QueueDialog(Pick(Utf("秋の会_200405181830")));
    CommandTable::Instance().Run(cmd::ModePerformanceCreation);
    EXPECT_EQ(Doc()->Seats().GetCount(), 4);
    // The damage is reported in one message that names the performance, and the readable seats
    // stay open all the same.
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].contains(Utf("秋の会_200405181830")));
}

} // namespace
} // namespace trovell::test
