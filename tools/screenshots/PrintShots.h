// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The print preview of the screenshot tool: the seat chart of the performance
// on the screen (three floors with sales) and the reservation list's first
// page, as the preview window shows them; an A4 sheet of tickets in the
// preview and the door's check-in window letting a ticket in.

namespace trovell {

class ShotSession;

// Pictures and failed steps are counted in the session's failures.
void TakePrintShots(ShotSession &shots);

} // namespace trovell
