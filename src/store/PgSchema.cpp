// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgSchema.h"

#include <string>

namespace trovell::pg {

namespace {

// The columns of a hall or performance seat; owner is hall_id or perf_id.
#define TROVELL_SEAT_COLUMNS                                                                       \
    "  seat_index integer NOT NULL CHECK (seat_index >= 0),\n"                                     \
    "  row_no integer NOT NULL, seat_no integer NOT NULL,\n"                                       \
    "  row_label bytea NOT NULL CHECK (length(row_label) <= 8),\n"                                 \
    "  seat_label bytea NOT NULL CHECK (length(seat_label) <= 8),\n"                               \
    "  x integer NOT NULL, y integer NOT NULL, floor integer NOT NULL,\n"                          \
    "  seat_type integer NOT NULL, amount integer NOT NULL,\n"                                     \
    "  reservation_date integer NOT NULL, delivery_method integer NOT NULL,\n"                     \
    "  paid integer NOT NULL, payment_method integer NOT NULL,\n"                                  \
    "  reservation_method integer NOT NULL, play_guide integer NOT NULL,\n"                        \
    "  payment_date integer NOT NULL,\n"                                                           \
    "  memo bytea NOT NULL CHECK (length(memo) <= 248 AND position('\\x00'::bytea in memo) = "     \
    "0),\n"                                                                                        \
    "  entered_by bytea NOT NULL\n"                                                                \
    "    CHECK (length(entered_by) <= 256 AND position('\\x00'::bytea in entered_by) = 0),\n"      \
    "  selected integer NOT NULL,\n"                                                               \
    "  extra bytea CHECK (extra IS NULL OR length(extra) = 660),\n"                                \
    "  version bigint NOT NULL DEFAULT 1,\n"                                                       \
    "  changed_at timestamptz NOT NULL DEFAULT now(),\n"                                           \
    "  changed_by text NOT NULL DEFAULT session_user,\n"                                           \
    "  stamp bigint NOT NULL DEFAULT 0,\n"

// Shared by hall and performance. Unlike the seat columns it ends without a comma, because hall
// closes its table right after it and performance adds its own. The 1028 must equal the size of
// HallHeader, since addExtra stores the record whole. A save of the header raises version; a
// replacement of the seats raises version and layout; a change of seat types or play guides puts
// the writing transaction's id in entries_stamp and leaves both numbers alone.
#define TROVELL_HEADER_COLUMNS                                                                     \
    "  hall_name bytea NOT NULL, performance_name bytea NOT NULL,\n"                               \
    "  performance_date bytea NOT NULL, start_time bytea NOT NULL,\n"                              \
    "  seating_kind integer NOT NULL,\n"                                                           \
    "  header_extra bytea CHECK (header_extra IS NULL OR length(header_extra) = 1028),\n"          \
    "  version bigint NOT NULL DEFAULT 1,\n"                                                       \
    "  layout bigint NOT NULL DEFAULT 1,\n"                                                        \
    "  changed_at timestamptz NOT NULL DEFAULT now(),\n"                                           \
    "  changed_by text NOT NULL DEFAULT session_user,\n"                                           \
    "  entries_stamp bigint NOT NULL DEFAULT 0"

// Version 1: halls, performances, their seats, seat types, play guides,
// totals, the journal and its trigger. Seat texts are the Shift-JIS bytes of
// their fields; convert_from(memo, 'SJIS') shows one as text.
const char *const kVersion1 =
    "CREATE TABLE trovell_schema (version integer NOT NULL);\n"
    "INSERT INTO trovell_schema VALUES (0);\n"
    "CREATE TABLE hall (\n"
    "  hall_id bigserial PRIMARY KEY,\n"
    "  name bytea NOT NULL UNIQUE,\n" TROVELL_HEADER_COLUMNS ");\n"
    "CREATE TABLE hall_seat (\n"
    "  hall_id bigint NOT NULL REFERENCES hall ON DELETE CASCADE,\n" TROVELL_SEAT_COLUMNS
    "  PRIMARY KEY (hall_id, seat_index));\n"
    "CREATE INDEX hall_seat_stamp ON hall_seat (hall_id, stamp);\n"
    "CREATE TABLE performance (\n"
    "  perf_id bigserial PRIMARY KEY,\n"
    "  key bytea NOT NULL UNIQUE,\n" TROVELL_HEADER_COLUMNS ",\n"
    "  has_entries boolean NOT NULL DEFAULT true,\n"
    "  ticket_csv bytea);\n"
    "CREATE TABLE performance_seat (\n"
    "  perf_id bigint NOT NULL REFERENCES performance ON DELETE CASCADE,\n" TROVELL_SEAT_COLUMNS
    "  PRIMARY KEY (perf_id, seat_index));\n"
    "CREATE INDEX performance_seat_stamp ON performance_seat (perf_id, stamp);\n"
    "CREATE TABLE seat_type (\n"
    "  perf_id bigint NOT NULL REFERENCES performance ON DELETE CASCADE,\n"
    "  type_index integer NOT NULL CHECK (type_index BETWEEN 0 AND 9),\n"
    "  used integer NOT NULL, name bytea NOT NULL CHECK (length(name) <= 256),\n"
    "  price integer NOT NULL, colour integer NOT NULL,\n"
    "  extra bytea CHECK (extra IS NULL OR length(extra) = 308),\n"
    "  version bigint NOT NULL DEFAULT 1, stamp bigint NOT NULL DEFAULT 0,\n"
    "  changed_at timestamptz NOT NULL DEFAULT now(),\n"
    "  changed_by text NOT NULL DEFAULT session_user,\n"
    "  PRIMARY KEY (perf_id, type_index));\n"
    "CREATE TABLE play_guide (\n"
    "  perf_id bigint NOT NULL REFERENCES performance ON DELETE CASCADE,\n"
    "  guide_index integer NOT NULL CHECK (guide_index BETWEEN 0 AND 19),\n"
    "  used integer NOT NULL, name bytea NOT NULL CHECK (length(name) <= 256),\n"
    "  colour integer NOT NULL,\n"
    "  extra bytea CHECK (extra IS NULL OR length(extra) = 264),\n"
    "  version bigint NOT NULL DEFAULT 1, stamp bigint NOT NULL DEFAULT 0,\n"
    "  changed_at timestamptz NOT NULL DEFAULT now(),\n"
    "  changed_by text NOT NULL DEFAULT session_user,\n"
    "  PRIMARY KEY (perf_id, guide_index));\n"
    // The totals' income and expense entries; raw keeps the file's bytes as
    // imported until an entry changes, so that an export gives the same file.
    "CREATE TABLE total_sheet (\n"
    "  perf_id bigint PRIMARY KEY REFERENCES performance ON DELETE CASCADE,\n"
    "  raw bytea,\n"
    "  version bigint NOT NULL DEFAULT 1,\n"
    "  changed_at timestamptz NOT NULL DEFAULT now(),\n"
    "  changed_by text NOT NULL DEFAULT session_user);\n"
    "CREATE TABLE total_entry (\n"
    "  perf_id bigint NOT NULL REFERENCES total_sheet ON DELETE CASCADE,\n"
    "  kind text NOT NULL CHECK (kind IN ('income', 'expense')),\n"
    "  position integer NOT NULL,\n"
    "  description bytea NOT NULL, amount bytea NOT NULL, note bytea NOT NULL,\n"
    "  PRIMARY KEY (perf_id, kind, position));\n"
    // The journal keeps the performance's key, so that it outlives the
    // performance.
    "CREATE TABLE sales_journal (\n"
    "  entry_id bigserial PRIMARY KEY,\n"
    "  perf_id bigint NOT NULL,\n"
    "  perf_key bytea NOT NULL,\n"
    "  seat_index integer NOT NULL,\n"
    "  old_values jsonb NOT NULL, new_values jsonb NOT NULL,\n"
    "  changed_at timestamptz NOT NULL DEFAULT clock_timestamp(),\n"
    "  user_name text NOT NULL, pc text NOT NULL,\n"
    "  db_user text NOT NULL DEFAULT session_user);\n"
    "CREATE INDEX sales_journal_seat ON sales_journal (perf_id, seat_index, changed_at);\n"
    "CREATE FUNCTION trovell_sales_values(s performance_seat) RETURNS jsonb\n"
    "  LANGUAGE sql IMMUTABLE AS $f$ SELECT jsonb_build_object(\n"
    "    'seatType', s.seat_type, 'amount', s.amount,\n"
    "    'reservationMethod', s.reservation_method, 'reservationDate', s.reservation_date,\n"
    "    'paymentMethod', s.payment_method, 'paid', s.paid, 'paymentDate', s.payment_date,\n"
    "    'deliveryMethod', s.delivery_method, 'playGuide', s.play_guide,\n"
    "    'memo', encode(s.memo, 'hex'), 'enteredBy', encode(s.entered_by, 'hex')) $f$;\n"
    // Every change of a seat's sales fields is journalled by the server in the
    // transaction that makes it, whoever makes it and however.
    "CREATE FUNCTION trovell_journal_sale() RETURNS trigger LANGUAGE plpgsql AS $f$\n"
    "BEGIN\n"
    "  IF trovell_sales_values(OLD) IS DISTINCT FROM trovell_sales_values(NEW) THEN\n"
    "    INSERT INTO sales_journal (perf_id, perf_key, seat_index, old_values, new_values,\n"
    "                               user_name, pc)\n"
    "    VALUES (NEW.perf_id, (SELECT key FROM performance WHERE perf_id = NEW.perf_id),\n"
    "            NEW.seat_index, trovell_sales_values(OLD), trovell_sales_values(NEW),\n"
    "            coalesce(nullif(current_setting('trovell.user', true), ''), session_user),\n"
    "            coalesce(nullif(current_setting('trovell.pc', true), ''),\n"
    "                     host(inet_client_addr()), 'local'));\n"
    "  END IF;\n"
    "  RETURN NEW;\n"
    "END $f$;\n"
    "CREATE TRIGGER performance_seat_journal AFTER UPDATE ON performance_seat\n"
    "  FOR EACH ROW EXECUTE FUNCTION trovell_journal_sale();\n";

// Entry v takes a schema from version v to v + 1, so entry 0 builds version 1 from nothing. New
// steps go at the end. A database that has passed an entry does not run it again, so an edit to an
// old entry would reach only databases made afterwards.
const char *const kMigrations[] = {kVersion1};
// Stops the build when a step is added without raising kSchemaVersion, or the other way round.
// With too few entries, the loop in migrate would read past the end of the array.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kSchemaVersion);

// Makes the roles when missing (two databases on one server share them) and
// gives their grants on this database's tables.
const char *const kRoles =
    "DO $r$ BEGIN\n"
    "  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'trovell_seller') THEN\n"
    "    CREATE ROLE trovell_seller NOLOGIN;\n"
    "  END IF;\n"
    "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;\n"
    "END $r$;\n"
    "DO $r$ BEGIN\n"
    "  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'trovell_admin') THEN\n"
    "    CREATE ROLE trovell_admin NOLOGIN;\n"
    "  END IF;\n"
    "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;\n"
    "END $r$;\n"
    "REVOKE ALL ON trovell_schema, hall, hall_seat, performance, performance_seat, seat_type,\n"
    "  play_guide, total_sheet, total_entry, sales_journal FROM PUBLIC;\n"
    "GRANT SELECT ON trovell_schema, hall, hall_seat, performance, performance_seat, seat_type,\n"
    "  play_guide, total_sheet, total_entry, sales_journal TO trovell_seller, trovell_admin;\n"
    "GRANT UPDATE (seat_type, reservation_date, delivery_method, paid, payment_method,\n"
    "  reservation_method, play_guide, payment_date, memo, entered_by,\n"
    "  version, changed_at, changed_by, stamp) ON performance_seat TO trovell_seller;\n"
    "GRANT INSERT, UPDATE, DELETE ON total_entry TO trovell_seller;\n"
    "GRANT INSERT, UPDATE (raw, version, changed_at, changed_by) ON total_sheet\n"
    "  TO trovell_seller;\n"
    "GRANT INSERT ON sales_journal TO trovell_seller, trovell_admin;\n"
    "GRANT USAGE ON SEQUENCE sales_journal_entry_id_seq TO trovell_seller, trovell_admin;\n"
    "GRANT INSERT, UPDATE, DELETE ON hall, hall_seat, performance, performance_seat,\n"
    "  seat_type, play_guide, total_sheet, total_entry TO trovell_admin;\n"
    "GRANT USAGE ON SEQUENCE hall_hall_id_seq, performance_perf_id_seq TO trovell_admin;\n";

// One schema change at a time on a database.
constexpr const char *kLock = "SELECT pg_advisory_xact_lock(7314201)";

// Reads the version without failing on an empty database: 0 stands for "no tables", and the steps
// store numbers from 1 up. The functions below base their decisions on this number.
int versionIn(Connection &connection)
{
    // to_regclass gives NULL for an unknown table where a plain SELECT would raise an error.
    // Inside a transaction such an error would also make the server refuse every later statement,
    // and InitSchema has yet to create its tables in that transaction.
    const Result exists = connection.Exec("SELECT to_regclass('trovell_schema') IS NOT NULL");
    // Leaves before the next query, which would fail without the table.
    if (!exists.Bool(0, 0))
        return 0;
    const Result v = connection.Exec("SELECT max(version) FROM trovell_schema");
    return v.Rows() == 1 ? v.Int(0, 0) : 0;
}

// Runs the steps from the found version up to this program's, then the grants. The caller must
// hold the transaction and the lock, because the steps and their version numbers have to become
// visible together. From 0 it runs entry 0 and stores 1; from kSchemaVersion the loop does nothing
// and just the roles are done again.
void migrate(Connection &connection, int from)
{
    for (int v = from; v < kSchemaVersion; ++v) {
        // A step is a script of many statements without parameters, so it goes through Run; the
        // UPDATE after it carries a parameter and goes through Exec.
        connection.Run(kMigrations[v]);
        // Stored in the same transaction as the step itself. It is an UPDATE because the first
        // step inserts the table's row, with version 0; here that row becomes 1.
        connection.Exec("UPDATE trovell_schema SET version = $1", Params().Int(v + 1));
    }
    // After the loop, because the grants name tables that the steps create. Outside it, so that an
    // upgrade which finds nothing to do still renews the grants; PostgreSQL accepts a grant that
    // is there already.
    connection.Run(kRoles);
}

} // namespace

// Takes no lock, so the answer can be out of date once another connection finishes an init or
// upgrade. InitSchema and UpgradeSchema therefore read the version again under their own lock.
int SchemaVersion(Connection &connection)
{
    return versionIn(connection);
}

// Lock, look, build, commit, in that order. PostgreSQL creates tables and roles transactionally,
// so a throw before Commit leaves no half-built schema for the next try to trip over.
void InitSchema(Connection &connection)
{
    Transaction transaction(connection);
    // Taken before the version is read. Of two inits started together the second waits here until
    // the first has ended, then finds version 1 and gives the message below, where otherwise it
    // would fail in CREATE TABLE. The server drops this kind of lock when the transaction ends.
    connection.Run(kLock);
    const int found = versionIn(connection);
    // Any version is refused, the current one included: the first step is made of plain CREATE
    // statements that cannot run twice.
    if (found != 0)
        throw Error("データベースには既にトロベルの表があります（版 " + std::to_string(found) +
                        "）。db upgrade で新しい版にします。",
                    "", false);
    migrate(connection, 0);
    transaction.Commit();
}

// Works under the same lock as InitSchema. A result equal to kSchemaVersion tells the caller that
// no step was run and that just the roles and grants were renewed.
int UpgradeSchema(Connection &connection)
{
    Transaction transaction(connection);
    connection.Run(kLock);
    const int found = versionIn(connection);
    // An upgrade does not create a schema: from 0, migrate would build everything in what may be
    // the wrong database.
    if (found == 0)
        throw Error("データベースにトロベルの表がありません。先に db init で作ります。", "", false);
    // With a newer schema no step would run, but migrate would still apply this program's roles
    // and grants to tables that a later version set up. The throw comes before that.
    if (found > kSchemaVersion)
        throw Error("データベースの版 (" + std::to_string(found) +
                        ") はこのプログラムより新しいものです。",
                    "", false);
    // Starts at the step after the found version; the earlier ones have already been run.
    migrate(connection, found);
    transaction.Commit();
    return found;
}

// Passes on an exact match and otherwise picks the message that tells the user what to do. It
// changes nothing and takes no lock. Load calls it before its first query, so that an unfit schema
// is reported in words and not as an unknown column.
void RequireSchema(Connection &connection)
{
    const int found = versionIn(connection);
    if (found == kSchemaVersion)
        return;
    // Tested before the "too old" case, because 0 is below kSchemaVersion too. The advice would
    // then be to upgrade, which UpgradeSchema refuses when there are no tables.
    if (found == 0)
        throw Error("データベースにトロベルの表がありません（db init で作ります）", "", false);
    if (found < kSchemaVersion)
        throw Error("データベースの版 (" + std::to_string(found) +
                        ") が古いままです（db upgrade で新しくします）",
                    "", false);
    // What is left is a version above kSchemaVersion, which this program has no step to change.
    throw Error("データベースの版 (" + std::to_string(found) +
                    ") はこのプログラムより新しいものです",
                "", false);
}

// Asks the server about the login's rights and does not look at role names, so an owner or
// superuser passes as well as a member of trovell_admin. Rights inherited through a role count. A
// missing table makes the query itself fail, and that reaches the caller as an Error.
bool MayChangeLayouts(Connection &connection)
{
    // INSERT is the right that tells the roles apart: kRoles grants it on these three tables to
    // trovell_admin, while trovell_seller gets only SELECT and a column-wise UPDATE there. All
    // three must hold.
    const Result may = connection.Exec("SELECT has_table_privilege('hall_seat', 'INSERT') AND "
                                       "has_table_privilege('performance_seat', 'INSERT') AND "
                                       "has_table_privilege('performance', 'INSERT')");
    return may.Rows() == 1 && may.Bool(0, 0);
}

} // namespace trovell::pg
