// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli db: a PostgreSQL database as the place of a box office's halls and
// performances: making and upgrading its schema, importing a start folder,
// exporting it back, and the sales journal; and the --db URL KEY that list,
// totals, extract, set and chart take in place of a file.
//
// URL is anything libpq takes: "host=... dbname=...", "postgresql://...",
// "service=NAME". It is never printed: it may hold a password.

#include "cli/Commands.h"

#include "cli/Json.h"
#include "model/ShiftJis.h"
#include "store/PgConnection.h"
#include "store/PgSchema.h"
#include "store/PgStore.h"
#include "store/PgTransfer.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace trovell::cli {

namespace {

// Runs the db subcommands against a PostgreSQL database and lets other commands open a performance
// from one. DbCommand describes the command; its handler runDb takes the first positional argument
// as the subcommand and passes the rest to one run function. These check their arguments before
// connecting, and a pg::Error caught from the database work becomes a CliError. Keys and names are
// Shift-JIS on the database side, and UTF-8 on the command line and in the JSON. For commands that
// take --db, DbOption chooses between file and database, and DbSource then connects and fills the
// tables.
void connect(pg::Connection &connection, const std::string &url)
{
    // Connect reports failure by returning false with the reason in Problem(), so the callers can
    // leave this step outside their try blocks.
    if (!connection.Connect(url))
        throw CliError(connection.Problem());
}

std::string sjisKey(const std::string &utf8)
{
    const std::optional<std::string> key = sjis::FromUtf8(utf8);
    // An empty key is refused with the same message as one that cannot be converted, so no query
    // runs with an empty key.
    if (!key || key->empty())
        throw CliError("公演のキーに Shift-JIS で表せない文字があります: " + utf8);
    return *key;
}

std::string reportJson(const pg::TransferReport &report)
{
    std::string out = "{";
    AppendJsonField(out, "halls", report.halls, true);
    AppendJsonField(out, "performances", report.performances);
    AppendJsonField(out, "seats", report.seats);
    out += "}\n";
    return out;
}

// Bytes from the hex text the journal keeps a seat's texts in.
std::string fromHex(std::string_view hex)
{
    std::string out;
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
    };
    // Two digits make one byte: "4a" gives 4 * 16 + 10 = 74. The i + 1 test keeps the second read
    // in range, so a lone last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return out;
}

// YYYY-MM-DD or a full timestamp, as the server reads it.
void checkSince(const std::string &since)
{
    int y = 0, m = 0, d = 0;
    // The length test refuses 2027-4-1, which sscanf alone would take. Only the ranges 1-12 and
    // 1-31 are checked, so 2027-02-31 passes here and is left to the server's cast to timestamptz.
    if (since.size() < 10 || std::sscanf(since.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 ||
        m > 12 || d < 1 || d > 31)
        throw UsageError("--since は YYYY-MM-DD の日付です: " + since);
}

int runInit(const Args &args)
{
    if (args.size() != 1)
        throw UsageError("db init には接続先を一つ指定してください（db init URL）");
    pg::Connection connection;
    connect(connection, args[0]);
    try {
        pg::InitSchema(connection);
    } catch (const pg::Error &error) {
        throw CliError(error.what());
    }
    // The number printed is the constant this program was built with, not one read back from the
    // database.
    WriteOut("{\"schemaVersion\": " + std::to_string(pg::kSchemaVersion) + "}\n");
    return kExitOk;
}

int runUpgrade(const Args &args)
{
    if (args.size() != 1)
        throw UsageError("db upgrade には接続先を一つ指定してください（db upgrade URL）");
    pg::Connection connection;
    connect(connection, args[0]);
    int from = 0;
    try {
        from = pg::UpgradeSchema(connection);
    } catch (const pg::Error &error) {
        throw CliError(error.what());
    }
    WriteOut("{\"from\": " + std::to_string(from) +
             ", \"schemaVersion\": " + std::to_string(pg::kSchemaVersion) + "}\n");
    return kExitOk;
}

int runImport(const Args &args)
{
    if (args.size() != 2)
        throw UsageError(
            "db import にはフォルダーと接続先を指定してください（db import FOLDER URL）");
    pg::Connection connection;
    // The URL comes second here, after the folder; runExport takes them the other way round.
    connect(connection, args[1]);
    pg::TransferReport report;
    // On a terminal, the files and seats taken so far, on one line of stderr.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // Records that a progress line without a newline stands on stderr, so that it is ended only
    // when one was written.
    bool shown = false;
    try {
        report = pg::ImportFolder(connection, args[0], [&](const pg::ImportProgress &p) {
            if (!terminal)
                return;
            // The carriage return makes each report overwrite the one before it on the same line.
            std::fprintf(stderr,
                         "\rtrovell-cli: 取り込んでいます: %d / %d ファイル、%lld / %lld 席",
                         p.files, p.totalFiles, p.seats, p.totalSeats);
            std::fflush(stderr);
            shown = true;
        });
    } catch (const pg::Error &error) {
        // Ends the progress line first, so that the error message starts on a line of its own.
        if (shown)
            std::fputs("\n", stderr);
        throw CliError(std::string(error.what()) + " 何も取り込みませんでした。");
    }
    if (shown)
        std::fputs("\n", stderr);
    // Skipped files go to stderr, which keeps stdout pure JSON, and they do not change the exit
    // code.
    for (const std::string &path : report.skipped)
        std::fputs(("trovell-cli: 取り込まなかったファイル: " + path + "\n").c_str(), stderr);
    // A failed write to stdout gives the same code as a usage error, although the import has
    // already finished by then.
    return WriteOut(reportJson(report)) ? kExitOk : kExitUsage;
}

int runExport(const Args &args)
{
    if (args.size() != 2)
        throw UsageError(
            "db export には接続先とフォルダーを指定してください（db export URL FOLDER）");
    pg::Connection connection;
    connect(connection, args[0]);
    pg::TransferReport report;
    try {
        report = pg::ExportFolder(connection, args[1]);
    } catch (const pg::Error &error) {
        throw CliError(error.what());
    }
    return WriteOut(reportJson(report)) ? kExitOk : kExitUsage;
}

int runJournal(const ParsedArgs &parsed, const Args &plain)
{
    std::optional<int> seat;
    if (const std::optional<std::string> value = parsed.Value("--seat")) {
        int n = -1;
        // The whole text must be a number: "12a" stops before its end, an empty or too large value
        // sets error, and "-1" fails the n < 0 test.
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), n);
        if (error != std::errc() || end != value->data() + value->size() || n < 0)
            throw UsageError("--seat は 0 以上の座席の番号です: " + *value);
        seat = n;
    }
    const std::optional<std::string> since = parsed.Value("--since");
    if (since)
        checkSince(*since);
    if (plain.size() != 2)
        throw UsageError("db journal には接続先と公演のキーを指定してください");
    pg::Connection connection;
    connect(connection, plain[0]);
    // The order here fixes both the SELECT's columns and the reading loop below, and the names are
    // also the JSON keys.
    static const char *const kFields[] = {
        "seatType",      "amount", "reservationMethod", "reservationDate",
        "paymentMethod", "paid",   "paymentDate",       "deliveryMethod",
        "playGuide",     "memo",   "enteredBy"};
    // Columns 0 to 5 are fixed. The time is turned into UTC before formatting, so the Z holds
    // whatever the session's time zone is.
    std::string sql =
        "SELECT entry_id, seat_index, "
        "to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), "
        "user_name, pc, db_user";
    // Adds an old and a new column for each field. Only names from kFields enter the SQL text; the
    // user's values travel as $1 to $3.
    for (const char *f : kFields)
        sql += std::string(", old_values->>'") + f + "', new_values->>'" + f + "'";
    // A NULL in $2 or $3 switches that filter off. The casts give the server a type where a
    // parameter is only tested for NULL.
    sql += " FROM sales_journal WHERE perf_key = $1 AND ($2::integer IS NULL OR seat_index = $2) "
           "AND ($3::text IS NULL OR changed_at >= $3::timestamptz) ORDER BY entry_id";
    pg::Params params;
    // Parameters are added in the order $1, $2, $3, so an absent option must still add a Null to
    // hold its place. The key goes as bytes because it is Shift-JIS.
    params.Bytes(sjisKey(plain[1]));
    if (seat)
        params.Int(*seat);
    else
        params.Null();
    if (since)
        params.Text(*since);
    else
        params.Null();
    pg::Result rows;
    try {
        pg::RequireSchema(connection);
        rows = connection.Exec(sql, params);
    } catch (const pg::Error &error) {
        throw CliError(error.what());
    }
    std::string out = "[";
    for (int r = 0; r < rows.Rows(); ++r) {
        out += r == 0 ? "\n {" : ",\n {";
        AppendJsonField(out, "entry", rows.Int64(r, 0), true);
        AppendJsonField(out, "seat", rows.Int(r, 1));
        AppendJsonField(out, "time", rows.String(r, 2));
        AppendJsonField(out, "user", rows.String(r, 3));
        AppendJsonField(out, "pc", rows.String(r, 4));
        AppendJsonField(out, "dbUser", rows.String(r, 5));
        for (int side = 0; side < 2; ++side) {
            AppendJsonKey(out, side == 0 ? "old" : "new", false);
            out += '{';
            for (std::size_t f = 0; f < std::size(kFields); ++f) {
                // Old and new alternate from column 6: "paid" is field 5, so its old value is in
                // column 16 and its new one in 17.
                const std::string value = rows.String(r, 6 + int(f) * 2 + side);
                const std::string_view name = kFields[f];
                // These two are hex of Shift-JIS bytes and become UTF-8 text; the other fields are
                // numbers. An empty number prints as 0, because std::stoll throws on an empty
                // string.
                if (name == "memo" || name == "enteredBy")
                    AppendJsonField(out, name, sjis::ToUtf8(fromHex(value)), f == 0);
                else
                    AppendJsonField(out, name, value.empty() ? 0 : std::stoll(value), f == 0);
            }
            out += '}';
        }
        out += '}';
    }
    // With no rows the opening bracket is closed at once, giving "[]".
    out += rows.Rows() == 0 ? "]\n" : "\n]\n";
    return WriteOut(out) ? kExitOk : kExitUsage;
}

int runKeys(const Args &args)
{
    if (args.size() != 1)
        throw UsageError("db keys には接続先を一つ指定してください");
    pg::Connection connection;
    connect(connection, args[0]);
    // The JSON is collected here and written only after both queries, so a failure in the second
    // leaves no half object on stdout.
    std::string out = "{\"halls\": [";
    try {
        const std::vector<std::string> halls = pg::HallNames(connection);
        for (std::size_t i = 0; i < halls.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendJsonString(out, sjis::ToUtf8(halls[i]));
        }
        out += "], \"performances\": [";
        const std::vector<std::string> keys = pg::PerformanceKeys(connection);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendJsonString(out, sjis::ToUtf8(keys[i]));
        }
    } catch (const pg::Error &error) {
        throw CliError(error.what());
    }
    out += "]}\n";
    return WriteOut(out) ? kExitOk : kExitUsage;
}

} // namespace

std::optional<DbTarget> DbOption(const ParsedArgs &args, bool fileGiven)
{
    const std::vector<std::string> &values = args.Values("--db");
    // Exactly one source must be given: no --db needs a file, and --db excludes one.
    if (values.empty()) {
        if (!fileGiven)
            throw UsageError("ファイルか --db URL KEY を指定してください");
        return std::nullopt;
    }
    if (fileGiven)
        throw UsageError("ファイルと --db の両方は指定できません");
    // The two values follow the order of kDbOption's "URL KEY".
    return DbTarget{values[0], values[1]};
}

DbSource::DbSource(const DbTarget &target) : m_connection(std::make_unique<pg::Connection>())
{
    connect(*m_connection, target.url);
    // The store works on the open connection, so connecting has to come first.
    m_store = std::make_unique<PgStore>(*m_connection, PgKind::Performance, sjisKey(target.key));
    // Load fills this object's own public tables; a nonzero result is a failure. The message names
    // the key but not the URL, which may hold a password.
    if (m_store->Load(OpenTables{seats, &seatTypes, &playGuides}) != 0)
        throw CliError(m_store->Problem() + ": " + target.key);
    hasEntries = m_store->Base().hasEntries;
}

// Defined here because the header only forward-declares the types the unique_ptrs delete. Members
// go in reverse order, so the store is destroyed before its connection.
DbSource::~DbSource() = default;

// The reference is valid only while this DbSource lives.
TableStore &DbSource::Store()
{
    return *m_store;
}

namespace {

int runDb(const ParsedArgs &args)
{
    const std::string sub = args.Positional(0);
    // Needs at least one positional argument, as begin() + 1 is out of range on an empty list.
    const Args rest(args.Positionals().begin() + 1, args.Positionals().end());
    // Both options are declared for db as a whole, so the other subcommands have to refuse them
    // here.
    if (sub != "journal" && (args.Has("--seat") || args.Has("--since")))
        throw UsageError("--seat と --since は db journal のものです");
    if (sub == "init")
        return runInit(rest);
    if (sub == "upgrade")
        return runUpgrade(rest);
    if (sub == "import")
        return runImport(rest);
    if (sub == "export")
        return runExport(rest);
    if (sub == "journal")
        return runJournal(args, rest);
    if (sub == "keys")
        return runKeys(rest);
    throw UsageError("不明な db のサブコマンドです: " + sub +
                     "（init, upgrade, import, export, journal, keys）");
}

} // namespace

const CommandSpec &DbCommand()
{
    // A static local is built once and lives until the program ends, so the returned reference
    // stays valid.
    static const CommandSpec def{
        "db",
        "init|upgrade|import|export|journal|keys ...",
        "PostgreSQL のデータベースを公演の置き場所にします。URL は libpq の接続文字列、\n"
        "postgresql:// のアドレスか service=NAME（パスワードは ~/.pgpass か PGPASSWORD）。\n"
        "  db init URL            表（座席、公演、販売記録）と役割を作ります\n"
        "  db upgrade URL         表を今の版にします\n"
        "  db import FOLDER URL   開始フォルダーの会場と公演を取り込みます\n"
        "  db export URL FOLDER   会場と公演を FOLDER の DATA にファイルで書き出します\n"
        "  db keys URL            会場と公演の一覧を JSON で出力します\n"
        "  db journal URL KEY     公演の販売記録を JSON で出力します\n"
        "list, totals, extract, set, chart は --db URL KEY でファイルの代わりに\n"
        "データベースの公演を読みます（set は書きます）。\n",
        {{"--seat", "N", "db journal: 座席 N の記録だけ"},
         {"--since", "YYYY-MM-DD", "db journal: その日からの記録だけ"}},
        {"SUBCOMMAND", "ARGS..."},
        1,
        runDb};
    return def;
}

} // namespace trovell::cli
