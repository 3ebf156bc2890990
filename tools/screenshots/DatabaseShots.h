// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The database's side of the screenshot tool: the file choice of halls and of
// performances over a database that holds the start folder's halls and
// performances, made on the throw-away server that scripts/screenshots starts
// beside the tool (scripts/pg-server, TROVELL_TEST_PG) and dropped afterwards.

namespace trovell {

class ShotSession;

// Pictures and failed steps (no server among them) are counted in the
// session's failures.
void TakeDatabaseShots(ShotSession &shots);

} // namespace trovell
