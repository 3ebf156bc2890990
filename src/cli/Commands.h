// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of trovell-cli. Each is a CommandSpec (CommandLine.h) whose
// handler takes the parsed arguments, writes its result to stdout (UTF-8) and
// returns the exit code; a usage error or a file that cannot be opened throws
// CliError (or UsageError), which main reports on one line.

#include "cli/CommandLine.h"
#include "model/ReservationRows.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovell {
class TableStore;
namespace pg {
class Connection;
}
} // namespace trovell

namespace trovell::cli {

constexpr int kExitOk = 0;
constexpr int kExitDamaged = 1;
constexpr int kExitUsage = 2;
// A result file (PDF, CSV) that could not be written whole; the old file, if
// any, is as it was.
constexpr int kExitWriteFailed = 1;

// Says on stderr that path could not be written and why; returns kExitWriteFailed.
int ReportWriteFailure(const std::string &path, const std::string &why);

class CliError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Every command, and the one of a name (nullptr when there is none).
const std::vector<const CommandSpec *> &AllCommands();
const CommandSpec *FindCommand(std::string_view name);

// The overview of every command, several lines.
std::string UsageText();
// "trovell-cli VERSION".
std::string VersionText();

// A performance in a database in place of a file: "--db URL KEY" (the option
// every command that reads a performance takes).
struct DbTarget
{
    std::string url; // a libpq connection string or service; never shown
    std::string key; // UTF-8
};
inline const OptionSpec kDbOption{"--db", "URL KEY",
                                  "ファイルの代わりにデータベースの公演 KEY を使います"};
// The --db of the arguments, or nothing when a file was given; throws
// UsageError for both or neither.
std::optional<DbTarget> DbOption(const ParsedArgs &args, bool fileGiven);

// A performance loaded from a database, with its seat types and play guides;
// throws CliError when it cannot be.
class DbSource
{
public:
    explicit DbSource(const DbTarget &target);
    ~DbSource();
    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    bool hasEntries = false;
    TableStore &Store();

private:
    std::unique_ptr<pg::Connection> m_connection;
    std::unique_ptr<TableStore> m_store;
};

// The printouts as PDF files: the seat chart, and the reservation list's pages
// for the list command.
enum class PdfPage { A4, A3, B4 };
PdfPage ParsePaper(const std::string &name);
// The printed list of the rows (the titles first) on A4; false when the file
// could not be written (reported on stderr).
bool WriteListPdf(const std::string &out, const HallHeader &header,
                  const std::vector<ListRow> &rows, bool landscape);

// Makes the application object that fonts and drawing need, on the offscreen
// platform when there is no display.
void EnsureGuiApp();

// The exit code for a file read whole or in part (the problem then goes to
// stderr).
int ReportIfDamaged(const std::string &path, const SeatTable &table, bool whole);

// Writes bytes to stdout; false when that failed.
bool WriteOut(const std::string &text);

// Loads a hall or performance file; throws when it cannot be opened. Returns
// whether the file was whole.
bool Load(SeatTable &table, const std::string &path);
// Writes a command's output; for a file read only in part, also the problem on
// stderr, and then the exit code of a damaged file.
int WriteResult(const std::string &out, const std::string &path, const SeatTable &table,
                bool whole);

} // namespace trovell::cli
