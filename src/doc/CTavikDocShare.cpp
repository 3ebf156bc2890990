// SPDX-License-Identifier: GPL-3.0-or-later
// Several windows on one hall or performance: saving through the folder's lock
// with a merge of what another window saved, the questions that come with it,
// and picking up other windows' saves while the file is open.

#include "doc/CTavikDoc.h"

#include "doc/Dialogs.h"
#include "doc/MergeDialogs.h"
#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/MergeText.h"
#include "model/ReservationRows.h"
#include "store/FolderStore.h"
#include "render/UiText.h"

#include <QApplication>
#include <QFileSystemWatcher>

#include <cstring>
#include <filesystem>

namespace trovell {

namespace {

QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// "label: value" lines, "＊" before each whose value the other side does not share.
QString fieldLines(const Fields &fields, const Fields &other)
{
    QStringList lines;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool differs = i >= other.size() || other[i].second != fields[i].second;
        lines << (differs ? QStringLiteral("＊") : QString()) + utf8(fields[i].first) +
                     QStringLiteral(": ") + utf8(fields[i].second);
    }
    return lines.join(QLatin1Char('\n'));
}

template <typename Table, typename Entry>
bool SameEntries(const Table &a, const Table &b, int count, void (Table::*get)(int, Entry &) const)
{
    for (int i = 0; i < count; ++i) {
        Entry x{}, y{};
        (a.*get)(i, x);
        (b.*get)(i, y);
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return false;
    }
    return true;
}

} // namespace

void CTavikDoc::tellMerged(const SeatTypeTable &typesBefore, const PlayGuideTable &guidesBefore)
{
    SeatChanges what = SeatChange::Sales | SeatChange::Looks | SeatChange::Header;
    if (!SameEntries(typesBefore, m_seatTypes, kSeatTypeCount, &SeatTypeTable::GetSeatType) ||
        !SameEntries(guidesBefore, m_playGuides, kPlayGuideCount, &PlayGuideTable::GetPlayGuide))
        what |= SeatChange::Tables;
    tell(what);
}

OpenTables CTavikDoc::openTables(bool performance)
{
    if (performance)
        return OpenTables{m_seats, &m_seatTypes, &m_playGuides};
    return OpenTables{m_seats};
}

TableStore *CTavikDoc::baseStore(bool performance) const
{
    if (m_store && m_store->HasBase() && m_baseIsPerformance == performance)
        return m_store.get();
    return nullptr;
}

std::unique_ptr<FolderStore> CTavikDoc::folderStoreOf(const TableFiles &files)
{
    auto store = std::make_unique<FolderStore>(files);
    // A window's looks come often: one that finds the folder locked by
    // another's save looks again soon instead of waiting.
    store->SetPickupWait(std::chrono::milliseconds(200));
    return store;
}

void CTavikDoc::takeBase(const TableFiles &files, bool performance)
{
    if (files.Empty()) {
        forgetBase();
        return;
    }
    std::unique_ptr<FolderStore> store = folderStoreOf(files);
    store->TakeBase(openTables(performance));
    keepStore(std::move(store), performance);
}

void CTavikDoc::keepStore(std::unique_ptr<TableStore> store, bool performance,
                          std::shared_ptr<pg::Connection> connection)
{
    if (store) {
        // The old store goes before the connection it worked on.
        m_store = std::move(store);
        m_storeConnection = std::move(connection);
        m_pickupOwed = false;
    }
    m_baseIsPerformance = performance;
    watchFiles();
    setConnectionLost(m_store && !m_store->Reachable());
}

void CTavikDoc::forgetBase()
{
    m_store.reset();
    m_storeConnection.reset();
    m_pickupOwed = false;
    m_seats.DropOriginals();
    watchFiles();
    setConnectionLost(false);
}

void CTavikDoc::setConnectionLost(bool lost)
{
    if (lost == m_connectionLost)
        return;
    m_connectionLost = lost;
    emit connectionChanged(lost);
}

void CTavikDoc::watchFiles()
{
    if (!m_watcher) {
        auto *watcher = new QFileSystemWatcher(this);
        m_watcher = watcher;
        // A save replaces files by renaming new ones into the folder; the folder
        // tells of it. Events come in bursts (the lock file, three renames).
        m_settleTimer.setSingleShot(true);
        m_settleTimer.setInterval(30);
        connect(&m_settleTimer, &QTimer::timeout, this, [this] { PickUpOtherSaves(); });
        connect(watcher, &QFileSystemWatcher::directoryChanged, this,
                [this] { m_settleTimer.start(); });
        // Where the file system tells nothing (a network share), a look at the
        // files' sizes and times finds the change; a database tells of others'
        // saves by notifications, which the look reads.
        connect(&m_lookTimer, &QTimer::timeout, this, [this] { look(); });
    }
    auto *watcher = static_cast<QFileSystemWatcher *>(m_watcher);
    if (!watcher->directories().isEmpty())
        watcher->removePaths(watcher->directories());
    if (!m_store || !m_store->HasBase()) {
        m_lookTimer.stop();
        return;
    }
    const std::string folder = m_store->WatchFolder();
    if (!folder.empty())
        watcher->addPath(QString::fromStdString(folder));
    m_lookTimer.setInterval(m_store->LookInterval());
    m_lookTimer.start();
}

void CTavikDoc::look()
{
    if (!m_store || !m_store->HasBase())
        return;
    if (!m_store->Reachable()) {
        setConnectionLost(true);
        // Tried again now and then: a try waits for a server that does not
        // answer (a cut network) up to the connection's timeout.
        constexpr std::chrono::seconds kRetryGap(3);
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastReconnect < kRetryGap)
            return;
        m_lastReconnect = now;
        if (!m_store->Reconnect())
            return;
        setConnectionLost(false);
        // What others saved while it was away told nobody here.
        m_pickupOwed = true;
    }
    PickUpOtherSaves();
    if (m_store && !m_store->Reachable())
        setConnectionLost(true);
}

bool CTavikDoc::PickUpOtherSaves()
{
    if (m_pickupPaused > 0 || !m_store || !m_store->HasBase())
        return false;
    if (m_store->OthersSaved())
        m_pickupOwed = true;
    if (!m_pickupOwed)
        return false;
    // A dialog still shows what the seats held when it opened (a sales input
    // about to write a seat): the other window's save waits until it is closed,
    // so that the save then finds a seat both changed as a conflict.
    if (QApplication::activeModalWidget())
        return false;
    m_pickupOwed = false;
    const SeatTypeTable typesBefore = m_seatTypes;
    const PlayGuideTable guidesBefore = m_playGuides;
    const PickupReport report = m_store->PickUp(openTables(m_baseIsPerformance), true);
    if (!report.read && !m_store->Reachable()) {
        // Picked up once the server is back.
        m_pickupOwed = true;
        setConnectionLost(true);
    }
    if (!report.changed)
        return false;
    UpdateTitle();
    tellMerged(typesBefore, guidesBefore);
    emit pickedUp();
    return true;
}

TableState CTavikDoc::namingState(bool performance) const
{
    TableState state;
    state.hasEntries = performance;
    if (performance) {
        for (int i = 0; i < kSeatTypeCount; ++i)
            m_seatTypes.GetSeatType(i, state.seatTypes[std::size_t(i)]);
        for (int i = 0; i < kPlayGuideCount; ++i)
            m_playGuides.GetPlayGuide(i, state.playGuides[std::size_t(i)]);
    }
    m_seats.GetHeader(state.header);
    return state;
}

namespace {

// The seat's row of a conflict question: where it is and what each side holds,
// each field on a line of its own, those that differ marked.
MergeConflictRow seatConflictRow(const SeatRecord &mine, const TableState &mineSide,
                                 const SeatRecord &theirs, const TableState &theirsSide)
{
    MergeConflictRow row;
    row.item = QStringLiteral("座席");
    row.floor = QString::number(mine.floor);
    row.row = ui::FromField(mine.rowLabel);
    row.seat = ui::FromField(mine.seatLabel);
    const auto here = SeatSalesFields(mine, mineSide);
    const auto there = SeatSalesFields(theirs, theirsSide);
    row.mine = fieldLines(here, there);
    row.theirs = fieldLines(there, here);
    return row;
}

} // namespace

CTavikDoc::CellCommit CTavikDoc::CommitListCell(int seat, int column, const std::string &sjisValue,
                                                const CalendarDate &today, const SeatRecord &opened)
{
    if (seat < 0 || seat >= m_seats.GetCount())
        return CellCommit::Unchanged;
    // What the editor makes of the seat it opened on: when that is the seat as
    // it was, nothing was entered, and whatever another window saved stays.
    const ListCellResult mine = ApplyListCell(opened, column, sjisValue, today);
    if (!mine.changed)
        return CellCommit::Unchanged;
    const SeatRecord now = m_seats.SeatAt(seat);
    // What writing the cell now makes of the seat: the other fields as the
    // other window left them. This window's version in the question.
    const ListCellResult written = ApplyListCell(now, column, sjisValue, today);
    if (!written.changed)
        return CellCommit::Unchanged;
    if (SeatChangesCollide(opened, mine.record, now)) {
        const TableState side = namingState(true);
        MergeConflictRow row = seatConflictRow(written.record, side, now, side);
        row.soldTwice = SoldOnBothSides(opened, written.record, now);
        const std::optional<std::vector<bool>> choice =
            m_mergeDialogs ? m_mergeDialogs->ResolveEditConflicts(DialogParent(), {row})
                           : std::optional<std::vector<bool>>(std::vector<bool>{false});
        if (!choice || choice->size() != 1)
            return CellCommit::Cancelled;
        if (choice->front())
            return CellCommit::TookTheirs;
    }
    return SetListCell(seat, column, sjisValue, today) ? CellCommit::Written
                                                       : CellCommit::Unchanged;
}

bool CTavikDoc::resolveConflicts(TableStore &store, const SaveReport &report, bool performance)
{
    const TableState &theirs = store.Theirs();
    const TableState mine = namingState(performance);
    std::vector<MergeConflictRow> rows;
    for (const MergeItem &item : report.conflicts) {
        MergeConflictRow row;
        row.theirs = utf8(ItemText(item, theirs, "\n"));
        if (item.part == MergePart::Seat) {
            const auto i = std::size_t(item.index);
            const SeatRecord &seat = m_seats.SeatAt(item.index);
            row = seatConflictRow(seat, mine, theirs.seats[i], theirs);
            const SeatRecord *base = store.BaseSeat(m_seats, item.index);
            row.soldTwice =
                base && i < theirs.seats.size() && SoldOnBothSides(*base, seat, theirs.seats[i]);
        } else {
            row.item = utf8(ItemName(item, theirs));
            row.mine = utf8(ItemText(item, mine, "\n"));
        }
        rows.push_back(row);
    }
    if (!m_mergeDialogs)
        return false;
    const std::optional<std::vector<bool>> choice =
        m_mergeDialogs->ResolveConflicts(DialogParent(), rows);
    if (!choice || choice->size() != report.conflicts.size())
        return false;
    const SeatTypeTable typesBefore = m_seatTypes;
    const PlayGuideTable guidesBefore = m_playGuides;
    for (std::size_t i = 0; i < report.conflicts.size(); ++i)
        store.Resolve(openTables(performance), report.conflicts[i], (*choice)[i]);
    tellMerged(typesBefore, guidesBefore);
    return true;
}

int CTavikDoc::saveUnderNewName(bool performance)
{
    if (!m_mergeDialogs)
        return kSaveStopped;
    if (UsesDatabase()) {
        ui::ShowMessage(DialogParent(),
                        QStringLiteral("データベースの会場・公演は別の名前で保存できません。\n"
                                       "開き直してから変更してください。"));
        return kSaveStopped;
    }
    HallHeader header;
    m_seats.GetHeader(header);
    const QString current =
        performance ? ui::FromField(header.performanceName) : ui::FromField(header.hallName);
    while (true) {
        const std::optional<QString> name =
            m_mergeDialogs->AskNewName(DialogParent(), performance, current);
        if (!name)
            return kSaveStopped;
        HallHeader renamed = header;
        const std::string sjis = ui::ToSjis(*name);
        if (performance)
            SetText(renamed.performanceName, sjis);
        else
            SetText(renamed.hallName, sjis);
        const std::string key = PerformanceKey(renamed);
        const TableFiles files =
            performance ? PerformanceFiles(DataFolder(), key) : HallFiles(DataFolder(), sjis);
        std::error_code ec;
        if (sjis.empty() || files.Empty()) {
            ui::ShowMessage(DialogParent(), QStringLiteral("その名前では保存できません。"));
            continue;
        }
        if (std::filesystem::exists(files.tableFile, ec)) {
            ui::ShowMessage(DialogParent(), performance
                                                ? QStringLiteral("同じ名前の公演があります。")
                                                : QStringLiteral("同じ名前の会場があります。"));
            continue;
        }
        CFileUtil util;
        if (performance && util.MakeFolders(files.entriesFolder) != 0)
            return -1;
        m_seats.SetHeader(renamed);
        std::unique_ptr<FolderStore> store = folderStoreOf(files);
        const SaveReport report = store->Save(openTables(performance), true);
        if (report.status != SaveStatus::Saved) {
            m_seats.SetHeader(header);
            return -1;
        }
        keepStore(std::move(store), performance);
        UpdateTitle();
        tell(SeatChange::Header | SeatChange::Sales | SeatChange::Looks);
        return 0;
    }
}

int CTavikDoc::saveOpen(bool performance)
{
    // A hall or performance that lives elsewhere than in files.
    if (TableStore *store = baseStore(performance); store && !store->Files())
        return saveStore(*store, performance, nullptr);
    return saveShared(OpenFiles(performance), performance);
}

int CTavikDoc::saveShared(const TableFiles &target, bool performance)
{
    if (target.Empty())
        return -1;
    // A performance folder that is a link would take the files wherever it
    // leads; deleting refuses it, and so does saving (reported as a failure).
    if (performance && !IsRealFolder(target.entriesFolder))
        return -1;
    if (TableStore *open = baseStore(performance);
        open && open->Files() && *open->Files() == target)
        return saveStore(*open, performance, nullptr);
    // A new file, or the open one under another name, is written as it is: the
    // open store stays until that save succeeds.
    std::unique_ptr<FolderStore> fresh = folderStoreOf(target);
    FolderStore &store = *fresh;
    return saveStore(store, performance, std::move(fresh));
}

int CTavikDoc::saveStore(TableStore &store, bool performance, std::unique_ptr<TableStore> owned)
{
    const PickupPause pause(m_pickupPaused);
    while (true) {
        const SeatTypeTable typesBefore = m_seatTypes;
        const PlayGuideTable guidesBefore = m_playGuides;
        const SaveReport report = store.Save(openTables(performance), true);
        if (&store == m_store.get())
            setConnectionLost(!store.Reachable());
        switch (report.status) {
        case SaveStatus::Saved:
            m_seats.ClearUndo();
            keepStore(std::move(owned), performance);
            if (report.merged) {
                UpdateTitle();
                tellMerged(typesBefore, guidesBefore);
            }
            return 0;
        case SaveStatus::Conflicts:
            if (!resolveConflicts(store, report, performance))
                return kSaveStopped;
            continue;
        case SaveStatus::LayoutChanged: {
            const LayoutAnswer answer =
                m_mergeDialogs ? m_mergeDialogs->AskLayoutChanged(DialogParent(), !performance)
                               : LayoutAnswer::Cancel;
            if (answer == LayoutAnswer::SaveAsNew)
                return saveUnderNewName(performance);
            if (answer == LayoutAnswer::Reload)
                reloadOpen(performance);
            return kSaveStopped;
        }
        case SaveStatus::Busy:
            ui::ShowMessage(DialogParent(), utf8(report.problem));
            return kSaveStopped;
        case SaveStatus::Failed:
            // Something in the lock file's place (a folder, say): the lock
            // names it and says what to do; a server that cannot be reached
            // or refused the save says so. Everything stays as it is.
            if (!report.lockBlocked && !report.explained)
                return -1;
            ui::ShowMessage(DialogParent(),
                            QStringLiteral("保存できませんでした。\n") + utf8(report.problem));
            return kSaveStopped;
        case SaveStatus::Refused: return -1; // a window's save has no check
        }
    }
}

void CTavikDoc::reloadOpen(bool performance)
{
    HallHeader header;
    m_seats.GetHeader(header);
    const QString shown =
        performance ? ui::FromSjis(PerformanceKey(header)) : ui::FromField(header.hallName);
    // From where it was opened, which a copy's header does not name.
    std::unique_ptr<TableStore> store;
    std::shared_ptr<pg::Connection> connection;
    if (TableStore *open = baseStore(performance); open && !open->Files() && m_storeConnection) {
        // On the connection it was opened on: the document may have gone
        // back to the folder since.
        connection = m_storeConnection;
        store = databaseStore(performance, m_databaseKey, *connection);
    }
    const TableFiles files = OpenFiles(performance);
    m_seats.RemoveAllSeats();
    m_seats.ResetHeader();
    if (!store)
        store = folderStoreOf(files);
    if (performance) {
        openStore(std::move(store), true, shown, std::move(connection));
        UpdateAllViews(UpdateHint::Reload);
    } else {
        openStore(std::move(store), false, shown, std::move(connection));
    }
}

} // namespace trovell
