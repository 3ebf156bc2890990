#pragma once

// Handing a printed ticket over: a sold seat not yet handed over gets
// "直接受渡" as its delivery method, written back as the reservation list
// writes an edited row, so that the seat's other fields follow the list's rules.

#include "model/ReservationRows.h"

namespace trovell {

// The seat as handed over; changed is false for a seat that is not sold or
// already handed over.
WriteBackResult HandOverTicket(int index, const SeatRecord &seat, const SeatTypeTable &seatTypes,
                               const PlayGuideTable &playGuides, const CalendarDate &today);

} // namespace trovell
