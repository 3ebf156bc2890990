// SPDX-License-Identifier: GPL-3.0-or-later
// The schema's version and migrations, and the two roles as the server
// enforces them.

#include "PgTestSupport.h"

#include "../core/CliProcess.h"
#include "../core/TempFolder.h"

#include <string>

namespace trovell::test {
namespace {

using pg::Params;

// Takes the schema through creation, upgrade and refusal, first by calling the pg functions and
// then through the command line, and afterwards tries sales and layout statements under two
// logins. The first two tests start without a schema and create it themselves, while the role test
// calls Init() before it adds rows. There one connection writes the performance, and further
// connections under their own logins work on the same rows, so the server's answer depends on the
// login's role.
class SchemaTest : public PgTest
{
};

TEST_F(SchemaTest, InitMakesTheCurrentVersionOnceAndUpgradeKeepsIt)
{
    pg::Connection c;
    Connect(c);
    // A database without the schema reports version 0 instead of throwing, so the version can be
    // asked for before InitSchema has run.
    EXPECT_EQ(pg::SchemaVersion(c), 0);
    EXPECT_THROW(pg::UpgradeSchema(c), pg::Error); // nothing to upgrade yet
    pg::InitSchema(c);
    EXPECT_EQ(pg::SchemaVersion(c), pg::kSchemaVersion);
    // Caught by hand because the message matters too: it has to contain the Japanese for
    // "already". ADD_FAILURE covers the path where nothing is thrown.
    try {
        pg::InitSchema(c);
        ADD_FAILURE() << "a second init went through";
    } catch (const pg::Error &error) {
        EXPECT_NE(std::string(error.what()).find("既に"), std::string::npos) << error.what();
    }
    // On a schema that is already current the upgrade returns its version, where on the empty
    // database above it threw.
    EXPECT_EQ(pg::UpgradeSchema(c), pg::kSchemaVersion);
    EXPECT_EQ(pg::SchemaVersion(c), pg::kSchemaVersion);
    // A schema newer than the program is refused, not touched.
    c.Run("UPDATE trovell_schema SET version = version + 1");
    EXPECT_THROW(pg::UpgradeSchema(c), pg::Error);
    EXPECT_THROW(pg::RequireSchema(c), pg::Error);
}

TEST_F(SchemaTest, CommandLineInitAndUpgradeReportVersionsAndRefuseABadServer)
{
    TempFolder temp;
    const std::string out = temp.File("out"), err = temp.File("err");
    CliRun run = FinishCli(StartCli({"db", "init", Url()}, out, err), out, err);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The version is a literal here and in the upgrade's output below, so a new schema version
    // means changing both lines.
    EXPECT_EQ(run.out, "{\"schemaVersion\": 1}\n");
    run = FinishCli(StartCli({"db", "init", Url()}, out, err), out, err);
    EXPECT_EQ(run.exitCode, 2);
    run = FinishCli(StartCli({"db", "upgrade", Url()}, out, err), out, err);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"from\": 1, \"schemaVersion\": 1}\n");
    // A refused login says so on one line and never repeats the connection
    // string, which may hold a password.
    const std::string secret = "host=/nonexistent-folder password=Sekret-4711 dbname=x";
    run = FinishCli(StartCli({"db", "init", secret}, out, err), out, err);
    EXPECT_EQ(run.exitCode, 2);
    // This check gives the next one its weight: an empty error output would also lack the
    // password.
    EXPECT_NE(run.err.find("データベースに接続できません"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sekret-4711"), std::string::npos) << run.err;
}

// A performance of two seats, written by the administrator.
int64_t addPerformance(pg::Connection &c)
{
    const pg::Result r =
        c.Exec("INSERT INTO performance (key, hall_name, performance_name, performance_date, "
               "start_time, seating_kind) VALUES ($1, $2, $3, $4, $5, 0) RETURNING perf_id",
               Params().Bytes("k_1").Bytes("h").Bytes("p").Bytes("20270101").Bytes("1800"));
    const int64_t id = r.Int64(0, 0);
    // $2 serves as seat_index, seat_no and x, so the seats are 0 and 1 with x 0 and 1. Both start
    // with reservation_method 0, which the seller test expects as the journal's old value.
    for (int i = 0; i < 2; ++i)
        c.Exec("INSERT INTO performance_seat (perf_id, seat_index, row_no, seat_no, row_label, "
               "seat_label, x, y, floor, seat_type, amount, reservation_date, delivery_method, "
               "paid, payment_method, reservation_method, play_guide, payment_date, memo, "
               "entered_by, selected) VALUES ($1, $2, 1, $2, '1', '1', $2, 0, 1, 0, 1000, 0, 0, "
               "0, 0, 0, -1, 0, '', '', 0)",
               Params().Int64(id).Int(i));
    c.Exec("INSERT INTO seat_type (perf_id, type_index, used, name, price, colour) "
           "VALUES ($1, 0, 1, 'S', 1000, 0)",
           Params().Int64(id));
    return id;
}

TEST_F(SchemaTest, TheSellerSellsButCannotChangeALayoutEvenWithDirectSql)
{
    Init();
    pg::Connection admin;
    Connect(admin);
    const int64_t id = addPerformance(admin);
    // The returned name is used twice: to connect, and as the db_user the journal must show.
    const std::string seller = LoginRole("seller", pg::kSellerRole);
    pg::Connection c;
    Connect(c, UrlAs(seller));

    // Sales fields, with the journal written by the server.
    const pg::Result sold = c.Exec("UPDATE performance_seat SET reservation_method = 2, "
                                   "memo = $2, version = version + 1 "
                                   "WHERE perf_id = $1 AND seat_index = 0",
                                   Params().Int64(id).Bytes("phone"));
    // An UPDATE that matches no row succeeds as well, so the count is what proves the sale.
    EXPECT_EQ(sold.Affected(), 1);
    const pg::Result journal =
        c.Exec("SELECT seat_index, db_user, old_values->>'reservationMethod', "
               "new_values->>'reservationMethod', new_values->>'memo' FROM sales_journal");
    // The query has no WHERE, so a single row also shows that the inserts of addPerformance left
    // no journal entry.
    ASSERT_EQ(journal.Rows(), 1);
    EXPECT_EQ(journal.Int(0, 0), 0);
    EXPECT_EQ(journal.String(0, 1), seller);
    EXPECT_EQ(journal.String(0, 2), "0");
    EXPECT_EQ(journal.String(0, 3), "2");
    EXPECT_EQ(journal.String(0, 4), "70686f6e65"); // "phone" as hex

    // Everything of the layout, the performance and its seat types is refused.
    const char *const refused[] = {
        "UPDATE performance_seat SET x = 99 WHERE seat_index = 0",
        "UPDATE performance_seat SET row_label = 'Z'",
        "UPDATE performance_seat SET amount = 1",
        "DELETE FROM performance_seat",
        "INSERT INTO performance_seat SELECT * FROM performance_seat",
        "UPDATE performance SET hall_name = 'x'",
        "UPDATE seat_type SET price = 1",
        "UPDATE hall SET hall_name = 'x'",
        "UPDATE sales_journal SET pc = 'x'",
        "DELETE FROM sales_journal",
        "UPDATE trovell_schema SET version = 9",
    };
    // No transaction is open around the loop, so one refusal does not spoil the next statement.
    // PostgreSQL checks privileges before it looks at rows, so a statement is refused even if its
    // table is empty.
    for (const char *sql : refused) {
        try {
            c.Run(sql);
            ADD_FAILURE() << "the seller was let through: " << sql;
        } catch (const pg::Error &error) {
            // 42501 is PostgreSQL's insufficient_privilege. Checking it keeps a mistyped column or
            // a violated constraint from passing as a refusal.
            EXPECT_EQ(error.SqlState(), "42501") << sql << ": " << error.what();
        }
    }
    // The administrator may change the layout, and cannot rewrite the journal either.
    const std::string manager = LoginRole("admin", pg::kAdminRole);
    pg::Connection a;
    Connect(a, UrlAs(manager));
    a.Run("UPDATE performance_seat SET x = 99 WHERE seat_index = 0");
    EXPECT_THROW(a.Run("DELETE FROM sales_journal"), pg::Error);
    // Read over the other connection, so the 99 must have been committed; the seat was inserted
    // with x 0.
    const pg::Result x = admin.Exec("SELECT x FROM performance_seat WHERE seat_index = 0");
    EXPECT_EQ(x.Int(0, 0), 99);
}

} // namespace
} // namespace trovell::test
