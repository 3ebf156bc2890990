// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file "TROVELL.INI" in the start folder: five display colours and
// the data folder line, Shift-JIS, CR LF. Where the halls and performances are
// kept follows in two lines of its own, written only once a database was
// chosen or named, so that the file of a program on its folder keeps its six
// lines.

#include "model/SeatTypeTable.h"

#include <cstddef>
#include <string>

namespace trovell {

constexpr const char *kSettingsFileName = "TROVELL.INI";
// How much of the settings file is read at most.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

struct AppSettings
{
    ColorRef seatNameColor = 0;
    ColorRef seatFrameColor = 0;
    ColorRef selectColor = 0;
    ColorRef multiSelectColor = 0;
    ColorRef soldColor = 0;
    std::string dataFolder; // UTF-8 path, as read or to be written
    // The halls and performances are kept in the database of connection (a
    // libpq connection text, UTF-8, which never holds a password) instead of
    // the data folder's files.
    bool useDatabase = false;
    std::string connection;

    void SetDefaultColors();
};

// startFolder is a UTF-8 path ending with "/".
// 0 when the file was read; when it cannot be opened or is not a regular file
// (a FIFO, a device), the defaults are set and the result of SaveSettings is
// returned. At most kMaxSettingsBytes of the file are read.
int LoadSettings(const std::string &startFolder, AppSettings &settings);
// 0 written (atomically), -1 not.
int SaveSettings(const std::string &startFolder, const AppSettings &settings);

} // namespace trovell
