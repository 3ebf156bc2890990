// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sales session of the screenshot tool: the totals of the performance the
// earlier screens set up, with its entry dialog, the extraction dialog and the
// dialog of a save that met another window's save.

namespace trovell {

class ShotSession;

// Pictures and failed steps are counted in the session's failures.
void TakeSalesShots(ShotSession &shots);

} // namespace trovell
