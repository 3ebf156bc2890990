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

void CTavikDoc::takeBase(const TableFiles &files, bool performance)
{
    if (files.Empty()) {
        forgetBase();
        return;
    }
    m_baseIsPerformance = performance;
    m_shared.SetBase(openTables(performance), files);
    watchFiles();
}

void CTavikDoc::forgetBase()
{
    m_shared.Forget();
    watchFiles();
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
        // files' sizes and times finds the change.
        m_lookTimer.setInterval(500);
        connect(&m_lookTimer, &QTimer::timeout, this, [this] {
            if (m_shared.FilesChanged())
                PickUpOtherSaves();
        });
    }
    auto *watcher = static_cast<QFileSystemWatcher *>(m_watcher);
    if (!watcher->directories().isEmpty())
        watcher->removePaths(watcher->directories());
    if (!m_shared.HasBase()) {
        m_lookTimer.stop();
        return;
    }
    watcher->addPath(QString::fromStdString(m_shared.Files().lockFolder));
    m_lookTimer.start();
}

bool CTavikDoc::PickUpOtherSaves()
{
    if (m_pickupPaused > 0 || !m_shared.HasBase() || !m_shared.FilesChanged())
        return false;
    // A dialog still shows what the seats held when it opened (a sales input
    // about to write a seat): the other window's save waits until it is closed,
    // so that the save then finds a seat both changed as a conflict.
    if (QApplication::activeModalWidget())
        return false;
    const SeatTypeTable typesBefore = m_seatTypes;
    const PlayGuideTable guidesBefore = m_playGuides;
    const PickupReport report =
        m_shared.PickUp(openTables(m_baseIsPerformance), true, std::chrono::milliseconds(200));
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

bool CTavikDoc::resolveConflicts(const SaveReport &report, bool performance)
{
    const TableState &theirs = m_shared.Theirs();
    const TableState &base = m_shared.Base();
    const TableState mine = namingState(performance);
    std::vector<MergeConflictRow> rows;
    for (const MergeItem &item : report.conflicts) {
        MergeConflictRow row;
        row.theirs = utf8(ItemText(item, theirs, "\n"));
        if (item.part == MergePart::Seat) {
            const auto i = std::size_t(item.index);
            const SeatRecord &seat = m_seats.SeatAt(item.index);
            row = seatConflictRow(seat, mine, theirs.seats[i], theirs);
            row.soldTwice = i < base.seats.size() && i < theirs.seats.size() &&
                            SoldOnBothSides(base.seats[i], seat, theirs.seats[i]);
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
        m_shared.Resolve(openTables(performance), report.conflicts[i], (*choice)[i]);
    tellMerged(typesBefore, guidesBefore);
    return true;
}

int CTavikDoc::saveUnderNewName(bool performance)
{
    if (!m_mergeDialogs)
        return kSaveStopped;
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
        const SaveReport report = m_shared.Save(openTables(performance), files, true);
        if (report.status != SaveStatus::Saved) {
            m_seats.SetHeader(header);
            return -1;
        }
        takeBase(files, performance);
        UpdateTitle();
        tell(SeatChange::Header | SeatChange::Sales | SeatChange::Looks);
        return 0;
    }
}

int CTavikDoc::saveShared(const TableFiles &target, bool performance)
{
    if (target.Empty())
        return -1;
    // A performance folder that is a link would take the files wherever it
    // leads; deleting refuses it, and so does saving (reported as a failure).
    if (performance && !IsRealFolder(target.entriesFolder))
        return -1;
    const PickupPause pause(m_pickupPaused);
    // A new file, or the open one under another name, is written as it is: the
    // base stays until that save succeeds.
    while (true) {
        const SeatTypeTable typesBefore = m_seatTypes;
        const PlayGuideTable guidesBefore = m_playGuides;
        const SaveReport report = m_shared.Save(openTables(performance), target, true);
        switch (report.status) {
        case SaveStatus::Saved:
            m_seats.ClearUndo();
            takeBase(target, performance);
            if (report.merged) {
                UpdateTitle();
                tellMerged(typesBefore, guidesBefore);
            }
            return 0;
        case SaveStatus::Conflicts:
            if (!resolveConflicts(report, performance))
                return kSaveStopped;
            continue;
        case SaveStatus::LayoutChanged: {
            const LayoutAnswer answer =
                m_mergeDialogs ? m_mergeDialogs->AskLayoutChanged(DialogParent(), !performance)
                               : LayoutAnswer::Cancel;
            if (answer == LayoutAnswer::SaveAsNew)
                return saveUnderNewName(performance);
            if (answer == LayoutAnswer::Reload) {
                // The files it was opened from, which a copy's header does not name.
                const TableFiles files = OpenFiles(performance);
                HallHeader header;
                m_seats.GetHeader(header);
                const QString shown = performance ? ui::FromSjis(PerformanceKey(header))
                                                  : ui::FromField(header.hallName);
                m_seats.RemoveAllSeats();
                m_seats.ResetHeader();
                if (performance) {
                    OpenPerformanceFiles(files, shown);
                    UpdateAllViews(UpdateHint::Reload);
                } else {
                    OpenHallFiles(files, shown);
                }
            }
            return kSaveStopped;
        }
        case SaveStatus::Busy:
            ui::ShowMessage(DialogParent(), utf8(report.problem));
            return kSaveStopped;
        case SaveStatus::Failed:
            // Something in the lock file's place (a folder, say): the lock
            // names it and says what to do.
            if (!report.lockBlocked)
                return -1;
            ui::ShowMessage(DialogParent(),
                            QStringLiteral("保存できませんでした。\n") + utf8(report.problem));
            return kSaveStopped;
        case SaveStatus::Refused: return -1; // a window's save has no check
        }
    }
}

} // namespace trovell
