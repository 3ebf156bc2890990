// SPDX-License-Identifier: GPL-3.0-or-later
// The totals, the extraction and "TICKET.CSV" over a performance with a third of
// its seats sold, at 50,000 and 500,000 seats. Counting reads two fields of each
// 660-byte seat, so the work is bound by memory: the counting and the
// extraction run cold (bench/ColdRuns.h), over ten performances of 50,000 seats
// or one of 500,000, each timed per performance.

#include "model/GridCsv.h"
#include "model/SalesTotals.h"
#include "model/SeatExtract.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include "ColdRuns.h"
#include "SoldSeats.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trovell;
using namespace trovell::bench;

namespace {

// As many performances of the state's size as make 500,000 seats, made once:
// scripts/bench calls each benchmark once a repetition, and none changes them.
// Each is built where it stays (see ColdTablesInPlace).
const std::vector<SeatTable> &SoldPerformances(const benchmark::State &state)
{
    static std::map<int, std::vector<SeatTable>> made;
    std::vector<SeatTable> &tables = made[static_cast<int>(state.range(0))];
    if (tables.empty()) {
        ColdTablesInPlace(tables, ColdTables(state), [&](SeatTable &table) {
            BuildSoldPerformance(table, static_cast<int>(state.range(0)));
        });
    }
    return tables;
}

// Everything the totals dialog shows, counted from the seats.
void BM_TicketTotals_Cold(benchmark::State &state)
{
    const std::vector<SeatTable> &tables = SoldPerformances(state);
    const SeatTypeTable types;
    const TotalSheet sheet;
    for (auto _ : state)
        ColdIteration(state, static_cast<int>(tables.size()), [&] {
            for (const SeatTable &seats : tables) {
                TotalsGrids grids = BuildTotalsGrids(seats, types, sheet);
                benchmark::DoNotOptimize(grids);
            }
        });
}
BENCHMARK(BM_TicketTotals_Cold) TROVELL_COLD_SIZES;

// Seat types 0 and 1 of four: half the seats pass.
void BM_Extract_Cold(benchmark::State &state)
{
    const std::vector<SeatTable> &tables = SoldPerformances(state);
    ExtractConditions c;
    c.seatTypes[0] = c.seatTypes[1] = true;
    for (auto _ : state)
        ColdIteration(state, static_cast<int>(tables.size()), [&] {
            for (const SeatTable &seats : tables) {
                std::vector<int> passed = ExtractSeatIndexes(seats, c);
                if (passed.size() != static_cast<std::size_t>(seats.GetCount() / 2))
                    state.SkipWithError("the extraction did not keep half the seats");
                benchmark::DoNotOptimize(passed);
            }
        });
}
BENCHMARK(BM_Extract_Cold) TROVELL_COLD_SIZES;

// The ticket grid counted from the seats and written to "TICKET.CSV", as the
// totals dialog's button does.
void BM_TicketCsv_Cold(benchmark::State &state)
{
    const std::vector<SeatTable> &tables = SoldPerformances(state);
    const SeatTypeTable types;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trovell-bench-" + std::to_string(::getpid()) + "-TICKET.CSV"))
                                 .string();
    for (auto _ : state)
        ColdIteration(
            state, static_cast<int>(tables.size()),
            [&] {
                for (const SeatTable &seats : tables) {
                    const TextGrid grid = TicketGrid(types, CountTickets(seats));
                    if (!WriteGridsCsv(path, {&grid}))
                        state.SkipWithError("cannot write TICKET.CSV");
                }
            },
            ColdClock::Wall);
    std::remove(path.c_str());
}
BENCHMARK(BM_TicketCsv_Cold) TROVELL_COLD_SIZES;

} // namespace
