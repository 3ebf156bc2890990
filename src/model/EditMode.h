// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace trovell {

// The view's working mode: which panel shows, which file kind the document opens
// and saves, and which commands are enabled.
enum EditMode : int {
    SeatCreation = 0,
    Reservation = 1,
    PerformanceCreation = 2,
    ReservationList = 3,
};

} // namespace trovell
