// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application's one document: the open hall or performance with its seat
// types and play guides. It is never replaced; opening, creating or closing a
// file empties and refills the same tables. Which file kind it opens and saves is
// decided by the view's mode at that moment. Where it opens them from is its
// place: the data folder's files (the default) or a database; whatever it
// opened lives in a store (store/TableStore.h) that it loads, saves and picks
// up others' saves through, without knowing which store it is.

#include "doc/SeatChanges.h"
#include "doc/SeatEdits.h"
#include "doc/UpdateHint.h"
#include "model/HallRename.h"
#include "model/SalesDate.h"
#include "model/SeatCommands.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/SharedFile.h"
#include "store/TableStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace trovell {

class FolderStore;
namespace pg {
class Connection;
}

struct SalesInput;
class DocumentDialogs;
class DocumentView;
class MergeDialogs;

// The tables are the document's alone: readers get them const, and every
// change goes through the edit operations below, which record undo where the
// change is the user's and tell the views which seats changed and how
// (seatsChanged). UpdateAllViews is for opening and closing a file.
class CTavikDoc : public QObject, public SeatEdits
{
    Q_OBJECT
public:
    explicit CTavikDoc(QObject *parent = nullptr);
    ~CTavikDoc() override;

    // The view whose mode decides what the document opens and saves.
    void SetView(DocumentView *view) { m_view = view; }
    DocumentView *View() const { return m_view; }
    // The dialogs the document opens (files, wizard, new performance, seats);
    // without them those commands do nothing. The caller keeps ownership.
    void SetDialogs(DocumentDialogs *dialogs) { m_dialogs = dialogs; }
    // The questions of a save that meets another window's save (conflicts, a
    // changed layout); without them such a save stops and writes nothing.
    void SetMergeDialogs(MergeDialogs *dialogs) { m_mergeDialogs = dialogs; }
    // The view's mode; SeatCreation while there is no view.
    int GetMode() const;
    // The window that owns the document's message boxes and dialogs.
    QWidget *DialogParent() const;
    // The data folder of the application (UTF-8, ending with "/").
    std::string DataFolder() const;

    // The open hall or performance, for reading.
    const SeatTable &Seats() const { return m_seats; }
    const SeatTypeTable &SeatTypes() const { return m_seatTypes; }
    const PlayGuideTable &PlayGuides() const { return m_playGuides; }

    // Edits of seats (CTavikDocEdit.cpp). Each records its undo entries and
    // tells the views.
    // Replaces the seats at indexes with records, all of it one undo step.
    void SetSeats(const std::vector<int> &indexes, const std::vector<SeatRecord> &records);
    // Writes a sale into the seats at indexes, all of it one undo step; the
    // number of seats written.
    int ApplySale(const std::vector<int> &indexes, const SalesInput &input);
    // The seats a sale of the dialog's seat writes: that seat and every
    // selected seat (a seat both is written twice, as the dialog always did).
    std::vector<int> SaleSeats(int dialogSeat) const;
    // Writes one cell of the reservation list into its seat: the field of the
    // column and what the list's rules tie to it, one undo step. False when
    // nothing changed (nothing is written then).
    bool SetListCell(int seat, int column, const std::string &sjisValue, const CalendarDate &today);
    // What became of an editor's value committed by CommitListCell.
    enum class CellCommit {
        Written,    // the cell's fields were written
        Unchanged,  // the value left the seat as the editor found it: nothing written
        TookTheirs, // another window's value of those fields was kept: nothing written
        Cancelled,  // the question was cancelled: nothing written, the editor stays
    };
    // Commits an editor of the reservation list that opened on the seat as
    // opened held it. When a field the cell writes was changed since by
    // another window (a pickup of its save), to another value than the
    // editor's, the user is asked which to keep, as a save's merge asks; a
    // change of other fields of the seat asks nothing, and the cell is written
    // over it.
    CellCommit CommitListCell(int seat, int column, const std::string &sjisValue,
                              const CalendarDate &today, const SeatRecord &opened);
    // Seat type or play guide (list index, -1: none) to the current and the
    // selected seats, as the performance panel assigns them.
    void AssignSeatType(int seatType);
    void AssignPlayGuide(int playGuide);
    // The header of the open file (no undo: the header is saved with the seats).
    void SetHeader(const HallHeader &header);
    // A new hall (the wizard's) or performance (a new one's) takes the
    // document's place, with an empty undo history; seatTypes and playGuides
    // are kept when nullptr.
    void ReplaceHall(const SeatTable &seats, const SeatTypeTable *seatTypes = nullptr,
                     const PlayGuideTable *playGuides = nullptr);
    // Empties the undo and redo history: the open file counts as unchanged.
    void ClearUndo();
    // Rebuilds the row labels when the seats changed since the last build.
    void RefreshRowLabels();

    // The map's edits (SeatEdits): current seat, selection, moving by drag.
    void SetCurrentSeat(int index) override;
    void SetSeatSelected(int index, int32_t value) override;
    void ClearSelection() override;
    void SelectSeats(const std::vector<int32_t> &indexes) override;
    void MoveSeat(int index, int dx, int dy) override;
    void TakeBackMoves(int steps) override;
    void FinishMoves() override;

    // Unsaved changes: the undo history is not empty.
    bool IsModified() const { return m_seats.GetUndoCount() != 0; }
    // The user was just asked about the unsaved changes and answered No:
    // while set, opening another file does not ask about them again.
    void SetLeaveAnswered(bool answered) { m_leaveAnswered = answered; }

    // Where OpenFile, OpenHall and OpenPerformance open halls and
    // performances. UseDatabase connects to the database of a libpq
    // connection text (a connection string, "postgresql://...", or
    // "service=NAME") and opens from it from then on; false with *problem
    // (UTF-8, never holding the text) when it cannot connect or the database
    // has not this program's schema: the place stays as it was. What is open
    // stays open where it was opened.
    bool UseDatabase(const std::string &connectionText, std::string *problem = nullptr);
    // Back to the data folder's files.
    void UseFolder();
    bool UsesDatabase() const { return m_database != nullptr; }
    // The connection of UseDatabase (nullptr on the folder), for listing its
    // halls and performances.
    pg::Connection *Database() const { return m_database.get(); }
    // Whether this login may change layouts and make halls and performances
    // where the document opens and saves them (a database login that may
    // only sell may not).
    bool MayChangeLayouts() const;
    // The store of the open hall or performance cannot reach its server.
    bool ConnectionLost() const { return m_connectionLost; }

    // Let the user choose a hall (mode 0) or a performance (modes 1 to 3) and
    // open it. 0 / -1; kOpenRefused when the chosen file cannot be worked on in
    // the mode (said so; the open document stays as it was).
    int OpenFile();
    static constexpr int kOpenRefused = -3;
    // Loads the hall of the Shift-JIS hall name from the document's place. 0.
    int OpenHall(const std::string &sjisName);
    // Loads the performance with the Shift-JIS key from the document's place:
    // play guides, seat types, seats. The caller has emptied the seat table.
    // The result of loading the seats.
    int OpenPerformance(const std::string &sjisKey);
    // The same from the files themselves (a listed entry whose name is not
    // valid UTF-8, a reload of the open files); shownName names it in
    // messages. The result of loading the seats.
    int OpenHallFiles(const TableFiles &files, const QString &shownName);
    int OpenPerformanceFiles(const TableFiles &files, const QString &shownName);
    // The same from any store, which the document keeps while the hall or
    // performance is open.
    int OpenHallStore(std::unique_ptr<TableStore> store, const QString &shownName);
    int OpenPerformanceStore(std::unique_ptr<TableStore> store, const QString &shownName);
    // Save into the files the hall or performance was opened from (or, for
    // one just made, where its creation put it): a hall or performance copied
    // under another name is saved into itself. Only RenameHall and
    // RenamePerformance move it to other files. 0 / -1.
    int SaveHall();
    int SavePerformance();
    // The files a save of a hall (false) or performance (true) writes (""
    // paths when it lives in a database).
    TableFiles OpenFiles(bool performance) const;
    // The folder of the files kept beside the open performance's seats (the
    // tickets' key, the door's check-ins): its own folder, or for a
    // performance kept in a database its folder under this PC's data folder,
    // made when missing. "" when the key cannot name a folder.
    std::string PerformanceFolder() const;
    // Renames the open hall to the Shift-JIS name: its file is saved under the
    // new name and the file it was opened from removed (RenameHallFile).
    HallRenameResult RenameHall(const std::string &sjisNewName,
                                const std::function<bool()> &confirmOverwrite);
    // Saves the file kind of the current mode. 0 / -1.
    int SaveForMode();
    // The Yes of a question before the open file is left: saves, and when that
    // fails says so and returns false, so that the caller keeps the file open.
    bool SaveBeforeLeaving();
    // Sets the title from the mode and the header.
    void UpdateTitle();
    // Creates a new hall with the wizard. 0 / -1.
    int RunHallWizard();
    // Creates a new performance from a hall. 0 / -1.
    int CreatePerformance();

    // The performance's seat types and play guides, replaced whole (the
    // settings dialogs' OK).
    void ReplaceSeatTypes(const SeatTypeTable &seatTypes);
    void ReplacePlayGuides(const PlayGuideTable &playGuides);
    // Gives the open performance the name, date, start time and seating kind of
    // changed (the rest of the header stays) and saves it under its new key.
    // First saves it under its old key, whose files stay. The new key's folder
    // is made when missing; of a performance already there only the files the
    // save writes are replaced, its other files (totals, exports) stay. 0 when
    // saved under the new key; -1 when a save failed or the folder could not be
    // made: the header is the old one again, and the other performance's files
    // are as they were.
    int RenamePerformance(const HallHeader &changed);

    // The document title the main window shows.
    QString Title() const { return m_title; }
    void SetTitle(const QString &title);

    // Tells the views that the document changed.
    void UpdateAllViews(UpdateHint hint);

    // File commands.
    void OnFileOpen();
    void OnFileSave();
    void OnFileClose();

    // Seat editing commands (CTavikDocEdit.cpp).
    void OnDeleteSeats();
    void OnAddSeat();
    void OnEditSeat();
    void OnAisleRight(AisleVariant variant);
    void OnAisleBelow();
    void OnUndo();
    // Makes again what the last undo took back; enabled while there is one.
    void OnRedo();

    // Sales commands.
    void OnSalesInput();
    void OnListSalesInput();
    void OnSalesTotals();
    void OnEditClear();
    void OnSeatExtract();
    // Records the printed tickets' seats as handed over, by the reservation
    // list's rules, as one undo step; seats not sold or already handed over
    // stay as they are. The number of seats changed.
    int HandOverTickets(const std::vector<int> &seats);

signals:
    void titleChanged(const QString &title);
    void updated(UpdateHint hint);
    // Seats of the open file changed (see SeatChange for what).
    void seatsChanged(const trovell::ChangedSeats &seats, trovell::SeatChanges what);
    // Another window's save was merged into the open tables.
    void pickedUp();
    // The store of the open hall or performance lost its server (true) or
    // reached it again (false).
    void connectionChanged(bool lost);

public:
    // Other windows (CTavikDocShare.cpp). The files of the open hall or
    // performance are watched; another window's save is merged into the open
    // tables at once, this window's unsaved changes kept. Looks now and
    // returns true when something was taken over.
    bool PickUpOtherSaves();
    // The store of the open hall or performance; nullptr when none is open.
    TableStore *Store() const { return m_store.get(); }

private:
    // The hall wizard over a database: the new hall is made there and opened.
    int runDatabaseHallWizard();
    // RenameHall for a hall open from the database.
    HallRenameResult renameDatabaseHall(const std::string &sjisNewName,
                                        const std::function<bool()> &confirmOverwrite);
    friend class DocumentTestAccess;

    // Tells the views what changed since they were last told: the seats the
    // table lists as changed (all of them after a change of the layout), plus
    // extra ones (the current seat, which the table does not list).
    void tell(SeatChanges what, std::initializer_list<int> extra = {});
    // Tells what a merge of another window's save changed; typesBefore and
    // guidesBefore are the entries as they were.
    void tellMerged(const SeatTypeTable &typesBefore, const PlayGuideTable &guidesBefore);
    // The sales input for a seat; its OK writes the sale.
    void runSalesInput(int seat);
    // Before a sale writes selected seats that are already sold (other than
    // the dialog's own seat), asks whether to write over them, naming them.
    // Yes keeps seats as they are, No takes those seats out, Cancel (false)
    // writes nothing.
    bool confirmOverSold(int dialogSeat, std::vector<int> &seats);
    void registerCommands();
    // Empties the document as Close does, without asking.
    void closeDocument();
    // A save result of saveShared beyond 0 and -1: the user stopped it (or was
    // told why it could not be done), so no further message is shown.
    static constexpr int kSaveStopped = -2;
    OpenTables openTables(bool performance);
    // Saves the tables to target under the folder's lock, merging another
    // window's save and asking about conflicts and a changed layout.
    int saveShared(const TableFiles &target, bool performance);
    bool resolveConflicts(TableStore &store, const SaveReport &report, bool performance);
    // This window's header, seat types and play guides (no seats), which name
    // the seats' fields in a conflict question.
    TableState namingState(bool performance) const;
    int saveUnderNewName(bool performance);
    // The open tables as just loaded from or written to files are the base.
    void takeBase(const TableFiles &files, bool performance);
    // The store the tables were just loaded from or saved into is the open one.
    void keepStore(std::unique_ptr<TableStore> store, bool performance,
                   std::shared_ptr<pg::Connection> connection = nullptr);
    void forgetBase();
    void watchFiles();
    // A look whether others saved, and whether the store's server is there.
    void look();
    void setConnectionLost(bool lost);
    // The open store, when it holds the base of that kind.
    TableStore *baseStore(bool performance) const;
    // A hall or performance of a database, on connection.
    static std::unique_ptr<TableStore> databaseStore(bool performance, const std::string &sjisKey,
                                                     pg::Connection &connection);
    int openStore(std::unique_ptr<TableStore> store, bool performance, const QString &shownName,
                  std::shared_ptr<pg::Connection> connection = nullptr);
    // Saves into the open hall or performance (false when none of that kind is open).
    int saveOpen(bool performance);
    // Saves into store, merging and asking as saveShared says; owned, when
    // given, is the store itself, which becomes the open one once it saved.
    int saveStore(TableStore &store, bool performance, std::unique_ptr<TableStore> owned);
    // Loads the open hall or performance again from where it was opened.
    void reloadOpen(bool performance);
    // OpenFile's choice and opening over the database.
    int openFromDatabase(int mode, const QString &openEntry);
    // Reservations need a seat type on every seat: says that the performance
    // NAME is not opened, and gives kOpenRefused.
    int refuseUntyped(const QString &name);
    // Asks about unsaved changes before the open document is left: false when
    // the user cancels or the save asked for fails.
    bool mayLeave();
    // The store of a hall's or performance's files, as a window uses it.
    static std::unique_ptr<FolderStore> folderStoreOf(const TableFiles &files);

    // After a load: tells the user when the file was damaged.
    void reportLoad(int result, const QString &name);

    PlayGuideTable m_playGuides;
    SeatTypeTable m_seatTypes;
    SeatTable m_seats;
    // The table's revision and identity the views were last told of.
    uint64_t m_toldRevision = 0;
    uint64_t m_toldIdentity = 0;
    std::vector<int32_t> m_changed; // scratch of tell

    DocumentView *m_view = nullptr;
    DocumentDialogs *m_dialogs = nullptr;
    MergeDialogs *m_mergeDialogs = nullptr;
    QString m_title;
    // The connection m_store works on, kept as long as it does.
    std::shared_ptr<pg::Connection> m_storeConnection;
    std::unique_ptr<TableStore> m_store;
    // The database the document opens from; nullptr: the data folder.
    std::shared_ptr<pg::Connection> m_database;
    bool m_connectionLost = false;
    bool m_databaseMayChange = true; // what the database's grants let this login do
    std::string m_databaseKey;       // the name or key the open store was opened by there
    bool m_baseIsPerformance = false;
    bool m_leaveAnswered = false;
    // While the document saves or builds new tables (wizard, new performance),
    // no other window's save is picked up.
    int m_pickupPaused = 0;
    struct PickupPause
    {
        explicit PickupPause(int &count) : m_count(count) { ++m_count; }
        ~PickupPause() { --m_count; }
        int &m_count;
    };
    QObject *m_watcher = nullptr; // the QFileSystemWatcher of the base's folder
    QTimer m_lookTimer;           // a cheap look at the store, where no watcher sees
    // When the last try to reach a lost server was made.
    std::chrono::steady_clock::time_point m_lastReconnect{};
    // Others saved (the store said so) and it was not picked up yet.
    bool m_pickupOwed = false;
    QTimer m_settleTimer; // lets a burst of folder events settle into one look
};

} // namespace trovell
