// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Handing a printed ticket over: a sold seat not yet handed over gets
// "直接受渡" as its delivery method, written as the reservation list writes
// that cell, so that nothing else of the seat changes.

#include "model/ReservationRows.h"

namespace trovell {

// The seat as handed over; changed is false for a seat that is not sold or
// already handed over.
ListCellResult HandOverTicket(const SeatRecord &seat, const CalendarDate &today);

} // namespace trovell
