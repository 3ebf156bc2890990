// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a hall's and a performance's files lie below the data folder, and the
// rule that keeps every name inside those folders.
//
// Names in records are Shift-JIS; on disk, file and folder names are the same
// names in UTF-8. All paths here are UTF-8 with "/" separators, and a data folder
// ends with "/".

#include "model/SeatRecord.h"

#include <string>
#include <string_view>

namespace trovell {

constexpr const char *kDataFolderName = "DATA";
constexpr const char *kHallFolderName = "HALLSYS";
constexpr const char *kPerformanceFolderName = "PLAYSYS";
constexpr const char *kHallExtension = ".HAL";
constexpr const char *kPerformanceExtension = ".PLY";

// True when the Shift-JIS name can be a single file or folder name inside the
// data folders: not empty, at most 255 bytes, valid Shift-JIS, no "/", "\",
// NUL or other control characters, not "." or ".." alone.
bool IsSafeName(std::string_view sjisName);

// Longest file or folder name the disk takes, in bytes of its UTF-8 form.
constexpr std::size_t kMaxDiskNameBytes = 255;

// True when the Shift-JIS name followed by the extension (such as ".HAL", or
// "" for a folder) is short enough, as UTF-8, to be a name on disk.
bool FitsOnDisk(std::string_view sjisName, std::string_view extension);

// The performance key "%s_%s%s" of name, date and start time (Shift-JIS).
std::string PerformanceKey(const HallHeader &header);

// Folders (UTF-8, ending with "/").
std::string DataFolderPath(const std::string &dataFolder);         // .../DATA/
std::string HallFolderPath(const std::string &dataFolder);         // .../DATA/HALLSYS/
std::string PerformancesFolderPath(const std::string &dataFolder); // .../DATA/PLAYSYS/

// Files, and the performance folder (without a trailing "/"); "" when the name
// or key is not a safe name or too long for the disk, so that a save fails.
std::string HallFilePath(const std::string &dataFolder, std::string_view sjisHallName);
std::string PerformanceFolderPath(const std::string &dataFolder, std::string_view sjisKey);
std::string PerformanceFilePath(const std::string &dataFolder, std::string_view sjisKey);

} // namespace trovell
