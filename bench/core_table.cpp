// SPDX-License-Identifier: GPL-3.0-or-later
// Seat table and hall file costs at 50,000 and 500,000 seats, beside plain
// baselines over the same bytes and one pass over every seat.
//
// The memory-bound operations also run cold (the _Cold variants, at the end):
// the 50,000-seat table (33 MB) is about the size of the last-level cache, so
// warm, part of it may still be cached from one iteration to the next while the
// 500,000-seat one (330 MB) never is, and the ratio of the two sizes would weigh
// cache speed against memory speed rather than growth.

#include "model/SeatTable.h"

#include "ColdRuns.h"
#include "LoadFileRuns.h"
#include "SyncedWrite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trovell;
using namespace trovell::bench;

namespace {

// 5 floors of rows x 100 seats on the wizard's 10-unit grid: 100 rows a floor
// for 50,000 seats, 1,000 rows for 500,000.
void BuildHall(SeatTable &table, int seatCount)
{
    const int seatsPerRow = 100;
    const int rowsPerFloor = seatCount / (kMaxFloor * seatsPerRow);
    HallHeader header;
    std::memset(&header, 0, sizeof header);
    SetText(header.hallName, "Bench Hall");
    header.seatingKind = -1;
    table.SetHeader(header);
    int y = 0;
    int rowNo = 0;
    for (int floor = 1; floor <= kMaxFloor; ++floor) {
        for (int row = 0; row < rowsPerFloor; ++row) {
            ++rowNo;
            y += 10;
            for (int seat = 1; seat <= seatsPerRow; ++seat) {
                SeatRecord r;
                SeatTable::InitSeat(r);
                r.rowNo = rowNo;
                r.seatNo = seat;
                SetText(r.rowLabel, std::to_string(rowNo));
                SetText(r.seatLabel, std::to_string(seat));
                r.x = (seat - 1) * 10;
                r.y = y;
                r.floor = floor;
                r.selected = 0;
                table.AddSeat(&r);
            }
        }
        y += 20;
    }
}

// One table per size, built once.
SeatTable &Hall(int seatCount)
{
    static std::map<int, std::unique_ptr<SeatTable>> halls;
    auto &slot = halls[seatCount];
    if (!slot) {
        slot = std::make_unique<SeatTable>();
        BuildHall(*slot, seatCount);
    }
    return *slot;
}

const std::string &BenchFolder()
{
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trovell-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static std::string *kept = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(*kept); });
        return pattern;
    }();
    return folder;
}

std::string HallPath(int seatCount)
{
    return BenchFolder() + "/hall-" + std::to_string(seatCount) + ".HAL";
}

// The hall saved at path once: scripts/bench calls each benchmark once a
// repetition, and the file of the last call serves the next.
void SaveOnce(int seatCount, const std::string &path)
{
    static std::set<std::string> saved;
    if (saved.insert(path).second)
        Hall(seatCount).SaveFile(path);
}

// The file's bytes exactly as SaveFile lays them out.
std::string FileBytes(const SeatTable &table)
{
    std::string bytes;
    auto put = [&](int32_t v) { bytes.append(reinterpret_cast<const char *>(&v), 4); };
    HallHeader header;
    table.GetHeader(header);
    put(kFormatNumber);
    put(kHeaderSize);
    bytes.append(reinterpret_cast<const char *>(&header), sizeof header);
    put(kRecordSize);
    put(table.GetCount());
    bytes.append(reinterpret_cast<const char *>(table.Seats().data()),
                 table.Seats().size() * sizeof(SeatRecord));
    return bytes;
}

void BM_SaveFile(benchmark::State &state)
{
    SeatTable &table = Hall(static_cast<int>(state.range(0)));
    const std::string path = HallPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (table.SaveFile(path) != 0)
            state.SkipWithError("SaveFile failed");
    }
    state.SetBytesProcessed(state.iterations() * (1044 + 660 * state.range(0)));
}

// The same bytes with plain stdio and the same durability as a save: a new
// temporary file beside the target is written and synced, renamed over the
// target, and the folder is synced.
void BM_PlainWrite(benchmark::State &state)
{
    const std::string bytes = FileBytes(Hall(static_cast<int>(state.range(0))));
    const std::string path = HallPath(static_cast<int>(state.range(0))) + ".plain";
    for (auto _ : state) {
        const char *failed = bench::WriteSynced(path, BenchFolder(), bytes);
        if (*failed) {
            state.SkipWithError(failed);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_LoadFile(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = HallPath(n) + ".load";
    SaveOnce(n, path);
    bench::LoadFileRuns(state, path, n);
}

void BM_PlainRead(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = HallPath(n) + ".load";
    SaveOnce(n, path);
    const std::size_t size = std::filesystem::file_size(path);
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open");
            break;
        }
        std::unique_ptr<char[]> buffer(new char[size]);
        if (std::fread(buffer.get(), 1, size, f) != size)
            state.SkipWithError("short read");
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// One pass copying out every seat, as the panels and scans do.
void BM_OnePass(benchmark::State &state)
{
    const SeatTable &table = Hall(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int64_t sum = 0;
        SeatRecord r;
        for (int i = 0; i < table.GetCount(); ++i) {
            table.GetSeat(i, r);
            sum += r.x + r.y + r.floor + r.rowNo + r.seatNo + r.selected + r.seatType +
                   r.reservationMethod + static_cast<unsigned char>(r.rowLabel[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void SelectEveryTenth(SeatTable &table)
{
    table.ClearUndo();
    for (int i = 0; i < table.GetCount(); i += 10)
        table.SetSelected(i, 1);
}

// The selected seats deleted as one group.
void DeleteSelected(SeatTable &table, std::vector<int> &picked)
{
    picked.clear();
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.IsSelected(i) == 1)
            picked.push_back(i);
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    table.RemoveSeats(picked);
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
}

// Deleting every tenth seat as one selected group, then undoing it.
void BM_GroupDeleteUndo(benchmark::State &state)
{
    SeatTable &table = Hall(static_cast<int>(state.range(0)));
    SelectEveryTenth(table);
    std::vector<int> picked;
    for (auto _ : state) {
        DeleteSelected(table, picked);
        table.Undo();
    }
    if (table.GetUndoCount() != 0)
        state.SkipWithError("history not empty after undo");
    table.ClearSelection();
}

// An aisle across the whole hall: every seat right of the middle column moves
// one pitch to the right in one group.
void InsertAisle(SeatTable &table)
{
    const int middle = 500;
    table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    SeatRecord r;
    for (int i = 0; i < table.GetCount(); ++i) {
        if (table.SeatAt(i).x > middle) {
            table.GetSeat(i, r);
            r.x += 10;
            table.SetSeat(r, i);
        }
    }
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
}

// The aisle inserted, then the group undone.
void BM_AisleInsertUndo(benchmark::State &state)
{
    SeatTable &table = Hall(static_cast<int>(state.range(0)));
    table.ClearUndo();
    for (auto _ : state) {
        InsertAisle(table);
        table.Undo();
    }
}

// 20,000 single changes with the history already at its limit: each one drops
// the oldest entry.
void BM_SetSeatPastLimit(benchmark::State &state)
{
    SeatTable &table = Hall(static_cast<int>(state.range(0)));
    table.ClearUndo();
    const int n = table.GetCount();
    SeatRecord r;
    for (int i = 0; i < SeatTable::UndoLimit; ++i) {
        table.GetSeat(i % n, r);
        table.SetSeat(r, i % n);
    }
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i) {
            const int at = (i * 7) % n;
            table.GetSeat(at, r);
            r.amount = i;
            table.SetSeat(r, at);
        }
    }
    if (table.GetUndoCount() != SeatTable::UndoLimit)
        state.SkipWithError("history not at its limit");
    table.ClearUndo();
}

} // namespace

// Plain names ("BM_LoadFile/50000"): scripts/bench and bench/ratios.txt use them.
// The save and the changes past the history's limit grow (or not) from 50,000
// to 500,000 seats; the rest stands beside its baseline at 50,000.
#define TROVELL_SIZES ->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)
#define TROVELL_LARGEST ->Arg(50000)->Unit(benchmark::kMillisecond)
// The writes wait on the disk: their number of iterations goes by the time
// they take, not by the processor's time.
BENCHMARK(BM_SaveFile) TROVELL_SIZES->UseRealTime();
BENCHMARK(BM_PlainWrite) TROVELL_LARGEST->UseRealTime();
BENCHMARK(BM_LoadFile) TROVELL_LARGEST;
BENCHMARK(BM_PlainRead) TROVELL_LARGEST;
BENCHMARK(BM_OnePass) TROVELL_LARGEST;
BENCHMARK(BM_GroupDeleteUndo) TROVELL_LARGEST;
BENCHMARK(BM_AisleInsertUndo) TROVELL_LARGEST;
BENCHMARK(BM_SetSeatPastLimit) TROVELL_SIZES;

// ---------------------------------------------------------------------------
// Cold runs, for the growth of the memory-bound operations.
//
// Emptying the caches before each iteration is not enough by itself: an
// operation makes several passes (the group delete looks for the selected
// seats, copies them for undo and closes the gaps; the undo opens them again),
// and after the first pass the small table is in the cache for the others
// while the large one streams through memory each time, writing its changes
// back as it goes. So each cold iteration, after the caches were emptied,
// works on 500,000 seats whatever the size (ten tables or files of 50,000
// seats, one of 500,000), one user action at a time across all of them: every action
// finds its seats out of the cache and pays for writing its changes back to
// memory, at both sizes. The time reported is per table.

namespace {

void BM_LoadFile_Cold(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const int count = ColdTables(state);
    std::vector<std::string> paths;
    for (int t = 0; t < count; ++t) {
        paths.push_back(HallPath(n) + ".cold" + std::to_string(t));
        SaveOnce(n, paths.back());
    }
    std::vector<SeatTable> tables(count);
    for (auto _ : state) {
        for (SeatTable &table : tables)
            table = SeatTable();
        ColdIteration(state, count, [&] {
            for (int t = 0; t < count; ++t) {
                if (tables[t].LoadFile(paths[t]) != 0 || tables[t].GetCount() != n)
                    state.SkipWithError("LoadFile failed");
            }
        });
    }
    state.SetBytesProcessed(state.iterations() * (1044 + 660 * state.range(0)));
}

// The tables of a cold iteration, every tenth seat selected, made once: an
// action and its undo leave them as they were.
std::vector<SeatTable> &ColdHalls(const benchmark::State &state)
{
    static std::map<int, std::vector<SeatTable>> made;
    std::vector<SeatTable> &tables = made[static_cast<int>(state.range(0))];
    if (tables.empty()) {
        ColdTablesInPlace(tables, ColdTables(state), [&](SeatTable &table) {
            BuildHall(table, static_cast<int>(state.range(0)));
            SelectEveryTenth(table);
        });
    }
    return tables;
}

void BM_GroupDeleteUndo_Cold(benchmark::State &state)
{
    const int count = ColdTables(state);
    std::vector<SeatTable> &tables = ColdHalls(state);
    std::vector<std::vector<int>> picked(count);
    for (auto _ : state) {
        ColdIteration(state, count, [&] {
            for (int t = 0; t < count; ++t)
                DeleteSelected(tables[t], picked[t]);
            for (SeatTable &table : tables)
                table.Undo();
        });
    }
    for (const SeatTable &table : tables) {
        if (table.GetUndoCount() != 0)
            state.SkipWithError("history not empty after undo");
    }
}

void BM_AisleInsertUndo_Cold(benchmark::State &state)
{
    const int count = ColdTables(state);
    std::vector<SeatTable> &tables = ColdHalls(state);
    for (auto _ : state) {
        ColdIteration(state, count, [&] {
            for (SeatTable &table : tables)
                InsertAisle(table);
            for (SeatTable &table : tables)
                table.Undo();
        });
    }
}

} // namespace

BENCHMARK(BM_LoadFile_Cold) TROVELL_COLD_SIZES;
BENCHMARK(BM_GroupDeleteUndo_Cold) TROVELL_COLD_SIZES;
BENCHMARK(BM_AisleInsertUndo_Cold) TROVELL_COLD_SIZES;
