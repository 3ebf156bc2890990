// SPDX-License-Identifier: GPL-3.0-or-later
// The sales input's OK on the largest hall (50,000 seats, a third of them
// sold): the dialog's seat and 500 selected seats are written, one undo step
// each, against a single SetSeat on the same table. The OK finds the selected
// seats in one pass and writes each of them once.

#include "model/SalesInput.h"
#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include "SoldSeats.h"

#include <benchmark/benchmark.h>

#include <string>

namespace trovell {
namespace {

SalesInput PhoneSale()
{
    SalesInput in;
    in.reservationMethod = ReservationPhone;
    in.reservationDate = 6122025;
    in.paymentMethod = PaymentTransfer;
    in.paymentDate = 6202025;
    in.deliveryMethod = DeliveryAtBoxOffice;
    in.enteredBy = sjis::Text("窓口 田中");
    in.memo = sjis::Text("団体予約");
    return in;
}

// A band of 500 seats (five rows in the middle of the hall) selected, a sixth
// row's seat current, and OK.
void BM_SalesOk500(benchmark::State &state)
{
    SeatTable table = bench::SoldPerformance(static_cast<int>(state.range(0)));
    const int first = table.GetCount() / 2;
    for (int i = first; i < first + 500; ++i)
        table.SetSelected(i, 1);
    table.SetCurrent(first + 600);
    const SalesInput sale = PhoneSale();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ApplySalesInputToSeats(table, sale, table.GetCurrent()));
        state.PauseTiming();
        table.ClearUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SalesOk500)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One SetSeat of a changed seat, the undo history kept below its limit.
void BM_SetSeat(benchmark::State &state)
{
    SeatTable table = bench::SoldPerformance(static_cast<int>(state.range(0)));
    const int n = table.GetCount();
    SeatRecord r;
    int i = 0;
    for (auto _ : state) {
        const int at = (i * 7919) % n;
        table.GetSeat(at, r);
        r.amount = i;
        table.SetSeat(r, at);
        if (++i % 5000 == 0) {
            state.PauseTiming();
            table.ClearUndo();
            state.ResumeTiming();
        }
    }
    table.ClearUndo();
}
BENCHMARK(BM_SetSeat)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace trovell
