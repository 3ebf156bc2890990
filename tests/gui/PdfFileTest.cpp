// SPDX-License-Identifier: GPL-3.0-or-later
// PDF files are written whole or not at all: a disk that fails at any step of
// the file leaves the old file as it was, no temporary file behind, and says why.

#include "PrintoutTestSupport.h"

#include "../core/TempFolder.h"
#include "../core/WriteFaults.h"
#include "render/PdfFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

// Tests of writing printouts to PDF files, above all of what stays on disk when the writing fails.
// A good run is counted in steps first, then the same write is repeated with a fault at each step
// in turn, and the old content, the folder and the reported reason are checked. The last test
// measures the finished file with pdftotext instead of trusting the drawing code's own sizes.
std::string Bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PdfFileTest : public GuiTest
{
protected:
    // The tables are members because the PrintoutInput made by Chart points at them and needs them
    // to outlive the call.
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;

    PrintoutInput Chart()
    {
        // Lays out three rows of four seats, ten units apart: i = 5 gives row 2, seat 2 at (20,
        // 20). A second call in the same test would add the seats again.
        for (int i = 0; i < 12; ++i) {
            SeatRecord s = Seat(1, 1 + i / 4, 1 + i % 4, 10 + 10 * (i % 4), 10 + 10 * (i / 4));
            table.AddSeat(&s);
        }
        table.BuildRowLabels();
        PrintoutInput in;
        in.chart.seats = &table;
        in.chart.seatTypes = &types;
        in.chart.playGuides = &guides;
        return in;
    }
    // True when the folder holds exactly one entry and its name does not start like a temporary
    // save file.
    static bool OnlyTheTarget(const std::string &folder)
    {
        int files = 0;
        for (const auto &e : fs::directory_iterator(folder)) {
            ++files;
            if (e.path().filename().string().rfind(".trovell-save.", 0) == 0)
                return false;
        }
        return files == 1;
    }
};

TEST_F(PdfFileTest, AFailureAtAnyStepKeepsTheOldFileAndSaysWhy)
{
    TempFolder dir;
    const std::string path = dir.File("chart.pdf");
    const PrintoutInput input = Chart();
    PdfSetup setup;
    auto write = [&] { return WritePrintoutPdf(path, setup, input, PageMargins()); };
    // This run has to succeed, as its step count sets the range of the fault loop below.
    const int steps = CountSteps([&] { ASSERT_TRUE(write().ok); });
    ASSERT_GE(steps, 6); // open, writes, flush, sync, close, rename
    ASSERT_EQ(Bytes(path).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PdfPageCount(QString::fromStdString(path)), 1);

    // Each error code is paired with the message it must lead to, so the reason has to follow from
    // the error and can't be a fixed text.
    for (const auto &[error, why] : {std::pair{ENOSPC, "ディスクの空きが足りません"},
                                     std::pair{EROFS, "読み取り専用の場所です"}}) {
        for (int k = 1; k <= steps; ++k) {
            // The old content is put back before the fault is set, so the fault counts the steps
            // of the PDF write and not of this one.
            std::ofstream(path, std::ios::binary) << "old";
            StepFault fault(k);
            fault.SetError(error);
            const PdfWriteResult result = write();
            EXPECT_FALSE(result.ok) << fault.What();
            EXPECT_EQ(result.error, error) << fault.What();
            EXPECT_EQ(result.why, why) << fault.What();
            EXPECT_EQ(Bytes(path), "old") << fault.What();
            EXPECT_TRUE(OnlyTheTarget(dir.Path())) << fault.What();
        }
    }
}

TEST_F(PdfFileTest, APaintingThatCannotStartWritesNothing)
{
    TempFolder dir;
    const std::string path = dir.File("out.pdf");
    std::ofstream(path, std::ios::binary) << "old";
    // A negative value from the painting function means that it could not start, and the target
    // must then stay as it was.
    const PdfWriteResult result = WritePdfFile(path, PdfSetup(), [](QPdfWriter &) { return -1; });
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.why.empty());
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_TRUE(OnlyTheTarget(dir.Path()));
}

// Wide page margins shrink the logical page's units on paper; the list's texts
// still stay at 5 points or more, measured in the PDF file.
TEST_F(PdfFileTest, WideMarginsKeepTheListTextsAtFivePoints)
{
    TempFolder dir;
    const std::string path = dir.File("list.pdf");
    const ListRow titles = ListTitles();
    std::vector<ListRow> rows = ListSeatRows(3);
    // Two long texts go into the payment and play guide columns, where the pressure to shrink the
    // letters is greatest.
    rows[1][ListPaymentMethod] = sjis::Text("当日窓口(支払い予定）");
    rows[2][ListPlayGuide] = sjis::Text("市民会館チケット窓口");
    const ListRowsSource source(titles, rows);
    HallHeader header{};
    PrintoutInput input;
    input.list = true;
    input.header = &header;
    input.rows = &source;
    PageMargins margins;
    margins.left = margins.right = margins.top = margins.bottom = 2500; // 25 mm
    ASSERT_TRUE(WritePrintoutPdf(path, PdfSetup(), input, margins).ok);
    const QString bbox =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QString::fromStdString(path), QStringLiteral("-")});
    // The captures are the top, the bottom and the text of a word; bottom minus top is its height
    // in points.
    const QRegularExpression word(
        QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)<"));
    int words = 0;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++words;
        EXPECT_GE(m.captured(2).toDouble() - m.captured(1).toDouble(), 5.0)
            << m.captured(3).toStdString();
    }
    // Without this the test would also pass when the pattern matches nothing and the loop never
    // runs.
    EXPECT_GT(words, 40);
}

} // namespace
} // namespace trovell::test
