// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A connection text as the user gives it to the program (libpq's own forms: a
// connection string "host=... dbname=...", an address "postgresql://...", or
// "service=NAME" for a service of pg_service.conf), checked before the program
// keeps it, and tried as the options dialog's connection test tries it.
//
// The program keeps the text in its settings file, so a text that holds a
// password is refused: the password belongs in ~/.pgpass or PGPASSWORD, where
// libpq finds it. No message here ever quotes the text.

#include "store/PgConnection.h"

#include <string>

namespace trovell::pg {

enum class TextVerdict {
    Usable,
    Empty,
    HoldsPassword,
    Malformed,   // libpq cannot read it, or it holds a line break or control character
    NotShiftJis, // the settings file could not keep it
};

struct TextCheck
{
    TextVerdict verdict = TextVerdict::Usable;
    std::string message; // why it is not usable (UTF-8), "" when it is
};

// Looks at a UTF-8 connection text without connecting.
TextCheck CheckConnectionText(const std::string &text);

// "service=NAME" for a service name, quoted as libpq reads it when the name
// holds blanks, quotes or backslashes.
std::string ServiceText(const std::string &name);
// The service a text names when it names a service and nothing else; "" else.
std::string ServiceOfText(const std::string &text);

// What the login may do in the program's tables (the server's roles).
enum class DatabaseRole { None, Seller, Admin };
// The role of the connection's login: an administrator also when superuser.
DatabaseRole RoleOf(Connection &connection);

struct ConnectionProbe
{
    enum Outcome {
        Connected,      // reachable, logged in, schema at this program's version
        BadText,        // see CheckConnectionText; nothing was tried
        Unreachable,    // no server answered (not running, wrong host or port, network)
        Authentication, // the server did not accept the login (user, password, pg_hba.conf)
        NoDatabase,     // the server has no database of that name
        Refused,        // the server refused for another reason (privilege, too many)
        NoSchema,       // logged in, but the database holds none of the program's tables
        OldSchema,      // the tables are of an older version (db upgrade)
        NewerSchema,    // the tables are of a newer program
        NoRole,         // logged in, but the login is in neither of the program's roles
    };
    Outcome outcome = Unreachable;
    int schemaVersion = 0;
    DatabaseRole role = DatabaseRole::None;
    std::string user; // as the server names them, once logged in
    std::string database;
    std::string detail; // libpq's or the server's words (UTF-8); never the text itself

    bool Ok() const { return outcome == Connected; }
    // The sentences the user reads (UTF-8).
    std::string Message() const;
};

// Connects with the text, looks at the schema and the login's role, and
// disconnects. Gives up on a server that has not answered after timeoutSeconds.
ConnectionProbe ProbeConnection(const std::string &text, int timeoutSeconds = 10);

} // namespace trovell::pg
