// The hall wizard inside the running program: New, the start dialog's
// "会場の新規作成", the wizard, the hall file and the title.

#include "AppTestSupport.h"

#include "doc/CommandIds.h"
#include "view/CNewFileDlg.h"
#include "hall/HallWizard.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <cstdio>
#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

class HallWizardAppTest : public AppTest
{
protected:
    // New, "会場の新規作成", then the wizard: the name and one floor of
    // rows × seats, Finish.
    void CreateHall(const QString &name, int rows, int seats)
    {
        Dialogs().QueueDialog([](QDialog *dlg) {
            auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
            if (!start)
                return int(QDialog::Rejected);
            start->Button(ui::CNewFileDlg::kNewHall)->click();
            return start->result();
        });
        Dialogs().QueueDialog([=](QDialog *dlg) {
            auto *w = qobject_cast<ui::CHallWizard *>(dlg);
            if (!w)
                return int(QDialog::Rejected);
            w->PageHall()->NameEdit()->setText(name);
            w->button(QWizard::NextButton)->click();
            ui::CPageSeat *page = w->PageSeat();
            page->RowsEdit()->setText(QString::number(rows));
            page->SeatsEdit()->setText(QString::number(seats));
            page->OnCountEdited();
            w->button(QWizard::NextButton)->click();
            w->button(QWizard::FinishButton)->click();
            return w->result();
        });
        CommandTable::Instance().Run(cmd::FileNew);
        EXPECT_TRUE(Dialogs().AllConsumed());
    }

    int SeatsInFile(const char *utf8Name)
    {
        SeatTable t;
        if (t.LoadFile(HallFilePath(StartFolder(), sjis::Text(utf8Name))) != 0)
            return -1;
        return t.GetCount();
    }
};

TEST_F(HallWizardAppTest, FinishWritesTheHallFileAndShowsItsName)
{
    Start();
    CreateHall(QStringLiteral("市民ホール"), 3, 4);
    EXPECT_EQ(SeatsInFile("市民ホール"), 12);
    EXPECT_EQ(Doc()->m_seats.GetCount(), 12);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral("座席作成ﾓｰﾄﾞ   -  市民ホール")))
        << Frame()->windowTitle().toStdString();
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
}

TEST_F(HallWizardAppTest, AnExistingHallOfTheSameNameIsOverwrittenWithoutAsking)
{
    WriteHall("大ホール", 2, 5);
    Start();
    CreateHall(QStringLiteral("大ホール"), 3, 4);
    EXPECT_EQ(SeatsInFile("大ホール"), 12);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
}

TEST_F(HallWizardAppTest, AFailedSaveLeavesAnEmptyHallAndNoFile)
{
    Start();
    // The hall folder cannot take files: a plain file stands in its place.
    std::string folder = HallFolderPath(StartFolder());
    folder.pop_back(); // without the final "/"
    fs::remove_all(folder);
    std::FILE *blocker = std::fopen(folder.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    CreateHall(QStringLiteral("市民ホール"), 3, 4);
    EXPECT_EQ(Doc()->m_seats.GetCount(), 0);
    HallHeader header;
    Doc()->m_seats.GetHeader(header);
    EXPECT_EQ(header.hallName[0], '\0');
    EXPECT_FALSE(Frame()->windowTitle().contains(QStringLiteral("市民ホール")));
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].startsWith(
        QStringLiteral("会場「市民ホール」のファイルを保存できませんでした。")));
}

} // namespace
} // namespace trovell::test
