// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Giving a seat type or a play guide to the current seat and every selected
// seat at once, as one undo group.

namespace trovell {

class SeatTable;

// Seat type index (or -1 for none) to the current and the selected seats; the
// selection ends and there is no current seat afterwards.
void AssignSeatTypeToSeats(SeatTable &seats, int seatType);
// Play guide index (or -1 for none) to the current and the selected seats; the
// selection and the current seat stay for a further assignment.
void AssignPlayGuideToSeats(SeatTable &seats, int playGuide);

} // namespace trovell
