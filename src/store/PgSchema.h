// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The database's tables, their versions and the two roles. The schema carries
// its own version in trovell_schema; each step of kMigrations moves it one
// version on, inside one transaction, so that a database is always at one
// version or the next.
//
// Roles (made by InitSchema when missing; their grants are given again by
// every init and upgrade):
//   trovell_seller  reads everything; changes the sales fields of performance
//                   seats and the totals' entries; appends to the journal
//   trovell_admin   changes halls, performances, seat types, play guides and
//                   layouts as well; appends to the journal but, as the seller,
//                   never changes or deletes what it holds
// Both are group roles without login: a box office's users log in as
// themselves and are members of one (GRANT trovell_seller TO yamada).

#include "store/PgConnection.h"

namespace trovell::pg {

constexpr int kSchemaVersion = 1;
constexpr const char *kSellerRole = "trovell_seller";
constexpr const char *kAdminRole = "trovell_admin";

// The schema's version, 0 when the database has none of Trovell's tables.
int SchemaVersion(Connection &connection);

// Creates the tables, the journal's trigger and the roles' grants in an empty
// database. Throws Error with a message when the schema is there already or the
// server refused a step.
void InitSchema(Connection &connection);

// Moves an existing schema to kSchemaVersion; returns the version it found.
// Throws Error when there is no schema or it is newer than this program's.
int UpgradeSchema(Connection &connection);

// Throws Error unless the schema is at kSchemaVersion (every store call first).
void RequireSchema(Connection &connection);

// Whether the connection's login may change layouts and make halls and
// performances (an administrator's grants), as the server's grants say.
// Throws Error.
bool MayChangeLayouts(Connection &connection);

} // namespace trovell::pg
