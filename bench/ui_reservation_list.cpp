// SPDX-License-Identifier: GPL-3.0-or-later
// The reservation list at the largest hall the wizard makes, 50,000 seats, and
// at 1,000,000, a third of them sold. The list is a model of the document's
// seats: filling it costs what the rows on screen cost, one cell commit writes
// one seat and redraws one row, painting draws only the rows that show,
// wherever the list is scrolled, and a pickup of another window's changes
// touches only the rows of the changed seats. Shown, the list adds little to
// the memory of the seats themselves.

#include "BenchApp.h"
#include "doc/DocumentTestAccess.h"
#include "doc/CTavikDoc.h"
#include "model/SalesDate.h"
#include "model/SeatExtract.h"
#include "model/ShiftJis.h"
#include "platform/ScriptedDialogs.h"
#include "sales/ReservationListModel.h"
#include "sales/ReservationListPanel.h"
#include "sales/ReservationListView.h"

#include <QApplication>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace trovell;

namespace {

// The application, and a scripted dialog seam in place of Qt's, as the
// program's tests have: the list's long passes (an extraction of 1,000,000
// seats) show their progress through it, never cancelled.
void EnsureApp()
{
    bench::EnsureApp<QApplication>();
    static ui::ScriptedDialogs dialogs;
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
        // As the view passes the document's changes on to the panel it shows.
        QObject::connect(doc.get(), &CTavikDoc::seatsChanged, panel.get(),
                         [this](const ChangedSeats &seats, SeatChanges what) {
                             panel->SeatsChanged(seats, what);
                         });
    }

    // Shows the list with an extraction active; an image to paint it into.
    QImage ShowExtraction(const ExtractConditions &conditions)
    {
        panel->show();
        panel->Extract(conditions);
        QApplication::processEvents();
        return QImage(panel->size(), QImage::Format_RGB32);
    }
};

// The resident memory of the process, in bytes.
double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

// Switching to the list: filled with every seat and painted once, as the view
// shows it when the mode changes.
void BM_ListSwitch(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    f.panel->show();
    QApplication::processEvents();
    QImage image(f.panel->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        f.panel->FillList();
        f.panel->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ListSwitch)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A pickup of ten seats another window changed, while the list is shown with
// an extraction (half the seats): the merged seats are told to the list as
// the document tells them, the list tests them against the extraction again
// and paints.
ExtractConditions HalfTheSeats();

void BM_PickupList(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    QImage image = f.ShowExtraction(HalfTheSeats());
    std::vector<int> seats;
    for (int k = 0; k < 10; ++k)
        seats.push_back(int(state.range(0)) / 10 * k + 7);
    int turn = 0;
    for (auto _ : state) {
        std::vector<SeatRecord> records;
        for (int i : seats) {
            SeatRecord r = f.doc->Seats().SeatAt(i);
            SetText(r.memo, (turn ^= 1) ? "a" : "b");
            records.push_back(r);
        }
        f.doc->SetSeats(seats, records);
        f.panel->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PickupList)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Bytes, not time: the memory the seats of 1,000,000 take, alone and with the
// list shown over them.
void ResidentWith(benchmark::State &state, bool list)
{
    for (auto _ : state) {
        EnsureApp();
        const double before = ResidentBytes();
        double bytes = 0;
        {
            ListFixture f(int(state.range(0)));
            if (list) {
                f.panel->show();
                f.panel->FillList();
                QImage image(f.panel->size(), QImage::Format_RGB32);
                f.panel->render(&image);
                QApplication::processEvents();
            }
            bytes = ResidentBytes() - before;
        }
        state.SetIterationTime(bytes * 1e-9);
        state.counters["resident_MB"] = bytes / 1e6;
    }
}
void BM_ListResident(benchmark::State &state)
{
    ResidentWith(state, true);
}
void BM_TableResident(benchmark::State &state)
{
    ResidentWith(state, false);
}
BENCHMARK(BM_ListResident)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableResident)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// Every seat's row made as the list makes a row it shows: what a list that
// copied its cells would do on every fill.
void BM_MakeAllRows(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    for (auto _ : state) {
        std::size_t bytes = 0;
        const SeatTable &seats = f.doc->Seats();
        for (int i = 0; i < seats.GetCount(); ++i)
            bytes +=
                MakeListRow(i, seats.SeatAt(i), f.doc->SeatTypes(), f.doc->PlayGuides())[ListMemo]
                    .size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_MakeAllRows)->Arg(50000)->Unit(benchmark::kMillisecond);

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
        benchmark::DoNotOptimize(f.panel->Model()->rowCount());
    }
}
BENCHMARK(BM_FillList)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// One memo edit of a row in the middle, written back into its seat.
void BM_CellCommit(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    f.panel->FillList();
    const int row = int(state.range(0)) / 2;
    const QString memos[2] = {QStringLiteral("a"), QStringLiteral("b")};
    int turn = 0;
    for (auto _ : state)
        f.panel->WriteCell(row, ListMemo, memos[turn ^= 1]);
    state.counters["undo"] = f.doc->Seats().GetUndoCount();
}
BENCHMARK(BM_CellCommit)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same with the list shown at 1,000,000 seats and an extraction active,
// painted after the commit as the screen shows it.
void BM_CellCommitShown(benchmark::State &state)
{
    ListFixture f(int(state.range(0)));
    QImage image = f.ShowExtraction(HalfTheSeats());
    const int row = f.panel->Model()->rowCount() / 2;
    const QString memos[2] = {QStringLiteral("a"), QStringLiteral("b")};
    int turn = 0;
    for (auto _ : state) {
        f.panel->WriteCell(row, ListMemo, memos[turn ^= 1]);
        f.panel->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_CellCommitShown)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The shown grid painted into an image, scrolled to the top or to the last row.
void PaintGrid(benchmark::State &state, bool bottom)
{
    ListFixture f(50000);
    f.panel->show();
    f.panel->FillList();
    ReservationListView *grid = f.panel->List();
    grid->SetTopRow(bottom ? grid->Rows() - 1 : 0);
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
        if (f.panel->Model()->rowCount() != int(passed))
            state.SkipWithError("the refill lost rows");
    }
}
BENCHMARK(BM_ExtractRefill)->Unit(benchmark::kMillisecond);

// The extraction's pass over the seats alone.
void BM_ExtractOnly(benchmark::State &state)
{
    ListFixture f(50000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractSeatIndexes(f.doc->Seats(), HalfTheSeats()).size());
}
BENCHMARK(BM_ExtractOnly)->Unit(benchmark::kMillisecond);

} // namespace
