// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loading a hall or performance file into a fresh seat table, each iteration:
// the reading every open of that file costs at least.

#include "model/SeatTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace trovell::bench {

inline void LoadFileRuns(benchmark::State &state, const std::string &path, int seats)
{
    for (auto _ : state) {
        SeatTable table;
        if (table.LoadFile(path) != 0 || table.GetCount() != seats)
            state.SkipWithError("LoadFile failed");
        benchmark::DoNotOptimize(table.Seats().data());
    }
    state.SetBytesProcessed(state.iterations() * (1044 + 660 * int64_t{seats}));
}

} // namespace trovell::bench
