// SPDX-License-Identifier: GPL-3.0-or-later
// The seat generator and the layout operations at 50,000 and 500,000 seats
// (five floors of 100 or 1,000 rows of 100 seats). Each must grow linearly with
// the seats.
//
// A 50,000-seat table (33 MB) is about the size of the last-level cache, so
// part of it could stay cached from one iteration to the next while a
// 500,000-seat one (330 MB) cannot, which would compare cache speed rather than
// growth. So every benchmark works in turn on enough copies of its table to
// fill 128 MB (4 copies of the small one, 1 of the large): each call finds its
// seats out of the cache, as a call after the user's other work does, at both
// sizes.

#include "model/SeatGenerator.h"
#include "model/SeatTable.h"

#include <benchmark/benchmark.h>

// Both sizes; scripts/bench repeats them and takes the median.
#define TROVELL_LAYOUT_SIZES ->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)

#include <cstring>
#include <vector>

namespace trovell {
namespace {

FloorLayouts HallOf(int seats)
{
    FloorLayouts floors;
    for (FloorLayout &floor : floors) {
        floor.rows = seats / (kMaxFloor * 100);
        floor.seats = 100;
    }
    return floors;
}

size_t CopiesFor(int seats)
{
    constexpr size_t kWorkingSet = 128u << 20;
    const size_t bytes = size_t(seats) * sizeof(SeatRecord);
    return std::max<size_t>(1, (kWorkingSet + bytes - 1) / bytes);
}

// Each hall is generated where it stays, as the program's table is: a copied
// table's seat list would not ask for huge pages as a growing one does, and
// would lie on small pages at one size and partly on huge ones at the other.
std::vector<SeatTable> Halls(int seats)
{
    std::vector<SeatTable> halls(CopiesFor(seats));
    for (SeatTable &hall : halls)
        GenerateSeats(hall, HallOf(seats));
    return halls;
}

// The document's one table, emptied and filled again as the hall wizard does.
void BM_GenerateSeats(benchmark::State &state)
{
    const int seats = int(state.range(0));
    const FloorLayouts floors = HallOf(seats);
    std::vector<SeatTable> tables = Halls(seats);
    size_t next = 0;
    for (auto _ : state) {
        SeatTable &table = tables[next++ % tables.size()];
        table.RemoveAllSeats();
        GenerateSeats(table, floors);
        benchmark::DoNotOptimize(table.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * seats);
}
BENCHMARK(BM_GenerateSeats) TROVELL_LAYOUT_SIZES;

void BM_BuildRowLabels(benchmark::State &state)
{
    std::vector<SeatTable> tables = Halls(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        SeatTable &table = tables[next++ % tables.size()];
        table.BuildRowLabels();
        benchmark::DoNotOptimize(table.GetRowLabelCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildRowLabels) TROVELL_LAYOUT_SIZES;

void BM_CheckOrder(benchmark::State &state)
{
    const std::vector<SeatTable> tables = Halls(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tables[next++ % tables.size()].CheckOrder());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckOrder) TROVELL_LAYOUT_SIZES;

// Writes more than the caches hold, so that the next call reads its seats from
// memory.
void Evict()
{
    static std::vector<char> scratch(128u << 20);
    std::memset(scratch.data(), int(scratch[0]) + 1, scratch.size());
    benchmark::ClobberMemory();
}

// The generated hall stored backwards, sorted back into order; the reversed
// copy is made outside the measured time.
void BM_SortSeatsReversed(benchmark::State &state)
{
    const std::vector<SeatTable> halls = Halls(int(state.range(0)));
    SeatTable reversed;
    for (int i = halls[0].GetCount() - 1; i >= 0; --i)
        reversed.AddSeat(&halls[0].SeatAt(i));
    std::vector<SeatTable> tables(halls.size(), reversed);
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SeatTable &table = tables[next++ % tables.size()];
        table = reversed;
        // Copying warmed the cache with this table: push it out again.
        Evict();
        state.ResumeTiming();
        table.SortSeats();
        benchmark::DoNotOptimize(table.SeatAt(0).rowNo);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortSeatsReversed) TROVELL_LAYOUT_SIZES;

} // namespace
} // namespace trovell
