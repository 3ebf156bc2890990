// SPDX-License-Identifier: GPL-3.0-or-later
// The hall wizard inside the running program: New, the start dialog's
// "会場の新規作成", the wizard, the hall file and the title.

#include "AppTestSupport.h"

#include "doc/CommandIds.h"
#include "view/CNewFileDlg.h"
#include "hall/HallWizard.h"
#include "hall/SeatCreatePanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

// Runs the New command in the whole program and works the dialogs it opens through queued
// handlers, first the start dialog and then the wizard. Handlers and answers must be queued before
// the command runs, because the command returns only when the dialogs are done. The outcome is
// then checked in several places that must agree: the hall file on disk, the document's seat table
// and header, the window title and the recorded messages.
class HallWizardAppTest : public AppTest
{
protected:
    // The start dialog's answer "会場の新規作成".
    void QueueNewHallChoice()
    {
        // The handler's return value stands for the dialog's result. A dialog of another type is
        // rejected; the cast to int gives both returns the one type that a lambda needs.
        Dialogs().QueueDialog([](QDialog *dlg) {
            auto *start = qobject_cast<ui::CNewFileDlg *>(dlg);
            if (!start)
                return int(QDialog::Rejected);
            start->Button(ui::CNewFileDlg::kNewHall)->click();
            return start->result();
        });
    }

    // New, "会場の新規作成", then the wizard: the name and one floor of
    // rows × seats, Finish.
    void CreateHall(const QString &name, int rows, int seats)
    {
        QueueNewHallChoice();
        // Captured by value, so the handler holds its own copies of the name and counts when the
        // command runs it later.
        Dialogs().QueueDialog([=](QDialog *dlg) {
            auto *w = qobject_cast<ui::CHallWizard *>(dlg);
            if (!w)
                return int(QDialog::Rejected);
            w->PageHall()->NameEdit()->setText(name);
            w->button(QWizard::NextButton)->click();
            ui::CPageSeat *page = w->PageSeat();
            page->RowsEdit()->setText(QString::number(rows));
            page->SeatsEdit()->setText(QString::number(seats));
            // setText is not a user edit and the page reacts to those alone, so its handler is
            // called by hand. Without this the page would not take the counts.
            page->OnCountEdited();
            w->button(QWizard::NextButton)->click();
            w->button(QWizard::FinishButton)->click();
            return w->result();
        });
        CommandTable::Instance().Run(cmd::FileNew);
        // Nothing left over means that New opened both dialogs; a command that stopped after the
        // first would leave the wizard's handler in the queue.
        EXPECT_TRUE(Dialogs().AllConsumed());
    }

    // Loads the file into a fresh table, so the count comes from disk and not from the document. A
    // file that cannot be loaded gives -1, which no expected count equals.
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
    EXPECT_EQ(Doc()->Seats().GetCount(), 12);
    // The hall has just been saved, so the document starts without unsaved changes.
    EXPECT_FALSE(Doc()->IsModified());
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as it was set.
    EXPECT_TRUE(Frame()->windowTitle().endsWith(QStringLiteral("座席作成ﾓｰﾄﾞ   -  市民ホール[*]")))
        << Frame()->windowTitle().toStdString();
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
}

TEST_F(HallWizardAppTest, AnExistingHallOfTheSameNameIsOverwrittenOnlyAfterYes)
{
    WriteHall("大ホール", 2, 5);
    Start();
    // The question comes up while the wizard's handler runs, so its answer has to be waiting
    // already.
    Dialogs().QueueAnswer(ui::Answer::Yes);
    CreateHall(QStringLiteral("大ホール"), 3, 4);
    ASSERT_EQ(Dialogs().MessageTexts(),
              QStringList{QStringLiteral("同じ名前の会場があります。上書きしますか？")});
    EXPECT_EQ(Dialogs().Messages()[0].buttons, ui::Buttons::YesNo);
    // The old file held 2 × 5 = 10 seats and the new one 3 × 4 = 12, so the count tells which of
    // them is on disk.
    EXPECT_EQ(SeatsInFile("大ホール"), 12);
    EXPECT_EQ(Doc()->Seats().GetCount(), 12);
}

TEST_F(HallWizardAppTest, NoToTheOverwriteQuestionReturnsToTheNameWithItSelected)
{
    WriteHall("大ホール", 2, 5);
    Start();
    WriteHall("中ホール", 1, 1); // another extension of the name does not count
    fs::copy_file(HallFilePath(StartFolder(), sjis::Text("中ホール")),
                  HallFolderPath(StartFolder()) + "小ホール.BAK");
    QueueNewHallChoice();
    Dialogs().QueueAnswer(ui::Answer::No);
    // The handler fills these by reference while the command runs. They start at -1, which is
    // neither a page reached nor a number of questions, so a handler that never ran is noticed.
    int pageAfterNo = -1;
    QString selected;
    int asked = -1;
    Dialogs().QueueDialog([&](QDialog *dlg) {
        auto *w = qobject_cast<ui::CHallWizard *>(dlg);
        if (!w)
            return int(QDialog::Rejected);
        w->PageHall()->NameEdit()->setText(QStringLiteral("大ホール"));
        w->button(QWizard::NextButton)->click();
        w->PageSeat()->RowsEdit()->setText(QStringLiteral("3"));
        w->PageSeat()->SeatsEdit()->setText(QStringLiteral("4"));
        w->PageSeat()->OnCountEdited();
        w->button(QWizard::NextButton)->click();
        w->button(QWizard::FinishButton)->click();
        pageAfterNo = w->currentId();
        selected = w->PageHall()->NameEdit()->selectedText();
        // A free name finishes without a question, whatever else lies there.
        w->PageHall()->NameEdit()->setText(QStringLiteral("小ホール"));
        // Twice Next without typing any counts: the page still holds the 3 and 4 from the first
        // pass.
        w->button(QWizard::NextButton)->click();
        w->button(QWizard::NextButton)->click();
        // Taken just before the second Finish. One question here and still one at the end show
        // that the free name raised none.
        asked = Dialogs().MessageTexts().size();
        w->button(QWizard::FinishButton)->click();
        return w->result();
    });
    CommandTable::Instance().Run(cmd::FileNew);
    EXPECT_TRUE(Dialogs().AllConsumed());
    EXPECT_EQ(pageAfterNo, int(ui::CHallWizard::kPageHall));
    EXPECT_EQ(selected, QStringLiteral("大ホール"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_EQ(SeatsInFile("大ホール"), 10); // kept as it was
    EXPECT_EQ(SeatsInFile("小ホール"), 12);
}

TEST_F(HallWizardAppTest, NamesThatConvertToShiftJisAreTakenAndShownAsStored)
{
    Start();
    // The wave dash and the minus sign are stored as 81 60 and 81 7C, which
    // read back as the full-width tilde and hyphen-minus.
    const struct
    {
        const char16_t *typed;
        const char *stored;
        const char16_t *shown;
    } names[] = {{u"ホール〜東", "\x83\x7a\x81\x5b\x83\x8b\x81\x60\x93\x8c", u"ホール～東"},
                 {u"Ａ−Ｂ", "\x82\x60\x81\x7c\x82\x61", u"Ａ－Ｂ"}};
    for (const auto &n : names) {
        const QString typed = QString::fromUtf16(n.typed);
        EXPECT_EQ(ui::HallNameProblem(typed), QString()) << typed.toStdString();
        CreateHall(typed, 1, 2);
        HallHeader header;
        Doc()->Seats().GetHeader(header);
        // The header holds Shift-JIS bytes, so they are compared as bytes, not as text.
        EXPECT_EQ(std::string(header.hallName), n.stored);
        // The file path is built from the stored bytes, not from the name as typed.
        EXPECT_TRUE(fs::exists(HallFilePath(StartFolder(), n.stored)));
        const QString shown = QString::fromUtf16(n.shown);
        EXPECT_TRUE(Frame()->windowTitle().endsWith(shown + QStringLiteral("[*]")))
            << Frame()->windowTitle().toStdString();
        // Label and title show the name read back from the header, which may differ from the typed
        // one in a character.
        EXPECT_EQ(View()->PanelOf<SeatCreatePanel>(SeatCreation)->HallNameLabel()->text(), shown);
    }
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
    // The 12 seats and the name must not stay in the document when their file could not be
    // written.
    EXPECT_EQ(Doc()->Seats().GetCount(), 0);
    HallHeader header;
    Doc()->Seats().GetHeader(header);
    EXPECT_EQ(header.hallName[0], '\0');
    EXPECT_FALSE(Frame()->windowTitle().contains(QStringLiteral("市民ホール")));
    ASSERT_EQ(Dialogs().MessageTexts().size(), 1);
    EXPECT_TRUE(Dialogs().MessageTexts()[0].startsWith(
        QStringLiteral("会場「市民ホール」のファイルを保存できませんでした。")));
}

} // namespace
} // namespace trovell::test
