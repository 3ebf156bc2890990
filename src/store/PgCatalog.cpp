// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgCatalog.h"

#include "store/PgSchema.h"

namespace trovell::pg {

std::string DatabaseName(Connection &connection)
{
    return connection.Exec("SELECT current_database()::text").String(0, 0);
}

// The table name is bound as a text parameter, "performance" or "hall", and the server looks up
// the current login's grant on it.
bool MayDelete(Connection &connection, bool performances)
{
    const Result may = connection.Exec("SELECT has_table_privilege($1, 'DELETE')",
                                       Params().Text(performances ? "performance" : "hall"));
    return may.Rows() == 1 && may.Bool(0, 0);
}

// The schema check comes before the DELETE, so a throw there leaves the hall in place. The name is
// bound as bytea, compared byte for byte.
bool DeleteHall(Connection &connection, const std::string &sjisName)
{
    RequireSchema(connection);
    return connection.Exec("DELETE FROM hall WHERE name = $1", Params().Bytes(sjisName))
               .Affected() > 0;
}

bool DeletePerformance(Connection &connection, const std::string &sjisKey)
{
    RequireSchema(connection);
    return connection.Exec("DELETE FROM performance WHERE key = $1", Params().Bytes(sjisKey))
               .Affected() > 0;
}

} // namespace trovell::pg
