// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how fairly the folder lock serves many savers at once: N processes
// start together and each saves a performance R times in a row, as windows or
// trovell-cli set would (take the lock, read the files, write them, release).
// Prints the median, the 90th percentile and the longest wait for the lock,
// and how many waits ran out of time.
//
//   trovell-lockwait [PROCESSES=32] [ROUNDS=5] [SEATS=2000] [TIMEOUT_MS=10000]

#include "model/FolderLock.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/SharedFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace trovell;
using Clock = std::chrono::steady_clock;

namespace {

TableFiles MakeShow(const std::string &folder, int seats)
{
    std::filesystem::create_directories(folder);
    TableFiles files;
    files.entriesFolder = folder;
    files.lockFolder = folder;
    files.tableFile = folder + "/SHOW.PLY";
    SeatTable table;
    for (int i = 0; i < seats; ++i) {
        SeatRecord seat{};
        seat.floor = 1;
        seat.rowNo = 1 + i / 100;
        seat.seatNo = 1 + i % 100;
        seat.x = 10 * (i % 100);
        seat.y = 10 * (i / 100);
        seat.reservationDate = -1;
        table.AddSeat(&seat);
    }
    SeatTypeTable types;
    PlayGuideTable guides;
    if (!WriteTables(OpenTables{table, &types, &guides}, files)) {
        std::fprintf(stderr, "cannot write %s\n", files.tableFile.c_str());
        std::exit(1);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    const int processes = argc > 1 ? std::atoi(argv[1]) : 32;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int seats = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int timeoutMs = argc > 4 ? std::atoi(argv[4]) : 10000;
    char pattern[] = "/tmp/trovell-lockwait-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string root = pattern;
    const TableFiles files = MakeShow(root + "/show", seats);

    int go[2];
    int results[2];
    if (::pipe(go) != 0 || ::pipe(results) != 0)
        return 1;
    for (int p = 0; p < processes; ++p) {
        if (::fork() != 0)
            continue;
        ::close(go[1]);
        char byte;
        if (::read(go[0], &byte, 1) != 0) // every process starts when the pipe closes
            ::_exit(1);
        for (int r = 0; r < rounds; ++r) {
            SeatTable table;
            SeatTypeTable types;
            PlayGuideTable guides;
            const auto asked = Clock::now();
            FolderLock lock;
            const bool taken = lock.Acquire(files.lockFolder, std::chrono::milliseconds(timeoutMs));
            const double waited = std::chrono::duration<double>(Clock::now() - asked).count();
            if (taken) {
                // A save's work under the lock: read the files again, write them.
                TableState state;
                ReadTableState(files, state);
                table.LoadFile(files.tableFile);
                types.LoadSeatTypes(files.entriesFolder);
                guides.LoadPlayGuides(files.entriesFolder);
                WriteTables(OpenTables{table, &types, &guides}, files);
            }
            lock.Release();
            const double record[2] = {waited, taken ? 1.0 : 0.0};
            (void)!::write(results[1], record, sizeof record);
        }
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(results[1]);
    const auto start = Clock::now();
    ::close(go[1]);
    std::vector<double> waits;
    int timedOut = 0;
    double record[2];
    while (::read(results[0], record, sizeof record) == sizeof record) {
        waits.push_back(record[0]);
        timedOut += record[1] == 0.0;
    }
    while (::wait(nullptr) > 0) {
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove_all(root);
    if (waits.empty())
        return 1;
    std::sort(waits.begin(), waits.end());
    auto at = [&waits](double q) {
        return waits[std::min(waits.size() - 1, static_cast<std::size_t>(q * waits.size()))];
    };
    std::printf("%d processes x %d saves of %d seats: %zu waits in %.2f s\n", processes, rounds,
                seats, waits.size(), total);
    std::printf("wait for the lock: median %.3f s, 90%% %.3f s, longest %.3f s, timed out %d\n",
                at(0.5), at(0.9), waits.back(), timedOut);
    return 0;
}
