// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seat-editing commands of the document as plain operations on a SeatTable:
// delete seats, add a seat, edit a seat, insert an aisle to the right or below
// the current seat, undo and redo. The document runs them, rebuilds nothing else
// and updates its views; the dialogs that collect their input live in hall/.
//
// Every operation records its undo entries through the table and costs one or a
// few passes over the seats, whatever the hall's size.

#include "model/SeatTable.h"

#include <string>

namespace trovell {

// True when the table's current seat names a seat. After the last seat of the
// list was deleted the current index is left as it was and names no seat; the
// commands then treat it as no current seat.
bool HasCurrentSeat(const SeatTable &table);

// What DeleteSeats removed.
enum class DeleteOutcome {
    Nothing,   // nothing selected and no current seat: nothing changed
    Current,   // the current seat alone (one undo entry)
    Selection, // every selected seat (one undo group); no current seat afterwards
};

// Removes every seat whose selected flag is set, as one undo group, and leaves
// no current seat; with no selection, removes the current seat and leaves the
// current index where it was. Row labels are rebuilt when something went.
DeleteOutcome DeleteSeats(SeatTable &table);

// Variants of the aisle to the right of the current seat.
enum AisleVariant : int {
    AisleAllFloors = 0,    // every seat to the right, on every floor
    AisleCurrentFloor = 1, // on the current seat's floor
    AisleWithinBlock = 2,  // on its floor, between the empty lines above and below it
};

// The lines bounding the current seat's block of occupied lines: top is the Y of
// the nearest empty line above it (0 when there is none), bottom the Y of the
// nearest empty line at or below it (the lowest seat's Y + 10 when there is none).
struct AisleBlock
{
    int top = 0;
    int bottom = 0;
};
AisleBlock FindAisleBlock(const SeatTable &table, const SeatRecord &seat);

// Shifts the seats to the right of the current seat one 10-unit column, as one
// undo group (recorded even when no seat moves), and rebuilds the row labels.
// The number of seats moved, or -1 when there is no current seat.
int InsertAisleRight(SeatTable &table, AisleVariant variant);

// Shifts every seat on the lines below the current seat's line down by 10, on
// every floor, as one undo group, and rebuilds the row labels. The number of
// seats moved, or -1 when there is no current seat.
int InsertAisleBelow(SeatTable &table);

// Where the add-seat dialog starts for a right click at a world point: X and Y
// cut towards zero to a multiple of 10 (0 when negative); the floor of the last
// seat whose line holds the point (at least 1), or 0 when none does.
struct NewSeatProposal
{
    int x = 0;
    int y = 0;
    int floor = 0;
};
NewSeatProposal ProposeNewSeat(const SeatTable &table, double worldX, double worldY);

// A seat's numbers, labels (Shift-JIS; cut to 7 bytes) and place.
struct SeatPlacement
{
    int rowNo = 0;
    int seatNo = 0;
    std::string rowLabel;
    std::string seatLabel;
    int x = 0;
    int y = 0;
    int floor = 0;
};

// Appends a new seat with the defaults of a new record and the given numbers,
// labels and place, records its insertion and rebuilds the row labels.
// 0, or -1 when it could not be added.
int AddNewSeat(SeatTable &table, const SeatPlacement &seat);

// Replaces the labels and the place of seat index (its numbers and every other
// field stay), as one undo entry, and rebuilds the row labels. -1 when index
// names no seat.
int ApplySeatEdit(SeatTable &table, int index, const std::string &rowLabel,
                  const std::string &seatLabel, int x, int y, int floor);

// Undoes the last change or group; the row labels are rebuilt except in the
// reservation list (mode 3), which does not draw them.
void UndoSeatChange(SeatTable &table, int mode);
// Redoes the last undone change or group, with the same rule for the row labels.
void RedoSeatChange(SeatTable &table, int mode);

} // namespace trovell
