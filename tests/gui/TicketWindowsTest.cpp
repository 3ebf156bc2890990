// SPDX-License-Identifier: GPL-3.0-or-later
// Tickets in the program: printing the sold seats picked on the map or shown
// in the list, the hand-over question and its one undo step, the preview,
// the door's window and the entered seats on the map.

#include "AppTestSupport.h"
#include "PrintoutTestSupport.h"
#include "../core/TempFolder.h"

#include "model/CheckinLog.h"
#include "render/TicketDoor.h"
#include "sales/CheckinWindow.h"
#include "sales/ReservationListPanel.h"
#include "view/ModePanel.h"
#include "view/SeatMapWnd.h"
#include "view/TicketPrinting.h"
#include "view/ViewPrinter.h"

#include <QDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace trovell::test {
namespace {

// Runs ticket printing, preview, the door and the map marks through the program's commands.
// OpenPerformance writes a small hall to disk and opens it; a test then picks seats, queues its
// answers and runs a command, in that order, because the dialogs take their answers during the
// command. What happened is read from three places: the check-in log in the performance folder,
// the document's seats and the windows' texts. A seat's index is the number they share, so index 3
// means the same seat when picked, in the log and on the map.
class TicketWindowsTest : public AppTest
{
protected:
    // A performance of 24 seats in reservation mode, every third one sold
    // (seats 0, 3, ..., 21), none handed over.
    void OpenPerformance()
    {
        Start();
        SeatTable t;
        const HallHeader h =
            SetPerformanceHeader(t, "大ホール", "春の演奏会", "20270418", "1400", 0);
        for (int n = 0; n < 24; ++n) {
            // Two floors of 12 seats in rows of six, with the row number running on across the
            // floors. Seat 13 gets floor 2, row 3, number 2 and the position 10, 30.
            SeatRecord seat =
                Seat(1 + n / 12, 1 + n / 6, 1 + n % 6, 10 * (n % 6), 10 + 10 * (n / 6));
            seat.seatType = 0;
            // Method 2 makes a seat sold and 0 leaves it free, which gives 8 sold seats of 24.
            seat.reservationMethod = n % 3 == 0 ? 2 : 0;
            t.AddSeat(&seat);
        }
        m_key = PerformanceKey(h);
        m_folder = PerformanceFolderPath(StartFolder(), m_key);
        // The folder must be there before the three files are saved into it, and the files before
        // the document opens them.
        std::filesystem::create_directories(m_folder);
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), m_key)), 0);
        SeatTypeTable types;
        PlayGuideTable guides;
        ASSERT_EQ(types.SaveSeatTypes(m_folder), 0);
        ASSERT_EQ(guides.SavePlayGuides(m_folder), 0);
        View()->SetMode(Reservation);
        Doc()->OpenPerformance(m_key);
        ASSERT_EQ(Doc()->Seats().GetCount(), 24);
    }
    // Picks seats on the map as a multiple selection does.
    void Select(const std::vector<int> &seats)
    {
        for (int i : seats)
            Doc()->SetSeatSelected(i, 1);
    }
    // Reads the file again at each call, so a log fetched earlier does not follow later changes.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    CheckinLog Log() const
    {
        CheckinLog log;
        EXPECT_TRUE(ReadCheckins(m_folder, log));
        return log;
    }
    bool Run(int id) { return CommandTable::Instance().Run(id); }
    // Goes through the dialog's own accept(), so whatever it does on OK happens, and then reports
    // it as accepted.
    static int Accept(QDialog *dialog)
    {
        dialog->accept();
        return int(QDialog::Accepted);
    }
    // Without an installed printer the output is a PDF file in the start folder. Tests that need
    // this file skip themselves or the part concerned when this is false.
    bool Pdf() { return View()->Printing().Printer().outputFormat() == QPrinter::PdfFormat; }
    QString TicketPdf() const { return StartPath(QStringLiteral("チケット.pdf")); }

    std::string m_key;
    std::string m_folder;
};

TEST_F(TicketWindowsTest, PrintsTheSoldSeatsPickedAndHandsThemOverInOneUndoStep)
{
    OpenPerformance();
    if (!Pdf())
        GTEST_SKIP() << "a printer is installed";
    // Two sold seats and one that is not sold.
    Select({0, 1, 3});
    // Seat 1 is picked but not sold, so it drops out.
    EXPECT_EQ(View()->Tickets().SeatsToPrint(), (std::vector<int>{0, 3}));
    Dialogs().QueueAnswer(ui::Answer::Yes);
    Dialogs().QueueDialog(Accept);
    ASSERT_TRUE(Run(cmd::TicketPrint));
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{QStringLiteral("受渡済みにしますか？")});
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{QStringLiteral("TicketPrintDialog")});
    ASSERT_TRUE(QFile::exists(TicketPdf()));
    // Both tickets fit on one page.
    EXPECT_EQ(PdfPageCount(TicketPdf()), 1);
    const CheckinLog log = Log();
    // Serial 0 stands for a seat without a current ticket.
    EXPECT_NE(log.CurrentSerial(0), 0u);
    EXPECT_NE(log.CurrentSerial(3), 0u);
    EXPECT_EQ(log.CurrentSerial(1), 0u);
    EXPECT_EQ(log.Entries().size(), 2u);

    // A reference to the document's table, so the checks after the undo see the changed seats.
    const SeatTable &seats = Doc()->Seats();
    EXPECT_EQ(seats.SeatAt(0).deliveryMethod, DeliveryDirect);
    EXPECT_EQ(seats.SeatAt(3).deliveryMethod, DeliveryDirect);
    EXPECT_EQ(seats.SeatAt(1).deliveryMethod, DeliveryNone);
    // One undo takes both back.
    ASSERT_TRUE(Run(cmd::EditUndo));
    EXPECT_EQ(seats.SeatAt(0).deliveryMethod, DeliveryNone);
    EXPECT_EQ(seats.SeatAt(3).deliveryMethod, DeliveryNone);
    // The undo leads back to the state that was opened, so there is nothing to save.
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(TicketWindowsTest, ACancelledOrRefusedPrintRecordsNothing)
{
    OpenPerformance();
    Select({0, 3});
    // No to the hand-over, then the print dialog cancelled.
    Dialogs().QueueAnswer(ui::Answer::No);
    // Only the question has an answer queued. The print dialog finds none and ends as cancelled.
    ASSERT_TRUE(Run(cmd::TicketPrint));
    // Cancel at the question.
    Dialogs().QueueAnswer(ui::Answer::Cancel);
    ASSERT_TRUE(Run(cmd::TicketPrint));
    // One dialog after two commands: Cancel at the question stops before the print dialog.
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{QStringLiteral("TicketPrintDialog")});
    EXPECT_TRUE(Log().Entries().empty());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_FALSE(QFile::exists(TicketPdf()));

    // Cancelled at the progress, before its page: no file, no ticket
    // recorded, nothing handed over.
    if (Pdf()) {
        // Added to seats 0 and 3, which are still picked. The four tickets make the single page
        // named in the progress text.
        Select({6, 9});
        Dialogs().ClearRecords();
        Dialogs().QueueAnswer(ui::Answer::Yes);
        Dialogs().QueueDialog(Accept);
        // Step 0 is before the first page, so the job has begun but nothing is finished.
        Dialogs().CancelProgressAt(0);
        ASSERT_TRUE(Run(cmd::TicketPrint));
        EXPECT_EQ(Dialogs().ProgressShown(),
                  QStringList{QStringLiteral("チケットを書き出しています（1 ページ）")});
        EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{0});
        EXPECT_EQ(Dialogs().MessageTexts(), QStringList{QStringLiteral("受渡済みにしますか？")});
        EXPECT_TRUE(Log().Entries().empty());
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_FALSE(QFile::exists(TicketPdf()));
        for (int i : {0, 3, 6, 9})
            Doc()->SetSeatSelected(i, 0);
    }

    // Nothing sold picked: said so, nothing printed.
    Doc()->SetSeatSelected(0, 0);
    Doc()->SetSeatSelected(3, 0);
    // Neither 1 nor 2 is a multiple of three, so both are unsold.
    Select({1, 2});
    Dialogs().ClearRecords();
    Dialogs().QueueAnswer(ui::Answer::No);
    ASSERT_TRUE(Run(cmd::TicketPrint));
    // The hand-over question still comes first; the notice about missing sold seats is the second
    // message.
    ASSERT_EQ(Dialogs().MessageTexts().size(), 2);
    EXPECT_TRUE(Dialogs().MessageTexts()[1].startsWith(
        QStringLiteral("チケットを印刷する販売済みの座席がありません")));
    EXPECT_TRUE(Dialogs().DialogsRun().isEmpty());
}

TEST_F(TicketWindowsTest, TheListPrintsTheRowsItShows)
{
    OpenPerformance();
    if (!Pdf())
        GTEST_SKIP() << "a printer is installed";
    View()->SetMode(ReservationList);
    // Fills the list. No seat is picked here, so the tickets come from its rows alone, which are
    // the 8 sold seats.
    View()->OnUpdate(UpdateHint::Reload);
    EXPECT_EQ(View()->Tickets().SeatsToPrint(), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21}));
    Dialogs().QueueAnswer(ui::Answer::No);
    Dialogs().QueueDialog(Accept);
    ASSERT_TRUE(Run(cmd::TicketPrint));
    EXPECT_EQ(Log().Entries().size(), 8u);
    // The answer was No: tickets are recorded in the log, but no seat changes.
    EXPECT_FALSE(Doc()->IsModified());
    // The codes in the file are the tickets recorded: the door lets each in once.
    const QString prefix = StartPath(QStringLiteral("page"));
    // Turns the PDF into one grey image per page, the first named page-1.pgm, for the barcode
    // reader to work on.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("150"),
                                 QStringLiteral("-gray"), TicketPdf(), prefix}),
              0);
    // With --raw the reader prints just the content of each code, one per line.
    const QString codes =
        RunTool(QStringLiteral("zbarimg"),
                {QStringLiteral("-q"), QStringLiteral("--raw"), prefix + QStringLiteral("-1.pgm")});
    const QStringList tokens = codes.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(tokens.size(), 8);
    TicketDoor door(m_folder, m_key);
    for (const QString &token : tokens) {
        // Admitting each token first also proves the eight codes differ: a repeated one would
        // already be in at its first check.
        EXPECT_EQ(door.CheckIn(token.toStdString(), Doc()->Seats()).verdict, DoorVerdict::Admitted);
        EXPECT_EQ(door.CheckIn(token.toStdString(), Doc()->Seats()).verdict,
                  DoorVerdict::AlreadyIn);
    }
}

TEST_F(TicketWindowsTest, ThePreviewShowsTheTicketsAndRecordsThemOnlyWhenPrinted)
{
    OpenPerformance();
    Select({0, 3, 6});
    // Stays -1 if the dialog has no preview widget, so the page check fails instead of passing
    // unnoticed.
    int pages = -1;
    Dialogs().QueueDialog([&pages](QDialog *dialog) {
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>()) {
            // The pages have to be laid out before they can be counted.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Run(cmd::TicketPreview));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{QStringLiteral("TicketPreviewDialog")});
    EXPECT_TRUE(Log().Entries().empty());
    // Closing the preview asks nothing; the hand-over question belongs to printing.
    EXPECT_TRUE(Dialogs().Messages().empty());

    // Ticket stock: one a page.
    View()->Printing().Printer().setPageSize(
        QPageSize(QSizeF(180, 70), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    Dialogs().QueueDialog([&pages](QDialog *dialog) {
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>()) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        return int(QDialog::Accepted);
    });
    Dialogs().QueueAnswer(ui::Answer::Yes);
    ASSERT_TRUE(Run(cmd::TicketPreview));
    // The same three tickets that shared one page before now take a page each on the small sheet.
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(Log().Entries().size(), 3u);
    EXPECT_EQ(Doc()->Seats().SeatAt(6).deliveryMethod, DeliveryDirect);
}

TEST_F(TicketWindowsTest, TheDoorAdmitsOnceRefusesCopiesAndJunkAndCounts)
{
    OpenPerformance();
    // Issued without printing, so the test holds the token texts itself. Ticket 0 belongs to seat
    // 0 and ticket 1 to seat 3.
    const IssueResult issued = IssueTickets(m_folder, m_key, Doc()->Seats(), {0, 3});
    ASSERT_TRUE(issued.done);
    ASSERT_TRUE(CommandTable::Instance().IsEnabled(cmd::CheckinWindow));
    ASSERT_TRUE(Run(cmd::CheckinWindow));
    CheckinWindow *door = Frame()->Checkin();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->windowTitle(), QStringLiteral("入場確認"));
    // The second number counts sold seats, not issued tickets: 8, although only two were issued.
    EXPECT_EQ(door->CountText(), QStringLiteral("入場済 0 / 販売済 8"));
    auto *field = door->findChild<QLineEdit *>(QStringLiteral("scanField"));
    ASSERT_NE(field, nullptr);

    // The scanner types the token and Enter.
    QTest::keyClicks(field, QString::fromStdString(issued.tickets[0].token));
    QTest::keyClick(field, Qt::Key_Return);
    // The field must be empty again, or the next scan would be appended to this token.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(door->ResultText(), QStringLiteral("入場できます"));
    EXPECT_TRUE(door->ResultIsGreen());
    EXPECT_EQ(door->SeatText(), QStringLiteral("1階 1列 1番"));
    EXPECT_EQ(door->CountText(), QStringLiteral("入場済 1 / 販売済 8"));

    QTest::keyClicks(field, QString::fromStdString(issued.tickets[0].token));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(door->ResultIsGreen());
    // Only the beginning and the end are compared; what stands between them is left open.
    EXPECT_TRUE(door->ResultText().startsWith(QStringLiteral("既に入場済みです（")));
    EXPECT_TRUE(door->ResultText().endsWith(QStringLiteral(" に入場）")));
    EXPECT_EQ(door->SeatText(), QStringLiteral("1階 1列 1番"));

    // Whatever else comes in is void and changes nothing.
    const std::string before = ReadBytes(m_folder + "/" + kCheckinFileName);
    std::string binary;
    // Every byte value but zero, which includes sequences that are not valid UTF-8.
    for (int i = 1; i < 256; ++i)
        binary += char(i);
    std::string oneBit = issued.tickets[1].token;
    // Flips one bit of a genuine ticket, as in A becoming C. Seat 3 has not entered yet, so the
    // refusal cannot come from an earlier entry.
    oneBit[50] = char(oneBit[50] ^ 2);
    for (const std::string &junk : {std::string("hello"), std::string(10000, '7'), binary,
                                    std::string("\xc3\x28\xa0\xa1"), oneBit}) {
        // Handed over directly, since raw bytes like these could not pass unchanged through a text
        // field.
        door->Scan(junk);
        EXPECT_EQ(door->ResultText(), QStringLiteral("このチケットは無効です"));
        EXPECT_FALSE(door->ResultIsGreen());
    }
    field->setText(QString(10000, QLatin1Char('x')));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(door->ResultText(), QStringLiteral("このチケットは無効です"));
    // Compares the file byte for byte: refused scans are not even written down.
    EXPECT_EQ(ReadBytes(m_folder + "/" + kCheckinFileName), before);
    EXPECT_EQ(door->CountText(), QStringLiteral("入場済 1 / 販売済 8"));

    // Another performance opened: the window is its door, and this
    // performance's tickets are refused there.
    WritePerformance("秋の演奏会", 6);
    // The door window stays open while the performance behind it changes.
    ASSERT_TRUE(Run(cmd::FileClose));
    SeatTable other;
    // The second table serves only to work out the key; the seats come from the file written
    // above.
    Doc()->OpenPerformance(PerformanceKey(SetPerformanceHeader(other, "大ホール", "秋の演奏会")));
    ASSERT_EQ(Doc()->Seats().GetCount(), 6);
    EXPECT_EQ(door->CountText(), QStringLiteral("入場済 0 / 販売済 0"));
    // This ticket is still unused at its own performance, so it is refused for belonging to
    // another one.
    door->Scan(issued.tickets[1].token);
    EXPECT_EQ(door->ResultText(), QStringLiteral("このチケットは無効です"));
}

TEST_F(TicketWindowsTest, TheReservationMapMarksTheEnteredSeats)
{
    OpenPerformance();
    const IssueResult issued = IssueTickets(m_folder, m_key, Doc()->Seats(), {0, 3});
    ASSERT_TRUE(issued.done);
    TicketDoor door(m_folder, m_key);
    // Seat 3 enters through a separate door object before the marks are switched on, so the map
    // has to learn of it from the recorded entries.
    ASSERT_EQ(door.CheckIn(issued.tickets[1].token, Doc()->Seats()).verdict, DoorVerdict::Admitted);

    SeatMapWnd *map = View()->Panel(Reservation)->Map();
    ASSERT_NE(map, nullptr);
    // Marks are off at first, so nothing is listed although seat 3 is in.
    EXPECT_TRUE(map->EnteredSeats().empty());
    ASSERT_TRUE(CommandTable::Instance().IsEnabled(cmd::ShowEntered));
    ASSERT_TRUE(Run(cmd::ShowEntered));
    EXPECT_TRUE(CommandTable::Instance().IsChecked(cmd::ShowEntered));
    EXPECT_EQ(map->EnteredSeats(), std::vector<int>{3});

    // The mark is drawn.
    Frame()->resize(1024, 768);
    ShowActive(*Frame());
    View()->OnUpdate(UpdateHint::Reload);
    const QImage shot = map->viewport()->grab().toImage();
    // Counts the pixels that have exactly the mark's colour. The rectangle is cut to the image
    // first, so one reaching past the edge does not read outside it.
    auto greenPixels = [&shot](const QRect &r) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(shot.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(shot.width() - 1, r.right()); ++x)
                n += shot.pixel(x, y) == SeatMapWnd::kEnteredMark;
        return n;
    };
    EXPECT_GT(greenPixels(QRect(0, 0, shot.width(), shot.height())), 0);

    // A check-in at the program's own door shows at once; the switch off
    // clears the marks.
    ASSERT_TRUE(Run(cmd::CheckinWindow));
    Frame()->Checkin()->Scan(issued.tickets[0].token);
    // No reload is called here: the scan itself has to bring the new seat to the map.
    EXPECT_EQ(map->EnteredSeats(), (std::vector<int>{0, 3}));
    // The same command switches off what it switched on. The entries stay recorded; only the marks
    // go.
    ASSERT_TRUE(Run(cmd::ShowEntered));
    EXPECT_TRUE(map->EnteredSeats().empty());
}

} // namespace
} // namespace trovell::test
