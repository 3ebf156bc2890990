// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the file choice does over a database: its name, and deleting a hall or
// a performance (with its seats, seat types, play guides and totals; the sales
// journal keeps what was sold). Only a login with the administering role may
// delete; the server refuses anyone else.

#include "store/PgConnection.h"

#include <string>

namespace trovell::pg {

// The database the connection is on (UTF-8). Throws Error.
std::string DatabaseName(Connection &connection);

// Whether the login may delete halls (false) or performances (true), as the
// server's grants say. Throws Error.
bool MayDelete(Connection &connection, bool performances);

// Deletes the hall of the Shift-JIS name, or the performance of the
// Shift-JIS key; false when there is none. Throws Error when the server
// refuses (42501 for a login without the right).
bool DeleteHall(Connection &connection, const std::string &sjisName);
bool DeletePerformance(Connection &connection, const std::string &sjisKey);

} // namespace trovell::pg
