// SPDX-License-Identifier: GPL-3.0-or-later
// The seat-editing commands on the largest hall the wizard makes: 5 floors of
// 100 rows of 100 seats. Each must cost a few passes over the seats.

#include "model/SeatCommands.h"
#include "model/SeatGenerator.h"

#include <benchmark/benchmark.h>

namespace trovell {
namespace {

SeatTable &LargeHall()
{
    static SeatTable table;
    if (table.GetCount() == 0) {
        FloorLayouts floors;
        for (FloorLayout &f : floors) {
            f.rows = 100;
            f.seats = 100;
        }
        GenerateSeats(table, floors);
    }
    return table;
}

// Deletes every other row of floor 1 (5,000 seats) as one group, then undoes and
// redoes it.
void BM_DeleteBandUndoRedo(benchmark::State &state)
{
    SeatTable table = LargeHall();
    for (auto _ : state) {
        for (int i = 0; i < table.GetCount(); ++i) {
            const SeatRecord &s = table.SeatAt(i);
            if (s.floor == 1 && s.rowNo % 2 == 0)
                table.SetSelected(i, 1);
        }
        DeleteSeats(table);
        UndoSeatChange(table, 0);
        RedoSeatChange(table, 0);
        UndoSeatChange(table, 0);
        table.ClearSelection();
    }
    state.SetItemsProcessed(state.iterations() * table.GetCount());
}
BENCHMARK(BM_DeleteBandUndoRedo)->Unit(benchmark::kMillisecond);

void BM_AisleRightAndBelow(benchmark::State &state)
{
    SeatTable table = LargeHall();
    table.SetCurrent(table.GetCount() / 2);
    const int variant = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (variant < 3)
            InsertAisleRight(table, static_cast<AisleVariant>(variant));
        else
            InsertAisleBelow(table);
        UndoSeatChange(table, 0);
    }
    state.SetItemsProcessed(state.iterations() * table.GetCount());
}
BENCHMARK(BM_AisleRightAndBelow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_DeleteCurrentSeat(benchmark::State &state)
{
    SeatTable table = LargeHall();
    for (auto _ : state) {
        table.SetCurrent(10);
        DeleteSeats(table);
        UndoSeatChange(table, 0);
    }
}
BENCHMARK(BM_DeleteCurrentSeat)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trovell
