// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entries of the hall folder and of the performance folder as the choice
// lists show them, by the real bytes of their names: a name that is not valid
// UTF-8 is shown with replacement characters but opened and deleted by what it
// is on disk.

#include "model/SharedFile.h"

#include <string>
#include <vector>

namespace trovell {

// The stems of the folder's entries, unsorted: a name without its last
// extension, except a performance folder that holds its own ".PLY", which is
// listed whole (a key may hold a "." of the performance name). Temporary files
// of saves and the folder's lock are not listed, nor a name that is only an
// extension.
std::vector<std::string> ListedStems(const std::string &folder, bool performances);

// The files of a listed stem (its bytes as on disk): the stem plus ".HAL" in the
// hall folder, or the folder of that name in the performance folder with the
// stem plus ".PLY" in it. Empty files when the stem could name anything outside
// those folders.
TableFiles HallFilesOfStem(const std::string &dataFolder, const std::string &stem);
TableFiles PerformanceFilesOfStem(const std::string &dataFolder, const std::string &stem);

} // namespace trovell
