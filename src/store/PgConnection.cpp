// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgConnection.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <cstring>

namespace trovell::pg {

namespace {

// Type ids of the built-in types the store binds.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;

// Network byte order, as PostgreSQL's binary format wants: 258 becomes the bytes 00 00 01 02 on
// any host.
std::string bigEndian32(uint32_t value)
{
    const uint32_t n = htonl(value);
    return std::string(reinterpret_cast<const char *>(&n), 4);
}

// High word first: 4294967301 (2^32 + 5) is written as the words 1 and 5.
std::string bigEndian64(uint64_t value)
{
    return bigEndian32(static_cast<uint32_t>(value >> 32)) +
           bigEndian32(static_cast<uint32_t>(value & 0xFFFFFFFFu));
}

// Copies through memcpy because a field's bytes inside a larger buffer need not be aligned for a
// uint32_t.
uint32_t readBig32(const char *at)
{
    uint32_t n = 0;
    std::memcpy(&n, at, 4);
    return ntohl(n);
}

// libpq ends its messages with a line break, which would spoil a sentence they are put into. A
// null pointer gives "".
std::string trimmed(const char *text)
{
    std::string out = text ? text : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

void Params::add(unsigned int type, std::string value, bool null)
{
    // The three vectors grow together; index i in each describes parameter $i+1.
    m_values.push_back(std::move(value));
    m_types.push_back(type);
    m_null.push_back(null);
}

Params &Params::Int(int32_t value)
{
    add(kInt4, bigEndian32(static_cast<uint32_t>(value)));
    return *this;
}

Params &Params::Int64(int64_t value)
{
    add(kInt8, bigEndian64(static_cast<uint64_t>(value)));
    return *this;
}

Params &Params::Bytes(std::string_view value)
{
    add(kBytea, std::string(value));
    return *this;
}

Params &Params::Text(std::string_view value)
{
    add(kText, std::string(value));
    return *this;
}

Params &Params::Bool(bool value)
{
    add(kBool, std::string(1, value ? '\1' : '\0'));
    return *this;
}

Params &Params::Null()
{
    // Type 0 leaves the server to infer the parameter's type from the statement.
    add(0, std::string(), true);
    return *this;
}

// ---------------------------------------------------------------------------

Result::Result(pg_result *result) : m_result(result, PQclear) {}

int Result::Rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int Result::Columns() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

bool Result::IsNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column) != 0;
}

// Gives 0 for NULL and for a field that is not 4 bytes wide, so the SQL must yield int4: count(*)
// is an int8 of 8 bytes and would read as 0 here. Callers that must tell NULL from 0 ask IsNull.
int32_t Result::Int(int row, int column) const
{
    if (IsNull(row, column) || PQgetlength(m_result.get(), row, column) != 4)
        return 0;
    return static_cast<int32_t>(readBig32(PQgetvalue(m_result.get(), row, column)));
}

int64_t Result::Int64(int row, int column) const
{
    if (IsNull(row, column) || PQgetlength(m_result.get(), row, column) != 8)
        return 0;
    const char *at = PQgetvalue(m_result.get(), row, column);
    return static_cast<int64_t>((uint64_t(readBig32(at)) << 32) | readBig32(at + 4));
}

bool Result::Bool(int row, int column) const
{
    return !IsNull(row, column) && PQgetlength(m_result.get(), row, column) == 1 &&
           PQgetvalue(m_result.get(), row, column)[0] != 0;
}

// The view points into the result's own memory and is valid only while this Result or a copy of it
// lives. NULL and an empty value both give an empty view.
std::string_view Result::Bytes(int row, int column) const
{
    if (IsNull(row, column))
        return std::string_view();
    return std::string_view(PQgetvalue(m_result.get(), row, column),
                            static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

long long Result::Affected() const
{
    // libpq gives the count as text, "3" for three rows, and "" for commands that have none, which
    // becomes 0.
    const char *n = m_result ? PQcmdTuples(m_result.get()) : "";
    return n && *n ? std::atoll(n) : 0;
}

// ---------------------------------------------------------------------------

Connection::~Connection()
{
    Close();
}

bool Connection::Connect(const std::string &conninfo)
{
    Close();
    m_problem.clear();
    // The string goes to libpq as one keyword of a list, so that it is read as
    // a connection string or address by libpq alone.
    // A server that does not answer is given up after a few seconds (a
    // window tries again by itself), unless the string says otherwise.
    const char *keys[] = {"application_name", "connect_timeout", "dbname", "client_encoding",
                          nullptr};
    const char *values[] = {"trovell", "5", conninfo.c_str(), "UTF8", nullptr};
    // The last argument makes libpq expand dbname as a connection string, and later entries win
    // over earlier ones. So connect_timeout=30 in the string replaces the 5 before it, while
    // client_encoding after it stays UTF8 whatever the string says.
    m_conn = PQconnectdbParams(keys, values, 1);
    if (!m_conn) {
        m_problem = "データベースに接続できません（メモリが足りません）";
        return false;
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message belongs to the connection object, so it is copied before Close frees it.
        // After a failed Connect there is no connection left for Reconnect to reset.
        m_problem = "データベースに接続できません: " + trimmed(PQerrorMessage(m_conn));
        Close();
        return false;
    }
    return true;
}

void Connection::Adopt(pg_conn *connection)
{
    Close();
    m_problem.clear();
    m_conn = connection;
}

void Connection::Close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    // Prepared statements live in the server session, so their names must be forgotten with it.
    m_prepared.clear();
}

bool Connection::Connected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool Connection::Reconnect()
{
    if (!m_conn)
        return false;
    // The reset opens a new session without the old statements. A name left here would make
    // ExecPrepared skip the prepare and run a statement the server does not know. On failure
    // m_conn is kept, so the caller can try again.
    m_prepared.clear();
    PQreset(m_conn);
    if (PQstatus(m_conn) == CONNECTION_OK)
        return true;
    m_problem = "データベースに接続できません: " + trimmed(PQerrorMessage(m_conn));
    return false;
}

int Connection::BackendPid() const
{
    return m_conn ? PQbackendPID(m_conn) : 0;
}

// Takes ownership of the result, which may be null, and always throws. The texts are copied out
// before PQclear frees them. The server's primary message is preferred, then the result's full
// text, then the connection's message.
void Connection::fail(pg_result *result)
{
    std::string state;
    std::string message;
    if (result) {
        const char *s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = primary ? primary : trimmed(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (message.empty())
        message = m_conn ? trimmed(PQerrorMessage(m_conn)) : "接続がありません";
    const bool lost = !m_conn || PQstatus(m_conn) != CONNECTION_OK;
    throw Error(message, state, lost);
}

// The pointers refer to the strings inside this Params, which must stay alive and unchanged until
// the libpq call returns. A null pointer means SQL NULL; an empty value keeps a non-null pointer
// with length 0, so the two stay distinct.
Params::Bound Params::bound() const
{
    Bound b{std::vector<const char *>(m_values.size()), std::vector<int>(m_values.size()),
            std::vector<int>(m_values.size(), 1)};
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        b.values[i] = m_null[i] ? nullptr : m_values[i].data();
        b.lengths[i] = static_cast<int>(m_values[i].size());
    }
    return b;
}

Result Connection::Exec(std::string_view sql, const Params &params)
{
    if (!m_conn)
        fail(nullptr);
    // A string_view need not end in a NUL, which libpq requires, hence the copy.
    const std::string text(sql);
    const int n = static_cast<int>(params.Count());
    const Params::Bound bound = params.bound();
    PGresult *result =
        PQexecParams(m_conn, text.c_str(), n, params.m_types.data(), bound.values.data(),
                     bound.lengths.data(), bound.formats.data(), 1);
    return finish(result);
}

// Either the returned Result owns the pointer or fail frees it. A null from libpq counts as a
// fatal error, explained by the connection's message.
Result Connection::finish(pg_result *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    return Result(result);
}

Result Connection::ExecPrepared(const std::string &name, std::string_view sql, const Params &params)
{
    if (!m_conn)
        fail(nullptr);
    const int n = static_cast<int>(params.Count());
    // Once a name is known, the sql argument is ignored, so one name must always stand for the
    // same statement and parameter types. The name is recorded only after the prepare succeeded; a
    // refused one is tried again at the next call.
    if (!m_prepared.count(name)) {
        const std::string text(sql);
        finish(PQprepare(m_conn, name.c_str(), text.c_str(), n, params.m_types.data()));
        m_prepared.insert(name);
    }
    const Params::Bound bound = params.bound();
    return finish(PQexecPrepared(m_conn, name.c_str(), n, bound.values.data(), bound.lengths.data(),
                                 bound.formats.data(), 1));
}

void Connection::Run(std::string_view sql)
{
    if (!m_conn)
        fail(nullptr);
    const std::string text(sql);
    PGresult *result = PQexec(m_conn, text.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    PQclear(result);
}

void Connection::CopyIn(std::string_view sql, std::string_view data)
{
    if (!m_conn)
        fail(nullptr);
    const std::string text(sql);
    PGresult *start = PQexec(m_conn, text.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_IN)
        fail(start);
    PQclear(start);
    // The length libpq takes is an int, so the data goes in pieces of at most 1 MiB: 2.5 MiB is
    // sent as 1, 1 and 0.5. Pieces may split a row, since the server reads them as one stream.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t done = 0; done < data.size(); done += kChunk) {
        const std::size_t n = std::min(kChunk, data.size() - done);
        if (PQputCopyData(m_conn, data.data() + done, static_cast<int>(n)) != 1)
            fail(nullptr);
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail(nullptr);
    // Errors in the rows themselves show up only here, after the end of the data was sent.
    PGresult *end = PQgetResult(m_conn);
    const bool ok = end && PQresultStatus(end) == PGRES_COMMAND_OK;
    if (!ok)
        fail(end);
    PQclear(end);
    // libpq accepts the next command only once PQgetResult has returned null.
    while (PGresult *more = PQgetResult(m_conn))
        PQclear(more);
}

std::string Connection::QuoteIdentifier(std::string_view name)
{
    if (!m_conn)
        fail(nullptr);
    char *quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
    if (!quoted)
        fail(nullptr);
    std::string out = quoted;
    PQfreemem(quoted);
    return out;
}

std::vector<std::string> Connection::Notifications()
{
    std::vector<std::string> out;
    if (!m_conn)
        return out;
    PQconsumeInput(m_conn);
    const int self = PQbackendPID(m_conn);
    while (PGnotify *n = PQnotifies(m_conn)) {
        // The server also delivers a session's own notifications; these are dropped, but still
        // freed.
        if (n->be_pid != self)
            out.emplace_back(n->extra ? n->extra : "");
        PQfreemem(n);
    }
    return out;
}

int Connection::Socket() const
{
    return m_conn ? PQsocket(m_conn) : -1;
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Connection &connection, bool serializable) : m_connection(connection)
{
    m_connection.Run(serializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE" : "BEGIN");
}

// An Error must not leave a destructor, least of all while another exception unwinds the stack.
Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.Run("ROLLBACK");
    } catch (const Error &) {
        // A broken connection has rolled back on the server already.
    }
}

void Transaction::Commit()
{
    // Cleared first, so that a COMMIT that throws is not followed by a ROLLBACK from the
    // destructor.
    m_open = false;
    m_connection.Run("COMMIT");
}

void Transaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.Run("ROLLBACK");
}

// ---------------------------------------------------------------------------

CopyRows::CopyRows()
{
    static const char kSignature[] = "PGCOPY\n\377\r\n";
    // The signature is 11 bytes, the last being the literal's own terminating NUL. With the two
    // words below, the header takes 19 bytes.
    m_data.assign(kSignature, 11);
    m_data += bigEndian32(0); // flags
    m_data += bigEndian32(0); // header extension length
}

// Exactly this many field calls must follow, in the order of the COPY's columns.
void CopyRows::BeginRow(int16_t fields)
{
    const uint16_t n = htons(static_cast<uint16_t>(fields));
    m_data.append(reinterpret_cast<const char *>(&n), 2);
}

void CopyRows::Int(int32_t value)
{
    m_data += bigEndian32(4);
    m_data += bigEndian32(static_cast<uint32_t>(value));
}

void CopyRows::Int64(int64_t value)
{
    m_data += bigEndian32(8);
    m_data += bigEndian64(static_cast<uint64_t>(value));
}

void CopyRows::Bytes(std::string_view value)
{
    m_data += bigEndian32(static_cast<uint32_t>(value.size()));
    m_data.append(value.data(), value.size());
}

void CopyRows::Null()
{
    // A length of -1 marks NULL and no bytes follow it; an empty value has length 0.
    m_data += bigEndian32(0xFFFFFFFFu);
}

const std::string &CopyRows::Finish()
{
    // A field count of -1 ends the data. Each call appends it, so Finish is called once, after the
    // last row.
    m_data += std::string("\xFF\xFF", 2);
    return m_data;
}

} // namespace trovell::pg
