// SPDX-License-Identifier: GPL-3.0-or-later
// The seat map at the largest hall the wizard makes: 5 floors × 100 rows ×
// 100 seats, every seat with a seat type and a play guide, a tenth of them
// sold, painted offscreen into a 1600 × 900 image.

#include "BenchApp.h"
#include "MapHalls.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/SeatMapGeometry.h"
#include "render/SeatMapPainter.h"
#include "model/SeatPositionIndex.h"
#include "model/SeatGenerator.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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
        bench::ColourEveryEntry(types, guides);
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

// The window's painter has painted its view before: the figures are those of
// a repaint, not of the first paint of a view, which lays out its labels and
// learns them at the second.
void Warm(SeatMapPainter &painter, const SeatMapScene &scene, const SeatMapGeometry &g,
          const SeatPositionIndex &index, QImage &image)
{
    for (int i = 0; i < 2; ++i) {
        QPainter p(&image);
        painter.Paint(p, scene, g, kClient, QRect(QPoint(0, 0), kClient), index);
    }
}

// Repaints of one view of a scene, timed.
void Repaint(benchmark::State &state, const SeatMapScene &scene, const SeatMapGeometry &g,
             const SeatPositionIndex &index)
{
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    Warm(painter, scene, g, index, image);
    for (auto _ : state) {
        QPainter p(&image);
        painter.Paint(p, scene, g, kClient, all, index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Paint(benchmark::State &state, double zoom)
{
    BigHall &h = Hall();
    Repaint(state, h.scene, GeometryAt(zoom), h.index);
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

// One hit test on the last seat of the table, the last a scan in table order
// would reach; the grid of the index looks only at the buckets around it.
void BM_HitTest(benchmark::State &state)
{
    BigHall &h = Hall();
    const SeatRecord &last = h.table.SeatAt(h.table.GetCount() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(h.index.HitTest(last.x + 3, last.y + 3));
}

// Generated halls of 50,000 (5 floors × 100 rows × 100 seats) and 1,000,000
// seats (5 × 200 × 1,000), a third of them sold, every seat with a seat type
// and a play guide, drawn into the same 1600 × 900 image. Each is built once.
struct GeneratedHall
{
    SeatTable table;
    SeatTypeTable types;
    PlayGuideTable guides;
    SeatPositionIndex index;
    SeatMapScene scene;

    explicit GeneratedHall(int seats)
    {
        bench::GenerateSoldHall(table, seats, seats == 1000000 ? 200 : 100);
        bench::ColourEveryEntry(types, guides);
        index.Sync(table);
        scene.seats = &table;
        scene.seatTypes = &types;
        scene.playGuides = &guides;
        scene.mode = Reservation;
    }

    SeatMapGeometry At(double zoom) const
    {
        WorldRect extent = index.Extent(0);
        SeatMapGeometry g;
        g.SetZoom(1.0, extent, kClient.width(), kClient.height());
        WorldPoint centre = extent.Centre();
        g.SetZoom(zoom, extent, kClient.width(), kClient.height(), &centre);
        return g;
    }
};

GeneratedHall &Generated(int seats)
{
    EnsureApp();
    static std::unique_ptr<GeneratedHall> small;
    static std::unique_ptr<GeneratedHall> large;
    std::unique_ptr<GeneratedHall> &hall = seats == 1000000 ? large : small;
    if (!hall)
        hall = std::make_unique<GeneratedHall>(seats);
    return *hall;
}

void PaintGenerated(benchmark::State &state, double zoom)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    Repaint(state, h.scene, h.At(zoom), h.index);
}

void BM_Paint100(benchmark::State &state)
{
    PaintGenerated(state, 1.0);
}
void BM_Paint1600(benchmark::State &state)
{
    PaintGenerated(state, 16.0);
}
// The smallest zoom the map offers.
void BM_PaintMin(benchmark::State &state)
{
    PaintGenerated(state, 0.5);
}

// A paint at the smallest zooms of a view not painted just before: the zoom
// goes back and forth between 50 % and 49 %.
void BM_PaintMinNewView(benchmark::State &state)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    const SeatMapGeometry views[2] = {h.At(0.5), h.At(0.49)};
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    int next = 0;
    for (auto _ : state) {
        QPainter p(&image);
        painter.Paint(p, h.scene, views[next++ % 2], kClient, all, h.index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A selection click and a sale of one seat on the 1,000,000-seat hall until
// the map has repainted at the smallest zoom.
void BM_ClickMin(benchmark::State &state)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    SeatMapGeometry g = h.At(0.5);
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    auto toggleSale = [&h](int seat, int32_t selected) {
        SeatRecord s = h.table.SeatAt(seat);
        s.reservationMethod = s.reservationMethod > 0 ? 0 : 1;
        h.table.PutSeat(s, seat, selected);
    };
    int next = 0;
    Warm(painter, h.scene, g, h.index, image);
    for (auto _ : state) {
        const int seat = (next++ * 7919) % h.table.GetCount();
        h.table.ClearSelection();
        h.table.SetSelected(seat, 1);
        h.table.SetCurrent(seat);
        toggleSale(seat, 1);
        h.index.Sync(h.table);
        QPainter p(&image);
        painter.Paint(p, h.scene, g, kClient, all, h.index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // The sales as they were, for the benchmarks that follow.
    while (next > 0)
        toggleSale((--next * 7919) % h.table.GetCount(), 0);
    h.table.ClearSelection();
    h.table.SetCurrent(-1);
    h.index.Sync(h.table);
}

// One solid fill per cell that shows at 100 %.
void BM_FillVisible(benchmark::State &state)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    SeatMapGeometry g = h.At(1.0);
    std::vector<QRect> cells;
    const QRect all(QPoint(0, 0), kClient);
    for (const SeatPositionIndex::Entry &e : h.index.Entries()) {
        QRect c = SeatMapPainter::CellRect(g, kClient, e.x, e.y);
        if (c.intersects(all))
            cells.push_back(c);
    }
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

// The least a paint of the whole map costs: one memset of its pixels.
void BM_MapMemset(benchmark::State &state)
{
    QImage image(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        std::memset(image.bits(), 0xFA, static_cast<std::size_t>(image.sizeInBytes()));
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One selection click on the 1,000,000-seat hall until the map has repainted
// at 100 %: the selection cleared and one seat selected and made current, the
// index and the row labels brought up to date, the map painted.
void BM_Click(benchmark::State &state)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    SeatMapGeometry g = h.At(1.0);
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    int next = 0;
    Warm(painter, h.scene, g, h.index, image);
    for (auto _ : state) {
        const int seat = (next++ * 7919) % h.table.GetCount();
        h.table.ClearSelection();
        h.table.SetSelected(seat, 1);
        h.table.SetCurrent(seat);
        h.index.Sync(h.table);
        h.table.RefreshRowLabels();
        QPainter p(&image);
        painter.Paint(p, h.scene, g, kClient, all, h.index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    h.table.ClearSelection();
    h.table.SetCurrent(-1);
    h.index.Sync(h.table);
}

// One SetSeat (a new seat type) on the 1,000,000-seat hall until the map has
// repainted at 100 %.
void BM_Edit(benchmark::State &state)
{
    GeneratedHall &h = Generated(static_cast<int>(state.range(0)));
    SeatMapGeometry g = h.At(1.0);
    SeatMapPainter painter;
    QImage image(kClient, QImage::Format_RGB32);
    const QRect all(QPoint(0, 0), kClient);
    int next = 0;
    Warm(painter, h.scene, g, h.index, image);
    for (auto _ : state) {
        const int seat = (next++ * 7919) % h.table.GetCount();
        SeatRecord s = h.table.SeatAt(seat);
        s.seatType = (s.seatType + 1) % 9;
        h.table.SetSeat(s, seat);
        h.index.Sync(h.table);
        h.table.RefreshRowLabels();
        QPainter p(&image);
        painter.Paint(p, h.scene, g, kClient, all, h.index);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    h.table.ClearUndo();
}

} // namespace

BENCHMARK(BM_Click)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint100)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillVisible)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint1600)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMin)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMinNewView)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickMin)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapMemset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
