#pragma once

// Creating a performance from a hall: the user gives name, date, start time,
// hall and seating type in dialog 144; the performance gets its own folder with
// default play guides and seat types, and the hall's seats become its seats.

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace trovell {

class PlayGuideTable;
class SeatTable;
class SeatTypeTable;

// 0 when the performance was created and is open in the tables, -1 when the
// user cancelled or its folder could not be made (the user has been told).
int CreatePerformance(QWidget *parent, SeatTable &seats, SeatTypeTable &seatTypes,
                      PlayGuideTable &playGuides, const std::string &dataFolder,
                      std::function<void()> updateTitle);

// True when the performance folder holds an entry whose name, or whose name
// without extension, is the key (UTF-8).
bool PerformanceEntryExists(const std::string &dataFolder, const QString &key);

} // namespace trovell
