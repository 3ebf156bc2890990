// SPDX-License-Identifier: GPL-3.0-or-later
// The door of a 50,000-seat performance: one check-in of a ticket (read the
// door's record under the folder's lock, judge the token, add the entry and
// write the record whole) with every sold seat's ticket printed and half of
// them already in. It stands beside a pickup of that performance
// (BM_Pickup/50000 of bench_core).

#include "model/CheckinLog.h"
#include "model/FileIo.h"
#include "model/SeatGenerator.h"
#include "model/SeatTable.h"
#include "render/TicketDoor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace trovell;

namespace {

struct Door
{
    std::string folder;
    std::string key = "Bench_202701011900";
    SeatTable seats;
    std::vector<IssuedTicket> waiting; // tickets not yet in
    std::string record;                // the door's record as it starts

    explicit Door(int seatCount)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trovell-bench-door-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        FloorLayouts floors{};
        for (int f = 0; f < kMaxFloor; ++f)
            floors[std::size_t(f)] = FloorLayout{seatCount / (kMaxFloor * 100), 100};
        GenerateSeats(seats, floors);
        std::vector<int> sold;
        for (int i = 0; i < seats.GetCount(); i += 3) {
            SeatRecord s = seats.SeatAt(i);
            s.reservationMethod = ReservationDirect;
            seats.PutSeat(s, i, 0);
            sold.push_back(i);
        }
        const IssueResult issued = IssueTickets(folder, key, seats, sold);
        if (!issued.done)
            std::abort();
        TicketDoor door(folder, key);
        for (std::size_t i = 0; i < issued.tickets.size(); ++i) {
            if (i % 2 == 0)
                door.CheckIn(issued.tickets[i].token, seats);
            else
                waiting.push_back(issued.tickets[i]);
        }
        if (!ReadWholeFile(folder + "/" + kCheckinFileName, record))
            std::abort();
    }
    ~Door() { std::filesystem::remove_all(folder); }
};

void BM_Checkin(benchmark::State &state)
{
    static Door door(static_cast<int>(state.range(0)));
    TicketDoor gate(door.folder, door.key);
    // Each run starts from the same record.
    WriteFileAtomically(door.folder + "/" + kCheckinFileName, door.record);
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == door.waiting.size()) {
            state.PauseTiming();
            WriteFileAtomically(door.folder + "/" + kCheckinFileName, door.record);
            next = 0;
            state.ResumeTiming();
        }
        const DoorResult result = gate.CheckIn(door.waiting[next++].token, door.seats);
        if (result.verdict != DoorVerdict::Admitted)
            state.SkipWithError("not admitted");
    }
    state.counters["recordBytes"] = static_cast<double>(door.record.size());
}

} // namespace

// A check-in waits on the disk as a save does.
BENCHMARK(BM_Checkin)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
