// SPDX-License-Identifier: GPL-3.0-or-later
// A window's save of a 1,000,000-seat hall that another window saved since it
// opened it: the locked, merging save, its peak heap (counted by this
// program's operator new, core_generate_heap.cpp) against the file's size. The
// window holds its table; the save reads the file once, keeps the seats that
// differ from the base, merges and writes, and the base is the table's old
// records of the seats changed since, so the heap holds the table and the
// changed seats.

#include "model/SeatTable.h"
#include "model/SharedFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace trovell::bench_heap {

std::size_t LiveBytes();
void ResetPeak();
std::size_t PeakBytes();
const std::string &LargeHallFile();

} // namespace trovell::bench_heap

namespace trovell {
namespace {

constexpr int kWindowSeats = 1000000;
constexpr int kSalesEachSide = 1000;

// The 1,000,000-seat hall of the set benchmarks (cli_set.cpp).
const TableFiles &HallOnDisk()
{
    static const TableFiles files = FilesOfPath(bench_heap::LargeHallFile());
    return files;
}

// One side's sales, spread over the hall; first tells the two sides apart.
void Sell(SeatTable &table, int first, int round)
{
    const int step = kWindowSeats / kSalesEachSide;
    for (int k = 0; k < kSalesEachSide; ++k) {
        const int index = k * step + first;
        SeatRecord seat = table.SeatAt(index);
        seat.reservationMethod = ReservationPhone;
        seat.reservationDate = 12182026;
        SetText(seat.memo, std::to_string(round).c_str());
        table.SetSeat(seat, index);
    }
}

// Bytes as manual times of one nanosecond per byte, as BM_GeneratePeakHeap:
// from before the window opened the hall to the highest point of its save.
void BM_WindowSavePeakHeap(benchmark::State &state)
{
    const TableFiles &files = HallOnDisk();
    int round = 0;
    for (auto _ : state) {
        const std::size_t before = bench_heap::LiveBytes();
        SeatTable mine;
        SharedFile shared;
        if (mine.LoadFile(files.tableFile) != 0) {
            state.SkipWithError("cannot load");
            break;
        }
        shared.SetBase(OpenTables{mine}, files);
        Sell(mine, 0, round);
        {
            // The other window, gone before this one saves.
            SeatTable theirs;
            SharedFile other;
            theirs.LoadFile(files.tableFile);
            other.SetBase(OpenTables{theirs}, files);
            Sell(theirs, 1, round);
            if (other.Save(OpenTables{theirs}, files, true).status != SaveStatus::Saved)
                state.SkipWithError("the other save failed");
        }
        bench_heap::ResetPeak();
        const SaveReport report = shared.Save(OpenTables{mine}, files, true);
        if (report.status != SaveStatus::Saved || !report.merged)
            state.SkipWithError("the merging save failed");
        const double peak = static_cast<double>(bench_heap::PeakBytes() - before);
        const double held = static_cast<double>(bench_heap::LiveBytes() - before);
        state.SetIterationTime(peak * 1e-9);
        state.counters["peak_MB"] = peak / 1e6;
        state.counters["held_after_MB"] = held / 1e6;
        ++round;
    }
}
BENCHMARK(BM_WindowSavePeakHeap)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trovell
