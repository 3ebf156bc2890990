// The reservation list at the largest hall the wizard makes: 50,000 seats, a
// third of them sold. Filling the grid grows linearly with the seats; one cell
// commit writes one seat and refills one row, not the grid; and painting the
// grid draws only the rows that show, wherever it is scrolled. After an
// extraction that keeps half the seats, the list is refilled as fast as it is
// filled with those rows.

#include "BenchApp.h"
#include "doc/DocumentTestAccess.h"
#include "doc/CTavikDoc.h"
#include "model/SalesDate.h"
#include "model/SeatExtract.h"
#include "model/ShiftJis.h"
#include "sales/CMSFlexGrid.h"
#include "sales/ReservationListPanel.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace trovell;

namespace {

void EnsureApp()
{
    bench::EnsureApp<QApplication>();
}

// A document holding a performance of n seats, rows of 100, a third sold with
// dates, payments, names and memos.
std::unique_ptr<CTavikDoc> MakeDocument(int n)
{
    auto doc = std::make_unique<CTavikDoc>();
    const std::string name = sjis::Text("山田太郎");
    const std::string memo = sjis::Text("車椅子、付き添い一名");
    for (int i = 0; i < n; ++i) {
        SeatRecord seat;
        SeatTable::InitSeat(seat);
        seat.floor = 1 + i / 10000;
        seat.rowNo = 1 + i / 100;
        seat.seatNo = 1 + i % 100;
        seat.x = 10 * (i % 100);
        seat.y = 10 * (i / 100);
        seat.selected = 0;
        SetText(seat.rowLabel, std::to_string(seat.rowNo));
        SetText(seat.seatLabel, std::to_string(seat.seatNo));
        seat.seatType = i % 4;
        seat.playGuide = -1;
        if (i % 3 == 0) {
            seat.reservationMethod = 1 + i % 6;
            seat.reservationDate = EncodeSalesDate({2026, 11, 1 + i % 28});
            seat.paymentMethod = i % 5;
            seat.paid =
                seat.paymentMethod == 1 || seat.paymentMethod == 2 || seat.paymentMethod == 4 ? 1
                                                                                              : 0;
            seat.paymentDate = seat.paid ? EncodeSalesDate({2026, 12, 1 + i % 28}) : 0;
            seat.deliveryMethod = i % 4;
            SetText(seat.enteredBy, name);
            SetText(seat.memo, memo);
        }
        DocumentTestAccess::Seats(*doc).AddSeat(&seat);
    }
    return doc;
}

struct ListFixture
{
    std::unique_ptr<CTavikDoc> doc;
    std::unique_ptr<ReservationListPanel> panel;

    explicit ListFixture(int n)
    {
        EnsureApp();
        doc = MakeDocument(n);
        panel = std::make_unique<ReservationListPanel>(doc.get(), nullptr);
        panel->resize(1200, 800);
        panel->SetToday({2026, 12, 18});
    }
};

// The list filled again over a filled grid, as after an extraction or a
// reload: the first fill, on a new grid, is left out, so that every iteration
// at either size does the same work (a repetition of the large list is one
// iteration, of the small one several).
void BM_FillList(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    f.panel->FillList();
    for (auto _ : state) {
        f.panel->FillList();
        benchmark::DoNotOptimize(f.panel->Grid()->Rows());
    }
}
BENCHMARK(BM_FillList)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// One memo edit of a row in the middle, written back into its seat.
void BM_CellCommit(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    f.panel->FillList();
    const int row = int(state.range(0)) / 2 + 2;
    const QString memos[2] = {QStringLiteral("a"), QStringLiteral("b")};
    int turn = 0;
    for (auto _ : state)
        f.panel->WriteCell(row, ListMemo, memos[turn ^= 1]);
    state.counters["undo"] = f.doc->Seats().GetUndoCount();
}
BENCHMARK(BM_CellCommit)->Arg(50000)->Unit(benchmark::kMillisecond);

// The shown grid painted into an image, scrolled to the top or to the last row.
void PaintGrid(benchmark::State &state, bool bottom)
{
    ListFixture f(50000);
    f.panel->show();
    f.panel->FillList();
    CMSFlexGrid *grid = f.panel->Grid();
    grid->SetTopRow(bottom ? grid->Rows() - 1 : 2);
    QApplication::processEvents();
    QImage image(grid->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["top"] = grid->TopRow();
}

void BM_GridPaintTop(benchmark::State &state)
{
    PaintGrid(state, false);
}
void BM_GridPaintBottom(benchmark::State &state)
{
    PaintGrid(state, true);
}
BENCHMARK(BM_GridPaintTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPaintBottom)->Unit(benchmark::kMillisecond);

// An extraction that keeps half the seats (seat types 0 and 1 of four), the
// list refilled with them; against FillList of a performance holding just
// those seats.
ExtractConditions HalfTheSeats()
{
    ExtractConditions c;
    c.seatTypes[0] = c.seatTypes[1] = true;
    return c;
}

void BM_ExtractRefill(benchmark::State &state)
{
    ListFixture f(50000);
    f.panel->FillList();
    const std::size_t passed = ExtractSeatIndexes(f.doc->Seats(), HalfTheSeats()).size();
    for (auto _ : state) {
        f.panel->FillExtracted(ExtractSeatIndexes(f.doc->Seats(), HalfTheSeats()));
        if (f.panel->Grid()->Rows() != int(passed) + 2)
            state.SkipWithError("the refill lost rows");
    }
}
BENCHMARK(BM_ExtractRefill)->Unit(benchmark::kMillisecond);

void BM_FillListOfPassed(benchmark::State &state)
{
    ListFixture whole(50000);
    ListFixture f(0);
    for (int i : ExtractSeatIndexes(whole.doc->Seats(), HalfTheSeats()))
        DocumentTestAccess::Seats(*f.doc).AddSeat(&DocumentTestAccess::Seats(*whole.doc).SeatAt(i));
    // Filled once first, as the refill after the extraction fills a filled grid.
    f.panel->FillList();
    for (auto _ : state) {
        f.panel->FillList();
        benchmark::DoNotOptimize(f.panel->Grid()->Rows());
    }
}
BENCHMARK(BM_FillListOfPassed)->Unit(benchmark::kMillisecond);

} // namespace
