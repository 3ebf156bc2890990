// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A connection to a PostgreSQL server through libpq, and the few calls the
// database store makes on it. Every value goes to the server as a bound
// parameter in binary form, and every result comes back in binary form, so
// that Shift-JIS texts and numbers travel as exact bytes and nothing the user
// typed is ever part of the SQL text.
//
// Connections take libpq's own settings: a connection string ("host=... dbname=..."
// or "postgresql://..."), a service name ("service=box-office", read from
// pg_service.conf), with the password from ~/.pgpass or PGPASSWORD. The program
// never stores the string, and never shows it: it may hold a password.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace trovell::pg {

// A statement the server refused, or a connection that broke. what() is the
// server's message (UTF-8), without the connection string.
class Error : public std::runtime_error
{
public:
    Error(const std::string &message, std::string sqlState, bool connectionLost)
        : std::runtime_error(message), m_sqlState(std::move(sqlState)),
          m_connectionLost(connectionLost)
    {
    }
    // The five-character SQLSTATE ("42501" for a refused privilege), "" when
    // the server sent none.
    const std::string &SqlState() const { return m_sqlState; }
    bool ConnectionLost() const { return m_connectionLost; }

private:
    std::string m_sqlState;
    bool m_connectionLost;
};

// The parameters of one statement, in order ($1, $2, ...).
class Params
{
public:
    Params &Int(int32_t value);
    Params &Int64(int64_t value);
    Params &Bytes(std::string_view value); // bytea
    Params &Text(std::string_view value);  // text (UTF-8)
    Params &Bool(bool value);
    Params &Null();
    std::size_t Count() const { return m_values.size(); }

private:
    friend class Connection;
    void add(unsigned int type, std::string value, bool null = false);
    // The values as libpq takes them, every one in binary form.
    struct Bound
    {
        std::vector<const char *> values;
        std::vector<int> lengths;
        std::vector<int> formats;
    };
    Bound bound() const;
    std::vector<std::string> m_values;
    std::vector<unsigned int> m_types;
    std::vector<bool> m_null;
};

class Result
{
public:
    Result() = default;
    explicit Result(pg_result *result);
    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    int32_t Int(int row, int column) const;            // int4
    int64_t Int64(int row, int column) const;          // int8
    bool Bool(int row, int column) const;              // bool
    std::string_view Bytes(int row, int column) const; // bytea, text: the raw bytes
    std::string String(int row, int column) const { return std::string(Bytes(row, column)); }
    // Rows changed by an UPDATE, INSERT or DELETE.
    long long Affected() const;

private:
    std::shared_ptr<pg_result> m_result;
};

class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Connects; false with Problem() when the server cannot be reached or
    // refused the login. The connection runs with client_encoding UTF8.
    bool Connect(const std::string &conninfo);
    // Takes over a connection libpq made elsewhere, connected with
    // client_encoding UTF8 (a connection test that waits no longer than it
    // wants to); it is closed with this object.
    void Adopt(pg_conn *connection);
    void Close();
    bool Connected() const;
    // Connects again with the same settings after the connection broke (a
    // server restart, a network cut); false while the server cannot be reached.
    // Prepared statements and LISTENs are gone then.
    bool Reconnect();
    // The server process serving this connection.
    int BackendPid() const;
    // Why Connect failed, in plain words (UTF-8), never holding a password.
    const std::string &Problem() const { return m_problem; }

    // Runs one statement with its parameters; throws Error when the server
    // refused it or the connection broke.
    Result Exec(std::string_view sql, const Params &params = Params());
    // The same for a statement the connection keeps prepared under name (made
    // at the first call): the server plans it once, not at every call.
    Result ExecPrepared(const std::string &name, std::string_view sql,
                        const Params &params = Params());
    // Runs a script of statements without parameters (schema changes, BEGIN).
    void Run(std::string_view sql);
    // COPY ... FROM STDIN with the data given; throws Error.
    void CopyIn(std::string_view sql, std::string_view data);
    // A quoted identifier for a name made by the program (roles); throws when
    // the connection cannot quote it.
    std::string QuoteIdentifier(std::string_view name);

    // The payloads of the notifications other connections sent on the
    // channels this one listens on, received since the last call (no waiting).
    std::vector<std::string> Notifications();
    // The socket, for waiting on notifications; -1 when not connected.
    int Socket() const;

    pg_conn *Raw() const { return m_conn; }

private:
    [[noreturn]] void fail(pg_result *result);
    Result finish(pg_result *result);
    pg_conn *m_conn = nullptr;
    std::set<std::string> m_prepared;
    std::string m_problem;
};

// A transaction: BEGIN at construction, ROLLBACK unless Commit() was called.
class Transaction
{
public:
    explicit Transaction(Connection &connection, bool serializable = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void Commit();
    void Rollback();

private:
    Connection &m_connection;
    bool m_open = true;
};

// Binary COPY data (COPY ... FROM STDIN (FORMAT binary)): the header, then
// rows of fields, then Finish().
class CopyRows
{
public:
    CopyRows();
    void BeginRow(int16_t fields);
    void Int(int32_t value);
    void Int64(int64_t value);
    void Bytes(std::string_view value);
    void Null();
    const std::string &Finish();
    std::size_t Size() const { return m_data.size(); }

private:
    std::string m_data;
};

} // namespace trovell::pg
