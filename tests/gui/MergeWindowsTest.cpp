// SPDX-License-Identifier: GPL-3.0-or-later
// Two windows on one performance: a sale saved in one shows in the other at
// once, selling one seat in both shows the conflict with both versions, and a
// changed seat layout is told before anything is written.

#include "../core/TempFolder.h"
#include "doc/DocumentTestAccess.h"
#include "AppTestSupport.h"

#include "model/SharedFile.h"
#include "sales/CMergeConflictDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace trovell::test {
namespace {

using namespace Qt::StringLiterals;

// Tests of two documents open on the same performance file and of what happens when their saves
// meet. The fixture writes a ten-seat performance, then opens it both in the program's document
// and in a second one owned by the test. The tests change seats in memory, save one side or both,
// and compare three places: the documents, what the user is shown, and the file read back from
// disk. Answers and dialog handlers are queued before the command that raises them, because the
// save consumes them while it runs.
constexpr int kSeats = 10;

class MergeWindowsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        WritePerformance("春の公演", kSeats);
        m_key = sjis::Text("春の公演") + "_200405181830";
        // Row 1, seats named by their numbers.
        SeatTable t;
        const std::string path = PerformanceFilePath(StartFolder(), m_key);
        ASSERT_EQ(t.LoadFile(path), 0);
        // Index i gets the label i + 1, so index 2 is seat "3". The conflict test builds its
        // expected texts with the same offset.
        for (int i = 0; i < kSeats; ++i) {
            SeatRecord s;
            t.GetSeat(i, s);
            SetText(s.rowLabel, "1");
            SetText(s.seatLabel, std::to_string(i + 1));
            t.PutSeat(s, i, 0);
        }
        ASSERT_EQ(t.SaveFile(path), 0);
        // The other window's document is made before the program's, so that the
        // program's own one answers the commands.
        m_other = std::make_unique<CTavikDoc>();
        Start();
        m_other->SetMergeDialogs(&ProgramMergeDialogs());
        View()->SetMode(Reservation);
        // Both documents load the same saved state, so whatever differs later comes from a change
        // made in one of them. The document is opened directly here, not by a command, so the
        // views are told to reload by hand.
        ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
        Doc()->UpdateAllViews(UpdateHint::Reload);
        ASSERT_EQ(m_other->OpenPerformance(m_key), 0);
    }
    void TearDown() override
    {
        // The second document was made before the program started and is released after the
        // program is torn down, the reverse of the set-up.
        AppTest::TearDown();
        m_other.reset();
    }

    // Changes the seat in the document's memory; the file stays as it is until SavePerformance.
    // The enteredBy text tells the two windows' sales apart when a conflict lists both versions.
    static void Sell(CTavikDoc &doc, int index, int method, const char *by)
    {
        SeatRecord s;
        doc.Seats().GetSeat(index, s);
        s.reservationMethod = method;
        s.reservationDate = 5182004;
        SetText(s.enteredBy, sjis::Text(by));
        DocumentTestAccess::Seats(doc).SetSeat(s, index);
    }
    // Loads the file into a table of its own, so the answer does not depend on what either
    // document holds in memory. A failed load is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    SeatRecord SeatOnDisk(const std::string &key, int index)
    {
        SeatTable t;
        EXPECT_EQ(t.LoadFile(PerformanceFilePath(StartFolder(), key)), 0);
        SeatRecord s{};
        t.GetSeat(index, s);
        return s;
    }
    // Gives the status bar text for a number of sold seats: with ten seats, 2 sold leaves 8 to
    // sell.
    QString SoldText(int sold)
    {
        return u"販売済席数　%1席　残り販売可能席数 %2席"_s.arg(sold).arg(kSeats - sold);
    }

    std::unique_ptr<CTavikDoc> m_other;
    std::string m_key;
};

TEST_F(MergeWindowsTest, ASaleSavedInOneWindowShowsInTheOtherAtOnce)
{
    // The two windows sell different seats, index 5 here and index 2 there, so the merge has
    // nothing to ask about.
    Sell(*Doc(), 5, ReservationDirect, "窓口"); // unsaved here
    Doc()->UpdateAllViews(UpdateHint::Redraw);
    EXPECT_EQ(Frame()->StatusText(2), SoldText(1));
    // Forgets the messages recorded so far, so that the check for an empty list below covers just
    // the merge.
    Dialogs().ClearRecords();

    Sell(*m_other, 2, ReservationPhone, "電話係");
    ASSERT_EQ(m_other->SavePerformance(), 0);

    // The save is noticed through the event loop, so the status is polled for up to five seconds.
    // The count goes from 1 to 2: this window's unsaved sale and the other window's saved one.
    QTRY_COMPARE_WITH_TIMEOUT(Frame()->StatusText(2), SoldText(2), 5000);
    EXPECT_EQ(Doc()->Seats().SeatAt(2).reservationMethod, ReservationPhone);
    EXPECT_EQ(Doc()->Seats().SeatAt(5).reservationMethod, ReservationDirect);
    EXPECT_TRUE(Doc()->IsModified()); // this window's own sale is still unsaved
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty())
        << Dialogs().MessageTexts().join(u'|').toStdString();

    // Saving here keeps both sales in the file.
    SaveAnsweringYes();
    EXPECT_EQ(SeatOnDisk(m_key, 2).reservationMethod, ReservationPhone);
    EXPECT_EQ(SeatOnDisk(m_key, 5).reservationMethod, ReservationDirect);
    EXPECT_FALSE(Doc()->IsModified());
    // And the other window sees this one's sale in turn.
    QTRY_COMPARE_WITH_TIMEOUT(m_other->Seats().SeatAt(5).reservationMethod,
                              int32_t(ReservationDirect), 5000);
}

TEST_F(MergeWindowsTest, AnOpenDialogHoldsBackTheOtherWindowsSaveUntilItCloses)
{
    QDialog dialog(Frame());
    dialog.setModal(true);
    dialog.show();
    // The test goes on once Qt reports the dialog as the active modal widget, since that is the
    // state that has to hold the merge back.
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    Sell(*m_other, 3, ReservationPhone, "電話係");
    ASSERT_EQ(m_other->SavePerformance(), 0);
    // The phone sale is already on disk, yet the pick-up is refused and the seat in memory is
    // still unsold.
    EXPECT_FALSE(Doc()->PickUpOtherSaves());
    EXPECT_EQ(Doc()->Seats().SeatAt(3).reservationMethod, ReservationNone);
    // The dialog writes the same seat on OK: the save finds both sales.
    Sell(*Doc(), 3, ReservationDirect, "窓口");
    dialog.accept();
    // Once it is closed the other window's save is picked up; the seat both
    // sold waits for the save.
    QTRY_VERIFY_WITH_TIMEOUT(Doc()->Store() && !Doc()->Store()->OthersSaved(), 5000);
    EXPECT_EQ(Doc()->Seats().SeatAt(3).reservationMethod, ReservationDirect);
    Dialogs().QueueDialog([](QDialog *dlg) {
        return qobject_cast<CMergeConflictDlg *>(dlg) ? int(QDialog::Rejected)
                                                      : int(QDialog::Accepted);
    });
    SaveAnsweringYes();
    EXPECT_TRUE(Dialogs().DialogsRun().contains(u"CMergeConflictDlg"_s));
    // Rejecting the conflict dialog stops the save, so the file keeps the phone sale and the
    // direct sale is not written over it.
    EXPECT_EQ(SeatOnDisk(m_key, 3).reservationMethod, ReservationPhone);
}

TEST_F(MergeWindowsTest, BothSellingOneSeatShowsBothVersionsAndLosesNeither)
{
    // The last two fields are the reservation methods expected after the step, in the file and in
    // this window's document.
    struct Step
    {
        int seat;
        const char *choose; // "cancel", "allTheirs" or "mine"
        int32_t onDisk;
        int32_t here;
    };
    // The order matters. The first step cancels and leaves the conflict on index 2 open, the
    // second settles that same conflict with the other window's version, and the third makes a new
    // conflict on index 4 and keeps this window's sale.
    const Step steps[] = {
        {2, "cancel", ReservationPhone, ReservationDirect},
        {2, "allTheirs", ReservationPhone, ReservationPhone},
        {4, "mine", ReservationDirect, ReservationDirect},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.choose);
        // The "allTheirs" step makes no new sales because it goes on from the conflict that the
        // cancelled step left behind.
        if (std::string(step.choose) != "allTheirs") {
            Sell(*Doc(), step.seat, ReservationDirect, "窓口");
            Sell(*m_other, step.seat, ReservationPhone, "電話係");
            ASSERT_EQ(m_other->SavePerformance(), 0);
            // The other window's save is picked up; the conflict waits.
            QTest::qWait(50);
            // Called by hand in case the save was not noticed during the short wait. The result is
            // ignored, as either way the save has been looked at by now.
            Doc()->PickUpOtherSaves();
        }
        QStringList shown;
        bool soldTwiceTold = false;
        // The handler runs inside SaveAnsweringYes, while the dialog exists. It copies what the
        // dialog shows into the locals above, so that the checks can follow once the dialog is
        // gone.
        Dialogs().QueueDialog([&](QDialog *dlg) {
            auto *conflicts = qobject_cast<CMergeConflictDlg *>(dlg);
            if (!conflicts)
                return int(QDialog::Rejected);
            QTableWidget *list = conflicts->List();
            for (int c = 0; c < list->columnCount(); ++c)
                if (list->item(0, c))
                    shown << list->item(0, c)->text();
            soldTwiceTold = conflicts->Explanation().contains(
                u"1階 1列 %1番 はほかのウィンドウで販売されました"_s.arg(step.seat + 1));
            const std::string choose = step.choose;
            if (choose == "cancel")
                return int(QDialog::Rejected);
            if (choose == "allTheirs")
                conflicts->findChild<QPushButton *>(u"allTheirs"_s)->click();
            else
                conflicts->Choice(0)->setCurrentIndex(CMergeConflictDlg::KeepMine);
            return int(QDialog::Accepted);
        });
        SaveAnsweringYes();
        EXPECT_TRUE(Dialogs().AllConsumed());
        EXPECT_TRUE(soldTwiceTold);
        // The cells are read by index below, so a wrong number of columns has to end the test
        // here.
        ASSERT_EQ(shown.size(), 6);
        EXPECT_EQ(shown[1], u"1"_s);                         // floor
        EXPECT_EQ(shown[3], QString::number(step.seat + 1)); // seat
        EXPECT_TRUE(shown[4].contains(u"予約方法: 電話"_s)) << shown[4].toStdString();
        EXPECT_TRUE(shown[4].contains(u"入力者名: 電話係"_s));
        EXPECT_TRUE(shown[5].contains(u"予約方法: 直接"_s)) << shown[5].toStdString();
        // What differs is marked; what both hold is not.
        EXPECT_TRUE(shown[5].contains(u"＊予約方法: 直接"_s));
        EXPECT_TRUE(shown[5].contains(u"＊入力者名: 窓口"_s));
        EXPECT_TRUE(shown[5].startsWith(u"席種: "_s)) << shown[5].toStdString();
        // Cancelling shows no failure and keeps this window's sale unsaved.
        EXPECT_FALSE(Dialogs().MessageTexts().contains(u"保存できませんでした。"_s));
        EXPECT_EQ(SeatOnDisk(m_key, step.seat).reservationMethod, step.onDisk);
        EXPECT_EQ(Doc()->Seats().SeatAt(step.seat).reservationMethod, step.here);
        // Changes stay unsaved after "cancel" alone; both other choices end in a finished save.
        EXPECT_EQ(Doc()->IsModified(), std::string(step.choose) == "cancel");
    }
}

TEST_F(MergeWindowsTest, AChangedLayoutIsToldAndThisVersionSavesUnderANewName)
{
    // The other window's file now has nine seats while this document still has ten, so the two
    // can't be merged seat by seat.
    DocumentTestAccess::Seats(*m_other).RemoveSeat(kSeats - 1);
    ASSERT_EQ(m_other->SavePerformance(), 0);
    Sell(*Doc(), 1, ReservationMail, "窓口");
    // Read after the other window's save, so an equal file at the end proves that this window
    // wrote nothing to the shared name.
    const std::string before = ReadBytes(PerformanceFilePath(StartFolder(), m_key));

    // First the user cancels, then saves under a new name.
    Dialogs().QueueAnswer(ui::Answer::Yes);
    // The first save command uses up Yes and Cancel, the second uses the next two Yes answers and
    // then the name dialog.
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Dialogs().QueueDialog([](QDialog *dlg) {
        auto *name = qobject_cast<CNewNameDlg *>(dlg);
        if (!name)
            return int(QDialog::Rejected);
        name->Edit()->setText(u"春の公演（窓口）"_s);
        return int(QDialog::Accepted);
    });
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_TRUE(Doc()->IsModified());
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_TRUE(Dialogs().AllConsumed());
    // The second message is the one about the layout, after the question whether to save; the size
    // is checked before it is indexed.
    ASSERT_GE(Dialogs().MessageTexts().size(), 2);
    EXPECT_TRUE(Dialogs().MessageTexts()[1].contains(u"座席の追加・削除・移動"_s));

    EXPECT_EQ(ReadBytes(PerformanceFilePath(StartFolder(), m_key)), before);
    const std::string newKey = sjis::Text("春の公演（窓口）") + "_200405181830";
    SeatTable saved;
    ASSERT_EQ(saved.LoadFile(PerformanceFilePath(StartFolder(), newKey)), 0);
    // Ten seats, not nine: the new file holds this window's layout together with its sale on index
    // 1.
    EXPECT_EQ(saved.GetCount(), kSeats);
    EXPECT_EQ(saved.SeatAt(1).reservationMethod, ReservationMail);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(Frame()->windowTitle().contains(u"春の公演（窓口）"_s));
}

TEST_F(MergeWindowsTest, AChangedLayoutCanBeReloaded)
{
    DocumentTestAccess::Seats(*m_other).RemoveSeat(0);
    ASSERT_EQ(m_other->SavePerformance(), 0);
    Sell(*Doc(), 1, ReservationMail, "窓口");
    Dialogs().QueueAnswer(ui::Answer::Yes);
    // No answers the layout message with a reload: the document takes the nine seats from disk,
    // gives up its own unsaved sale and is no longer modified.
    Dialogs().QueueAnswer(ui::Answer::No);
    CommandTable::Instance().Run(cmd::FileSave);
    EXPECT_EQ(Doc()->Seats().GetCount(), kSeats - 1);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Frame()->StatusText(1), u"全座席数　%1席"_s.arg(kSeats - 1));
}

} // namespace
} // namespace trovell::test
