// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where an open hall or performance lives: the store a window loads it from,
// saves it into and picks up other windows' saves from. Two stores do it: the
// folder of files (FolderStore, the default, needing no set-up) and a
// PostgreSQL database (PgStore). Both save the same way: what others saved
// since this side's base is merged seat by seat and field by field with what
// this side changed (model/TableMerge.h); items both changed differently are
// conflicts that the user settles, and nothing is written until then.

#include "model/SalesTotals.h"
#include "model/SharedFile.h"
#include "model/TotalsMerge.h"

#include <chrono>
#include <string>

namespace trovell {

class TableStore
{
public:
    virtual ~TableStore() = default;

    // Reads the hall or performance into the tables and makes what was read the
    // base: 0, -1 when it cannot be opened, kLoadDamaged when it was read only
    // in part; Problem() says why.
    virtual int Load(const OpenTables &tables) = 0;
    // Nothing open.
    virtual void Forget() = 0;
    virtual bool HasBase() const = 0;
    virtual const TableState &Base() const = 0;
    // The base's version of seat index of mine, the tables the base was
    // taken from; nullptr when there is none.
    virtual const SeatRecord *BaseSeat(const SeatTable &mine, int index) const
    {
        (void)mine;
        const TableState &base = Base();
        return index >= 0 && std::size_t(index) < base.seats.size()
                   ? &base.seats[std::size_t(index)]
                   : nullptr;
    }

    // Writes what this side changed since the base, merging what others saved
    // meanwhile; see SaveReport.
    // A check, when given, decides against what the store holds at the moment
    // of the save (before anything is merged) whether it goes on.
    virtual SaveReport Save(const OpenTables &mine, bool keepMySelection,
                            const SaveCheck &check) = 0;
    SaveReport Save(const OpenTables &mine, bool keepMySelection)
    {
        return Save(mine, keepMySelection, SaveCheck());
    }
    // What the store held at the last Save or PickUp that found conflicts: the
    // other side's version of each conflicting item.
    virtual const TableState &Theirs() const = 0;
    // Settles one conflict of the last Save: takeTheirs puts the other side's
    // version into the tables; either way the next Save writes this side's
    // tables over the version the other side saved.
    virtual void Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs) = 0;

    // Merges what others saved into the tables without writing.
    virtual PickupReport PickUp(const OpenTables &mine, bool keepMySelection) = 0;
    // A cheap look whether others saved since this side last read or wrote.
    virtual bool OthersSaved() = 0;

    // The income and expense entries of the performance's totals; false when
    // there are none to read (two empty entries then) or they cannot be saved.
    virtual bool LoadTotals(TotalSheet &sheet) = 0;
    virtual bool SaveTotals(const TotalSheet &sheet) = 0;
    // Saves mine over what the store holds, merging what others saved since
    // base as the seats' saves do; with conflicts nothing is written (settle
    // them against the report's theirs, the next base).
    virtual TotalSaveReport SaveTotalsMerged(const TotalSheet &base, const TotalSheet &mine) = 0;

    // The files the hall or performance lives in; nullptr when it lives
    // elsewhere (a database).
    virtual const TableFiles *Files() const { return nullptr; }
    // How often a window looks whether others saved (OthersSaved), and a
    // folder whose changes tell of a save sooner (a file system watcher's),
    // "" for none.
    virtual std::chrono::milliseconds LookInterval() const
    {
        return std::chrono::milliseconds(500);
    }
    virtual std::string WatchFolder() const { return std::string(); }
    // Whether the place can be reached now: a database's server can be
    // stopped or cut off; a folder always counts as reachable (a save that
    // cannot write says so itself). Reconnect tries to reach it again and
    // says whether it can be reached now.
    virtual bool Reachable() const { return true; }
    virtual bool Reconnect() { return true; }
    // Whether this side may change layouts, headers, seat types and play
    // guides (a database login that may only sell may not).
    virtual bool MayChangeLayouts() { return true; }

    // Why the last call failed, in plain words (UTF-8).
    const std::string &Problem() const { return m_problem; }

protected:
    std::string m_problem;
};

} // namespace trovell
