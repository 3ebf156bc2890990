// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include "performance/CFileChoiceDlg.h"
#include "platform/ScriptedDialogs.h"

#include <QLabel>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace trovell;
namespace fs = std::filesystem;

namespace {

// Drives the hall and performance choice dialog over a temporary data folder: mode 0 works on the
// hall files in DATA/HALLSYS, modes 1 to 3 on the entries of DATA/PLAYSYS. A test first puts
// entries on disk and then builds the dialog, which reads its list from there and preselects a
// row. Message boxes go to the scripted dialogs, so an answer is queued before the click that
// raises the question, and the recorded texts are read after it. A deletion is judged by the files
// on disk, the deleted signal, the messages and the refilled list together.
void Touch(const fs::path &file)
{
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // next step looks for it. The parent folder must exist already: a failed open throws nothing
    // and simply leaves no file.
    std::ofstream(file) << "x";
}

class FileChoiceTest : public test::GuiTest
{
protected:
    void SetUp() override
    {
        test::GuiTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so nothing is written below
        // an invalid path.
        ASSERT_TRUE(tmp.isValid());
        root = fs::path(tmp.path().toStdString());
        halls = root / "DATA" / "HALLSYS";
        performances = root / "DATA" / "PLAYSYS";
        fs::create_directories(halls);
        fs::create_directories(performances);
    }

    // The dialog takes the folder as a plain string with its final "/", which the path itself
    // lacks.
    std::string DataFolder() const { return root.string() + "/"; }

    // The extension is appended to the whole name instead of replacing one, so "A.2" becomes
    // "A.2.HAL".
    void AddHall(const std::string &utf8Name) { Touch(halls / (utf8Name + ".HAL")); }
    // Makes a folder that is not empty, with the .PLY file named after the key, so that a deletion
    // has to remove the folder with its content. The path is returned for later checks that it
    // exists or is gone.
    fs::path AddPerformance(const std::string &key)
    {
        const fs::path folder = performances / key;
        fs::create_directories(folder);
        Touch(folder / (key + ".PLY"));
        Touch(folder / "RESEVESYS.DAT");
        Touch(folder / "PLAYGUIDE.DAT");
        Touch(folder / "TOTAL.CSV");
        return folder;
    }

    QPushButton *Button(CFileChoiceDlg &dlg, const char *name)
    {
        // Buttons are looked up by object name. The check is not a fatal one, since those need a
        // void function; a missing button is reported by name and null still goes back to the
        // caller.
        auto *b = dlg.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // Lives as long as the fixture, so each test has its own folder, removed with its content
    // afterwards.
    QTemporaryDir tmp;
    fs::path root, halls, performances;
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FileChoiceTest, ListsEveryEntrySortedByNameWithoutExtension)
{
    AddHall("小ホール");
    AddHall("Bホール");
    AddHall("A.2");                          // "A.2.HAL"
    Touch(halls / "memo.txt");               // stray file
    fs::create_directories(halls / "old.d"); // stray folder
    Touch(halls / ".HAL");                   // nothing left to show

    CFileChoiceDlg hallDlg(0, DataFolder(), QString());
    EXPECT_EQ(hallDlg.windowTitle(), test::Utf("会場の選択"));
    EXPECT_EQ(hallDlg.findChild<QLabel *>(QStringLiteral("static1134"))->text(),
              test::Utf("開く会場名を選択してください。(&L)"));
    // Six things were made but five are listed: ".HAL" has no name left once its extension is
    // dropped. Only the last extension goes, so "A.2.HAL" shows as "A.2".
    const QStringList hallNames = hallDlg.Entries();
    EXPECT_EQ(hallNames.size(), 5);
    for (const char *n : {"小ホール", "Bホール", "A.2", "memo", "old"})
        EXPECT_TRUE(hallNames.contains(test::Utf(n))) << n;
    EXPECT_LT(hallNames.indexOf(test::Utf("A.2")), hallNames.indexOf(test::Utf("Bホール")));
    EXPECT_LT(hallNames.indexOf(test::Utf("memo")), hallNames.indexOf(test::Utf("old")));

    AddPerformance("A_200405181830");
    AddPerformance("Vol.2_200406011900"); // a "." in the performance name
    Touch(performances / "notes.txt");
    fs::create_directories(performances / "junk.bak");
    for (int mode : {1, 2, 3}) {
        CFileChoiceDlg dlg(mode, DataFolder(), QString());
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("static1134"))->text(),
                  test::Utf("開く公演名を選択してください。(&L)"));
        // The whole list is compared, so the order counts. It ignores case: by character code the
        // "V" of "Vol.2" would come before the "j" of "junk". The key with a "." stays whole while
        // "junk.bak" loses its ending.
        EXPECT_EQ(dlg.Entries(), (QStringList{test::Utf("A_200405181830"), test::Utf("junk"),
                                              test::Utf("notes"), test::Utf("Vol.2_200406011900")}))
            << dlg.Entries().join(QLatin1Char('|')).toStdString();
        // Each row is taller than the font, so that a key's "_" shows whole.
        auto *list = dlg.findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        dlg.show();
        // Row rectangles are read once the shown list has had its events handled and is laid out.
        QApplication::processEvents();
        for (int i = 0; i < list->count(); ++i)
            EXPECT_GT(list->visualItemRect(list->item(i)).height(), list->fontMetrics().height())
                << i;
    }
}

TEST_F(FileChoiceTest, PreselectsTheOpenEntryElseTheFirst)
{
    AddPerformance("A_200405181830");
    AddPerformance("B_200405181830");
    AddPerformance("C_200405181830");
    AddHall("小ホール");
    AddHall("大ホール");

    CFileChoiceDlg open(2, DataFolder(), test::Utf("B_200405181830"));
    EXPECT_EQ(open.SelectedEntry(), test::Utf("B_200405181830"));
    EXPECT_EQ(open.windowTitle(), test::Utf("公演の選択"));
    // A name that is not in the list falls back to the first row, just as an empty name does
    // below.
    CFileChoiceDlg other(1, DataFolder(), test::Utf("Z_200405181830"));
    EXPECT_EQ(other.SelectedEntry(), test::Utf("A_200405181830"));
    CFileChoiceDlg none(3, DataFolder(), QString());
    EXPECT_EQ(none.SelectedEntry(), test::Utf("A_200405181830"));
    CFileChoiceDlg hall(0, DataFolder(), test::Utf("小ホール"));
    EXPECT_EQ(hall.SelectedEntry(), test::Utf("小ホール"));

    open.show();
    // No row is clicked first: OK takes the entry that the constructor selected.
    QTest::mouseClick(Button(open, "buttonOk"), Qt::LeftButton);
    EXPECT_EQ(open.result(), QDialog::Accepted);
    EXPECT_EQ(open.Chosen(), test::Utf("B_200405181830"));
}

TEST_F(FileChoiceTest, OkWithNothingSelectedKeepsTheDialogOpen)
{
    // No hall was made, so the name given as the open entry matches nothing and no row can be
    // selected.
    CFileChoiceDlg dlg(0, DataFolder(), test::Utf("小ホール"));
    dlg.show();
    EXPECT_TRUE(dlg.Entries().isEmpty());
    QTest::mouseClick(Button(dlg, "buttonOk"), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.Chosen().isEmpty());
    QTest::mouseClick(Button(dlg, "button1015"), Qt::LeftButton); // nothing to delete
    EXPECT_TRUE(dialogs.Messages().empty());
    QTest::mouseClick(Button(dlg, "buttonCancel"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// Each case answers No and then Yes in the same dialog, so the entry must outlive the refusal. A
// second hall and a second performance show that just the selected entry goes.
TEST_F(FileChoiceTest, DeleteAsksThenDeletesTheHallFileOrThePerformanceFolder)
{
    AddHall("小ホール");
    AddHall("大ホール");
    const fs::path perf = AddPerformance("A_200405181830");
    AddPerformance("B_200405181830");

    struct Case
    {
        int mode;
        const char *name;
        fs::path gone;
    } cases[] = {
        {0, "小ホール", halls / "小ホール.HAL"},
        {2, "A_200405181830", perf},
    };
    for (const Case &c : cases) {
        CFileChoiceDlg dlg(c.mode, DataFolder(), test::Utf(c.name));
        QSignalSpy spy(&dlg, &CFileChoiceDlg::deleted);
        dlg.show();
        const QString question =
            test::Utf("「") + test::Utf(c.name) + test::Utf("」を削除します。よろしいですか？");

        // Records pile up over the clicks; clearing them makes index 0 the question of this click.
        dialogs.ClearRecords();
        dialogs.QueueAnswer(ui::Answer::No);
        QTest::mouseClick(Button(dlg, "button1015"), Qt::LeftButton);
        EXPECT_EQ(dialogs.MessageTexts(), QStringList{question});
        EXPECT_EQ(dialogs.Messages()[0].buttons, ui::Buttons::YesNo);
        EXPECT_TRUE(fs::exists(c.gone));
        EXPECT_EQ(spy.count(), 0);

        dialogs.ClearRecords();
        dialogs.QueueAnswer(ui::Answer::Yes);
        QTest::mouseClick(Button(dlg, "button1015"), Qt::LeftButton);
        // Yes gives two messages, the question and then the notice. The notice has its own
        // spacing, a blank after the opening bracket and two at the end, and is compared to the
        // letter.
        EXPECT_EQ(dialogs.MessageTexts(),
                  (QStringList{question, test::Utf("「 ") + test::Utf(c.name) +
                                             test::Utf("」を削除しました  ")}));
        EXPECT_FALSE(fs::exists(c.gone)) << c.gone;
        // Fatal, because the next line reads the first emission. Its argument is the listed name,
        // without folder or extension.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].toString(), test::Utf(c.name));
        EXPECT_FALSE(dlg.Entries().contains(test::Utf(c.name)));
        EXPECT_EQ(dlg.Entries().size(), 1);
    }
    EXPECT_TRUE(fs::exists(halls / "大ホール.HAL"));
    EXPECT_TRUE(fs::exists(performances / "B_200405181830" / "B_200405181830.PLY"));
    // Each case used up its No and its Yes, so every click on the button asked exactly once.
    EXPECT_TRUE(dialogs.AllConsumed());
}

TEST_F(FileChoiceTest, DeletingAVanishedEntryReportsFailure)
{
    AddHall("小ホール");
    AddPerformance("A_200405181830");
    for (int mode : {0, 1}) {
        CFileChoiceDlg dlg(mode, DataFolder(), QString());
        QSignalSpy spy(&dlg, &CFileChoiceDlg::deleted);
        dlg.show();
        ASSERT_EQ(dlg.Entries().size(), 1);
        // The entry vanishes after the dialog has read its list, so the row is still there to be
        // deleted but nothing lies behind it.
        if (mode == 0)
            fs::remove(halls / "小ホール.HAL");
        else
            fs::remove_all(performances / "A_200405181830");
        dialogs.ClearRecords();
        QTest::mouseClick(Button(dlg, "button1015"), Qt::LeftButton); // answered Yes
        ASSERT_EQ(dialogs.MessageTexts().size(), 2);
        EXPECT_EQ(dialogs.MessageTexts()[1], test::Utf("ファイルを削除できませんでした  "));
        EXPECT_EQ(spy.count(), 0);
        EXPECT_TRUE(dlg.Entries().isEmpty()); // refilled
    }
}

// Nothing outside the hall and performance folders is ever deleted, whatever the
// folders hold.
TEST_F(FileChoiceTest, DeleteNeverReachesOutsideTheDataFolders)
{
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    Touch(outside / "keep.txt");
    Touch(root / "DATA" / "keep.txt");

    Touch(halls / "...HAL");                                      // listed as ".."
    fs::create_directories(performances / "...");                 // listed as "..": DATA itself
    fs::create_directory_symlink(outside, performances / "link"); // a folder elsewhere
    Touch(performances / "stray");                                // a file, not a folder

    struct Case
    {
        int mode;
        const char *name;
    } cases[] = {{0, ".."}, {1, ".."}, {1, "link"}, {1, "stray"}};
    for (const Case &c : cases) {
        CFileChoiceDlg dlg(c.mode, DataFolder(), test::Utf(c.name));
        QSignalSpy spy(&dlg, &CFileChoiceDlg::deleted);
        dlg.show();
        // Without this check, a name missing from the list would fall back to the first row and
        // the case would try a different entry.
        ASSERT_EQ(dlg.SelectedEntry(), test::Utf(c.name));
        dialogs.ClearRecords();
        QTest::mouseClick(Button(dlg, "button1015"), Qt::LeftButton);
        // value(1) gives an empty string when there is no second message, so a missing failure
        // notice fails the comparison instead of reading past the end.
        EXPECT_EQ(dialogs.MessageTexts().value(1), test::Utf("ファイルを削除できませんでした  "))
            << c.name;
        EXPECT_EQ(spy.count(), 0);
    }
    // This file lies behind the link, so it would be lost if the deletion followed the link.
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::exists(root / "DATA" / "keep.txt"));
    // Joined to this folder, ".." means DATA, whose removal would take the halls and performances
    // with it.
    EXPECT_TRUE(fs::exists(performances));
    EXPECT_TRUE(fs::exists(halls / "...HAL"));
    EXPECT_TRUE(fs::exists(performances / "stray"));
}

TEST_F(FileChoiceTest, DoubleClickOpensTheEntry)
{
    AddHall("小ホール");
    AddHall("大ホール");
    CFileChoiceDlg dlg(0, DataFolder(), QString());
    dlg.show();
    auto *list = dlg.findChild<QListWidget *>(QStringLiteral("list1112"));
    // value(0) gives null when no row matches, which the next line catches.
    QListWidgetItem *item = list->findItems(test::Utf("大ホール"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    const QPoint at = list->visualItemRect(item).center();
    // A real double click arrives as a click followed by the double click. Both go to the
    // viewport, whose coordinates visualItemRect uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Chosen(), test::Utf("大ホール"));
}
