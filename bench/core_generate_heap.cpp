// SPDX-License-Identifier: GPL-3.0-or-later
// The heap GenerateSeats takes at its peak against the bytes of the seats it
// makes, for a hall of 1,000,000 seats. This program counts every allocation
// through its own operator new, so it holds only benchmarks of the heap (and
// trovell-cli set's, cli_set.cpp, whose time and heap are measured together).
//
// The two figures go to the gate as manual times of one nanosecond per byte:
// BM_GeneratePeakHeap / BM_GeneratedSeatBytes is the ratio of the bytes.

#include "model/SeatGenerator.h"
#include "model/SeatTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Each block keeps its size in front of it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void *Allocate(std::size_t size)
{
    void *block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    const std::size_t live = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char *>(block) + kHeader;
}

void Release(void *p) noexcept
{
    if (!p)
        return;
    void *block = static_cast<char *>(p) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t *>(block));
    std::free(block);
}

} // namespace

namespace trovell::bench_heap {

// For the other benchmarks of this program (cli_set.cpp).
std::size_t LiveBytes()
{
    return g_live.load();
}
void ResetPeak()
{
    g_peak.store(g_live.load());
}
std::size_t PeakBytes()
{
    return g_peak.load();
}

} // namespace trovell::bench_heap

void *operator new(std::size_t size)
{
    return Allocate(size);
}
void *operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void *p) noexcept
{
    Release(p);
}
void operator delete[](void *p) noexcept
{
    Release(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    Release(p);
}

namespace trovell {
namespace {

constexpr int kSeats = 1000000;

FloorLayouts LargeHall()
{
    FloorLayouts floors;
    for (FloorLayout &floor : floors) {
        floor.rows = 200;
        floor.seats = kSeats / (kMaxFloor * 200);
    }
    return floors;
}

void BM_GeneratePeakHeap(benchmark::State &state)
{
    const FloorLayouts floors = LargeHall();
    for (auto _ : state) {
        std::size_t before = 0;
        double peak = 0;
        {
            SeatTable table;
            before = g_live.load();
            g_peak.store(before);
            GenerateSeats(table, floors);
            benchmark::DoNotOptimize(table.GetCount());
            peak = static_cast<double>(g_peak.load() - before);
        }
        state.SetIterationTime(peak * 1e-9);
        state.counters["peak_MB"] = peak / 1e6;
    }
}
// Bytes, not time: the same in every run, so one run is enough.
BENCHMARK(BM_GeneratePeakHeap)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

void BM_GeneratedSeatBytes(benchmark::State &state)
{
    const double bytes = static_cast<double>(kSeats) * sizeof(SeatRecord);
    for (auto _ : state) {
        state.SetIterationTime(bytes * 1e-9);
        state.counters["seats_MB"] = bytes / 1e6;
    }
}
BENCHMARK(BM_GeneratedSeatBytes)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trovell

BENCHMARK_MAIN();
