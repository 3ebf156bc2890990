// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a seat type and a play guide to a band of seats on the largest hall
// the wizard makes (5 floors of 100 rows of 100 seats) and to a tenth of it:
// each assignment is one pass over the seats.

#include "model/SeatGenerator.h"
#include "model/SeatTable.h"
#include "model/SeatAssignment.h"

#include <benchmark/benchmark.h>

namespace trovell {
namespace {

SeatTable MakeHall(int seatsPerRow)
{
    SeatTable table;
    FloorLayouts floors;
    for (FloorLayout &f : floors) {
        f.rows = 100;
        f.seats = seatsPerRow;
    }
    GenerateSeats(table, floors);
    return table;
}

// Selects every seat of the first floor's first half of rows, assigns a seat
// type to them and undoes it.
void BM_AssignSeatTypeBand(benchmark::State &state)
{
    SeatTable table = MakeHall(static_cast<int>(state.range(0)) / 500);
    for (auto _ : state) {
        for (int i = 0; i < table.GetCount(); ++i) {
            const SeatRecord &s = table.SeatAt(i);
            if (s.floor == 1 && s.rowNo <= 50)
                table.SetSelected(i, 1);
        }
        AssignSeatTypeToSeats(table, 2);
        table.Undo();
    }
    state.SetItemsProcessed(state.iterations() * table.GetCount());
}
BENCHMARK(BM_AssignSeatTypeBand)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AssignPlayGuideBand(benchmark::State &state)
{
    SeatTable table = MakeHall(static_cast<int>(state.range(0)) / 500);
    for (int i = 0; i < table.GetCount(); ++i) {
        if (table.SeatAt(i).floor <= 2)
            table.SetSelected(i, 1);
    }
    for (auto _ : state) {
        AssignPlayGuideToSeats(table, 3);
        table.Undo();
    }
    state.SetItemsProcessed(state.iterations() * table.GetCount());
}
BENCHMARK(BM_AssignPlayGuideBand)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trovell
