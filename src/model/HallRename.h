// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file side of renaming the open hall: the hall's file takes the new name
// and is rewritten from memory with the new name in its header.

#include "model/SeatTable.h"

#include <functional>
#include <string>

namespace trovell {

// True when an entry of the hall folder has the Shift-JIS name as its name
// without extension, whatever the extension.
bool HallNameTaken(const std::string &dataFolder, const std::string &sjisName);

enum class HallRenameResult {
    Renamed,    // the hall is saved under the new name
    Declined,   // the name is taken and the user kept the other hall
    SaveFailed, // the new name is in memory; no file was removed
    NoHall,     // no hall is open: nothing was renamed or written
};

// Renames the hall from oldName to newName (Shift-JIS). With no hall open (an
// empty old name) nothing happens: renaming nothing must not write an empty
// hall over another one. When the new name is
// taken, confirmOverwrite decides; on Yes the hall of that name gives way. The
// table is saved to the new file first and the old file removed only after that
// save succeeded, so a failure never loses a hall's file. A successful save
// empties the undo history.
HallRenameResult RenameHallFile(SeatTable &table, const std::string &dataFolder,
                                const std::string &oldName, const std::string &newName,
                                const std::function<bool()> &confirmOverwrite);
// The same for a hall opened from oldPath, which need not be the file its
// header names (a copy made in a file manager): that file is the one removed.
HallRenameResult RenameHallFile(SeatTable &table, const std::string &dataFolder,
                                const std::string &oldName, const std::string &oldPath,
                                const std::string &newName,
                                const std::function<bool()> &confirmOverwrite);

} // namespace trovell
