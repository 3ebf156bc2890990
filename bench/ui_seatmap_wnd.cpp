// The seat-map window over a generated hall of 1,000,000 seats (5 floors × 200
// rows × 1,000 seats, a third sold, every seat with a seat type and a play
// guide), 1600 × 900 at 100 %, on the offscreen platform. Each figure is one
// user action until the window has painted what it asked for: a selection
// click, a seat's sale told to the map as the views tell it, and for scale a
// repaint of the whole map. "painted_px" is the area the paint events asked
// for per action.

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

#include <benchmark/benchmark.h>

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

    MapWindow()
    {
        bench::GenerateSoldHall(table, kHallSeats, 200);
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

} // namespace

BENCHMARK(BM_MapClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRepaintAll)->Unit(benchmark::kMillisecond);
