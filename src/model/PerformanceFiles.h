// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saving a performance: its play guides, seat types and seats are three files in
// its folder, written as one save.

#include <string>

namespace trovell {

class PlayGuideTable;
class SeatTable;
class SeatTypeTable;

// Writes "PLAYGUIDE.DAT", "RESEVESYS.DAT" (into folder) and the performance file
// seatFile (inside folder). Each goes to a temporary file first; only when all
// three are complete are they renamed over their targets, the tables first and
// the performance file last, so that an interrupted save leaves at worst new
// tables beside the old seats, never a torn file. A folder that is missing or
// is a link is refused. 0 when all three were written (the undo history is
// then cleared), -1 otherwise.
int SavePerformanceFiles(const std::string &folder, const std::string &seatFile,
                         const PlayGuideTable &playGuides, const SeatTypeTable &seatTypes,
                         SeatTable &seats);

// Deletes a performance: what the program writes into its folder (the
// performance file named after the folder, the seat types, the play guides,
// the totals and the ticket export, temporary files of saves and the folder's
// lock), then the folder when nothing else is left in it. Anything else a user
// put there stays, with the folder. A folder that is a link is refused. True
// when none of the program's files is left.
bool DeletePerformanceFolder(const std::string &folder);

} // namespace trovell
