// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reservation session of the screenshot tool: the reservation panel of the
// performance the earlier screens set up, a seat found by its name, the sales
// input for a band of selected seats and the panel after the sale.

namespace trovell {

class ShotSession;

// Pictures and failed steps are counted in the session's failures.
void TakeReservationShots(ShotSession &shots);

} // namespace trovell
