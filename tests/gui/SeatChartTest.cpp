// SPDX-License-Identifier: GPL-3.0-or-later
// The printed seat chart: header, legend, title sizes, floor labels, seats and
// sold crosses, drawn into images of the page.

#include "PrintoutTestSupport.h"

#include "model/SeatGenerator.h"
#include "render/UiText.h"

#include <gtest/gtest.h>

#include <QPicture>

#include <algorithm>
#include <cstdint>

namespace trovell::test {
namespace {

// Draws the seat chart into an image and compares what landed there with what the chart reports
// about itself. A test fills the fixture's seat table, sets a header if it needs one, and passes
// both on through Input, which holds pointers to the fixture's tables rather than copies.
// RenderChart gives the image and the list of drawn texts, while a second SeatChart built from the
// same input and page supplies the expected scales, positions and strings. Pixel links the two by
// turning a chart point into a pixel, so page and image must belong to the same rendering.
class SeatChartTest : public GuiTest
{
protected:
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;

    ChartInput Input(bool reservation = false)
    {
        // Rebuilt at each call, so seats added or replaced since the last one are covered. Add the
        // seats first, then call Input.
        table.BuildRowLabels();
        ChartInput in;
        in.seats = &table;
        in.seatTypes = &types;
        in.playGuides = &guides;
        in.reservationMode = reservation;
        return in;
    }
    void Add(const SeatRecord &s) { table.AddSeat(&s); }
    // Seats are numbered from 1 and stand ten units apart: four seats from x0 = 10 lie at x 10,
    // 20, 30 and 40. The default type -1 is the untyped seat that a plain hall has.
    void AddRow(int floor, int rowNo, int y, int seats, int seatType = -1, int x0 = 10)
    {
        for (int i = 0; i < seats; ++i) {
            SeatRecord s = Seat(floor, rowNo, i + 1, x0 + 10 * i, y);
            s.seatType = seatType;
            Add(s);
        }
    }
    // The pixel of a chart point on an image width pixels wide.
    static QPoint Pixel(const SeatChart &chart, const LogicalPage &page, const QImage &image, int x,
                        int y)
    {
        const QPoint p = chart.ChartToPage(x, y);
        // Multiplies before dividing to keep the precision, and in long long because page units
        // times image pixels can exceed an int. On a page 300 wide, unit 150 in a 1000 pixel image
        // gives 500.
        return QPoint(static_cast<int>(static_cast<long long>(p.x()) * image.width() / page.width),
                      static_cast<int>(static_cast<long long>(p.y()) * image.height() /
                                       page.height));
    }
    // The darkest pixel on the row through y from x0 to x1.
    static int DarkestOnRow(const QImage &image, int y, int x0, int x1)
    {
        // Starts at white, so a range wholly outside the image returns 255 and a "darker than"
        // check fails instead of passing by accident.
        int darkest = 255;
        // Callers search a little left of an edge that may lie at pixel 0, so x is held inside the
        // image. y is not, and must be a valid row.
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }
};

TEST_F(SeatChartTest, AHallHasTwoHeaderLinesNoLegendAndHollowBlackSeats)
{
    AddRow(1, 1, 10, 4);
    AddRow(1, 2, 20, 4);
    HallHeader h;
    // Reads the header first and writes it back whole, so that the hall name is the one field that
    // changes.
    table.GetHeader(h);
    SetText(h.hallName, sjis::Text("小ホール"));
    table.SetHeader(h);
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    EXPECT_EQ(chart.HeaderLines(), 2);
    EXPECT_EQ(chart.Title(), QString());
    std::vector<DrawnText> drawn;
    const QImage image = RenderChart(Input(), page, 1000, &drawn);
    ASSERT_FALSE(drawn.empty());
    // With an empty title the hall line is the first text drawn and moves up to the top of the
    // page.
    EXPECT_EQ(drawn[0].text, Utf("会場：小ホール"));
    EXPECT_EQ(drawn[0].box.top(), 0);
    // Legend entries end with the price in 円, so no such text means no legend.
    for (const DrawnText &t : drawn)
        EXPECT_FALSE(t.text.endsWith(Utf("円"))) << t.text.toStdString();

    // The first seat (chart 0, 0): white inside, a black frame at its left edge.
    const QPoint centre = Pixel(chart, page, image, 7, 6); // right of the label
    EXPECT_EQ(image.pixel(centre), qRgb(255, 255, 255));
    const QPoint left = Pixel(chart, page, image, 0, 6);
    // Scaling can move the thin frame line by a pixel or so, hence the darkest of six pixels, from
    // 2 left to 3 right of the computed edge.
    EXPECT_LT(DarkestOnRow(image, centre.y(), left.x() - 2, left.x() + 3), 40);
}

TEST_F(SeatChartTest, ReservedSeatingLegendHasTwoRowsAndTheUnusedTypeIsHollowGrey)
{
    SetPerformanceHeader(table, "大ホール", "春の演奏会");
    AddRow(1, 1, 10, 3, 0);
    AddRow(1, 2, 20, 3, 9);
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    EXPECT_EQ(chart.HeaderLines(), 5); // seven named types
    EXPECT_EQ(chart.NotInUseType(), 9);
    std::vector<DrawnText> drawn;
    const QImage image = RenderChart(Input(), page, 1000, &drawn);

    // u is a hundredth of the page width. The legend's text height s is the smaller of u and ten
    // chart units in page units, so it fits both the column and the row.
    const int u = page.width / 100;
    const int s = std::min(u, static_cast<int>(10 * chart.ScaleY()));
    std::vector<DrawnText> legend;
    // Keeps the drawing order, on which the comparison by index below relies.
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(legend),
                 [](const DrawnText &t) { return t.text.endsWith(Utf("円")); });
    struct Item
    {
        const char *text;
        int column;
        int row;
    };
    const Item expected[] = {{"SS席：10000円", 0, 0}, {"S席：8000円", 1, 0}, {"A席：5000円", 2, 0},
                             {"B席：3000円", 3, 0},   {"C席：0円", 4, 0},    {"会員席：0円", 0, 1},
                             {"未使用席：0円", 1, 1}};
    // An assertion that ends the test, because the loop indexes expected by the legend's size.
    ASSERT_EQ(legend.size(), std::size(expected));
    for (size_t i = 0; i < legend.size(); ++i) {
        EXPECT_EQ(legend[i].text, Utf(expected[i].text));
        // Five columns of 20 u fill the 100 u of the page, so the sixth entry, 会員席, opens the
        // second row. Column 1 starts at 2 s + 20 u.
        EXPECT_EQ(legend[i].box.left(), 2 * s + expected[i].column * 20 * u) << i;
        // The rows start at 20 and 30 chart units. The whole product is truncated once; truncating
        // the scale first could be off by several units.
        EXPECT_EQ(legend[i].box.top(),
                  static_cast<int>((20 + 10 * expected[i].row) * chart.ScaleY()))
            << i;
        EXPECT_EQ(legend[i].height, s);
    }

    // Type 0 is filled with its colour; type 9 is hollow in grey.
    const QPoint filled = Pixel(chart, page, image, 7, 6);
    EXPECT_EQ(image.pixel(filled), qRgb(200, 170, 170));
    // Chart coordinates count from the smallest seat position: the row at y 20 lies at chart y 10,
    // and 16 is six units into it, as 6 is in the first row.
    const QPoint hollow = Pixel(chart, page, image, 7, 16);
    EXPECT_EQ(image.pixel(hollow), qRgb(255, 255, 255));
    const QPoint edge = Pixel(chart, page, image, 0, 16);
    // Looks for the exact grey, since a merely dark pixel could also come from the black frame of
    // an untyped seat.
    bool grey = false;
    for (int x = edge.x() - 2; x <= edge.x() + 3; ++x)
        grey = grey || image.pixel(x, hollow.y()) == qRgb(150, 150, 150);
    EXPECT_TRUE(grey);
}

TEST_F(SeatChartTest, FreeSeatingLegendPutsTheUnusedTypeAtTheLeftOfTheSecondRow)
{
    SetPerformanceHeader(table, "大ホール", "自由席の会");
    // Input passes a pointer to this table, so the change must come before the chart is built.
    types.ResetSeatTypes(FreeSeating);
    AddRow(1, 1, 10, 3, 0);
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    EXPECT_EQ(chart.HeaderLines(), 4);
    std::vector<DrawnText> drawn;
    RenderChart(Input(), page, 600, &drawn);
    const int u = page.width / 100;
    const int s = std::min(u, static_cast<int>(10 * chart.ScaleY()));
    std::vector<std::pair<QString, QPoint>> legend;
    for (const DrawnText &t : drawn)
        if (t.text.endsWith(Utf("円")))
            legend.push_back({t.text, t.box.topLeft()});
    const int row1 = static_cast<int>(20 * chart.ScaleY());
    const int row2 = static_cast<int>(30 * chart.ScaleY());
    // The first row has space left: running on would put 未使用席 at 2 s + 40 u in row1. The row break
    // belongs to the unused type, not to a full row.
    const std::vector<std::pair<QString, QPoint>> expected = {
        {Utf("会員席：3000円"), QPoint(2 * s, row1)},
        {Utf("一般：4000円"), QPoint(2 * s + 20 * u, row1)},
        {Utf("未使用席：0円"), QPoint(2 * s, row2)}};
    EXPECT_EQ(legend, expected);
}

TEST_F(SeatChartTest, HeaderTextsFollowTheDateAndStartTime)
{
    struct Case
    {
        const char *date;
        const char *time;
        const char *second;
    } cases[] = {
        {"20040518", "1830", "会場：大ホール　⇒　公演日：2004/05/18　⇒　開演時間：18:30"},
        {"", "1830", "会場：大ホール　⇒　開演時間：18:30"},
        {"20040518", "", "会場：大ホール　⇒　公演日：2004/05/18"},
        {"", "", "会場：大ホール"},
    };
    AddRow(1, 1, 10, 2, 0);
    // An empty date or time takes its caption and its arrow with it, so no arrow is left dangling;
    // with both empty the hall stands alone.
    for (const Case &c : cases) {
        SetPerformanceHeader(table, "大ホール", "演奏会", c.date, c.time);
        const SeatChart chart(Input(), A4Page());
        EXPECT_EQ(chart.Title(), Utf("公演名：演奏会"));
        EXPECT_EQ(chart.SecondLine(), Utf(c.second));
    }
}

TEST_F(SeatChartTest, ALongTitleShrinksToThePageWidthAndTheSecondLineStaysSmaller)
{
    AddRow(1, 1, 10, 5, 0);
    AddRow(1, 2, 300, 5, 0); // a tall chart: a low title block
    const LogicalPage page = A4Page();
    std::string longName;
    for (int i = 0; i < 60; ++i)
        longName += "演";
    struct Case
    {
        std::string name;
        bool capped; // held at two thirds of the title block's height
    } cases[] = {{"演奏会", true}, {longName, false}};
    for (const Case &c : cases) {
        SetPerformanceHeader(table, "大ホール", c.name.c_str());
        const SeatChart chart(Input(), page);
        std::vector<DrawnText> drawn;
        RenderChart(Input(), page, 400, &drawn);
        auto title = std::find_if(drawn.begin(), drawn.end(),
                                  [&](const DrawnText &t) { return t.text == chart.Title(); });
        ASSERT_NE(title, drawn.end());
        // The second line is drawn directly after the title, and this check guards the dereference
        // below.
        ASSERT_NE(title + 1, drawn.end());
        const DrawnText &second = *(title + 1);
        EXPECT_EQ(second.text, chart.SecondLine());
        const double s10 = 10 * chart.ScaleY();
        // Sizes count Shift-JIS bytes: "公演名：" is four double-byte characters, so 8 bytes. With 演奏会
        // that makes 14, with sixty characters 8 + 120 = 128.
        const int titleBytes = 8 + static_cast<int>(sjis::Text(c.name).size());
        // Makes sure the case really falls on the side it is meant to test; otherwise the sizes
        // below would check the wrong rule.
        EXPECT_EQ(page.width / titleBytes > s10, c.capped) << c.name;
        // The smaller limit wins: two thirds of the block's height, or the page width shared among
        // the title's bytes.
        const int fT = c.capped ? static_cast<int>(s10 - s10 / 3) : page.width / titleBytes;
        EXPECT_EQ(title->height, fT) << c.name;
        // Characters are two thirds as wide as high, with the third truncated: height 31 gives 31
        // - 10 = 21.
        EXPECT_EQ(title->width, fT - fT / 3);
        // QRect built from two points includes the bottom right one, so this box is page.width + 1
        // wide.
        EXPECT_EQ(title->box, QRect(QPoint(0, 0), QPoint(page.width, static_cast<int>(s10))));
        // The second line is never larger than the title.
        EXPECT_LE(second.height, fT);
        if (!c.capped) { // its own size would exceed the title's
            EXPECT_EQ(second.height, fT - fT / 3);
        }
    }
}

// On an image the labels are laid out once per text and size and drawn from
// that: the same pixels as each text drawn by itself, which is how a picture
// (and a printer) takes them, at several page sizes.
TEST_F(SeatChartTest, LabelsDrawnFromTheirLayoutsGiveThePixelsOfEachTextDrawn)
{
    FloorLayouts floors{};
    floors[0].rows = 12;
    floors[0].seats = 30;
    floors[1].rows = 5;
    floors[1].seats = 14;
    NormalizeFloorLayouts(floors);
    GenerateSeats(table, floors);
    const LogicalPage page = A4Page();
    for (const int width : {500, 1000, 1700}) {
        SCOPED_TRACE(width);
        const QImage direct = RenderChart(Input(), page, width);
        QPicture picture;
        {
            QPainter painter(&picture);
            MapPage(painter, page, direct.rect());
            SeatChart(Input(), page).DrawSeatChart(painter);
        }
        QImage replayed(direct.size(), QImage::Format_RGB32);
        replayed.fill(Qt::white);
        {
            QPainter painter(&replayed);
            picture.play(&painter);
        }
        // The seats' part of the page, from above the first row (the header's
        // texts above it are drawn alike either way, but for the blending of
        // their glyphs' edges).
        const SeatChart chart(Input(), page);
        const int top = Pixel(chart, page, direct, 0, -2).y();
        const QRect seats(0, top, direct.width(), direct.height() - top);
        EXPECT_EQ(ImageDiff(direct.copy(seats), replayed.copy(seats)), "");
    }
}

TEST_F(SeatChartTest, TwoGeneratedFloorsBothGetTheirLabels)
{
    // Zeroed, so the floors not set below have no rows.
    FloorLayouts floors{};
    floors[0].rows = 3;
    floors[0].seats = 6;
    floors[1].rows = 2;
    floors[1].seats = 4;
    NormalizeFloorLayouts(floors);
    GenerateSeats(table, floors);
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    EXPECT_EQ(chart.LabelledFloors(), (std::vector<int>{1, 2}));
    std::vector<DrawnText> drawn;
    RenderChart(Input(), page, 500, &drawn);
    const QStringList texts = Texts(drawn);
    EXPECT_TRUE(texts.contains(Utf("↓ 1階席 ↓")));
    EXPECT_TRUE(texts.contains(Utf("↓ 2階席 ↓")));
    // Floor 1's label lies ten chart units above its first row.
    auto label = std::find_if(drawn.begin(), drawn.end(),
                              [](const DrawnText &t) { return t.text == Utf("↓ 1階席 ↓"); });
    // Chart y 0 is the first row of seats, so the label lies at a negative y, in the space under
    // the header.
    EXPECT_EQ(label->box.top(), chart.ChartToPage(0, -10).y());
    EXPECT_EQ(label->height, static_cast<int>(5 * chart.ScaleY()));
}

TEST_F(SeatChartTest, AFloorBesideALowerOneGetsNoLabel)
{
    AddRow(1, 1, 10, 3);
    // Only 5 units after floor 1's row and to the right of its seats, so no free strip lies
    // between the two floors for a label.
    AddRow(2, 2, 15, 3, -1, 100); // overlaps floor 1's rows
    AddRow(3, 3, 31, 3);          // 11 below floor 2's row: labelled
    EXPECT_EQ(SeatChart(Input(), A4Page()).LabelledFloors(), (std::vector<int>{1, 3}));
}

// A floor after an empty floor, or one whose seats all lie at x 0, is still
// part of the chart: its seats lie on the page and it gets its label.
TEST_F(SeatChartTest, EveryFloorWithSeatsLiesOnThePage)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> floorX; // floor and the x of its seats
        std::vector<int> labelled;
    } cases[] = {
        {"floors 1 and 3", {{1, 10}, {3, 10}}, {1, 3}},
        {"floor 2 at x 0", {{1, 10}, {2, 0}}, {1, 2}},
        {"floors 2 and 5", {{2, 10}, {5, 10}}, {2, 5}},
    };
    const LogicalPage page = A4Page();
    for (const Case &c : cases) {
        // The fixture's table is shared by the cases; leftover seats would distort bounds and
        // labels.
        table.RemoveAllSeats();
        int y = 10;
        for (auto [floor, x] : c.floorX) {
            for (int r = 0; r < 3; ++r) {
                // For x 0 the four seats of a row share one spot, so the floor has no width of its
                // own.
                for (int i = 0; i < 4; ++i)
                    Add(Seat(floor, r + 1, i + 1, x == 0 ? 0 : x + 10 * i, y));
                y += 10;
            }
            // Leaves space for a label: the first floor's rows lie at 10, 20 and 30, the second's
            // at 70, 80 and 90.
            y += 30;
        }
        const SeatChart chart(Input(), page);
        EXPECT_EQ(chart.LabelledFloors(), c.labelled) << c.name;
        EXPECT_EQ(chart.Bounds().seats, table.GetCount()) << c.name;
        for (int i = 0; i < table.GetCount(); ++i) {
            const SeatRecord &s = table.SeatAt(i);
            // Adds 9 and 8 to test a point near the seat's far corner, not just its origin. With
            // minX 10 the seat at x 40 is tested at 39.
            const QPoint b =
                chart.ChartToPage(s.x - chart.Bounds().minX + 9, s.y - chart.Bounds().minY + 8);
            EXPECT_LE(b.x(), page.width) << c.name;
            EXPECT_LE(b.y(), page.height) << c.name;
        }
    }
}

TEST_F(SeatChartTest, SoldSeatsGetACrossOnlyInReservationMode)
{
    SetPerformanceHeader(table, "大ホール", "演奏会");
    AddRow(1, 1, 10, 3);
    // Changes a copy and stores it back at the same index; the seats on both sides stay unsold.
    SeatRecord sold = table.SeatAt(1);
    sold.reservationMethod = 2;
    table.SetSeat(sold, 1);
    const LogicalPage page = A4Page();
    // Counts exact matches of the cross colour, so blended edge pixels do not count. Hence the
    // loose bound of 20 below instead of an exact number.
    auto soldPixels = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(200, 50, 50);
        return n;
    };
    // Both renderings use the same table with the sold seat; the flag alone makes the difference.
    EXPECT_GT(soldPixels(RenderChart(Input(true), page, 600)), 20);
    EXPECT_EQ(soldPixels(RenderChart(Input(false), page, 600)), 0);
}

TEST_F(SeatChartTest, WithoutSeatsOnlyTheTitleBlockIsDrawn)
{
    SetPerformanceHeader(table, "大ホール", "演奏会");
    std::vector<DrawnText> drawn;
    RenderChart(Input(), A4Page(), 300, &drawn);
    for (const DrawnText &t : drawn)
        EXPECT_FALSE(t.text.contains(Utf("階席"))) << t.text.toStdString();
    // Shows that the title was drawn, so the loop above did not pass merely because the list was
    // empty.
    EXPECT_TRUE(Texts(drawn).contains(Utf("公演名：演奏会")));
}

TEST_F(SeatChartTest, SeatLabelsAreLeftOutWhenTheirFontWouldBeBelowOneUnit)
{
    AddRow(1, 1, 10, 3);
    // A page of 300 × 300 units holds 3 seats at about 7 units a chart unit:
    // labels of 2 units; on 10 × 10 none.
    struct Case
    {
        LogicalPage page;
        bool labels;
    } cases[] = {{{300, 300}, true}, {{10, 10}, false}};
    for (const Case &c : cases) {
        std::vector<DrawnText> drawn;
        RenderChart(Input(), c.page, 300, &drawn);
        // Compares whole texts. Floor and row are both 1 here, so "2" can come only from a seat
        // number.
        EXPECT_EQ(Texts(drawn).contains(QStringLiteral("2")), c.labels) << c.page.width;
    }
}

// Row labels stand where they cover no seat and stay on the page: a long label
// at a row's left end ends before its first seat, one at the right end makes
// room for itself, and one in an aisle too narrow for it is drawn smaller. The
// layout is the sample hall's: boxes beside the last rows of a block.
TEST_F(SeatChartTest, RowLabelsCoverNoSeatAndStayOnThePage)
{
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 5; ++i)
            Add(Seat(1, r + 1, i + 1, 10 + 10 * i, 10 + 10 * r, r == 0 ? "A" : r == 1 ? "B" : "C"));
    for (int i = 0; i < 4; ++i) {
        Add(Seat(1, 4, i + 1, 100 + 10 * i, 30, "BOX-A"));
        Add(Seat(1, 5, i + 1, 100 + 10 * i, 40, "BOX-B"));
    }
    // On floor 2, a one-column aisle in row "LONGROW", too narrow for its label.
    for (int i = 0; i < 6; ++i)
        Add(Seat(2, 6, i + 1, 10 + 10 * i + (i >= 3 ? 10 : 0), 80, "LONGROW"));
    for (const bool landscape : {false, true}) {
        const LogicalPage page = A4Page(landscape);
        const SeatChart chart(Input(), page);
        std::vector<DrawnText> drawn;
        RenderChart(Input(), page, 1000, &drawn);
        int rowLabels = 0;
        std::vector<int> longWidths;
        for (const DrawnText &t : drawn) {
            if (!t.text.startsWith(QLatin1Char('B')) && !t.text.startsWith(QLatin1Char('L')) &&
                t.text != QStringLiteral("A") && t.text != QStringLiteral("C"))
                continue;
            ++rowLabels;
            if (t.text == QStringLiteral("LONGROW"))
                longWidths.push_back(t.width);
            const int left = t.box.left();
            const int right = left + ui::SjisLength(t.text) * t.width;
            const int top = t.box.top();
            const int bottom = top + t.height;
            EXPECT_GE(left, 0) << t.text.toStdString();
            EXPECT_LE(right, page.width) << t.text.toStdString();
            for (int i = 0; i < table.GetCount(); ++i) {
                const SeatRecord &s = table.SeatAt(i);
                const QPoint a =
                    chart.ChartToPage(s.x - chart.Bounds().minX + 1, s.y - chart.Bounds().minY + 1);
                const QPoint b =
                    chart.ChartToPage(s.x - chart.Bounds().minX + 8, s.y - chart.Bounds().minY + 8);
                const bool apart =
                    right <= a.x() || left >= b.x() || bottom <= a.y() || top >= b.y();
                EXPECT_TRUE(apart) << t.text.toStdString() << " over seat " << i;
            }
        }
        EXPECT_EQ(rowLabels, 13); // both ends of six rows, and the aisle's
        std::sort(longWidths.begin(), longWidths.end());
        ASSERT_EQ(longWidths.size(), 3u);
        EXPECT_LT(longWidths[0], longWidths[1]); // the aisle's, drawn smaller
        EXPECT_EQ(longWidths[1], longWidths[2]);
    }
}

// Seats at the ends of the int32 range: the chart's arithmetic holds (the
// sanitizers watch it) and every seat's cell lies on the page, the first one
// at the top left and the last at the bottom right.
TEST_F(SeatChartTest, SeatsAtTheEndsOfTheRangeLieOnThePage)
{
    const int ends[][2] = {
        {INT32_MIN, INT32_MIN}, {0, 0}, {INT32_MAX - 9, INT32_MAX - 8}, {INT32_MAX, INT32_MAX}};
    for (const auto &e : ends)
        Add(Seat(1, 1, 1, e[0], e[1]));
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    for (int i = 0; i < table.GetCount(); ++i) {
        const SeatRecord &s = table.SeatAt(i);
        const int64_t dx = int64_t(s.x) - chart.Bounds().minX;
        const int64_t dy = int64_t(s.y) - chart.Bounds().minY;
        for (const QPoint p : {chart.ChartToPage(dx, dy), chart.ChartToPage(dx + 9, dy + 8)}) {
            EXPECT_GE(p.x(), 0) << i;
            EXPECT_LE(p.x(), page.width) << i;
            EXPECT_GE(p.y(), 0) << i;
            EXPECT_LE(p.y(), page.height) << i;
        }
    }
    const QPoint first = chart.ChartToPage(0, 0);
    const QPoint last =
        chart.ChartToPage(int64_t(INT32_MAX) - INT32_MIN, int64_t(INT32_MAX) - INT32_MIN);
    EXPECT_LT(first.x(), page.width / 10);
    EXPECT_GT(last.x(), page.width * 9 / 10);
    EXPECT_GT(last.y(), page.height * 9 / 10);
    RenderChart(Input(), page, 300); // draws without overflowing
}

// Long seat-type names in the legend stay within their item's pitch and the
// page: narrower, then cut short.
TEST_F(SeatChartTest, LongLegendNamesStayInTheirPlaceAndOnThePage)
{
    SetPerformanceHeader(table, "大ホール", "春の演奏会");
    AddRow(1, 1, 10, 3, 0);
    for (int i = 0; i < 5; ++i) {
        SeatTypeEntry e{};
        types.GetSeatType(i, e);
        SetText(e.name, sjis::Text(i % 2 == 0 ? "とても長い名前の席種とても長い名前の席種"
                                              : "中くらいの席種名"));
        e.price = 123456;
        types.SetSeatType(e, i);
    }
    const LogicalPage page = A4Page();
    const SeatChart chart(Input(), page);
    std::vector<DrawnText> drawn;
    RenderChart(Input(), page, 1000, &drawn);
    const int u = page.width / 100;
    int items = 0;
    for (const DrawnText &t : drawn) {
        if (t.box.top() != static_cast<int>(20 * chart.ScaleY()))
            continue;
        ++items;
        const int column = t.box.left() / (20 * u);
        const int right = t.box.left() + ui::SjisLength(t.text) * t.width;
        EXPECT_LE(right, (column + 1) * 20 * u) << t.text.toStdString();
        EXPECT_LE(right, page.width) << t.text.toStdString();
        EXPECT_GE(t.width, t.height / 3) << t.text.toStdString();
    }
    EXPECT_EQ(items, 5);
}

} // namespace
} // namespace trovell::test
