// SPDX-License-Identifier: GPL-3.0-or-later
// The database store against the bare statements it is made of, on the
// throw-away server that scripts/bench starts (TROVELL_TEST_PG): a saved sale
// against one parameterised UPDATE, the import of a 1,000,000-seat
// performance against a COPY of its rows, a pickup of 100 changed seats
// against one SELECT of them, and 16 clients selling at once against one; and
// how soon a sale saved in one window reaches another.

#include "model/SeatTable.h"
#include "model/ShiftJis.h"
#include "store/PgRecords.h"
#include "store/PgSchema.h"
#include "store/PgStore.h"
#include "store/PgTransfer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace trovell {
namespace {

namespace fs = std::filesystem;

// The benchmarks' database, made at the first use and dropped at exit.
class BenchDatabase
{
public:
    static BenchDatabase &Get()
    {
        static BenchDatabase database;
        return database;
    }
    const std::string &Url() const { return m_url; }
    bool Ready() const { return !m_url.empty(); }
    const std::string &Problem() const { return m_problem; }

private:
    BenchDatabase()
    {
        const char *server = std::getenv("TROVELL_TEST_PG");
        if (!server || !*server) {
            m_problem = "no server: run through scripts/bench (TROVELL_TEST_PG is not set)";
            return;
        }
        m_server = server;
        pg::Connection admin;
        if (!admin.Connect(m_server)) {
            m_problem = admin.Problem();
            return;
        }
        m_name = "trovell_bench_" + std::to_string(::getpid());
        admin.Run("CREATE DATABASE " + admin.QuoteIdentifier(m_name));
        m_url = m_server + " dbname=" + m_name;
        pg::Connection c;
        c.Connect(m_url);
        pg::InitSchema(c);
    }
    ~BenchDatabase()
    {
        if (m_name.empty())
            return;
        pg::Connection admin;
        if (admin.Connect(m_server))
            admin.Run("DROP DATABASE IF EXISTS " + admin.QuoteIdentifier(m_name) + " WITH (FORCE)");
    }
    std::string m_server, m_name, m_url, m_problem;
};

// A number not used before in this run of the program: every sale writes a
// memo no earlier one wrote, so that no save finds nothing to write (Google
// Benchmark runs each benchmark function more than once).
int nextRound()
{
    static std::atomic<int> round{0};
    return ++round;
}

bool ready(benchmark::State &state)
{
    if (BenchDatabase::Get().Ready())
        return true;
    state.SkipWithError(BenchDatabase::Get().Problem().c_str());
    return false;
}

SeatTable makeSeats(int count)
{
    SeatTable seats;
    seats.Reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        SeatRecord seat;
        SeatTable::InitSeat(seat);
        seat.rowNo = i / 100 + 1;
        seat.seatNo = i % 100 + 1;
        seat.x = i % 100;
        seat.y = i / 100;
        seat.floor = 1;
        seat.reservationMethod = i % 3 == 0 ? ReservationPhone : ReservationNone;
        seats.AddSeat(&seat);
    }
    HallHeader header{};
    SetText(header.hallName, "hall");
    SetText(header.performanceName, "bench");
    seats.SetHeader(header);
    return seats;
}

// A start folder holding one performance of count seats.
std::string makeFolder(const std::string &key, int count)
{
    const fs::path start = fs::temp_directory_path() / ("trovell-bench-" + key);
    const fs::path folder = start / "DATA" / "PLAYSYS" / key;
    fs::create_directories(folder);
    fs::create_directories(start / "DATA" / "HALLSYS");
    SeatTable seats = makeSeats(count);
    seats.SaveFile((folder / (key + ".PLY")).string());
    return start.string();
}

// A performance of count seats in the database, imported once per key.
void ensurePerformance(const std::string &key, int count)
{
    pg::Connection c;
    c.Connect(BenchDatabase::Get().Url());
    if (c.Exec("SELECT 1 FROM performance WHERE key = $1", pg::Params().Bytes(key)).Rows() > 0)
        return;
    const std::string start = makeFolder(key, count);
    pg::ImportFolder(c, start);
    fs::remove_all(start);
}

struct Window
{
    pg::Connection connection;
    SeatTable seats;
    SeatTypeTable types;
    PlayGuideTable guides;
    std::unique_ptr<PgStore> store;
    OpenTables Tables() { return OpenTables{seats, &types, &guides}; }

    explicit Window(const std::string &key)
    {
        connection.Connect(BenchDatabase::Get().Url());
        store = std::make_unique<PgStore>(connection, PgKind::Performance, key);
        store->Load(Tables());
    }
    void Sell(int index, int round)
    {
        SeatRecord seat = seats.SeatAt(index);
        seat.reservationMethod = ReservationDirect;
        SetText(seat.memo, "sale " + std::to_string(round));
        seats.SetSeat(seat, index);
    }
};

void BM_DbSale(benchmark::State &state)
{
    if (!ready(state))
        return;
    ensurePerformance("sale", 1000);
    Window window("sale");
    for (auto _ : state) {
        const int round = nextRound();
        window.Sell(round % 1000, round);
        if (window.store->Save(window.Tables(), true).status != SaveStatus::Saved) {
            state.SkipWithError("the sale was not saved");
            break;
        }
    }
}
BENCHMARK(BM_DbSale)->Unit(benchmark::kMillisecond);

void BM_DbUpdate(benchmark::State &state)
{
    if (!ready(state))
        return;
    ensurePerformance("sale", 1000);
    pg::Connection c;
    c.Connect(BenchDatabase::Get().Url());
    const int64_t id = c.Exec("SELECT perf_id FROM performance WHERE key = 'sale'").Int64(0, 0);
    for (auto _ : state) {
        const int round = nextRound();
        const std::string memo = "update " + std::to_string(round);
        c.Exec("UPDATE performance_seat SET memo = $1 WHERE perf_id = $2 AND seat_index = $3",
               pg::Params().Bytes(memo).Int64(id).Int(round % 1000));
    }
}
BENCHMARK(BM_DbUpdate)->Unit(benchmark::kMillisecond);

constexpr int kMillion = 1000000;

void BM_DbImport1M(benchmark::State &state)
{
    if (!ready(state))
        return;
    // The 660 MB start folder is made once and removed when the program ends.
    static const struct Folder
    {
        std::string path = makeFolder("import", kMillion);
        ~Folder() { fs::remove_all(path); }
    } folder;
    const std::string &start = folder.path;
    pg::Connection c;
    c.Connect(BenchDatabase::Get().Url());
    for (auto _ : state) {
        state.PauseTiming();
        c.Exec("DELETE FROM performance WHERE key = 'import'");
        state.ResumeTiming();
        pg::ImportFolder(c, start);
    }
    c.Exec("DELETE FROM performance WHERE key = 'import'"); // after the timed loop
}
BENCHMARK(BM_DbImport1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_DbCopy1M(benchmark::State &state)
{
    if (!ready(state))
        return;
    const SeatTable seats = makeSeats(kMillion);
    pg::Connection c;
    c.Connect(BenchDatabase::Get().Url());
    for (auto _ : state) {
        state.PauseTiming();
        c.Exec("DELETE FROM performance WHERE key = 'copy'");
        const int64_t id = c.Exec("INSERT INTO performance (key, hall_name, performance_name, "
                                  "performance_date, start_time, seating_kind) VALUES ('copy', "
                                  "'', '', '', '', 0) RETURNING perf_id")
                               .Int64(0, 0);
        pg::CopyRows rows;
        const std::vector<SeatRecord> &all = seats.Seats();
        for (std::size_t i = 0; i < all.size(); ++i)
            pg::AddSeatCopyRow(rows, id, int32_t(i), all[i]);
        const std::string data = rows.Finish();
        state.ResumeTiming();
        c.CopyIn("COPY performance_seat (perf_id, seat_index, " + std::string(pg::kSeatColumns) +
                     ") FROM STDIN (FORMAT binary)",
                 data);
    }
    c.Exec("DELETE FROM performance WHERE key = 'copy'"); // after the timed loop
}
BENCHMARK(BM_DbCopy1M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A reader picks up 100 seats another window saved; the writer's save is not
// timed.
void BM_DbPickup100(benchmark::State &state)
{
    if (!ready(state))
        return;
    ensurePerformance("pickup", 1000);
    Window writer("pickup"), reader("pickup");
    for (auto _ : state) {
        state.PauseTiming();
        const int round = nextRound();
        const int first = (round % 10) * 100;
        for (int k = 0; k < 100; ++k)
            writer.Sell(first + k, round);
        const SaveReport saved = writer.store->Save(writer.Tables(), true);
        state.ResumeTiming();
        const PickupReport picked = reader.store->PickUp(reader.Tables(), true);
        if (saved.status != SaveStatus::Saved || !picked.changed) {
            state.SkipWithError(
                ("nothing was picked up: " + saved.problem + " " + reader.store->Problem())
                    .c_str());
            break;
        }
    }
}
BENCHMARK(BM_DbPickup100)->Unit(benchmark::kMillisecond);

// The same rows, just written by the same kind of save, read by one SELECT.
void BM_DbSelect100(benchmark::State &state)
{
    if (!ready(state))
        return;
    ensurePerformance("pickup", 1000);
    Window writer("pickup");
    pg::Connection c;
    c.Connect(BenchDatabase::Get().Url());
    const int64_t id = c.Exec("SELECT perf_id FROM performance WHERE key = 'pickup'").Int64(0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        const int round = nextRound();
        const int first = (round % 10) * 100;
        for (int k = 0; k < 100; ++k)
            writer.Sell(first + k, round);
        writer.store->Save(writer.Tables(), true);
        state.ResumeTiming();
        const pg::Result r = c.Exec("SELECT seat_index, version, " + std::string(pg::kSeatColumns) +
                                        " FROM performance_seat WHERE perf_id = $1 AND "
                                        "seat_index BETWEEN $2 AND $3",
                                    pg::Params().Int64(id).Int(first).Int(first + 99));
        if (r.Rows() != 100) {
            state.SkipWithError("the rows were not read");
            break;
        }
    }
}
BENCHMARK(BM_DbSelect100)->Unit(benchmark::kMillisecond);

// Clients each selling 100 seats of their own, one sale a save.
void sellConcurrently(benchmark::State &state, int clients)
{
    if (!ready(state))
        return;
    constexpr int kSales = 100;
    ensurePerformance("clients", 16 * kSales);
    std::vector<std::unique_ptr<Window>> windows;
    for (int k = 0; k < clients; ++k)
        windows.push_back(std::make_unique<Window>("clients"));
    for (auto _ : state) {
        const int round = nextRound();
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int k = 0; k < clients; ++k)
            threads.emplace_back([&, k] {
                Window &w = *windows[std::size_t(k)];
                for (int s = 0; s < kSales; ++s) {
                    w.Sell(k * kSales + s, round);
                    if (w.store->Save(w.Tables(), true).status != SaveStatus::Saved)
                        ++failures;
                }
            });
        for (std::thread &t : threads)
            t.join();
        if (failures > 0) {
            state.SkipWithError("a sale was not saved");
            break;
        }
    }
}

void BM_Db16Clients(benchmark::State &state)
{
    sellConcurrently(state, 16);
}
BENCHMARK(BM_Db16Clients)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Db1Client(benchmark::State &state)
{
    sellConcurrently(state, 1);
}
BENCHMARK(BM_Db1Client)->Unit(benchmark::kMillisecond)->UseRealTime();

// From one window's save of a sale to another window having it: the save, its
// notification, the other's look (OthersSaved) and pickup. A window looks every
// 200 ms, and a save notifies at most 250 ms after the one before, so a sale
// shows in the other windows within this figure plus about 450 ms.
void BM_DbSaleSeenByAnotherWindow(benchmark::State &state)
{
    if (!ready(state))
        return;
    ensurePerformance("seen", 1000);
    Window writer("seen"), reader("seen");
    for (auto _ : state) {
        state.PauseTiming();
        // After a quiet moment, as between two sales at a ticket window.
        std::this_thread::sleep_for(std::chrono::milliseconds(260));
        const int round = nextRound();
        writer.Sell(round % 1000, round);
        state.ResumeTiming();
        const SaveReport saved = writer.store->Save(writer.Tables(), true);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < giveUp)
            seen = reader.store->OthersSaved();
        const PickupReport picked = reader.store->PickUp(reader.Tables(), true);
        if (saved.status != SaveStatus::Saved || !seen || !picked.changed) {
            state.SkipWithError("the other window did not get the sale");
            break;
        }
    }
}
BENCHMARK(BM_DbSaleSeenByAnotherWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace
} // namespace trovell
