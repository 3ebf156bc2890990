// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the program: page setup, print, direct print and
// preview without any printer (PDF files and A4 pages), the printer check and
// its message, and the command-line tool's PDF beside the print path's.

#include "AppTestSupport.h"
#include "../core/WriteFaults.h"
#include "PrintoutTestSupport.h"

#include "model/SeatTypeTable.h"
#include "render/UiText.h"
#include "sales/ReservationListPanel.h"
#include "view/ViewPrinter.h"

#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace trovell::test {
namespace {

// Runs print commands through the command table and checks the dialogs, messages and PDF files
// that result. A test starts the program, with OpenPerformance if it needs seats, queues an answer
// for the dialog it expects, then runs the command and reads what Dialogs() recorded. The answer
// has to be queued first, because the dialog runs inside the command. Without a printer the output
// goes to a file in the start folder, named after the chart or the list; tests that depend on that
// file skip themselves when the printer's format is not PDF.
class PrintCommandsTest : public AppTest
{
protected:
    // Opens in reservation mode a performance of three floors of rows x seats,
    // every third seat sold, with seat types and play guides in its folder.
    void OpenPerformance(int rows = 3, int seats = 8)
    {
        Start();
        SeatTable t;
        // The same header gives the table its hall and title and, further down, the key that names
        // the folder and file, so the saved file lies where OpenPerformance looks for it.
        const HallHeader h = SetPerformanceHeader(t, "大ホール", "春の演奏会");
        int y = 10;
        int n = 0;
        for (int f = 1; f <= 3; ++f) {
            for (int r = 0; r < rows; ++r, y += 10)
                for (int s = 0; s < seats; ++s, ++n) {
                    // Row numbers run on across the floors: with three rows a floor, floor 2
                    // starts at row 4. y runs on too, with a gap between floors: the rows lie at
                    // 10 to 30, 60 to 80 and 110 to 130.
                    SeatRecord seat = Seat(f, (f - 1) * rows + r + 1, s + 1, 10 * s, y);
                    seat.seatType = (r + f) % 4;
                    seat.playGuide = s % 3 == 0 ? 0 : -1;
                    // n counts through the whole house and is not reset for a row, so the sold
                    // seats shift from row to row: with 8 seats, row 1 sells seats 1, 4 and 7, row
                    // 2 seats 2, 5 and 8. The play guide above follows s and stays in the same
                    // columns.
                    seat.reservationMethod = n % 3 == 0 ? 2 : 0;
                    t.AddSeat(&seat);
                }
            y += 20;
        }
        m_key = PerformanceKey(h);
        const std::string folder = PerformanceFolderPath(StartFolder(), m_key);
        // The folder must exist before the three saves below write into it.
        std::filesystem::create_directories(folder);
        ASSERT_EQ(t.SaveFile(PerformanceFilePath(StartFolder(), m_key)), 0);
        SeatTypeTable types;
        PlayGuideTable guides;
        ASSERT_EQ(types.SaveSeatTypes(folder), 0);
        ASSERT_EQ(guides.SavePlayGuides(folder), 0);
        View()->SetMode(Reservation);
        Doc()->OpenPerformance(m_key);
        // Shows that the document read back the whole table: 3 * 3 * 8 = 72 seats by default.
        ASSERT_EQ(Doc()->Seats().GetCount(), 3 * rows * seats);
    }
    QString PerformanceFile() const
    {
        return QString::fromStdString(PerformanceFilePath(StartFolder(), m_key));
    }
    ViewPrinter &Printing() { return View()->Printing(); }
    bool Run(int id) { return CommandTable::Instance().Run(id); }

    // Set by OpenPerformance; PerformanceFile() names the saved file only after that call.
    std::string m_key;
};

TEST_F(PrintCommandsTest, PrintCommandsAreEnabledInEveryMode)
{
    // No performance is opened, so the commands have to be enabled without one as well.
    Start();
    for (int mode = 0; mode < 4; ++mode) {
        View()->SetMode(mode);
        for (int id : {cmd::FilePageSetup, cmd::FilePrintSetup, cmd::FilePrint,
                       cmd::FilePrintDirect, cmd::FilePrintPreview})
            EXPECT_TRUE(CommandTable::Instance().IsEnabled(id)) << id << " mode " << mode;
    }
}

TEST_F(PrintCommandsTest, WithoutAPrinterThePrintDialogWritesAPdfFile)
{
    OpenPerformance();
    // With a printer installed the job would go there and no file would appear at the expected
    // name.
    if (Printing().Printer().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed";
    const QString pdf = StartPath(QStringLiteral("座席表.pdf"));
    // The handler stands in for the user and its return value is the dialog's result; accept()
    // comes first so that the dialog itself is in its accepted state too.
    Dialogs().QueueDialog([](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(Run(cmd::FilePrint));
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{QStringLiteral("PrintDialog")});
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // pdftotext keeps the page layout with runs of spaces; simplified() folds them to one, so the
    // expected texts match wherever they stand on the page.
    const QString text = PdfText(pdf).simplified();
    for (const char *expected : {"公演名：春の演奏会", "SS席：10000円", "↓ 1階席 ↓", "↓ 3階席 ↓"})
        EXPECT_TRUE(text.contains(Utf(expected))) << expected << "\n" << text.toStdString();
    // The Japanese font goes into the file.
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAGothic"))) << fonts.toStdString();
    // pdffonts also lists fonts a file merely refers to; its yes/no columns tell about embedding,
    // so the name alone would not be enough.
    EXPECT_TRUE(fonts.contains(QStringLiteral(" yes "))) << fonts.toStdString();
}

// A PDF that cannot be written whole is reported with its reason and leaves
// what lay at its name as it was: a FIFO stays a FIFO, an old file keeps its
// bytes when the disk fills up.
TEST_F(PrintCommandsTest, APdfThatCannotBeWrittenIsReportedWithItsReason)
{
    OpenPerformance();
    if (Printing().Printer().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed";
    const QString pdf = StartPath(QStringLiteral("座席表.pdf"));
    // A FIFO is something other than a regular file at the PDF's name, which the print path has to
    // refuse to replace.
    ASSERT_EQ(::mkfifo(ui::ToPath(pdf).c_str(), 0600), 0);
    Run(cmd::FilePrintDirect);
    EXPECT_EQ(Dialogs().MessageTexts(),
              QStringList{Utf("印刷できませんでした\n") + pdf +
                          Utf("\n通常のファイルではないため、上書きできません")});
    EXPECT_TRUE(std::filesystem::is_fifo(ui::ToPath(pdf)));

    // The FIFO has to go before an ordinary file can be made under the same name.
    ASSERT_TRUE(QFile::remove(pdf));
    {
        // The block closes the file, so its three bytes are on disk before the command runs.
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Drops the FIFO's message; otherwise the comparison below would find two.
    Dialogs().ClearRecords();
    {
        // The fault lasts only for this block, so the last print of the test writes normally.
        StepFault fault(2); // the first write of the pages
        fault.SetError(ENOSPC);
        Run(cmd::FilePrintDirect);
    }
    EXPECT_EQ(Dialogs().MessageTexts(), QStringList{Utf("印刷できませんでした\n") + pdf +
                                                    Utf("\nディスクの空きが足りません")});
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    // The temporary files of a save begin with a dot, so they are listed only with QDir::Hidden.
    // An empty list means the failed write removed its own.
    EXPECT_EQ(QDir(StartPath(QString()))
                  .entryList({QStringLiteral(".trovell-save.*")}, QDir::Hidden | QDir::Files),
              QStringList());

    // With room on the disk the same command writes the file.
    Dialogs().ClearRecords();
    Run(cmd::FilePrintDirect);
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

TEST_F(PrintCommandsTest, CancelledDialogsChangeNothing)
{
    OpenPerformance();
    // A copy taken before the dialog, not a view of the printer's current margins.
    const PageMargins before = Printing().Margins();
    // The handler returns Rejected without touching the dialog, as a user who cancels at once.
    Dialogs().QueueDialog([](QDialog *) { return int(QDialog::Rejected); });
    Run(cmd::FilePageSetup);
    EXPECT_EQ(Printing().Margins(), before);
    Dialogs().QueueDialog([](QDialog *) { return int(QDialog::Rejected); });
    Run(cmd::FilePrint);
    EXPECT_FALSE(QFile::exists(StartPath(QStringLiteral("座席表.pdf"))));
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PrintCommandsTest, PageSetupKeepsItsMarginsInHundredthsOfAMillimetre)
{
    Start();
    EXPECT_EQ(Printing().Margins(), PageMargins());
    // The page setup takes its fields over when it ends as a modal dialog
    // does: the script fills them in and presses OK from inside the dialog's
    // own loop.
    Dialogs().QueueDialog([](QDialog *dialog) {
        // A zero timer fires once exec() below runs its event loop, so the fields are filled while
        // the dialog is modal. With the dialog as context, the timer cannot fire after the dialog
        // is gone.
        QTimer::singleShot(0, dialog, [dialog] {
            const struct
            {
                const char *name;
                double mm;
            } fields[] = {
                {"leftMargin", 10}, {"topMargin", 12.5}, {"rightMargin", 8}, {"bottomMargin", 15}};
            for (const auto &f : fields) {
                // The spin boxes are found by object name, so renaming one in the dialog breaks
                // this test.
                auto *spin = dialog->findChild<QDoubleSpinBox *>(QString::fromLatin1(f.name));
                ASSERT_NE(spin, nullptr) << f.name;
                EXPECT_DOUBLE_EQ(spin->value(), 0.5) << f.name; // 50 hundredths
                spin->setValue(f.mm);
            }
            dialog->accept();
        });
        return dialog->exec();
    });
    Run(cmd::FilePageSetup);
    // The fields are in millimetres and the margins in hundredths: 12.5 in the top field becomes
    // 1250.
    const PageMargins m = Printing().Margins();
    EXPECT_EQ(m.left, 1000);
    EXPECT_EQ(m.top, 1250);
    EXPECT_EQ(m.right, 800);
    EXPECT_EQ(m.bottom, 1500);
    // The printout's page shrinks by the margins.
    const LogicalPage page = Printing().Page();
    EXPECT_EQ(page.width, 210000 - 1000 - 800);
    EXPECT_EQ(page.height, 297000 - 1250 - 1500);
}

TEST_F(PrintCommandsTest, ThePreviewShowsThePrintedPagesOnA4)
{
    OpenPerformance();
    View()->SetMode(ReservationList);
    const ListRow titles = ListTitles();
    const std::vector<ListRow> rows = ListSeatRows(141);
    // The provider builds a new source whenever it is asked and refers to titles and rows here, so
    // both must outlive the printing. It puts 141 made-up rows in place of the 72 seats.
    Printing().SetListRowsProvider([&] { return std::make_unique<ListRowsSource>(titles, rows); });
    // Stays -1 when the handler does not run or finds no preview widget, so the page check fails
    // then.
    int pages = -1;
    QSizeF paper;
    Dialogs().QueueDialog([&](QDialog *dialog) {
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        if (preview) {
            // The handler never shows the dialog, so the pages have to be laid out by hand before
            // they can be counted.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        paper = Printing().Printer().pageLayout().pageSize().size(QPageSize::Millimeter);
        return int(QDialog::Rejected);
    });
    Run(cmd::FilePrintPreview);
    EXPECT_EQ(Dialogs().DialogsRun(), QStringList{QStringLiteral("PrintPreviewDialog")});
    EXPECT_EQ(pages, 3);
    // An installed printer may bring its own paper size, so A4 is checked only for PDF output.
    if (Printing().Printer().outputFormat() == QPrinter::PdfFormat) {
        EXPECT_EQ(paper, QSizeF(210, 297));
    }
}

TEST_F(PrintCommandsTest, APrinterThatCannotStretchPicturesGetsTheMessageForEachPage)
{
    OpenPerformance();
    Dialogs().SetPrinterCanStretchImages(false);
    struct Case
    {
        int mode;
        int rows;
        // One message per printed page: the chart takes one page, 141 list rows take three.
        int messages;
    } cases[] = {{Reservation, 0, 1}, {ReservationList, 141, 3}};
    const ListRow titles = ListTitles();
    for (const Case &c : cases) {
        View()->SetMode(c.mode);
        const std::vector<ListRow> rows = ListSeatRows(c.rows);
        // Set anew in each pass, because the provider refers to this pass's rows.
        Printing().SetListRowsProvider(
            [&] { return std::make_unique<ListRowsSource>(titles, rows); });
        Dialogs().ClearRecords();
        Run(cmd::FilePrintDirect);
        // Builds a list of c.messages equal texts, so the comparison checks both the wording and
        // the number.
        EXPECT_EQ(Dialogs().MessageTexts(),
                  QStringList(c.messages, Utf("このプリンターでは印刷できません")));
        for (const auto &m : Dialogs().Messages())
            EXPECT_EQ(m.icon, ui::Icon::Warning);
    }
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PrintCommandsTest, TheToolAndThePrintPathMakeTheSamePages)
{
    OpenPerformance();
    if (Printing().Printer().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed";
    struct Case
    {
        int mode;
        QStringList cli; // after the file
        const char *printed;
        int pages;
    } cases[] = {
        {Reservation, {QStringLiteral("--mode"), QStringLiteral("reservation")}, "座席表.pdf", 1},
        {PerformanceCreation,
         {QStringLiteral("--mode"), QStringLiteral("performance")},
         "座席表.pdf",
         1},
        {ReservationList, {}, "予約状況一覧.pdf", 2},
    };
    for (const Case &c : cases) {
        View()->SetMode(c.mode);
        Doc()->UpdateAllViews(UpdateHint::Reload); // the list fills its grid
        const QString printed = StartPath(QString::fromUtf8(c.printed));
        // The first two cases print to the same name; without this the second would pass on the
        // first one's file.
        QFile::remove(printed);
        Dialogs().QueueDialog([](QDialog *dialog) {
            dialog->accept();
            return int(QDialog::Accepted);
        });
        Run(cmd::FilePrint);
        ASSERT_TRUE(QFile::exists(printed)) << c.printed;

        const QString made = StartPath(QStringLiteral("made.pdf"));
        QProcess cli;
        const QString command =
            c.mode == ReservationList ? QStringLiteral("list") : QStringLiteral("chart");
        // Gives, for the first case, chart, the file, --pdf, made.pdf, --mode reservation. The
        // tool reads the saved file, which matches the open document as nothing was edited.
        cli.start(QStringLiteral(TROVELL_CLI),
                  QStringList{command, PerformanceFile(), QStringLiteral("--pdf"), made} + c.cli);
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        EXPECT_EQ(PdfPageCount(printed), c.pages) << c.printed;
        EXPECT_EQ(PdfPageCount(made), PdfPageCount(printed));
        EXPECT_EQ(PdfText(made), PdfText(printed)) << c.printed;
        // PdfText returns an empty string when pdftotext fails, so two failures would compare
        // equal above.
        EXPECT_FALSE(PdfText(made).isEmpty());
    }
}

} // namespace
} // namespace trovell::test

namespace trovell::test {
namespace {

// The printed list takes the list's rows as they stand: after an extraction
// kept some seats only, only those.
TEST_F(PrintCommandsTest, TheListPrintsTheRowsTheListShows)
{
    OpenPerformance(); // 72 seats: two pages
    View()->SetMode(ReservationList);
    auto *list = View()->PanelOf<ReservationListPanel>(ReservationList);
    ASSERT_NE(list, nullptr);
    list->FillList();
    EXPECT_EQ(Printing().PageCount(), 2);
    std::unique_ptr<ListPrintSource> rows = list->ListRowsForPrinting();
    ASSERT_EQ(rows->SeatRowCount(), 72);
    // Row 0 is the title row and seat rows start at 1, so Cell(1, 3) is the seat number of the
    // first seat.
    EXPECT_EQ(rows->Cell(0, 1), Utf("階"));
    EXPECT_EQ(rows->Cell(1, 3), QStringLiteral("1"));

    const int kept[] = {5, 30, 71};
    list->FillExtracted({std::begin(kept), std::end(kept)});
    // The rows are fetched again, since the earlier source was made before the extraction.
    rows = list->ListRowsForPrinting();
    ASSERT_EQ(rows->SeatRowCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows->Cell(i + 1, 0), QString::number(kept[i]));
    EXPECT_EQ(Printing().PageCount(), 1);
    if (Printing().Printer().outputFormat() == QPrinter::PdfFormat) {
        const QString pdf = StartPath(QStringLiteral("予約状況一覧.pdf"));
        Run(cmd::FilePrintDirect);
        EXPECT_EQ(PdfPageCount(pdf), 1);
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("- 1 / 1 -")));
    }
}

// Writing the list's PDF shows its progress page by page; cancelled at a page,
// it leaves no file (an old one as it was) and the document as it was.
TEST_F(PrintCommandsTest, ACancelledPdfLeavesNoFileAndTheDocumentAsItWas)
{
    OpenPerformance(20, 10); // 600 seats: nine pages
    if (Printing().Printer().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed";
    View()->SetMode(ReservationList);
    auto *list = View()->PanelOf<ReservationListPanel>(ReservationList);
    ASSERT_NE(list, nullptr);
    list->FillList();
    const int pages = Printing().PageCount();
    // Leaves room for a cancel at step 3 that is neither the first nor the last page.
    ASSERT_GE(pages, 5);
    const QString pdf = StartPath(QStringLiteral("予約状況一覧.pdf"));
    const uint64_t revision = Doc()->Seats().GetRevision();
    const bool modified = Doc()->IsModified();
    auto leftovers = [this] {
        return QDir(StartPath(QString()))
            .entryList({QStringLiteral(".trovell-save.*")}, QDir::Hidden | QDir::Files);
    };

    Dialogs().CancelProgressAt(3);
    Run(cmd::FilePrintDirect);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Dialogs().ProgressShown(),
              QStringList{Utf("PDF を書き出しています（%1 ページ）").arg(pages)});
    // One entry per progress display, holding the step it got to.
    EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{3});
    EXPECT_TRUE(Dialogs().MessageTexts().isEmpty())
        << Dialogs().MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(leftovers(), QStringList());

    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Steps count from 0, so with nine pages the last one is step 8. Even this late the old file
    // must stay.
    Dialogs().CancelProgressAt(pages - 1); // at the last page
    Run(cmd::FilePrintDirect);
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(Doc()->Seats().GetRevision(), revision);
    EXPECT_EQ(Doc()->IsModified(), modified);

    // Not cancelled, the progress runs to the last page and the file is written.
    Dialogs().ClearRecords();
    Run(cmd::FilePrintDirect);
    EXPECT_EQ(PdfPageCount(pdf), pages);
    EXPECT_EQ(Dialogs().ProgressReached(), std::vector<int>{pages - 1});
}

} // namespace
} // namespace trovell::test
