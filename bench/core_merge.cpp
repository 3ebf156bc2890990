// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and picking up with two windows on one 50,000-seat performance: a save
// that merges 1,000 seats changed on each side against a plain save of the
// same tables, and picking up the other window's save against loading the file.

#include "model/SeatGenerator.h"
#include "model/SharedFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace trovell;

namespace {

constexpr int kChangedEachSide = 1000;

// One performance folder, its tables as both windows opened them, and the two
// windows' changes.
struct Performance
{
    TableFiles files;
    SeatTable base;
    SeatTable mine;
    SeatTable theirs;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    int count = 0;

    explicit Performance(int seatCount)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trovell-bench-merge-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        files.entriesFolder = pattern;
        files.lockFolder = pattern;
        files.tableFile = pattern + "/BENCH.PLY";

        FloorLayouts floors{};
        for (int f = 0; f < kMaxFloor; ++f)
            floors[std::size_t(f)] = FloorLayout{seatCount / (kMaxFloor * 100), 100};
        GenerateSeats(base, floors);
        HallHeader header;
        base.GetHeader(header);
        SetText(header.hallName, "Bench Hall");
        SetText(header.performanceName, "Bench");
        header.seatingKind = 0;
        base.SetHeader(header);
        count = base.GetCount();
        for (SeatTable *t : {&mine, &theirs}) {
            t->SetHeader(header);
            for (const SeatRecord &s : base.Seats())
                t->AddSeat(&s);
        }
        // Each side sells its own 1,000 seats, spread over the hall.
        const int step = count / kChangedEachSide;
        for (int i = 0; i < kChangedEachSide; ++i) {
            sell(mine, i * step, ReservationDirect);
            sell(theirs, i * step + step / 2, ReservationPhone);
        }
    }
    ~Performance() { std::filesystem::remove_all(files.lockFolder); }

    static void sell(SeatTable &t, int index, int method)
    {
        SeatRecord s;
        t.GetSeat(index, s);
        s.reservationMethod = method;
        s.reservationDate = 12182026;
        SetText(s.enteredBy, "bench");
        t.PutSeat(s, index, 0);
    }

    OpenTables Tables(SeatTable &t) { return OpenTables{t, &seatTypes, &playGuides}; }

    // Puts the window back as it was before a merge took over the other's seats.
    void resetMine()
    {
        const int step = count / kChangedEachSide;
        for (int i = 0; i < kChangedEachSide; ++i) {
            const int index = i * step + step / 2;
            mine.PutSeat(base.SeatAt(index), index, 0);
        }
    }
};

Performance &Of(int seatCount)
{
    static std::unique_ptr<Performance> kept;
    if (!kept || kept->count != seatCount)
        kept = std::make_unique<Performance>(seatCount);
    return *kept;
}

// The save as it is without another window: the three files written.
void BM_PlainSave(benchmark::State &state)
{
    Performance &p = Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!WriteTables(p.Tables(p.mine), p.files))
            state.SkipWithError("save failed");
    }
}

// The save of this window after the other saved its 1,000 seats: lock, read
// the files again, merge, write. As in the program, the base is this window's
// tables as they were loaded, and its own 1,000 sales come after.
void BM_MergeSave(benchmark::State &state)
{
    Performance &p = Of(static_cast<int>(state.range(0)));
    SharedFile shared;
    const int step = p.count / kChangedEachSide;
    for (auto _ : state) {
        state.PauseTiming();
        p.resetMine();
        for (int i = 0; i < kChangedEachSide; ++i)
            p.mine.PutSeat(p.base.SeatAt(i * step), i * step, 0);
        shared.SetBase(p.Tables(p.mine), p.files);
        for (int i = 0; i < kChangedEachSide; ++i)
            Performance::sell(p.mine, i * step, ReservationDirect);
        WriteTables(p.Tables(p.theirs), p.files);
        state.ResumeTiming();
        const SaveReport report = shared.Save(p.Tables(p.mine), p.files, true);
        if (report.status != SaveStatus::Saved || !report.merged)
            state.SkipWithError("merging save failed");
    }
}

// Picking up the other window's save: lock, read, merge, take its seats over.
// As in the program, the base is this window's tables as they were loaded, and
// its own 1,000 sales come after.
void BM_Pickup(benchmark::State &state)
{
    Performance &p = Of(static_cast<int>(state.range(0)));
    SharedFile shared;
    p.resetMine();
    WriteTables(p.Tables(p.theirs), p.files);
    const int step = p.count / kChangedEachSide;
    for (auto _ : state) {
        state.PauseTiming();
        p.resetMine();
        for (int i = 0; i < kChangedEachSide; ++i)
            p.mine.PutSeat(p.base.SeatAt(i * step), i * step, 0);
        shared.SetBase(p.Tables(p.mine), p.files);
        for (int i = 0; i < kChangedEachSide; ++i)
            Performance::sell(p.mine, i * step, ReservationDirect);
        state.ResumeTiming();
        const PickupReport report = shared.PickUp(p.Tables(p.mine), true);
        if (!report.changed)
            state.SkipWithError("nothing picked up");
    }
}

} // namespace

// The saves wait on the disk: their number of iterations goes by the time they
// take, not by the processor's time.
BENCHMARK(BM_PlainSave)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeSave)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pickup)->Arg(50000)->Unit(benchmark::kMillisecond);
