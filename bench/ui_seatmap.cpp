// The seat map at the largest hall the wizard makes: 5 floors × 100 rows ×
// 100 seats, every seat with a seat type and a play guide, a tenth of them
// sold, painted offscreen into a 1600 × 900 image.

#include "BenchApp.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/SeatMapGeometry.h"
#include "render/SeatMapPainter.h"
#include "model/SeatPositionIndex.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace trovell;

namespace {

constexpr int kFloors = 5;
constexpr int kRows = 100;
constexpr int kSeats = 100;
const QSize kClient(1600, 900);

void EnsureApp()
{
    bench::EnsureApp<QGuiApplication>();
}

struct BigHall
{
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;
    SeatPositionIndex index;
    SeatMapScene scene;

    BigHall()
    {
        // Laid out as the wizard lays out floors: 10 units a seat and a row,
        // 30 units between the last row of a floor and the first of the next.
        int y = 0;
        int i = 0;
        for (int f = 1; f <= kFloors; ++f) {
            y += 10;
            for (int r = 0; r < kRows; ++r) {
                for (int s = 0; s < kSeats; ++s, ++i) {
                    SeatRecord seat;
                    SeatTable::InitSeat(seat);
                    seat.floor = f;
                    seat.rowNo = (f - 1) * kRows + r + 1;
                    seat.seatNo = s + 1;
                    seat.x = 10 * s;
                    seat.y = y + 10 * r;
                    seat.selected = 0;
                    SetText(seat.rowLabel, std::to_string(seat.rowNo));
                    SetText(seat.seatLabel, std::to_string(seat.seatNo));
                    seat.seatType = (r / 10) % 9;
                    seat.playGuide = s / 5;
                    seat.reservationMethod = i % 10 == 0 ? 1 : 0;
                    table.AddSeat(&seat);
                }
            }
            y += 10 * (kRows - 1) + 20;
        }
        table.BuildRowLabels();
        for (int t = 0; t < kSeatTypeCount; ++t) {
            SeatTypeEntry e{};
            types.GetSeatType(t, e);
            e.used = 1;
            e.colour = MakeColorRef(120 + 12 * t, 200 - 9 * t, 160);
            types.SetSeatType(e, t);
        }
        for (int g = 0; g < kPlayGuideCount; ++g) {
            PlayGuideEntry e{};
            guides.GetPlayGuide(g, e);
            e.used = 1;
            e.colour = MakeColorRef(40 + 10 * g, 80, 220 - 8 * g);
            guides.SetPlayGuide(e, g);
        }
        index.Sync(table);
        scene.seats = &table;
        scene.seatTypes = &types;
        scene.playGuides = &guides;
        scene.mode = Reservation;
    }
};

BigHall &Hall()
{
    EnsureApp();
    static BigHall hall;
    return hall;
}

SeatMapGeometry GeometryAt(double zoom)
{
    BigHall &h = Hall();
    WorldRect extent = h.index.Extent(0);
    SeatMapGeometry g;
    g.SetZoom(1.0, extent, kClient.width(), kClient.height());
    WorldPoint centre = extent.Centre();
    g.SetZoom(zoom, extent, kClient.width(), kClient.height(), &centre);
    return g;
}

void Paint(benchmark::State &state, double zoom)
{
    BigHall &h = Hall();
    SeatMapGeometry g = GeometryAt(zoom);
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    for (auto _ : state) {
        QPainter p(&image);
        painter.Paint(p, h.scene, g, kClient, all, h.index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintZoom100(benchmark::State &state)
{
    Paint(state, 1.0);
}
void BM_PaintZoom200(benchmark::State &state)
{
    Paint(state, 2.0);
}
void BM_PaintZoom1600(benchmark::State &state)
{
    Paint(state, 16.0);
}

// The least any drawing of the seats costs: one solid fill per cell.
void BM_FillCells(benchmark::State &state)
{
    BigHall &h = Hall();
    SeatMapGeometry g = GeometryAt(1.0);
    std::vector<QRect> cells;
    cells.reserve(h.table.GetCount());
    for (const SeatPositionIndex::Entry &e : h.index.Entries())
        cells.push_back(SeatMapPainter::CellRect(g, kClient, e.x, e.y));
    QImage image(kClient, QImage::Format_RGB32);
    const QColor colour(120, 120, 120);
    for (auto _ : state) {
        QPainter p(&image);
        for (const QRect &c : cells)
            p.fillRect(c, colour);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One hit test that has to look at every seat: the last seat of the table.
void BM_HitTest(benchmark::State &state)
{
    BigHall &h = Hall();
    const SeatRecord &last = h.table.SeatAt(h.table.GetCount() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(h.index.HitTest(last.x + 3, last.y + 3));
}

} // namespace

BENCHMARK(BM_PaintZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
