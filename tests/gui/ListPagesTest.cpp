// SPDX-License-Identifier: GPL-3.0-or-later
// The printed reservation list: page counts, the rows of each page, the title
// block, shrunk and cut cell texts, rules and the footer.

#include "PrintoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trovell::test {
namespace {

// Draw paints one page into a white image and hands back the texts as DrawnText records, so most
// tests compare strings, boxes and heights, and only the ruling test reads pixels. Boxes are in
// the page's logical units, not image pixels.
class ListPagesTest : public GuiTest
{
protected:
    HallHeader header = MakeHeader("20040518", "1830");
    ListRow titles = ListTitles();

    static HallHeader MakeHeader(const char *date, const char *time)
    {
        // The table is only scratch for filling in a header; the header is returned by value and
        // outlives it.
        SeatTable t;
        return SetPerformanceHeader(t, "大ホール", "春の演奏会", date, time);
    }
    // p is the page to draw and P the total printed in the footer. A caller that needs the pixels
    // passes image, which is replaced whole, so a null QImage will do.
    std::vector<DrawnText> Draw(const std::vector<ListRow> &rows, int p, int P,
                                const LogicalPage &page = A4Page(), QImage *image = nullptr)
    {
        const ListRowsSource source(titles, rows);
        // The height follows the page's proportions at 500 pixels wide; 500LL makes the product
        // 64-bit before the division.
        QImage local(500, static_cast<int>(500LL * page.height / page.width), QImage::Format_RGB32);
        QImage &target = image ? *image : local;
        if (image)
            target = local;
        // A new QImage holds uninitialised pixels, so without the fill the search for dark rules
        // would read garbage.
        target.fill(Qt::white);
        QPainter painter(&target);
        MapPage(painter, page, target.rect());
        std::vector<DrawnText> drawn;
        DrawListPage(painter, page, header, source, p, P, &drawn);
        return drawn;
    }
};

TEST_F(ListPagesTest, PageCountsAtTheBoundaries)
{
    // The count rounds up, with a minimum of one page: 141 portrait rows are 2 * 70 + 1, so 3
    // pages, and 97 landscape rows are 2 * 48 + 1, also 3.
    struct Case
    {
        int rows;
        bool landscape;
        int pages;
    } cases[] = {
        {0, false, 1},   {1, false, 1},   {70, false, 1}, {71, false, 2},
        {140, false, 2}, {141, false, 3}, {0, true, 1},   {48, true, 1},
        {49, true, 2},   {96, true, 2},   {97, true, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountListPages(c.rows, A4Page(c.landscape), !c.landscape), c.pages)
            << c.rows << (c.landscape ? " landscape" : " portrait");
    EXPECT_EQ(MeasureListPage(A4Page(false)).rowsPerPage, 70);
    EXPECT_EQ(MeasureListPage(A4Page(true)).rowsPerPage, 48);
}

TEST_F(ListPagesTest, LandscapeRowsAndTextHaveThePortraitSize)
{
    const ListMeasures portrait = MeasureListPage(A4Page(false));
    const ListMeasures landscape = MeasureListPage(A4Page(true));
    EXPECT_EQ(landscape.unit, portrait.unit);
    EXPECT_EQ(landscape.rowHeight, portrait.rowHeight);
    // The memo takes what the first thirteen columns leave of the wider page.
    const std::vector<ListRow> rows = ListSeatRows(1);
    const std::vector<DrawnText> drawn = Draw(rows, 1, 1, A4Page(true));
    // The exact match finds the column title, since the seat memos carry a number after the same
    // word.
    auto memo = std::find_if(drawn.begin(), drawn.end(),
                             [](const DrawnText &t) { return t.text == Utf("メモ"); });
    ASSERT_NE(memo, drawn.end());
    EXPECT_EQ(memo->box.left(), 89 * landscape.unit);
    // QRect::right() is the last column inside the box, hence the + 1 to reach the page edge.
    EXPECT_EQ(memo->box.right() + 1, A4Page(true).width);
}

TEST_F(ListPagesTest, EachPageRepeatsTheTitlesAndCarriesItsNumber)
{
    const std::vector<ListRow> rows = ListSeatRows(141);
    const std::vector<DrawnText> drawn = Draw(rows, 2, 3);
    const QStringList texts = Texts(drawn);
    EXPECT_EQ(texts.first(), Utf("公演名：春の演奏会"));
    EXPECT_EQ(texts.at(1), Utf("会場：大ホール　  公演日：2004/05/18　 　開演時間：18:30"));
    EXPECT_EQ(texts.at(2), Utf("階"));
    EXPECT_EQ(texts.last(), QStringLiteral("- 2 / 3 -"));
    // The titles fill the framed row under the title block, the page's first
    // seat row the row below it, its last the row above the footer.
    const ListMeasures m = MeasureListPage(A4Page());
    EXPECT_EQ(drawn.at(2).box.top(), 3 * m.rowHeight);
    // Gives the top of the first text that matches exactly, or -1 when it was not drawn, which no
    // expected position equals.
    auto top = [&](const char *text) {
        for (const DrawnText &t : drawn)
            if (t.text == Utf(text))
                return t.box.top();
        return -1;
    };
    EXPECT_EQ(top("メモ70"), 4 * m.rowHeight);
    // The 70th seat row of the page: 4 rows above the seats plus 69 gives 73.
    EXPECT_EQ(top("メモ139"), 73 * m.rowHeight);
    EXPECT_EQ(drawn.back().box.top(), A4Page().height - m.rowHeight);
    // Page 2 holds seat rows 71 to 140: its memos run from メモ70 to メモ139.
    EXPECT_TRUE(texts.contains(Utf("メモ70")));
    EXPECT_TRUE(texts.contains(Utf("メモ139")));
    // QStringList::contains compares whole entries, so the two neighbours being absent shows that
    // pages neither overlap nor shift.
    EXPECT_FALSE(texts.contains(Utf("メモ69")));
    EXPECT_FALSE(texts.contains(Utf("メモ140")));
    // The last page has the one row left.
    const QStringList last = Texts(Draw(rows, 3, 3));
    EXPECT_TRUE(last.contains(Utf("メモ140")));
    // Unlike contains, filter matches substrings, so it counts the title as well as numbered
    // memos.
    EXPECT_EQ(last.filter(Utf("メモ")).size(), 2); // the title and one row
}

TEST_F(ListPagesTest, TheSecondLineEndsWhereThePerformanceHasNoDateOrTime)
{
    struct Case
    {
        const char *date;
        const char *time;
        const char *line;
    } cases[] = {{"20040518", "", "会場：大ホール　  公演日：2004/05/18"},
                 {"", "", "会場：大ホール"}};
    for (const Case &c : cases)
        EXPECT_EQ(ListSecondLine(MakeHeader(c.date, c.time)), Utf(c.line));
}

TEST_F(ListPagesTest, WideCellsShrinkOrTakeTwoLinesAndALongMemoIsCut)
{
    std::vector<ListRow> rows = ListSeatRows(1);
    std::string memo;
    for (int i = 0; i < 50; ++i)
        memo += "長";
    rows[0] = ListCells({"0", "1", "A", "1", "とても長い席種の名前", "8000", "", "電話",
                         "2004/05/01", "", "", "", "", "", memo});
    const std::vector<DrawnText> drawn = Draw(rows, 1, 1);
    const int u = MeasureListPage(A4Page()).unit;
    auto find = [&](const QString &prefix) {
        return std::find_if(drawn.begin(), drawn.end(),
                            [&](const DrawnText &t) { return t.text.startsWith(prefix); });
    };
    // 20 bytes in a box 6 u wide would be 0.3 u high on one line, below the
    // smallest height: two lines instead, each as high as half the row allows.
    auto type = find(Utf("とても長い"));
    ASSERT_NE(type, drawn.end());
    EXPECT_EQ(type->text, Utf("とても長い"));
    ASSERT_NE(type + 1, drawn.end());
    EXPECT_EQ((type + 1)->text, Utf("席種の名前"));
    const int r = MeasureListPage(A4Page()).rowHeight;
    for (auto line : {type, type + 1}) {
        EXPECT_EQ(line->height, std::min(u, r / 2));
        EXPECT_GE(line->height, 1764); // 5 points on paper
    }
    EXPECT_EQ((type + 1)->box.top(), type->box.top() + r / 2);
    auto fits = find(QStringLiteral("8000"));
    ASSERT_NE(fits, drawn.end());
    EXPECT_EQ(fits->height, u);
    auto cut = find(Utf("長長"));
    ASSERT_NE(cut, drawn.end());
    EXPECT_TRUE(cut->text.endsWith(QChar(0x2026))) << cut->text.toStdString();
    EXPECT_LT(cut->text.size(), 50);
}

TEST_F(ListPagesTest, AnEmptyListIsOnePageRuledOnlyAcrossTheTitleRow)
{
    EXPECT_EQ(CountListPages(0, A4Page(), true), 1);
    QImage image;
    const std::vector<DrawnText> drawn = Draw({}, 1, 1, A4Page(), &image);
    EXPECT_EQ(Texts(drawn).last(), QStringLiteral("- 1 / 1 -"));
    const ListMeasures m = MeasureListPage(A4Page());
    // Factors from page units to image pixels, taken per axis because the image height was
    // truncated to a whole pixel.
    const double sy = double(image.height()) / A4Page().height;
    const double sx = double(image.width()) / A4Page().width;
    auto darkRow = [&](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        return false;
    };
    // The rule under the title row, and nothing in the rows below it.
    EXPECT_TRUE(darkRow(static_cast<int>(4 * m.rowHeight * sy)));
    // Starts 3 pixels down to clear the rule's own thickness and rounding, and stops at 74 row
    // heights, where the footer's text would count as dark.
    for (int y = static_cast<int>(4 * m.rowHeight * sy) + 3;
         y < static_cast<int>((75 - 1) * m.rowHeight * sy); ++y)
        ASSERT_FALSE(darkRow(y)) << y;
    // The vertical rule between the first two columns runs across the title row.
    const int x = static_cast<int>(4 * m.unit * sx);
    bool across = false;
    // Looks one pixel to either side, as scaling may round the rule to a neighbour. 3.5 row
    // heights is the middle of the title row, away from the horizontal rules.
    for (int dx = -1; dx <= 1; ++dx)
        across =
            across || qGray(image.pixel(x + dx, static_cast<int>(3.5 * m.rowHeight * sy))) < 128;
    EXPECT_TRUE(across);
}

TEST_F(ListPagesTest, ShiftJisByteLengths)
{
    // Half-width katakana take one byte each and their voicing marks count separately, giving 9;
    // three kanji and two brackets give 3 * 2 + 2 = 8.
    struct Case
    {
        const char *text;
        int bytes;
    } cases[] = {{"", 0}, {"A1", 2}, {"席種", 4}, {"ﾌﾟﾚｲｶﾞｲﾄﾞ", 9}, {"金額(円)", 8}};
    for (const Case &c : cases)
        EXPECT_EQ(ListTextBytes(Utf(c.text)), c.bytes) << c.text;
}

} // namespace
} // namespace trovell::test
