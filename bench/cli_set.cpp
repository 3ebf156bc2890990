// SPDX-License-Identifier: GPL-3.0-or-later
// One trovell-cli set at 1,000,000 seats: its time against a copy of the file
// with the save's durability, and its peak heap (counted by this program's
// operator new, core_generate_heap.cpp) against the file's size.

#include "cli/CommandLine.h"
#include "cli/SetArgs.h"
#include "model/SeatGenerator.h"
#include "model/SeatTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovell::bench_heap {

std::size_t LiveBytes();
void ResetPeak();
std::size_t PeakBytes();

} // namespace trovell::bench_heap

namespace trovell {
namespace {

constexpr int kSetSeats = 1000000;

// A 1,000,000-seat hall saved once in a folder of its own, removed at exit.
const std::string &SetFile()
{
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trovell-bench-set-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static std::string *kept = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(*kept); });
        FloorLayouts floors;
        for (FloorLayout &floor : floors) {
            floor.rows = 200;
            floor.seats = kSetSeats / (kMaxFloor * 200);
        }
        SeatTable table;
        GenerateSeats(table, floors);
        const std::string file = pattern + "/hall.HAL";
        if (table.SaveFile(file) != 0)
            std::abort();
        return file;
    }();
    return path;
}

} // namespace

namespace bench_heap {

// The same hall for the window's save (window_save_heap.cpp).
const std::string &LargeHallFile()
{
    return SetFile();
}

} // namespace bench_heap

namespace {

std::string FolderOf(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

int RunSetOnce(int k)
{
    const cli::CommandSpec &def = cli::SetCommand();
    const cli::Args args = {SetFile(), "--seat", std::to_string((k * 7919) % kSetSeats),
                            "memo=" + std::to_string(k)};
    return def.run(cli::ParseArgs(def, args));
}

void BM_Set(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state)
        if (RunSetOnce(k++) != 0)
            state.SkipWithError("set failed");
}
BENCHMARK(BM_Set)->Arg(kSetSeats)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file read whole and written as a save writes: a temporary file beside
// it, synced, renamed over a copy, the folder synced.
void BM_CopyFile(benchmark::State &state)
{
    const std::string &file = SetFile();
    const std::string target = file + ".copy";
    const std::string folder = FolderOf(file);
    for (auto _ : state) {
        const int in = ::open(file.c_str(), O_RDONLY);
        struct stat st;
        if (in < 0 || ::fstat(in, &st) != 0) {
            state.SkipWithError("cannot read");
            break;
        }
        // Plain read() and write() of the whole file, through memory that is
        // not cleared first.
        const auto size = static_cast<std::size_t>(st.st_size);
        std::unique_ptr<char[]> bytes(new char[size]);
        std::size_t got = 0;
        for (ssize_t n = 1; got < size && n > 0; got += n > 0 ? std::size_t(n) : 0)
            n = ::read(in, bytes.get() + got, size - got);
        ::close(in);
        std::string temporary = target + ".XXXXXX";
        const int out = ::mkstemp(temporary.data());
        if (out < 0 || got != size) {
            state.SkipWithError("cannot copy");
            break;
        }
        std::size_t put = 0;
        for (ssize_t n = 1; put < size && n > 0; put += n > 0 ? std::size_t(n) : 0)
            n = ::write(out, bytes.get() + put, size - put);
        ::fsync(out);
        ::close(out);
        if (put != size || std::rename(temporary.c_str(), target.c_str()) != 0) {
            state.SkipWithError("cannot write");
            break;
        }
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}
BENCHMARK(BM_CopyFile)->Arg(kSetSeats)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes as manual times of one nanosecond per byte, as BM_GeneratePeakHeap.
void BM_SetPeakHeap(benchmark::State &state)
{
    SetFile();
    int k = 0;
    for (auto _ : state) {
        const std::size_t before = bench_heap::LiveBytes();
        bench_heap::ResetPeak();
        if (RunSetOnce(k++) != 0)
            state.SkipWithError("set failed");
        const double peak = static_cast<double>(bench_heap::PeakBytes() - before);
        state.SetIterationTime(peak * 1e-9);
        state.counters["peak_MB"] = peak / 1e6;
    }
}
BENCHMARK(BM_SetPeakHeap)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

void BM_SetFileBytes(benchmark::State &state)
{
    const double bytes = static_cast<double>(std::filesystem::file_size(SetFile()));
    for (auto _ : state) {
        state.SetIterationTime(bytes * 1e-9);
        state.counters["file_MB"] = bytes / 1e6;
    }
}
BENCHMARK(BM_SetFileBytes)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trovell
