// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ConnectionCheck.h"

#include "model/ShiftJis.h"
#include "store/PgSchema.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

namespace trovell::pg {

namespace {

// Judges a connection text without a server, then tries it against one. CheckConnectionText
// refuses texts that are blank, unreadable, hold a password or cannot be stored in Shift-JIS.
// ProbeConnection starts with that check, connects within a deadline, asks who the login is and
// which schema version it finds, and sorts the result into one outcome, which Message puts into
// words. A text takes one of three forms, a bare database name, an address or keyword=value pairs,
// and the helpers here tell them apart.
bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool isAddress(const std::string &text)
{
    return startsWith(text, "postgresql://") || startsWith(text, "postgres://");
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A guess for a text libpq cannot read, so that a password in a mistyped
// string is still not kept: a "password" keyword, or an address whose user
// part has a ":".
bool mayHoldPassword(const std::string &text)
{
    if (lowered(text).find("password") != std::string::npos)
        return true;
    if (!isAddress(text))
        return false;
    const std::size_t start = text.find("://") + 3;
    const std::size_t at = text.find('@', start);
    return at != std::string::npos && text.find(':', start) < at;
}

// The outcome of parsing a text: list is null when libpq could not read it, and error then says
// why. The list belongs to this struct and is released with PQconninfoFree.
struct Options
{
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> list{nullptr, PQconninfoFree};
    std::string error;
};

Options parse(const std::string &text)
{
    Options o;
    char *error = nullptr;
    o.list.reset(PQconninfoParse(text.c_str(), &error));
    if (error) {
        o.error = error;
        // libpq ends its messages with a newline, which would break the sentence the error is put
        // into.
        while (!o.error.empty() && (o.error.back() == '\n' || o.error.back() == ' '))
            o.error.pop_back();
        // The message was allocated by libpq and must be released by it, after the copy above.
        PQfreemem(error);
    }
    return o;
}

// A word with no "=" that is not an address is a database name to libpq.
bool isDatabaseName(const std::string &text)
{
    return text.find('=') == std::string::npos && !isAddress(text);
}

// The SQLSTATE of a server's error in a message libpq built verbosely
// ("...failed: FATAL:  3D000: database ..."), "" when the message holds none
// (the server was never reached). The severity word may be translated; the
// code never is.
std::string sqlStateIn(const std::string &message)
{
    for (std::size_t at = message.find(":  "); at != std::string::npos;
         at = message.find(":  ", at + 1)) {
        // In "FATAL:  3D000: database" the match is at 5, so the code starts at 8 and its closing
        // ": " at 13. The length test comes first because compare throws when its start lies
        // beyond the end.
        const std::size_t code = at + 3;
        if (code + 7 > message.size() || message.compare(code + 5, 2, ": ") != 0)
            continue;
        const bool looksLikeCode =
            std::all_of(message.begin() + long(code), message.begin() + long(code + 5), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) ||
                       std::isupper(static_cast<unsigned char>(c));
            });
        if (looksLikeCode)
            return message.substr(code, 5);
    }
    return std::string();
}

// The first line of libpq's message without the code the verbose form adds.
std::string plainDetail(std::string message, const std::string &state)
{
    // The verbose form can add further lines, such as the server's source location; the first
    // holds the reason.
    message = message.substr(0, message.find('\n'));
    if (!state.empty()) {
        const std::size_t at = message.find(state + ": ");
        // Removes the five characters of the code and the ": " after it, so "FATAL:  3D000:
        // database" becomes "FATAL:  database".
        if (at != std::string::npos)
            message.erase(at, state.size() + 2);
    }
    while (!message.empty() && (message.back() == ' ' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// Sorts a server's error code by what the user can do about it. Class 28 covers failed logins,
// such as 28P01 for a wrong password; a code not named here, such as 53300 for too many
// connections, is a refusal.
ConnectionProbe::Outcome outcomeOfState(const std::string &state)
{
    if (state == "3D000")
        return ConnectionProbe::NoDatabase;
    if (startsWith(state, "28"))
        return ConnectionProbe::Authentication;
    if (state == "57P03") // the server is starting or shutting down
        return ConnectionProbe::Unreachable;
    return ConnectionProbe::Refused;
}

// Connects as Connection::Connect does, but without blocking past the
// deadline and with the server's error codes kept in the message.
pg_conn *connectWithin(const std::string &text, int timeoutSeconds, ConnectionProbe &probe)
{
    // The final argument 1 lets dbname hold a whole connection string or address. Entries before
    // dbname can be overridden by that text and entries after it override the text, so the user
    // may choose an application_name while the encoding stays UTF8.
    const char *keys[] = {"application_name", "dbname", "client_encoding", nullptr};
    const char *values[] = {"trovell", text.c_str(), "UTF8", nullptr};
    pg_conn *conn = PQconnectStartParams(keys, values, 1);
    if (!conn) {
        probe.outcome = ConnectionProbe::Unreachable;
        probe.detail = "メモリが足りません";
        return nullptr;
    }
    // Must be set before polling starts: without the verbose form the message has no code for
    // sqlStateIn to find.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // libpq asks that a fresh connection be treated as if it were waiting to write. One that is
    // already bad skips the loop.
    PostgresPollingStatusType status =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (status == PGRES_POLLING_READING || status == PGRES_POLLING_WRITING) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The socket is asked for again in each round, because libpq may open another one while it
        // tries further addresses.
        pollfd wait{PQsocket(conn), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // The remaining time shrinks with every round, so several slow steps together still end at
        // the one deadline. A poll result of 0 means that time ran out.
        if (left.count() <= 0 || (wait.fd >= 0 && ::poll(&wait, 1, int(left.count())) == 0)) {
            timedOut = true;
            break;
        }
        status = PQconnectPoll(conn);
    }
    if (status == PGRES_POLLING_OK && PQstatus(conn) == CONNECTION_OK)
        return conn;

    // Copied here because PQfinish below frees libpq's own text.
    const std::string message = PQerrorMessage(conn);
    const std::string state = sqlStateIn(message);
    if (timedOut) {
        probe.outcome = ConnectionProbe::Unreachable;
        probe.detail = std::to_string(timeoutSeconds) + " 秒待ってもサーバーが応えません";
    } else if (PQconnectionNeedsPassword(conn)) {
        probe.outcome = ConnectionProbe::Authentication;
        probe.detail = plainDetail(message, state);
    } else {
        probe.outcome = state.empty() ? ConnectionProbe::Unreachable : outcomeOfState(state);
        probe.detail = plainDetail(message, state);
    }
    // A failed connection still owns memory and perhaps a socket, so it is finished here; a good
    // one was returned above and is the caller's to close.
    PQfinish(conn);
    return nullptr;
}

// Reads columns 2 to 4 of kWhoAmI: superuser, admin role, seller role. Admin is tested first, so a
// login with both roles counts as Admin, and a superuser does even before the roles exist.
DatabaseRole roleOfRow(const Result &r)
{
    if (r.Bool(0, 2) || r.Bool(0, 3))
        return DatabaseRole::Admin;
    return r.Bool(0, 4) ? DatabaseRole::Seller : DatabaseRole::None;
}

// The login, the database, and what the login may do: superuser, and the
// privileges of each of the program's roles (a role not made yet gives none).
constexpr const char *kWhoAmI = "SELECT current_user::text, current_database()::text,"
                                " (SELECT rolsuper FROM pg_roles WHERE rolname = current_user),"
                                " CASE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1)"
                                "  THEN pg_has_role($1, 'USAGE') ELSE false END,"
                                " CASE WHEN EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $2)"
                                "  THEN pg_has_role($2, 'USAGE') ELSE false END";

// The order of the parameters matters: $1 fills column 3 and $2 column 4. The CASE in the query is
// needed because pg_has_role raises an error for a role that does not exist.
Result whoAmI(Connection &connection)
{
    return connection.Exec(kWhoAmI, Params().Text(kAdminRole).Text(kSellerRole));
}

} // namespace

// The tests run from the simplest to the most particular and the first that fails decides. The
// check starts out as it is returned for a usable text, and refuse fills in the verdict and
// message.
TextCheck CheckConnectionText(const std::string &text)
{
    TextCheck check;
    const auto refuse = [&](TextVerdict verdict, std::string message) {
        check.verdict = verdict;
        check.message = std::move(message);
        return check;
    };
    // True for an empty text as well, since all_of holds when there is nothing to test.
    const bool blank =
        std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
    if (blank)
        return refuse(TextVerdict::Empty, "接続文字列かサービス名を入力してください。");
    // The cast keeps the bytes of UTF-8 characters, 0x80 and above, from counting as negative and
    // so as control characters.
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return refuse(TextVerdict::Malformed, "接続文字列に改行や制御文字は使えません。");
    const std::string passwordMessage =
        "接続文字列にパスワードは書けません（設定ファイル TROVELL.INI に残ってしまいます）。"
        "パスワードは ~/.pgpass に書くか、環境変数 PGPASSWORD に置いてください。";
    // A bare name has no keywords and so no place for a password; only whether it can be stored is
    // left to check.
    if (isDatabaseName(text)) {
        if (!sjis::FromUtf8(text))
            return refuse(TextVerdict::NotShiftJis,
                          "接続文字列に設定ファイルに書けない文字があります。");
        return check;
    }
    const Options options = parse(text);
    if (!options.list) {
        // Asked before the parse error is reported, so that a mistyped text with a password gets
        // the advice on where to keep it.
        if (mayHoldPassword(text))
            return refuse(TextVerdict::HoldsPassword, passwordMessage);
        return refuse(TextVerdict::Malformed, "接続文字列を読めません: " + options.error);
    }
    // libpq lists every option it knows, with a null val for those the text does not set, and ends
    // the list with a null keyword. An empty "password=" passes.
    for (const PQconninfoOption *o = options.list.get(); o->keyword; ++o) {
        // The password of the login, or of the TLS client key.
        const std::string keyword = o->keyword;
        if ((keyword == "password" || keyword == "sslpassword") && o->val && *o->val)
            return refuse(TextVerdict::HoldsPassword, passwordMessage);
    }
    if (!sjis::FromUtf8(text))
        return refuse(TextVerdict::NotShiftJis,
                      "接続文字列に設定ファイルに書けない文字があります。");
    return check;
}

// Writes a service name as a connection text, quoted only where libpq's syntax needs it: "sales"
// gives service=sales, "my db" gives service='my db', and an empty name gives service=''.
std::string ServiceText(const std::string &name)
{
    const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\'' || c == '\\' || c == '=';
    });
    if (plain)
        return "service=" + name;
    std::string quoted = "service='";
    for (char c : name) {
        // Inside quotes libpq takes a backslash as the escape, so both the quote and the backslash
        // itself need one.
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// Gives the name back only when the service is the sole option set. "service=sales" gives "sales",
// but "service=sales host=x" gives "", because the name alone would lose the host.
std::string ServiceOfText(const std::string &text)
{
    if (isDatabaseName(text) || isAddress(text))
        return std::string();
    const Options options = parse(text);
    if (!options.list)
        return std::string();
    std::string service;
    for (const PQconninfoOption *o = options.list.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        if (std::string(o->keyword) != "service")
            return std::string();
        service = o->val;
    }
    return service;
}

DatabaseRole RoleOf(Connection &connection)
{
    return roleOfRow(whoAmI(connection));
}

ConnectionProbe ProbeConnection(const std::string &text, int timeoutSeconds)
{
    ConnectionProbe probe;
    const TextCheck check = CheckConnectionText(text);
    if (check.verdict != TextVerdict::Usable) {
        probe.outcome = ConnectionProbe::BadText;
        probe.detail = check.message;
        return probe;
    }
    // On failure connectWithin has already filled in the outcome and the detail.
    pg_conn *raw = connectWithin(text, timeoutSeconds, probe);
    if (!raw)
        return probe;
    Connection connection;
    connection.Adopt(raw);
    try {
        const Result who = whoAmI(connection);
        probe.user = who.String(0, 0);
        probe.database = who.String(0, 1);
        // Set before the schema is read, because the handler below needs the role when
        // SchemaVersion throws.
        probe.role = roleOfRow(who);
        probe.schemaVersion = SchemaVersion(connection);
    } catch (const Error &e) {
        // A login in neither role may not even read the schema's version.
        const bool mayNotRead = e.SqlState() == "42501" && probe.role == DatabaseRole::None;
        probe.outcome = mayNotRead ? ConnectionProbe::NoRole : ConnectionProbe::Refused;
        probe.detail = e.what();
        return probe;
    }
    // The schema is judged before the role, so a login without a role still learns that the tables
    // are missing or of another version.
    if (probe.schemaVersion == 0)
        probe.outcome = ConnectionProbe::NoSchema;
    else if (probe.schemaVersion < kSchemaVersion)
        probe.outcome = ConnectionProbe::OldSchema;
    else if (probe.schemaVersion > kSchemaVersion)
        probe.outcome = ConnectionProbe::NewerSchema;
    else if (probe.role == DatabaseRole::None)
        probe.outcome = ConnectionProbe::NoRole;
    else
        probe.outcome = ConnectionProbe::Connected;
    return probe;
}

std::string ConnectionProbe::Message() const
{
    // Only used for outcomes reached after a login, when the database and user are known.
    const std::string where =
        "データベース「" + database + "」に利用者「" + user + "」で接続しました。";
    const std::string withDetail = detail.empty() ? std::string() : "\n\n" + detail;
    switch (outcome) {
    case Connected:
        return where + "\nスキーマの版: " + std::to_string(schemaVersion) + "\n役割: " +
               (role == DatabaseRole::Admin
                    ? "管理（会場・公演・座席の配置も変更できます）"
                    : "販売（販売と入出金を変更できます。会場・公演・座席の配置は変更できません）");
    case BadText: return detail;
    case Unreachable:
        return "サーバーに接続できません。サーバーが動いていないか、ホスト名・ポートが違うか、"
               "ネットワークで届きません。" +
               withDetail;
    case Authentication:
        return "サーバーがログインを認めませんでした。利用者名とパスワードを確かめてください"
               "（パスワードは ~/.pgpass か環境変数 PGPASSWORD に置きます）。" +
               withDetail;
    case NoDatabase:
        return "サーバーには届きましたが、その名前のデータベースがありません。"
               "データベース名を確かめてください。" +
               withDetail;
    case Refused: return "サーバーが接続を断りました。" + withDetail;
    case NoSchema:
        return where + "\nこのデータベースにはトロベルの表がありません。管理者が trovell-cli db "
                       "init で作り、"
                       "trovell-cli db import でフォルダーのデータを移します。";
    case OldSchema:
        return where + "\nスキーマの版 " + std::to_string(schemaVersion) + " は古いため使えません" +
               "（このプログラムは版 " + std::to_string(kSchemaVersion) +
               "）。管理者が trovell-cli db upgrade で新しくします。";
    case NewerSchema:
        return where + "\nスキーマの版 " + std::to_string(schemaVersion) +
               " はこのプログラムより新しいため使えません（このプログラムは版 " +
               std::to_string(kSchemaVersion) + "）。プログラムを新しくしてください。";
    case NoRole:
        // NoRole is also reached when the version could not be read, so it is shown only when
        // there is one.
        return where +
               (schemaVersion > 0 ? "\nスキーマの版: " + std::to_string(schemaVersion) : "") +
               "\nこの利用者には販売（" + kSellerRole + "）の役割も管理（" + kAdminRole +
               "）の役割もないため、読み書きできません。管理者に役割を与えてもらってください。";
    }
    return detail;
}

} // namespace trovell::pg
