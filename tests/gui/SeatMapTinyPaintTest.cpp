// SPDX-License-Identifier: GPL-3.0-or-later
// At the smallest zooms, where no cell is larger than a pixel, the painter keeps
// the pixels of its last paint and paints again only around the seats whose
// looks changed. Whatever happened in between, its image must be the one a
// painter starting afresh gives.

#include "GuiTestSupport.h"
#include "SeatMapTestSupport.h"

#include <random>
#include <string>

using namespace trovell;
using namespace trovell::test;

namespace {

class SeatMapTinyPaintTest : public GuiTest
{
};

// No cell of the view is larger than a pixel.
bool Tiny(const MapScene &m)
{
    const WorldRect &v = m.geometry.Viewport();
    return v.Width() >= 10 * int64_t(m.client.width()) &&
           v.Height() >= 8 * int64_t(m.client.height());
}

TEST_F(SeatMapTinyPaintTest, KeptPixelsEqualAFreshPaintAfterAnySequenceOfChanges)
{
    std::mt19937 random(11);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int tinyPaints = 0;
    for (int hall = 0; hall < 8; ++hall) {
        MapScene m;
        m.client = QSize(100 + below(200), 80 + below(120));
        for (int g = 0; g < 6; ++g)
            SetGuideColour(m.guides, g, MakeColorRef(40 * g, 200 - 30 * g, 90));
        SetTypeColour(m.types, 2, MakeColorRef(240, 200, 120));
        // A block of rows whose cells come out about a pixel each, side by
        // side, and seats spread further: at the smallest zooms a pixel holds
        // one seat of the block or several of the spread ones.
        const bool spread = hall % 3 == 2;
        const int width = spread ? 40000 : 5 * m.client.width() + below(m.client.width());
        const int height = spread ? 30000 : 4 * m.client.height() + below(m.client.height());
        auto seat = [&](int x, int y) {
            SeatRecord s = MakeSeat(x, y, 1 + below(3), std::to_string(1 + below(9)).c_str(),
                                    std::to_string(1 + below(99)).c_str());
            // Play guides, none, and damaged numbers that show the seat frame.
            s.playGuide = below(3) == 0 ? below(7) - 1 : below(10) == 0 ? 18 + below(20) : -1;
            s.seatType = below(4) == 0 ? 2 : -1;
            s.reservationMethod = below(3) == 0 ? 1 : 0;
            return s;
        };
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 30; ++c)
                m.Add(seat(11 * c + 40, 10 * r + 30));
        for (int k = 0; k < 400; ++k)
            m.Add(seat(below(width), below(height)));
        m.table.ClearUndo();
        m.table.BuildRowLabels();
        m.scene.mode = Reservation;

        SeatPositionIndex index; // the window's, synced before each paint
        SeatMapPainter kept;
        double zoom = 0.5;
        WorldPoint centre{width / 2, height / 2};
        m.Zoom(zoom, &centre);
        QRect area(QPoint(0, 0), m.client);
        for (int step = 0; step < 160; ++step) {
            const int n = m.table.GetCount();
            const int i = below(n);
            SeatRecord s = m.table.SeatAt(i);
            const int what = below(100);
            if (what < 20) {
                m.table.SetSelected(i, below(2));
            } else if (what < 40) {
                s.reservationMethod = s.reservationMethod > 0 ? 0 : 1;
                m.table.SetSeat(s, i);
            } else if (what < 50) {
                s.playGuide = below(8) - 1;
                s.seatType = below(3) == 0 ? 2 : -1;
                SetText(s.seatLabel, std::to_string(below(99)));
                m.table.SetSeat(s, i);
            } else if (what < 55) { // several seats, synced one by one
                for (int k = 0; k < 6; ++k) {
                    SeatRecord t = m.table.SeatAt(below(n));
                    t.reservationMethod = below(2);
                    m.table.SetSeat(t, below(n));
                    index.Sync(m.table);
                }
            } else if (what < 58) { // more seats than are painted again one by one
                for (int k = 0; k < 700; ++k)
                    m.table.SetSelected(below(n), 1);
                for (int k = 0; k < 700; ++k) {
                    SeatRecord t = m.table.SeatAt(below(n));
                    t.reservationMethod = below(2);
                    m.table.PutSeat(t, below(n), 0);
                }
            } else if (what < 63) { // a move
                s.x += below(41) - 20;
                s.y += below(21) - 10;
                m.table.SetSeat(s, i);
            } else if (what < 67) {
                m.table.Undo();
            } else if (what < 71) {
                m.table.Redo();
            } else if (what < 73) {
                if (below(2) == 0)
                    m.Add(seat(below(width), below(height)));
                else
                    m.table.RemoveSeat(i);
            } else if (what < 76) {
                m.scene.floor = below(4);
            } else if (what < 80) {
                const double zooms[] = {0.5, 0.45, 0.47, 1.0, 2.5, 4.0};
                zoom = zooms[below(6)];
                centre = {below(width), below(height)};
                m.Zoom(zoom, &centre);
            } else if (what < 84) {
                switch (below(6)) {
                case 0: m.scene.mode = below(2) == 0 ? PerformanceCreation : Reservation; break;
                case 1: m.scene.showPlayGuides = !m.scene.showPlayGuides; break;
                case 2: m.scene.colors.sold = qRgb(below(256), 40, 40); break;
                case 3: m.scene.colors.seatFrame = qRgb(90, below(256), 90); break;
                case 4: SetGuideColour(m.guides, below(6), MakeColorRef(below(256), 10, 10)); break;
                default: m.scene.playGuides = m.scene.playGuides ? nullptr : &m.guides; break;
                }
            } else if (what < 86) {
                kept.ClearCaches();
            } else if (what < 88) {
                m.client = QSize(100 + below(200), 80 + below(120));
                m.Zoom(zoom, &centre);
            }
            // Mostly the area of the last paint or the whole client; now and
            // then a part of it or an area running past it.
            const QRect all(QPoint(0, 0), m.client);
            const int where = below(10);
            if (where < 4)
                area &= all;
            else if (where < 8)
                area = all;
            else if (where < 9)
                area = QRect(below(m.client.width()), below(m.client.height()),
                             1 + below(m.client.width()), 1 + below(m.client.height())) &
                       all;
            else
                area = QRect(-below(20), -below(20), m.client.width() + below(40),
                             m.client.height() + below(40));
            const bool clipped = below(8) == 0;
            const QRect clip(below(m.client.width()), below(m.client.height()), 40, 30);

            index.Sync(m.table);
            tinyPaints += Tiny(m) ? 1 : 0;
            for (QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                QImage a(m.client, format);
                QImage b(m.client, format);
                a.fill(Qt::black);
                b.fill(Qt::black);
                {
                    QPainter p(&a);
                    if (clipped)
                        p.setClipRect(clip);
                    kept.Paint(p, m.scene, m.geometry, m.client, area, index);
                }
                {
                    SeatMapPainter fresh;
                    QPainter p(&b);
                    if (clipped)
                        p.setClipRect(clip);
                    fresh.Paint(p, m.scene, m.geometry, m.client, area);
                }
                ASSERT_EQ(ImageDiff(a, b), "") << "hall " << hall << " step " << step;
                if (step % 4 != 0)
                    continue;
                // And the pixels are those of the drawing through the painter.
                QImage c(m.client, format);
                c.fill(Qt::black);
                {
                    SeatMapPainter plain;
                    plain.SetPlainDrawing(true);
                    QPainter p(&c);
                    if (clipped)
                        p.setClipRect(clip);
                    plain.Paint(p, m.scene, m.geometry, m.client, area);
                }
                ASSERT_EQ(ImageDiff(a, c), "") << "hall " << hall << " step " << step << " plain";
            }
        }
    }
    EXPECT_GT(tinyPaints, 500) << "many paints are at the smallest zooms";
}

} // namespace
