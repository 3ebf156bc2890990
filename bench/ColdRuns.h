// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Cold runs of the benchmarks: the caches are emptied before each iteration,
// and each iteration works on 500,000 seats whatever the size (ten tables of
// 50,000 seats or one of 500,000), so that the ratio of two sizes weighs growth
// rather than cache speed against memory speed. See bench/core_table.cpp.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace trovell::bench {

inline constexpr int kColdSeats = 500000;

inline int ColdTables(const benchmark::State &state)
{
    return std::max(1, kColdSeats / static_cast<int>(state.range(0)));
}

// Reads a buffer larger than the caches hold (one and a half times the caches
// the system reports, at least 256 MB), so that the next step finds none of its
// data in a cache. Reading leaves the caches clean: nothing of the buffer is
// written back while the next step is measured.
inline void EvictCaches()
{
    static const std::vector<std::uint64_t> scratch = [] {
        long caches = 0;
        for (int level : {_SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL4_CACHE_SIZE})
            caches += std::max(0L, ::sysconf(level));
        const std::size_t bytes = std::max<std::size_t>(256u << 20, std::size_t(caches) / 2 * 3);
        std::vector<std::uint64_t> words(bytes / sizeof(std::uint64_t));
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = i; // pages of its own, not the shared zero page
        return words;
    }();
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < scratch.size(); i += 64 / sizeof(std::uint64_t))
        sum += scratch[i]; // one word of every cache line
    benchmark::DoNotOptimize(sum);
}

// The processor time of the calling thread, in seconds: the cold work runs on
// this thread alone, and its processor time leaves out the time the thread
// waited for a processor while other programs on the machine ran, which would
// make the few cold iterations of a size longer at random.
inline double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Makes count tables for the cold runs, each built by build where it stays.
//
// The program asks for huge pages for a large seat list before it first
// writes it (SeatTable::ReserveSeats). A seat table has no move, so a table
// put into a vector is copied, and the copy's list is memory nobody advised:
// a new mapping at 500,000 seats (all small pages), and at 50,000 (31.5 MiB,
// below the allocator's mapping limit) a stretch of the heap that lies on huge
// pages only where some earlier list had asked for them. How much of either
// size was on huge pages changed from run to run, and the ratio of the same
// counting loop with it (8 to 20). Built in place, every list at both sizes is
// one the program grew and advised, as it is in the program.
template <typename Table, typename Build>
void ColdTablesInPlace(std::vector<Table> &tables, int count, Build build)
{
    tables.clear();
    tables.reserve(static_cast<std::size_t>(count)); // no copies as it fills
    for (int t = 0; t < count; ++t)
        build(tables.emplace_back());
}

enum class ColdClock { Processor, Wall };

// One cold iteration: the memory freed before is given back to the system and
// the caches are emptied, then work runs over all the tables and is timed; the
// iteration counts the time per table. Work that waits on the disk is timed by
// the wall clock.
//
// Giving the memory back makes every size take new pages for what it
// allocates, as a first edit of the user's does: the allocator keeps freed
// blocks below its mapping limit (32 MB) at hand, already mapped, but maps
// larger ones afresh each time, so the lists and undo copies of 50,000 seats
// would be reused and those of 500,000 would not.
template <typename Work>
void ColdIteration(benchmark::State &state, int tables, Work work,
                   ColdClock clock = ColdClock::Processor)
{
    ::malloc_trim(0);
    EvictCaches();
    const auto now = clock == ColdClock::Processor ? ThreadSeconds : WallSeconds;
    const double start = now();
    work();
    state.SetIterationTime((now() - start) / tables);
}

} // namespace trovell::bench

// Each cold iteration also empties the caches, so the cold variants run a fixed
// number of iterations at 50,000 and 500,000 seats. Memory-bound work varies
// with the other programs' use of memory more than other work, so they are
// repeated more often than scripts/bench repeats the rest (in random order
// with the rest, as those are), and count with the median.
#define TROVELL_COLD_SIZES                                                                         \
    ->Arg(50000)                                                                                   \
        ->Arg(500000)                                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(2)                                                                            \
        ->Repetitions(25)
