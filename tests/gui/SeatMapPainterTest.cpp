// SPDX-License-Identifier: GPL-3.0-or-later
// The seat map's drawing, checked by pixel on rendered images.

#include "GuiTestSupport.h"
#include "SeatMapTestSupport.h"

#include <QPicture>
#include <QRegion>

#include <iterator>
#include <random>

using namespace trovell;
using namespace trovell::test;

namespace {

constexpr QRgb kBackground = qRgb(250, 250, 250);
const SeatMapColors kColors;

class SeatMapPainterTest : public GuiTest
{
protected:
    MapScene m;
};

// One seat at (100, 100): at zoom 1.0 in a 200 × 200 client a world unit is two
// pixels and the cell is x 21 .. 40, y 1 .. 16.
TEST_F(SeatMapPainterTest, CellLiesWhereTheMappingPutsIt)
{
    m.Add(MakeSeat(100, 100));
    m.Zoom(1.0);
    EXPECT_EQ(m.Cell(0), QRect(21, 1, 20, 16));
}

TEST_F(SeatMapPainterTest, PaintsOnlyTheBackgroundBeforeTheFirstZoomAndWithoutSeats)
{
    m.Add(MakeSeat(100, 100));
    EXPECT_TRUE(AllPixels(m.Render(), QRect(0, 0, 200, 200), kBackground));
    m.table.RemoveAllSeats();
    m.Zoom(1.0);
    EXPECT_TRUE(AllPixels(m.Render(), QRect(0, 0, 200, 200), kBackground));
}

TEST_F(SeatMapPainterTest, SeatTypeFillsAndPlayGuideFramesFollowTheSwitches)
{
    const QRgb typeColour = qRgb(0, 200, 0);
    const QRgb guideColour = qRgb(0, 0, 255);
    SetTypeColour(m.types, 3, MakeColorRef(0, 200, 0));
    SetGuideColour(m.guides, 7, MakeColorRef(0, 0, 255));
    struct Case
    {
        int seatType;
        int playGuide;
        bool typesShown;
        bool guidesShown;
        QRgb interior;
        QRgb frame;
    };
    const Case cases[] = {
        {-1, -1, true, true, kBackground, kColors.seatFrame},
        {3, -1, true, true, typeColour, kColors.seatFrame},
        {3, -1, false, true, kBackground, kColors.seatFrame},
        {-1, 7, true, true, kBackground, guideColour},
        {3, 7, true, false, typeColour, kColors.seatFrame},
        {3, 7, true, true, typeColour, guideColour},
        {42, 99, true, true, kBackground, kColors.seatFrame}, // damaged indexes: nothing
    };
    SeatRecord s = MakeSeat(100, 100);
    m.Add(s);
    m.Zoom(1.0);
    m.scene.showSeatNumbers = false;
    const QRect cell = m.Cell(0);
    for (const Case &c : cases) {
        s.seatType = c.seatType;
        s.playGuide = c.playGuide;
        m.table.PutSeat(s, 0, 0);
        m.scene.showSeatTypes = c.typesShown;
        m.scene.showPlayGuides = c.guidesShown;
        QImage img = m.Render();
        SCOPED_TRACE(testing::Message()
                     << c.seatType << " " << c.playGuide << " " << c.typesShown << c.guidesShown);
        EXPECT_TRUE(AllPixels(img, Interior(cell), c.interior));
        EXPECT_TRUE(AllPixels(img, QRect(cell.left(), cell.top(), cell.width(), 1), c.frame));
        EXPECT_TRUE(AllPixels(img, QRect(cell.right(), cell.top(), 1, cell.height()), c.frame));
        EXPECT_TRUE(AllPixels(img, QRect(cell.left(), cell.bottom(), cell.width(), 1), c.frame));
        // Nothing spills outside the cell.
        EXPECT_TRUE(
            AllPixels(img, QRect(cell.left(), cell.bottom() + 1, cell.width(), 3), kBackground));
    }
}

TEST_F(SeatMapPainterTest, CurrentSeatAndOtherSelectedSeatsAreFilled)
{
    SetTypeColour(m.types, 0, MakeColorRef(0, 200, 0));
    SeatRecord typed = MakeSeat(100, 100);
    typed.seatType = 0;
    m.Add(typed);              // 0: current and selected
    m.Add(MakeSeat(110, 100)); // 1: selected
    typed.x = 120;
    m.Add(typed); // 2: neither
    m.table.SetCurrent(0);
    m.table.SetSelected(0, 1);
    m.table.SetSelected(1, 1);
    m.scene.showSeatNumbers = false;
    m.Zoom(1.0);
    QImage img = m.Render();
    EXPECT_TRUE(AllPixels(img, Interior(m.Cell(0)), kColors.select));
    EXPECT_TRUE(AllPixels(img, Interior(m.Cell(1)), kColors.multiSelect));
    EXPECT_TRUE(AllPixels(img, Interior(m.Cell(2)), qRgb(0, 200, 0)));
    // The frames stay.
    EXPECT_TRUE(
        AllPixels(img, QRect(m.Cell(0).topLeft(), QSize(m.Cell(0).width(), 1)), kColors.seatFrame));
}

TEST_F(SeatMapPainterTest, SoldMarkShowsExceptInPerformanceCreation)
{
    SeatRecord s = MakeSeat(100, 100);
    s.reservationMethod = ReservationPhone;
    m.Add(s);
    m.Add(MakeSeat(130, 100)); // unsold
    m.scene.showSeatNumbers = false;
    m.Zoom(1.0);
    for (int mode : {SeatCreation, Reservation, ReservationList, PerformanceCreation}) {
        m.scene.mode = mode;
        QImage img = m.Render();
        const int sold = CountPixels(img, m.Cell(0).adjusted(-1, -1, 1, 1), kColors.sold);
        if (mode == PerformanceCreation)
            EXPECT_EQ(sold, 0);
        else
            EXPECT_GT(sold, 30) << mode; // a two-pixel diagonal over 20 × 16 pixels
        EXPECT_EQ(CountPixels(img, m.Cell(1), kColors.sold), 0);
    }
}

TEST_F(SeatMapPainterTest, SeatOfAnotherFloorIsNotDrawnEvenWhenCurrent)
{
    m.Add(MakeSeat(100, 100, 1));
    SeatRecord upstairs = MakeSeat(130, 120, 2);
    upstairs.reservationMethod = ReservationDirect;
    upstairs.seatType = 0;
    upstairs.playGuide = 0;
    m.Add(upstairs);
    m.table.SetCurrent(1);
    m.table.SetSelected(1, 1);
    m.scene.floor = 1;
    m.Zoom(1.0);
    QImage img = m.Render();
    EXPECT_TRUE(AllPixels(img, m.Cell(1).adjusted(-1, -1, 1, 1), kBackground));
    EXPECT_FALSE(AllPixels(img, m.Cell(0), kBackground));
    // With all floors shown it is there.
    m.scene.floor = 0;
    m.Zoom(1.0);
    EXPECT_FALSE(AllPixels(m.Render(), m.Cell(1), kBackground));
}

TEST_F(SeatMapPainterTest, SeatLabelAloneAtZoomOneRowAndSeatLabelOtherwise)
{
    m.client = QSize(400, 400);
    m.Add(MakeSeat(100, 100, 1, "A", "1"));
    auto renderWithRow = [&](const char *row, double zoom) {
        SeatRecord s = MakeSeat(100, 100, 1, row, "1");
        m.table.PutSeat(s, 0, 0);
        WorldPoint centre{105, 104};
        m.Zoom(zoom, &centre);
        return m.Render();
    };
    // At 1.0 the row label is not part of the text; at 50 % and 200 % it is.
    EXPECT_EQ(renderWithRow("A", 1.0), renderWithRow("WWW", 1.0));
    EXPECT_NE(renderWithRow("A", 0.5), renderWithRow("WWW", 0.5));
    EXPECT_NE(renderWithRow("A", 2.0), renderWithRow("WWW", 2.0));
    // The label is drawn in the seat-name colour's tones inside the cell.
    QImage withText = renderWithRow("A", 1.0);
    m.scene.showSeatNumbers = false;
    QImage without = renderWithRow("A", 1.0);
    EXPECT_NE(withText, without);
}

// Every label stays inside its cell at every zoom, a long one drawn smaller:
// seats 20 units apart leave gaps where a label that ran over would show.
TEST_F(SeatMapPainterTest, LabelsFitTheirCellsAtEveryZoom)
{
    struct Label
    {
        const char *row;
        const char *seat;
    } labels[] = {{"A", "椅1"}, {"120", "100"}, {"A", "1"}, {"ZZ", "WWWW"}, {"あいう", "12"}};
    for (const QSize client : {QSize(583, 400), QSize(1400, 900)}) {
        MapScene m;
        m.client = client;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 20; ++c) {
                const Label &l = labels[(r * 20 + c) % std::size(labels)];
                m.Add(MakeSeat(20 * c, 20 * r, 1, l.row, l.seat));
            }
        for (double zoom : {0.5, 1.0, 2.0, 4.0, 8.0, 16.0}) {
            WorldPoint centre{200, 40};
            m.scene.showSeatNumbers = true;
            m.Zoom(zoom, &centre);
            const QImage with = m.Render();
            m.scene.showSeatNumbers = false;
            const QImage without = m.Render();
            QRegion cells;
            for (int i = 0; i < m.table.GetCount(); ++i)
                cells += m.Cell(i);
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < client.height(); ++y)
                for (int x = 0; x < client.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y))
                        ++(cells.contains(QPoint(x, y)) ? inside : outside);
            EXPECT_EQ(outside, 0) << client.width() << " " << zoom;
            EXPECT_GT(inside, 0) << client.width() << " " << zoom;
        }
    }
}

TEST_F(SeatMapPainterTest, LabelsBelowOnePixelAreNotDrawn)
{
    EXPECT_FALSE(SeatMapPainter::SeatLabelSize(1.0, 1, 10).Drawable());
    EXPECT_FALSE(SeatMapPainter::SeatLabelSize(2.0, 5, 10).Drawable());
    EXPECT_FALSE(SeatMapPainter::SeatLabelSize(1.0, 10, 0).Drawable());
    // Height is capped at twice (zoom 1.0) or five times (other zooms) the width.
    EXPECT_EQ(SeatMapPainter::SeatLabelSize(1.0, 16, 40).height, 16);
    EXPECT_EQ(SeatMapPainter::SeatLabelSize(2.0, 60, 80).height, 50);
    EXPECT_EQ(SeatMapPainter::SeatLabelSize(2.0, 60, 80).width, 10);

    m.client = QSize(20, 20); // a fifth of a pixel per unit: the box is 1 pixel wide
    m.Add(MakeSeat(100, 100));
    m.Zoom(1.0);
    QImage with = m.Render();
    m.scene.showSeatNumbers = false;
    EXPECT_EQ(with, m.Render());
}

// A hall of 3 floors × 8 rows × 12 seats with every feature switched on.
void FillHall(MapScene &m)
{
    SetTypeColour(m.types, 1, MakeColorRef(240, 200, 120));
    SetGuideColour(m.guides, 2, MakeColorRef(30, 120, 200));
    int i = 0;
    for (int f = 1; f <= 3; ++f)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 12; ++c, ++i) {
                std::string seat = std::to_string(c + 1);
                std::string row = std::to_string(r + 1);
                SeatRecord s =
                    MakeSeat(c * 10 + (r % 2) * 5, f * 100 + r * 10, f, row.c_str(), seat.c_str());
                s.seatType = i % 3 == 0 ? 1 : -1;
                s.playGuide = i % 5 == 0 ? 2 : -1;
                s.reservationMethod = i % 7 == 0 ? 1 : 0;
                s.selected = i % 11 == 0 ? 1 : 0;
                m.Add(s);
            }
    m.table.SetCurrent(17);
}

TEST_F(SeatMapPainterTest, PaintingInPartsGivesTheSameImageAsOnePaint)
{
    m.client = QSize(583, 500);
    FillHall(m);
    for (double zoom : {1.0, 0.5, 4.0}) {
        m.Zoom(zoom);
        QImage whole = m.Render();
        std::vector<QRect> strips;
        for (int x = 0; x < 583; x += 37)
            strips.emplace_back(x, 0, 37, 500);
        EXPECT_EQ(ImageDiff(m.RenderAreas(strips), whole), "") << zoom;
        std::vector<QRect> bands;
        for (int y = 0; y < 500; y += 23)
            bands.emplace_back(0, y, 583, 23);
        EXPECT_EQ(ImageDiff(m.RenderAreas(bands), whole), "") << zoom;
    }
}

TEST_F(SeatMapPainterTest, StampedCellsMatchPlainFills)
{
    // A picture is not a raster device: the painter fills and frames each cell
    // directly there. Played back, it must give the very same pixels.
    m.client = QSize(583, 500);
    FillHall(m);
    m.scene.showSeatNumbers = false;
    for (double zoom : {1.0, 2.0, 0.5}) {
        m.Zoom(zoom);
        QImage raster = m.Render();
        QPicture picture;
        {
            QPainter p(&picture);
            m.painter.Paint(p, m.scene, m.geometry, m.client, QRect(QPoint(0, 0), m.client));
        }
        QImage played(m.client, QImage::Format_RGB32);
        played.fill(Qt::black);
        {
            QPainter p(&played);
            picture.play(&p);
        }
        EXPECT_EQ(ImageDiff(played, raster), "") << zoom;
    }
}

TEST_F(SeatMapPainterTest, FontsAreMadeOncePerSize)
{
    m.client = QSize(583, 500);
    FillHall(m);
    m.Zoom(1.0);
    m.Render();
    const int fonts = m.painter.FontCount();
    EXPECT_GE(fonts, 1);
    EXPECT_LE(fonts, 6); // a few rounding variants of one size, not one per label
    m.Render();
    EXPECT_EQ(m.painter.FontCount(), fonts);
}

TEST_F(SeatMapPainterTest, BandInvertsItsOutlineOnly)
{
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(kBackground);
    {
        QPainter p(&img);
        SeatMapPainter::DrawBand(p, QRect(QPoint(10, 10), QPoint(30, 20)));
    }
    const QRgb inverted = qRgb(5, 5, 5);
    EXPECT_TRUE(AllPixels(img, QRect(10, 10, 21, 1), inverted));
    EXPECT_TRUE(AllPixels(img, QRect(10, 20, 21, 1), inverted));
    EXPECT_TRUE(AllPixels(img, QRect(10, 11, 1, 9), inverted));
    EXPECT_TRUE(AllPixels(img, QRect(30, 11, 1, 9), inverted));
    EXPECT_TRUE(AllPixels(img, QRect(11, 11, 19, 9), kBackground));
}

} // namespace

// Halls of random seats (overlapping, off the grid, on several floors, some
// sold, selected, typed and guided) painted at random zooms, floors, sizes and
// areas: the quick drawing (the grid of the index, stamped sold marks, pixels
// written into the image, the one-pixel path) gives the pixels of the plain
// drawing through the painter.
TEST_F(SeatMapPainterTest, QuickDrawingGivesThePixelsOfThePlainDrawing)
{
    std::mt19937 random(17);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const double zooms[] = {0.5, 1.0, 2.0, 4.0, 16.0, 0.45, 1.3, 7.7, 19.5};
    for (int hall = 0; hall < 24; ++hall) {
        MapScene quick;
        quick.client = QSize(50 + below(400), 50 + below(300));
        SetTypeColour(quick.types, 1, MakeColorRef(240, 200, 120));
        SetTypeColour(quick.types, 4, MakeColorRef(90, 200, 120));
        SetGuideColour(quick.guides, 2, MakeColorRef(30, 120, 200));
        // Small halls, and spread ones whose cells come out a pixel or less.
        const int spread = hall % 3 == 0 ? 40000 : 100 + below(3000);
        const int seats = hall % 3 == 0 ? 3000 : 1 + below(400);
        for (int i = 0; i < seats; ++i) {
            const std::string row = std::to_string(1 + below(30));
            const std::string seat = std::to_string(1 + below(200));
            SeatRecord s = MakeSeat(below(spread) - spread / 10, below(spread) - spread / 10,
                                    1 + below(3), row.c_str(), seat.c_str());
            s.seatType = below(3) == 0 ? 1 : below(2) == 0 ? 4 : -1;
            s.playGuide = below(4) == 0 ? 2 : -1;
            s.reservationMethod = below(3) == 0 ? 1 : 0;
            s.selected = below(6) == 0 ? 1 : 0;
            quick.Add(s);
        }
        quick.table.SetCurrent(below(seats));
        quick.table.BuildRowLabels();
        quick.scene.floor = below(4);
        quick.scene.mode = below(4) == 0 ? PerformanceCreation : Reservation;
        quick.scene.showSeatNumbers = below(3) != 0;
        quick.scene.showPlayGuides = below(4) != 0;
        MapScene &plain = quick; // one scene, two painters
        SeatMapPainter plainPainter;
        plainPainter.SetPlainDrawing(true);
        for (int view = 0; view < 4; ++view) {
            const double zoom = zooms[below(std::size(zooms))];
            WorldPoint centre{below(spread), below(spread)};
            quick.Zoom(zoom, &centre);
            const QRect all(QPoint(0, 0), quick.client);
            const QRect area =
                view % 2 == 0
                    ? all
                    : QRect(below(quick.client.width()), below(quick.client.height()),
                            1 + below(quick.client.width()), 1 + below(quick.client.height())) &
                          all;
            for (QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                QImage a(quick.client, format);
                QImage b(quick.client, format);
                a.fill(Qt::black);
                b.fill(Qt::black);
                {
                    QPainter p(&a);
                    quick.painter.Paint(p, quick.scene, quick.geometry, quick.client, area);
                }
                {
                    QPainter p(&b);
                    plainPainter.Paint(p, plain.scene, plain.geometry, plain.client, area);
                }
                EXPECT_EQ(ImageDiff(a, b), "")
                    << "hall " << hall << " zoom " << zoom << " floor " << quick.scene.floor;
            }
        }
    }
}

// Labels of 3 to 20 pixels, long ones drawn smaller to fit, on current and
// selected seats, painted again and again while the selection, the current
// seat, the view, the painted area and the image change: the quick drawing
// (which writes again what the painter drew of a label while the pixels under
// it stay the same) gives the pixels of the plain drawing every time.
TEST_F(SeatMapPainterTest, RepaintedLabelsGiveThePixelsOfThePlainDrawing)
{
    std::mt19937 random(29);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char *const rows[] = {"1", "12", "ABCDEFG", "あい", "999", "W"};
    const char *const seats[] = {"1", "23", "1234567", "椅子", "WW", "100"};
    const double zooms[] = {1.0, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0, 2.7, 0.5, 1.5};
    for (int hall = 0; hall < 18; ++hall) {
        MapScene quick;
        quick.client = QSize(120 + below(300), 90 + below(200));
        SetTypeColour(quick.types, 1, MakeColorRef(240, 200, 120));
        SetTypeColour(quick.types, 4, MakeColorRef(90, 200, 120));
        SetGuideColour(quick.guides, 2, MakeColorRef(30, 120, 200));
        // A grid, on every other hall with seats pushed off it so that some
        // overlap their neighbours.
        const int columns = 4 + below(14);
        const int lines = 3 + below(9);
        for (int r = 0; r < lines; ++r)
            for (int c = 0; c < columns; ++c) {
                const int jitter = hall % 2 == 1 ? 4 : 1;
                SeatRecord s =
                    MakeSeat(c * 10 + below(jitter), r * 10 + below(jitter), 1,
                             rows[below(std::size(rows))], seats[below(std::size(seats))]);
                s.seatType = below(3) == 0 ? 1 : below(2) == 0 ? 4 : -1;
                s.playGuide = below(4) == 0 ? 2 : -1;
                s.reservationMethod = below(4) == 0 ? 1 : 0;
                s.selected = below(5) == 0 ? 1 : 0;
                quick.Add(s);
            }
        const int count = quick.table.GetCount();
        quick.table.SetCurrent(below(count));
        quick.table.BuildRowLabels();
        SeatMapPainter plainPainter;
        plainPainter.SetPlainDrawing(true);
        // A zoom whose cells are 4 to 24 pixels high, so labels of about 3 to
        // 20: much larger glyphs the painter draws differently as its caches
        // fill, so that not even two plain drawings need agree.
        WorldPoint centre{columns * 5, lines * 5};
        double zoom = 0;
        for (int k = 0, first = below(std::size(zooms)); k < static_cast<int>(std::size(zooms));
             ++k) {
            zoom = zooms[(first + k) % std::size(zooms)];
            quick.Zoom(zoom, &centre);
            const int h = quick.Cell(0).height();
            if (h >= 4 && h <= 24)
                break;
            zoom = 0;
        }
        if (zoom == 0)
            continue;
        for (int step = 0; step < 10; ++step) {
            switch (below(4)) {
            case 0: {
                const int seat = below(count);
                quick.table.SetSelected(seat, quick.table.SeatAt(seat).selected ? 0 : 1);
                break;
            }
            case 1: quick.table.SetCurrent(below(count)); break;
            case 2:
                centre.x += below(7) - 3;
                centre.y += below(7) - 3;
                quick.Zoom(zoom, &centre);
                break;
            default: break;
            }
            const QRect all(QPoint(0, 0), quick.client);
            const QRect area =
                step % 3 == 0
                    ? all
                    : QRect(below(quick.client.width()), below(quick.client.height()),
                            1 + below(quick.client.width()), 1 + below(quick.client.height())) &
                          all;
            const QImage::Format format =
                step % 4 == 3 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
            // Both into the same image: the painter's blending of text may
            // depend on where its rows lie in memory. Twice: the second paint
            // finds the labels as the first left them.
            QImage canvas(quick.client, format);
            for (int again = 0; again < 2; ++again) {
                canvas.fill(Qt::black);
                {
                    QPainter p(&canvas);
                    quick.painter.Paint(p, quick.scene, quick.geometry, quick.client, area);
                }
                const QImage a = canvas.copy();
                canvas.fill(Qt::black);
                {
                    QPainter p(&canvas);
                    plainPainter.Paint(p, quick.scene, quick.geometry, quick.client, area);
                }
                EXPECT_EQ(ImageDiff(a, canvas), "")
                    << "hall " << hall << " zoom " << zoom << " step " << step << " " << again;
            }
        }
    }
}

// Zooming in and out over more sizes than a seat keeps its label's drawing
// for, and back to sizes already seen, at two places: every paint, the first
// at a size and the repeated ones, gives the pixels of the plain drawing.
TEST_F(SeatMapPainterTest, ZoomingBackToSizesSeenGivesThePixelsOfThePlainDrawing)
{
    MapScene quick;
    quick.client = QSize(260, 180);
    SetTypeColour(quick.types, 1, MakeColorRef(240, 200, 120));
    const char *const rows[] = {"1", "12", "ABCDEFG", "あい"};
    const char *const seats[] = {"1", "23", "1234567", "椅子"};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) {
            SeatRecord s = MakeSeat(c * 10, r * 10, 1, rows[(r + c) % 4], seats[(r * 3 + c) % 4]);
            s.seatType = (r + c) % 3 == 0 ? 1 : -1;
            s.reservationMethod = (r * c) % 5 == 0 ? 1 : 0;
            quick.Add(s);
        }
    quick.table.BuildRowLabels();
    SeatMapPainter plainPainter;
    plainPainter.SetPlainDrawing(true);
    const double zooms[] = {2.0, 3.0, 4.0, 2.0, 6.0, 8.0, 12.0, 3.0, 16.0, 2.7, 4.0, 2.0, 1.5, 3.0};
    const WorldPoint places[] = {{60, 40}, {30, 20}};
    for (int round = 0; round < 2; ++round)
        for (const WorldPoint &place : places)
            for (const double zoom : zooms) {
                WorldPoint centre = place;
                quick.Zoom(zoom, &centre);
                QImage canvas(quick.client, QImage::Format_RGB32);
                for (int again = 0; again < 2; ++again) {
                    canvas.fill(Qt::black);
                    {
                        QPainter p(&canvas);
                        quick.painter.Paint(p, quick.scene, quick.geometry, quick.client,
                                            QRect(QPoint(0, 0), quick.client));
                    }
                    const QImage a = canvas.copy();
                    canvas.fill(Qt::black);
                    {
                        QPainter p(&canvas);
                        plainPainter.Paint(p, quick.scene, quick.geometry, quick.client,
                                           QRect(QPoint(0, 0), quick.client));
                    }
                    EXPECT_EQ(ImageDiff(a, canvas), "") << "round " << round << " place " << place.x
                                                        << " zoom " << zoom << " " << again;
                }
            }
}

// Halls on a grid whose cells come out one or two pixels each way, at zoom 1.0
// (labels and row labels of a pixel, on current and selected seats too) and
// at zooms near it, painted again and again in parts and whole, on every
// floor or one, into both image formats: the quick drawing gives the pixels
// of the plain drawing.
TEST_F(SeatMapPainterTest, CellsOfTwoPixelsGiveThePixelsOfThePlainDrawing)
{
    std::mt19937 random(41);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char *const seats[] = {"1", "7", "12", "99", "100", "W", "あ", "1234567", "-"};
    const double zooms[] = {1.0, 1.0, 1.0, 1.0, 0.8, 1.2, 0.65};
    const char *const relabels[] = {"1", "12", "100", "1234567"};
    int small = 0; // paints whose cells are at most 2 pixels and some of them 2
    for (int hall = 0; hall < 16; ++hall) {
        MapScene quick;
        SetTypeColour(quick.types, 1, MakeColorRef(240, 200, 120));
        SetGuideColour(quick.guides, 2, MakeColorRef(30, 120, 200));
        const int floors = 1 + below(3);
        const int lines = 6 + below(30);
        const int columns = 10 + below(120);
        for (int f = 1; f <= floors; ++f)
            for (int r = 0; r < lines; ++r) {
                const std::string row = std::to_string(r + 1);
                for (int c = 0; c < columns; ++c) {
                    const int jitter = hall % 4 == 3 ? 1 + below(6) : 0;
                    SeatRecord s = MakeSeat(c * 10 + jitter, (f - 1) * (lines * 10 + 30) + r * 10,
                                            f, row.c_str(), seats[below(std::size(seats))]);
                    s.seatType = below(3) == 0 ? 1 : -1;
                    s.playGuide = below(4) == 0 ? 2 : -1;
                    s.reservationMethod = below(3) == 0 ? 1 : 0;
                    s.selected = below(5) == 0 ? 1 : 0;
                    quick.Add(s);
                }
            }
        const int count = quick.table.GetCount();
        quick.table.BuildRowLabels();
        quick.scene.floor = below(2) == 0 ? 0 : 1 + below(floors);
        quick.scene.mode = below(5) == 0 ? PerformanceCreation : Reservation;
        quick.scene.showSeatNumbers = below(6) != 0;
        // 1 to 2 pixels a cell at zoom 1.0, the map stretched each way.
        const int rowsShown = quick.scene.floor == 0 ? floors * (lines + 3) : lines;
        quick.client =
            QSize(columns * (10 + below(10)) / 10 + 2, rowsShown * (6 + below(14)) / 10 + 2);
        SeatMapPainter plainPainter;
        plainPainter.SetPlainDrawing(true);
        for (int view = 0; view < 6; ++view) {
            const double zoom = zooms[below(std::size(zooms))];
            WorldPoint centre{columns * 5 + below(20) - 10, rowsShown * 5 + below(20) - 10};
            quick.Zoom(zoom, zoom == 1.0 ? nullptr : &centre);
            quick.table.SetCurrent(below(count));
            int widest = 0;
            int tallest = 0;
            for (int i = 0; i < count; ++i) {
                widest = std::max(widest, quick.Cell(i).width());
                tallest = std::max(tallest, quick.Cell(i).height());
            }
            small += widest == 2 && tallest <= 2;
            const QRect all(QPoint(0, 0), quick.client);
            for (int step = 0; step < 3; ++step) {
                // Labels changed between the paints, a few or more than the
                // index lists, so that some fit their box and some no longer.
                for (int k = 0, n = below(5) == 0 ? 6000 : below(40); k < n; ++k) {
                    const int i = below(count);
                    SeatRecord s = quick.table.SeatAt(i);
                    SetText(s.seatLabel, relabels[below(std::size(relabels))]);
                    quick.table.SetSeat(s, i);
                    quick.table.SetSelected(below(count), below(2));
                }
                const QRect area =
                    step == 1
                        ? QRect(below(quick.client.width()), below(quick.client.height()),
                                1 + below(quick.client.width()), 1 + below(quick.client.height())) &
                              all
                        : all;
                const QImage::Format format = (view + step) % 2 == 0
                                                  ? QImage::Format_RGB32
                                                  : QImage::Format_ARGB32_Premultiplied;
                // Both into the same image: the painter's blending of text may
                // depend on where its rows lie in memory.
                QImage canvas(quick.client, format);
                canvas.fill(Qt::black);
                {
                    QPainter p(&canvas);
                    quick.painter.Paint(p, quick.scene, quick.geometry, quick.client, area);
                }
                const QImage a = canvas.copy();
                canvas.fill(Qt::black);
                {
                    QPainter p(&canvas);
                    plainPainter.Paint(p, quick.scene, quick.geometry, quick.client, area);
                }
                EXPECT_EQ(ImageDiff(a, canvas), "")
                    << "hall " << hall << " view " << view << " zoom " << zoom << " step " << step;
            }
        }
    }
    EXPECT_GE(small, 20);
}

// At zoom 1.0 a row label longer than its box ("BOX-A") at the start of a row
// ends before the row's first seat instead of running over it; one that fits
// ("A") stays where it always was.
TEST_F(SeatMapPainterTest, ALongRowLabelAtARowsStartCoversNoSeat)
{
    for (int i = 0; i < 3; ++i)
        m.Add(Seat(1, 1, i + 1, 10 * i, 10, "A"));
    for (int i = 0; i < 3; ++i)
        m.Add(Seat(1, 2, i + 1, 60 + 10 * i, 10, "BOX-A"));
    m.table.BuildRowLabels();
    m.scene.showSeatNumbers = false;
    m.Zoom(1.0);
    const QImage image = m.Render();
    for (int i = 0; i < m.table.GetCount(); ++i)
        EXPECT_TRUE(AllPixels(image, Interior(m.Cell(i)), kBackground)) << "seat " << i;
    // The label is there, in the gap between the rows.
    const QRect gap(m.Cell(2).right() + 2, m.Cell(3).top(),
                    m.Cell(3).left() - m.Cell(2).right() - 3, m.Cell(3).height());
    EXPECT_FALSE(AllPixels(image, gap, kBackground));
}
