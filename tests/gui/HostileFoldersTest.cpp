// SPDX-License-Identifier: GPL-3.0-or-later
// Data folders as a file manager leaves them: a performance folder with a
// subfolder and a file of the user's in it, a hall whose file name is not valid
// UTF-8, a performance folder that is a link out of the data folder. Deleting
// removes what the program wrote and reports only a real failure; a listed
// entry opens and deletes exactly the file it names; nothing is written
// through a link.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "../core/TempFolder.h"

#include "model/SalesTotals.h"
#include "model/SeatTypeTable.h"
#include "performance/CFileChoiceDlg.h"
#include "performance/CPerformanceDlg.h"

#include <QComboBox>

#include <QListWidget>

#include <filesystem>
#include <unistd.h>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

class HostileFoldersTest : public AppTest
{
protected:
    std::string Folder(const std::string &key) { return PerformanceFolderPath(StartFolder(), key); }

    void WriteTables(const std::string &folder)
    {
        SeatTypeTable types;
        PlayGuideTable guides;
        ASSERT_EQ(types.SaveSeatTypes(folder), 0);
        ASSERT_EQ(guides.SavePlayGuides(folder), 0);
    }

    // Runs the choice for the mode: selects the entry at row, deletes it with
    // Yes when asked, then cancels.
    void DeleteInTheChoice(int mode, int row)
    {
        View()->SetMode(mode);
        Dialogs().ClearRecords();
        Dialogs().QueueAnswer(ui::Answer::Yes);
        Dialogs().QueueDialog([row](QDialog *d) {
            auto *dlg = qobject_cast<CFileChoiceDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->findChild<QListWidget *>()->setCurrentRow(row);
            dlg->DeleteSelected();
            return int(QDialog::Rejected);
        });
        Doc()->OpenFile();
    }

    // Runs the choice for the mode and opens the entry at row.
    void OpenInTheChoice(int mode, int row, QStringList *entries = nullptr)
    {
        View()->SetMode(mode);
        Dialogs().QueueDialog([row, entries](QDialog *d) {
            auto *dlg = qobject_cast<CFileChoiceDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            if (entries)
                *entries = dlg->Entries();
            dlg->findChild<QListWidget *>()->setCurrentRow(row);
            dlg->accept();
            return dlg->result();
        });
        Doc()->OpenFile();
    }
};

TEST_F(HostileFoldersTest, DeletingAPerformanceWithASubfolderRemovesTheProgramsFilesAndClosesIt)
{
    WritePerformance("A", 3);
    const std::string key = sjis::Text("A_200405181830");
    const std::string folder = Folder(key);
    WriteTables(folder);
    WriteBytes(folder + "/" + kTotalFileName, "収入:\r\n支出:\r\n");
    WriteBytes(folder + "/" + kTicketFileName, "x\r\n");
    fs::create_directories(folder + "/写真");
    WriteBytes(folder + "/写真/舞台.jpg", "photo");
    WriteBytes(folder + "/memo.txt", "the organiser's own notes");
    Start();
    View()->SetMode(Reservation);
    ASSERT_EQ(Doc()->OpenPerformance(key), 0);
    ASSERT_EQ(Doc()->Seats().GetCount(), 3);

    DeleteInTheChoice(Reservation, 0);
    EXPECT_EQ(Dialogs().MessageTexts().last(),
              QStringLiteral("「 A_200405181830」を削除しました  "));
    // What the program wrote is gone; the user's files stay with the folder.
    EXPECT_EQ(Tree(folder), (std::vector<std::string>{"memo.txt", "写真", "写真/舞台.jpg"}));
    // The document that showed it is closed: nothing left to save onto it.
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Doc()->Store(), nullptr);

    // Without the user's files the folder goes too.
    fs::remove_all(folder + "/写真");
    fs::remove(folder + "/memo.txt");
    WriteTables(folder);
    DeleteInTheChoice(Reservation, 0);
    EXPECT_EQ(Dialogs().MessageTexts().last(),
              QStringLiteral("「 A_200405181830」を削除しました  "));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(HostileFoldersTest, AHallWhoseNameIsNotUtf8OpensAndDeletesExactlyItsOwnFile)
{
    WriteHall("bad??", 1, 2);
    fs::create_directories(HallFolderPath(StartFolder()));
    SeatTable t;
    for (int i = 0; i < 5; ++i) {
        SeatRecord s = MakeSeat(1, i + 1, 10 * i, 0);
        t.AddSeat(&s);
    }
    const std::string invalid = HallFolderPath(StartFolder()) + "bad\xff\xfe.HAL";
    ASSERT_EQ(t.SaveFile(invalid), 0);
    Start();

    QStringList entries;
    // Which row is which depends on the sort; try both and tell by the seats.
    for (int row : {0, 1}) {
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        OpenInTheChoice(SeatCreation, row, &entries);
        ASSERT_EQ(entries.size(), 2);
        const int seats = Doc()->Seats().GetCount();
        EXPECT_TRUE(seats == 5 || seats == 2) << seats;
        if (seats != 5)
            continue;
        // Saved into the very same file.
        MakeChange();
        SaveAnsweringYes();
        SeatTable back;
        ASSERT_EQ(back.LoadFile(invalid), 0);
        EXPECT_EQ(back.GetCount(), 6);
        // A new performance made from it takes its seats.
        Dialogs().QueueDialog([](QDialog *d) {
            auto *dlg = qobject_cast<CPerformanceDlg *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->SetName(QStringLiteral("P"));
            auto *halls = dlg->findChild<QComboBox *>(QStringLiteral("hallList"));
            halls->setCurrentIndex(halls->findData(QByteArray("bad\xff\xfe")));
            dlg->accept();
            return dlg->result();
        });
        View()->SetMode(PerformanceCreation);
        ASSERT_EQ(Doc()->CreatePerformance(), 0);
        EXPECT_EQ(Doc()->Seats().GetCount(), 6);
        // Deleted: that file and no other.
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        DeleteInTheChoice(SeatCreation, row);
        EXPECT_TRUE(Dialogs().MessageTexts().last().endsWith(QStringLiteral("」を削除しました  ")));
        EXPECT_FALSE(fs::exists(invalid));
        EXPECT_TRUE(fs::exists(HallFilePath(StartFolder(), "bad??")));
        return;
    }
    ADD_FAILURE() << "the hall named with invalid UTF-8 never opened";
}

TEST_F(HostileFoldersTest, APerformanceFolderThatIsALinkIsNeitherWrittenThroughNorDeleted)
{
    TempFolder outside;
    const std::string key = "L_200405181830";
    SeatTable t;
    const HallHeader h = SetPerformanceHeader(t, "大ホール", "L");
    for (int i = 0; i < 3; ++i) {
        SeatRecord s = MakeSeat(1, i + 1, 10 * i, 0);
        s.seatType = 0;
        t.AddSeat(&s);
    }
    ASSERT_EQ(PerformanceKey(h), key);
    ASSERT_EQ(t.SaveFile(outside.File(key + ".PLY")), 0);
    WriteTables(outside.Path());
    fs::create_directories(PerformancesFolderPath(StartFolder()));
    ASSERT_EQ(::symlink(outside.File("").c_str(), Folder(key).c_str()), 0);
    const auto before = Tree(outside.Path());
    std::map<std::string, std::string> bytes;
    for (const std::string &f : before)
        bytes[f] = ReadBytes(outside.File(f));
    Start();
    View()->SetMode(PerformanceCreation);
    ASSERT_EQ(Doc()->OpenPerformance(key), 0);
    MakeChange();
    SaveAnsweringYes();
    EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("保存できませんでした。"));
    EXPECT_TRUE(Doc()->IsModified());
    DeleteInTheChoice(PerformanceCreation, 0);
    EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("ファイルを削除できませんでした  "));
    EXPECT_EQ(Tree(outside.Path()), before);
    for (const std::string &f : before)
        EXPECT_EQ(ReadBytes(outside.File(f)), bytes[f]) << f;
}

} // namespace
} // namespace trovell::test
