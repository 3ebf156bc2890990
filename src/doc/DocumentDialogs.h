// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialogs the document opens, behind an interface: the document asks for a
// file choice, the hall wizard, a new performance and the two seat dialogs; the
// user interface layer fills in the dialogs themselves.

#include "model/SalesInput.h"
#include "model/SeatCommands.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace trovell {

class PlayGuideTable;
class SeatTypeTable;
class TableStore;
namespace pg {
class Connection;
}

class DocumentDialogs
{
public:
    virtual ~DocumentDialogs() = default;

    // An entry of the file choice: its name as shown, and its stem as it is on
    // disk (the bytes of a name that is not valid UTF-8 kept).
    struct FileChoice
    {
        QString name;
        std::string stem;
    };
    // The file choice of a mode with openEntry marked as open; the chosen entry,
    // nothing when cancelled. onDeleted is called with the stem of each entry
    // the user deletes there.
    virtual std::optional<FileChoice>
    ChooseFile(QWidget *parent, int mode, const std::string &dataFolder, const QString &openEntry,
               std::function<void(const std::string &stem)> onDeleted) = 0;
    // The file choice of a mode over a database: the halls (mode 0) or the
    // performances listed there, openEntry marked; the chosen entry, whose
    // stem is the Shift-JIS hall name or performance key; nothing when
    // cancelled (or when the program has no such choice). onDeleted is
    // called with the stem of each entry the user deletes there.
    virtual std::optional<FileChoice>
    ChooseDatabaseEntry(QWidget *parent, int mode, pg::Connection &database,
                        const QString &openEntry,
                        std::function<void(const std::string &stem)> onDeleted)
    {
        (void)parent;
        (void)mode;
        (void)database;
        (void)openEntry;
        (void)onDeleted;
        return std::nullopt;
    }
    // The hall wizard. 0 / -1. The hall it made goes to saveHall, which makes
    // it the open hall and saves it (0 / -1). hallExists tells whether a hall
    // of a Shift-JIS name exists, so that the wizard asks before overwriting it.
    virtual int RunHallWizard(QWidget *parent, std::function<int(const SeatTable &)> saveHall,
                              std::function<bool(const std::string &)> hallExists) = 0;
    // The tables of a new performance, which become the open ones.
    using AdoptPerformance =
        std::function<void(const SeatTable &seats, const SeatTypeTable &seatTypes,
                           const PlayGuideTable &playGuides)>;
    // A new performance from a hall, written into its folder and handed to
    // adopt. 0 / -1 (the open file stays as it was then).
    virtual int CreatePerformance(QWidget *parent, const std::string &dataFolder,
                                  AdoptPerformance adopt) = 0;
    // A new performance from one of the database's halls, made in the
    // database (see pg::CreatePerformance). Its Shift-JIS key; nothing when the
    // user cancelled or the database refused (the user has been told).
    virtual std::optional<std::string> CreateDatabasePerformance(QWidget *parent,
                                                                 pg::Connection &database)
    {
        (void)parent;
        (void)database;
        return std::nullopt;
    }
    // The seat insert dialog at a proposed place; what it was confirmed with
    // (labels in Shift-JIS, cut to their field), nothing when cancelled.
    virtual std::optional<SeatPlacement> AskNewSeat(QWidget *parent, const SeatTable &seats, int x,
                                                    int y, int floor) = 0;
    // The seat edit dialog for a seat; its labels and place (the numbers are
    // not edited there), nothing when cancelled.
    virtual std::optional<SeatPlacement> AskSeatEdit(QWidget *parent, const SeatTable &seats,
                                                     const SeatRecord &seat) = 0;
    // The totals of the open performance, over its seats and seat types (only
    // read); its income and expense entries are read and saved through store.
    virtual void RunSalesTotals(QWidget *parent, const SeatTable &seats,
                                const SeatTypeTable &seatTypes, TableStore &store) = 0;
    // The sales input for a seat (-1: none; the dialog then says so and ends
    // as cancelled). What it ended with OK with; the document writes it into
    // the dialog's seat and every selected seat.
    virtual std::optional<SalesInput> RunSalesInput(QWidget *parent, const SeatTable &seats,
                                                    const SeatTypeTable &seatTypes,
                                                    const PlayGuideTable &playGuides,
                                                    int seatIndex) = 0;
};

} // namespace trovell
