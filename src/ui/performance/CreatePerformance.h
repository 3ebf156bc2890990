// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Creating a performance from a hall: the user gives name, date, start time,
// hall and seating type in dialog 144; the performance gets its own folder with
// default play guides and seat types, and the hall's seats become its seats.

#include "doc/DocumentDialogs.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace trovell::pg {
class Connection;
}

namespace trovell {

class PlayGuideTable;
class SeatTable;
class SeatTypeTable;

// 0 when the performance was created and handed to adopt, which opens it; -1
// when the user cancelled or its folder could not be made (the user has been
// told): adopt is then not called, and the open file stays.
int CreatePerformance(QWidget *parent, const std::string &dataFolder,
                      const DocumentDialogs::AdoptPerformance &adopt);

// The same from one of the database's halls, made in the database in one
// transaction: the new performance's Shift-JIS key, or nothing when the user
// cancelled or the database refused it (a performance of that key is there,
// the login may not make performances, the server is away: the user has been
// told, and nothing was made).
std::optional<std::string> CreateDatabasePerformance(QWidget *parent, pg::Connection &database);

// True when the performance folder holds an entry whose name, or whose name
// without extension, is the key (UTF-8).
bool PerformanceEntryExists(const std::string &dataFolder, const QString &key);

} // namespace trovell
