// SPDX-License-Identifier: GPL-3.0-or-later
// The seat-map window over a generated hall of 1,000,000 seats (5 floors × 200
// rows × 1,000 seats, a third sold, every seat with a seat type and a play
// guide), 1600 × 900 at 100 %, on the offscreen platform. Each figure is one
// user action until the window has painted what it asked for: a selection
// click, a seat's sale told to the map as the views tell it, and for scale a
// repaint of the whole map. "painted_px" is the area the paint events asked
// for per action.
//
// The zoom steps run on halls of 50,000 (5 floors × 100 rows × 100 seats),
// 500,000 and 1,000,000 seats (200 rows a floor): one Ctrl+wheel notch at a
// time until the window has painted, against a frame of 16.7 ms.

#include "doc/SeatEdits.h"
#include "BenchApp.h"
#include "MapHalls.h"
#include "model/SeatGenerator.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "view/SeatMapWnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

using namespace trovell;

namespace {

constexpr int kHallSeats = 1000000;

// Adds up the area of the paint events of a widget.
class PaintArea : public QObject
{
public:
    long long pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        return false;
    }
};

struct MapWindow
{
    SeatTable table;
    TableSeatEdits edits{table};
    SeatTypeTable types;
    PlayGuideTable guides;
    std::unique_ptr<SeatMapWnd> map;
    PaintArea area;

    explicit MapWindow(int seats = kHallSeats, int rows = 200)
    {
        bench::GenerateSoldHall(table, seats, rows);
        bench::ColourEveryEntry(types, guides);
        map = std::make_unique<SeatMapWnd>(nullptr);
        SeatMapContext ctx;
        ctx.seats = &table;
        ctx.edits = &edits;
        ctx.seatTypes = &types;
        ctx.playGuides = &guides;
        ctx.mode = [] { return int(Reservation); };
        map->SetContext(ctx);
        map->resize(1600, 900);
        map->show();
        map->SetZoom(1.0);
        QApplication::processEvents();
        map->viewport()->installEventFilter(&area);
    }

    // The client point of a seat's point (X + 3, Y + 3).
    QPoint On(int index) const
    {
        const SeatRecord &s = table.SeatAt(index);
        return map->WorldToScreen(s.x + 3, s.y + 3);
    }
    void Send(QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), map->viewport()->mapToGlobal(QPointF(pos)),
                      Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(map->viewport(), &e);
    }
};

MapWindow &Window()
{
    bench::EnsureApp<QApplication>();
    static MapWindow *window = new MapWindow; // lives as long as the process
    return *window;
}

// A window of its own for each hall size of the zoom steps; the one of
// 1,000,000 seats is the window of the other figures. Halls up to 50,000 seats
// have 100 rows a floor, as the wizard's largest does.
MapWindow &WindowOf(int seats)
{
    if (seats == kHallSeats)
        return Window();
    static std::map<int, MapWindow *> windows; // live as long as the process
    MapWindow *&w = windows[seats];
    if (!w)
        w = new MapWindow(seats, seats <= 50000 ? 100 : 200);
    return *w;
}

template <typename Action>
void RunActions(benchmark::State &state, Action action)
{
    MapWindow &w = Window();
    QApplication::processEvents();
    w.area.pixels = 0;
    int next = 0;
    for (auto _ : state) {
        const int seat = (next++ * 7919) % w.table.GetCount();
        action(w, seat);
        QApplication::processEvents();
    }
    state.counters["painted_px"] =
        benchmark::Counter(static_cast<double>(w.area.pixels) / static_cast<double>(next));
}

// A plain click on a seat: the selection cleared, the seat current and
// selected.
void BM_MapClick(benchmark::State &state)
{
    RunActions(state, [](MapWindow &w, int seat) {
        const QPoint p = w.On(seat);
        w.Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        w.Send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    });
}

// A seat sold (SetSeat) and the map told, as the views do after a document
// change.
void BM_MapSale(benchmark::State &state)
{
    RunActions(state, [](MapWindow &w, int seat) {
        SeatRecord s = w.table.SeatAt(seat);
        s.reservationMethod = s.reservationMethod == 0 ? 2 : 0;
        w.table.SetSeat(s, seat);
        w.map->SetZoom(w.map->GetZoom());
    });
    Window().table.ClearUndo();
}

// The whole map repainted.
void BM_MapRepaintAll(benchmark::State &state)
{
    RunActions(state, [](MapWindow &w, int) { w.map->viewport()->update(); });
}

// One Ctrl+wheel notch over the map at zoom state.range(1) %: in (doubling)
// at a point of the map, then out again at the same point, and in at the next
// point, so that every step in shows seats the last few did not and every step
// out returns to a drawing of a size already seen. The time is per step, from
// the wheel event until the map has painted.
void BM_ZoomStep(benchmark::State &state)
{
    bench::EnsureApp<QApplication>();
    MapWindow &w = WindowOf(static_cast<int>(state.range(0)));
    const double base = static_cast<double>(state.range(1)) / 100.0;
    w.map->SetZoom(base);
    QApplication::processEvents();
    const QPoint points[] = {{800, 450}, {200, 150}, {1400, 750}, {1300, 200},
                             {300, 700}, {800, 100}, {100, 450}};
    constexpr int kPoints = sizeof points / sizeof points[0];
    w.area.pixels = 0;
    long long steps = 0;
    double took[2] = {0, 0}; // ms of the steps out and in
    for (auto _ : state) {
        const bool in = steps % 2 == 0;
        const QPoint pos = points[(steps / 2) % kPoints];
        const auto start = std::chrono::steady_clock::now();
        QWheelEvent e(QPointF(pos), w.map->viewport()->mapToGlobal(QPointF(pos)), QPoint(),
                      QPoint(0, in ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.map->viewport(), &e);
        QApplication::processEvents();
        took[in] +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ++steps;
    }
    state.counters["painted_px"] = benchmark::Counter(static_cast<double>(w.area.pixels) /
                                                      static_cast<double>(std::max(1LL, steps)));
    // The mean step in and step out, in ms.
    state.counters["in_ms"] = took[1] / static_cast<double>(std::max(1LL, (steps + 1) / 2));
    state.counters["out_ms"] = took[0] / static_cast<double>(std::max(1LL, steps / 2));
    w.map->SetZoom(1.0);
    QApplication::processEvents();
}

// A frame at 60 Hz (16.7 ms), the time a zoom step is held to.
void BM_Frame(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(0.0167);
}

} // namespace

BENCHMARK(BM_MapClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRepaintAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep)
    ->Args({50000, 100})
    ->Args({500000, 200})
    ->Args({1000000, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
