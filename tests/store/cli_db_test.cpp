// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli on a database: sales by many processes at once, a client killed
// inside its transaction, hostile texts, and the journal.

#include "StoreClients.h"

#include "../core/CliProcess.h"
#include "model/ShiftJis.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;
using pg::Params;

class CliDbTest : public PgCliTest
{
protected:
    // A performance of rows x 100 seats without seat types, imported.
    void ImportGenerated(const std::string &key, int rows)
    {
        const std::string folder = m_temp.File("gen/DATA/PLAYSYS/" + key);
        fs::create_directories(folder);
        fs::create_directories(m_temp.File("gen/DATA/HALLSYS"));
        const CliRun made = Cli({"generate", "--name", "会場", "--out", folder + "/" + key + ".PLY",
                                 "--floor", std::to_string(rows) + "x100"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const CliRun in = Cli({"db", "import", m_temp.File("gen"), Url()});
        ASSERT_EQ(in.exitCode, 0) << in.err;
    }
};

// Sixteen processes sell their own seats at once, each through its own
// trovell-cli calls. Every sale is in the table and in the journal, and no
// other seat changed.
TEST_F(CliDbTest, SixteenProcessesSellingTheirOwnSeatsLoseNothing)
{
    constexpr int kProcesses = 16;
    constexpr int kCalls = 200;
    const std::string key = "並行_202701011800";
    ImportGenerated(key, 40); // 4,000 seats
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcesses; ++p) {
        // Process p sells seats p, p + 16, ... : one call each, memo "p-k".
        std::string script = "set -e\n";
        for (int k = 0; k < kCalls; ++k)
            script += "\"$0\" set --db \"$1\" \"$2\" --seat " + std::to_string(p + kProcesses * k) +
                      " reservationMethod=2 memo=" + std::to_string(p) + "-" + std::to_string(k) +
                      " enteredBy=窓口" + std::to_string(p) + "\n";
        const std::string out = m_temp.File("out" + std::to_string(p));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        std::vector<std::string> all{"/bin/sh", "-c", script, TROVELL_CLI, Url(), key};
        std::vector<char *> argv;
        for (std::string &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        pids.push_back(pid);
    }
    for (std::size_t p = 0; p < pids.size(); ++p) {
        int status = 0;
        ::waitpid(pids[p], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "process " << p << ": "
            << ReadBytes(m_temp.File("out" + std::to_string(p)) + ".err");
    }
    pg::Connection c;
    Connect(c);
    const pg::Result seats = c.Exec("SELECT seat_index, reservation_method, memo, entered_by, "
                                    "version FROM performance_seat ORDER BY seat_index");
    ASSERT_EQ(seats.Rows(), 4000);
    for (int i = 0; i < seats.Rows(); ++i) {
        const bool sold = i < kProcesses * kCalls;
        const std::string memo =
            sold ? std::to_string(i % kProcesses) + "-" + std::to_string(i / kProcesses) : "";
        EXPECT_EQ(seats.Int(i, 1), sold ? 2 : 0) << "seat " << i;
        EXPECT_EQ(seats.String(i, 2), memo) << "seat " << i;
        EXPECT_EQ(seats.Int64(i, 4), sold ? 2 : 1) << "seat " << i;
    }
    const pg::Result journal =
        c.Exec("SELECT seat_index, new_values->>'memo' FROM sales_journal ORDER BY seat_index");
    ASSERT_EQ(journal.Rows(), kProcesses * kCalls);
    for (int r = 0; r < journal.Rows(); ++r) {
        const int i = journal.Int(r, 0);
        EXPECT_EQ(i, r);
        const std::string memo =
            std::to_string(i % kProcesses) + "-" + std::to_string(i / kProcesses);
        std::string hex;
        for (unsigned char ch : memo) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[ch >> 4];
            hex += digits[ch & 15];
        }
        EXPECT_EQ(journal.String(r, 1), hex);
    }
    // The journal command lists one seat's entries as JSON.
    const CliRun listed = Cli({"db", "journal", Url(), key, "--seat", "17"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"memo\": \"1-1\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\"reservationMethod\": 2"), std::string::npos);
    EXPECT_EQ(listed.out.find("\"seat\": 16"), std::string::npos);
    const CliRun later = Cli({"db", "journal", Url(), key, "--since", "2999-01-01"});
    EXPECT_EQ(later.out, "[]\n");
}

// A client killed between two of its seat updates leaves nothing: neither
// seat nor journal holds any of that save, and the seats can be sold at once.
TEST_F(CliDbTest, AClientKilledInsideItsTransactionLeavesNothingHalfWritten)
{
    const std::string key = "中断_202701011800";
    ImportGenerated(key, 1);
    const std::string url = Url();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pg::Connection c;
        if (!c.Connect(url))
            ::_exit(3);
        Client client;
        client.store = std::make_unique<PgStore>(c, PgKind::Performance, *sjis::FromUtf8(key));
        if (client.store->Load(client.Tables()) != 0)
            ::_exit(4);
        for (int i = 0; i < 10; ++i)
            client.Sell(i, "killed");
        PgStore::SetSaveStepHook([](int written) {
            if (written == 5)
                ::raise(SIGKILL);
        });
        client.Save();
        ::_exit(5); // not reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the client was not killed: " << status;
    pg::Connection c;
    Connect(c);
    EXPECT_EQ(c.Exec("SELECT count(*) FROM performance_seat WHERE version <> 1 OR memo <> ''")
                  .Int64(0, 0),
              0);
    EXPECT_EQ(c.Exec("SELECT count(*) FROM sales_journal").Int64(0, 0), 0);
    const CliRun sold = Cli({"set", "--db", Url(), key, "--seat", "4", "reservationMethod=1"});
    EXPECT_EQ(sold.exitCode, 0) << sold.err;
}

// Hostile texts are stored and read back exactly as the file store keeps them,
// and what the file store refuses is refused with its message.
TEST_F(CliDbTest, HostileTextsRoundTripExactlyOrAreRefusedAsWithFiles)
{
    const std::string start = m_temp.File("start");
    CopyFixtureInto(start);
    ASSERT_EQ(Cli({"db", "import", start, Url()}).exitCode, 0);
    const std::string ply = start + "/DATA/PLAYSYS/" + FixtureStem() + "/" + FixtureStem() + ".PLY";
    const std::string texts[] = {"'",
                                 ";",
                                 "--",
                                 "\\",
                                 "'); DROP TABLE performance_seat; --",
                                 "\\x00",
                                 "O'Brien \"様\" 100%",
                                 "改行\\n"};
    int seat = 20;
    for (const std::string &text : texts) {
        const std::string s = std::to_string(seat++);
        for (const std::string &field : {"memo=" + text, "enteredBy=" + text}) {
            const CliRun file = Cli({"set", ply, "--seat", s, "reservationMethod=1", field});
            const CliRun db = Cli(
                {"set", "--db", Url(), FixtureStem(), "--seat", s, "reservationMethod=1", field});
            EXPECT_EQ(file.exitCode, 0) << file.err;
            EXPECT_EQ(db.exitCode, 0) << db.err;
        }
    }
    // Every field of every seat reads back as the file store keeps it.
    const CliRun out = Cli({"db", "export", Url(), m_temp.File("back")});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    const std::string fromFile = Cli({"dump", ply}).out;
    const std::string fromDb = Cli({"dump", m_temp.File("back/DATA/PLAYSYS/" + FixtureStem() + "/" +
                                                        FixtureStem() + ".PLY")})
                                   .out;
    EXPECT_FALSE(fromFile.empty());
    EXPECT_EQ(fromFile, fromDb);
    EXPECT_NE(fromDb.find("DROP TABLE performance_seat"), std::string::npos);

    // Refused the same way by both stores: no Shift-JIS form, too long.
    for (const std::string &field :
         {std::string("memo=😀"), std::string("enteredBy=") + std::string(300, 'x')}) {
        const CliRun file = Cli({"set", ply, "--seat", "1", field});
        const CliRun db = Cli({"set", "--db", Url(), FixtureStem(), "--seat", "1", field});
        EXPECT_EQ(file.exitCode, 2);
        EXPECT_EQ(db.exitCode, 2);
        EXPECT_EQ(file.err, db.err);
    }
    // Hostile keys find nothing and change nothing; the schema's checks keep a
    // text the files cannot hold out of the database.
    for (const char *key : {"x'; DROP TABLE performance; --", "\\", "a\\x00b"}) {
        const CliRun run = Cli({"list", "--db", Url(), key});
        EXPECT_EQ(run.exitCode, 2) << key;
        EXPECT_NE(run.err.find("データベースにこの公演はありません"), std::string::npos) << run.err;
    }
    pg::Connection c;
    Connect(c);
    EXPECT_EQ(c.Exec("SELECT count(*) FROM performance").Int64(0, 0), 1);
    try {
        c.Exec("UPDATE performance_seat SET memo = $1 WHERE seat_index = 0",
               Params().Bytes(std::string("a\0b", 3)));
        ADD_FAILURE() << "a memo holding NUL was stored";
    } catch (const pg::Error &error) {
        EXPECT_EQ(error.SqlState(), "23514") << error.what();
    }
}

} // namespace
} // namespace trovell::test

namespace trovell::test {
namespace {

// set's conditions are checked against what the database holds at the save.
TEST_F(CliDbTest, SetsConditionsAreCheckedAgainstTheDatabase)
{
    const std::string key = "条件_202701011800";
    ImportGenerated(key, 1);
    EXPECT_EQ(Cli({"set", "--db", Url(), key, "--seat", "2", "--if-unsold", "reservationMethod=1"})
                  .exitCode,
              0);
    const CliRun again =
        Cli({"set", "--db", Url(), key, "--seat", "2", "--if-unsold", "reservationMethod=3"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("何も書き込みませんでした"), std::string::npos) << again.err;
    const CliRun expected = Cli(
        {"set", "--db", Url(), key, "--seat", "2", "--expect", "reservationMethod=1", "memo=ok"});
    EXPECT_EQ(expected.exitCode, 0) << expected.err;
    pg::Connection c;
    Connect(c);
    const pg::Result seat =
        c.Exec("SELECT reservation_method, memo FROM performance_seat WHERE seat_index = 2");
    EXPECT_EQ(seat.Int(0, 0), 1);
    EXPECT_EQ(seat.String(0, 1), "ok");
    // Neither a file and --db together nor neither of them.
    EXPECT_EQ(Cli({"list", "x.PLY", "--db", Url(), key}).exitCode, 2);
    EXPECT_EQ(Cli({"list"}).exitCode, 2);
}

} // namespace
} // namespace trovell::test
