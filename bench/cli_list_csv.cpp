// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli list --csv over a generated performance of 1,000,000 seats (5
// floors × 200 rows × 1,000 seats, a third sold, every seat with a seat type
// and a play guide), run in this process as the command line runs it: the file
// read a slice of seats at a time, each slice's rows made and written. Against
// it, writing as many bytes as that CSV holds with the same syncs: a temporary
// file written and synced, renamed over the target, the folder synced.

#include "MapHalls.h"
#include "SyncedWrite.h"
#include "cli/Commands.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace trovell;

namespace {

struct Performance
{
    std::string folder;
    std::string file;
    std::string csv;

    explicit Performance(int seats)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trovell-bench-csv-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        file = folder + "/BENCH.PLY";
        csv = folder + "/LIST.CSV";
        SeatTable table;
        SeatTypeTable types;
        PlayGuideTable guides;
        bench::GenerateSoldHall(table, seats, 200);
        bench::ColourEveryEntry(types, guides);
        for (int i = 0, n = table.GetCount(); i < n; i += 3) {
            SeatRecord s = table.SeatAt(i);
            s.reservationDate = 12022026;
            s.paymentDate = 12032026;
            s.paid = 1;
            s.paymentMethod = 1;
            s.deliveryMethod = 1;
            SetText(s.enteredBy, "bench");
            table.PutSeat(s, i, 0);
        }
        if (table.SaveFile(file) != 0 || types.SaveSeatTypes(folder) != 0 ||
            guides.SavePlayGuides(folder) != 0)
            std::abort();
    }
    ~Performance() { std::filesystem::remove_all(folder); }
};

Performance &Of(int seats)
{
    // Kept for the whole run; the folders (700 MB each) go when the program ends.
    static std::map<int, std::unique_ptr<Performance>> kept;
    std::unique_ptr<Performance> &p = kept[seats];
    if (!p)
        p = std::make_unique<Performance>(seats);
    return *p;
}

void BM_ListCsv(benchmark::State &state)
{
    Performance &p = Of(static_cast<int>(state.range(0)));
    const cli::CommandSpec *list = cli::FindCommand("list");
    const cli::ParsedArgs args = cli::ParseArgs(*list, {p.file, "--csv", p.csv});
    for (auto _ : state) {
        if (list->run(args) != cli::kExitOk) {
            state.SkipWithError("list --csv failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(p.csv)));
}

// As many bytes as the CSV of BM_ListCsv, written as a save writes.
void BM_WriteCsvBytes(benchmark::State &state)
{
    Performance &p = Of(static_cast<int>(state.range(0)));
    const cli::CommandSpec *list = cli::FindCommand("list");
    if (list->run(cli::ParseArgs(*list, {p.file, "--csv", p.csv})) != cli::kExitOk) {
        state.SkipWithError("list --csv failed");
        return;
    }
    const std::string bytes(std::filesystem::file_size(p.csv), 'x');
    const std::string target = p.folder + "/PLAIN.CSV";
    for (auto _ : state) {
        const char *failed = bench::WriteSynced(target, p.folder, bytes);
        if (*failed) {
            state.SkipWithError(failed);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

} // namespace

// Both wait on the disk: their iterations go by the time they take.
BENCHMARK(BM_ListCsv)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCsvBytes)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
