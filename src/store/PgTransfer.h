// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moving a start folder's halls and performances into a database and back.
// An import takes every hall file of DATA/HALLSYS and every performance folder
// of DATA/PLAYSYS (its seats, seat types, play guides, totals and ticket
// export) in one transaction, the seats by COPY; an export writes them back as
// the file store writes them, so that an import followed by an export gives
// the same bytes.

#include "store/PgConnection.h"

#include <functional>
#include <string>
#include <vector>

namespace trovell {
class PlayGuideTable;
class SeatTable;
class SeatTypeTable;
} // namespace trovell

namespace trovell::pg {

struct TransferReport
{
    int halls = 0;
    int performances = 0;
    long long seats = 0;
    // Files of a performance folder that are not the program's and stayed
    // behind (UTF-8 paths), for the user to see.
    std::vector<std::string> skipped;
};

// Imports the start folder (UTF-8 path). Throws Error with a message naming
// the file when one cannot be read whole, cannot be given back byte for byte,
// or a hall or performance of that name is in the database already; nothing
// is imported then.
// progress, when given, is told before each file and once at the end how many
// of the files (halls and performances) and of their seats are done and how
// many there are, the seats counted from the files' sizes.
struct ImportProgress
{
    int files = 0;
    int totalFiles = 0;
    long long seats = 0;
    long long totalSeats = 0;
};
TransferReport ImportFolder(Connection &connection, const std::string &startFolder,
                            const std::function<void(const ImportProgress &)> &progress = {});

// Writes every hall and performance of the database into the start folder's
// DATA (made when missing), over files of the same names. Throws Error.
TransferReport ExportFolder(Connection &connection, const std::string &startFolder);

// A hall of the database by its Shift-JIS name: its header and seats, read
// in one snapshot. false (seats untouched) when there is none. Throws Error.
bool LoadHall(Connection &connection, const std::string &name, SeatTable &seats);

// Makes a new performance of the Shift-JIS key from its seats, seat types and
// play guides, with no income or expense entries yet, in one transaction.
// Throws Error with a message for the user, and nothing is made, when a
// performance of that key is there already or the login may not make
// performances.
void CreatePerformance(Connection &connection, const std::string &key, const SeatTable &seats,
                       const SeatTypeTable &types, const PlayGuideTable &guides);

// Makes a hall of the Shift-JIS name with these seats in one transaction;
// replaceExisting first deletes a hall of that name (the user agreed to
// overwrite it). Throws Error with a message for the user, and nothing
// changes, when a hall of that name is there (and is not to be replaced) or
// the login may not make halls.
void CreateHall(Connection &connection, const std::string &name, const SeatTable &seats,
                bool replaceExisting);

// Saves the hall oldName (Shift-JIS) under newName with these seats (their
// header holding the new name), in one transaction: the old hall is removed,
// and with replaceExisting a hall of the new name too (the user agreed to
// overwrite it). Throws Error with a message for the user, and nothing
// changes, when the old hall is gone, the new name is taken (and is not to be
// replaced) or the login may not change halls.
void RenameHall(Connection &connection, const std::string &oldName, const std::string &newName,
                const SeatTable &seats, bool replaceExisting);

// The names of the halls and the keys of the performances (Shift-JIS), sorted.
std::vector<std::string> HallNames(Connection &connection);
std::vector<std::string> PerformanceKeys(Connection &connection);
// Whether the performance of the key holds a seat without a seat type, asked of
// the server without reading the seats (false for a key that is not there).
bool HasUntypedSeats(Connection &connection, const std::string &sjisKey);

} // namespace trovell::pg
