// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hall-design session of the screenshot tool: a new user creates a hall with
// the wizard, deletes a band of seats, undoes and redoes it, inserts an aisle of
// each kind, adds a seat of each insert kind, drags a seat, renames the hall,
// saves, closes and opens it again. Each step is pictured.

namespace trovell {

class ShotSession;

// Pictures and failed steps are counted in the session's failures.
void TakeHallDesignShots(ShotSession &shots);

} // namespace trovell
