// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The income and expense entries of "TOTAL.CSV" when two windows (or a window
// and another program) change them at the same time. The base is the file as
// the totals dialog read it, "mine" what the dialog holds now and "theirs" what
// the file holds when the dialog saves.
//
// Each list merges entry by entry, the way a text merges line by line: entries
// that both sides kept as they were anchor the lists; between two anchors, what
// only one side changed is taken from it, entries both sides added are all
// kept (theirs first), and a stretch both sides changed differently is a
// conflict that the user settles. Entries are compared as the file keeps them.

#include "model/SalesTotals.h"

#include <string>
#include <vector>

namespace trovell {

// A stretch of one list that both sides changed differently: usually one entry
// edited in both windows; also one side's deletion against the other's edit.
struct TotalConflict
{
    bool expense = false; // the expense list, else the income list
    TotalEntries base;
    TotalEntries mine;
    TotalEntries theirs;
};

struct TotalMerge
{
    TotalSheet sheet;                     // the merged lists
    std::vector<TotalConflict> conflicts; // income first, then expense, in list order
};

// The sheet as the file keeps it: what writing it and reading it back gives.
TotalSheet StoredSheet(const TotalSheet &sheet);

// Merges the three sides. takeTheirs settles the conflicts in their order
// (true: the other side's version); a conflict it does not cover keeps mine.
TotalMerge MergeTotalSheets(const TotalSheet &base, const TotalSheet &mine,
                            const TotalSheet &theirs, const std::vector<bool> &takeTheirs = {});

enum class TotalSaveStatus {
    Saved,     // written
    Conflicts, // both sides changed the same entries; nothing written
    Busy,      // another save held the folder's lock too long; nothing written
    Failed,    // the file could not be written (or the lock file made)
};

struct TotalSaveReport
{
    TotalSaveStatus status = TotalSaveStatus::Failed;
    bool merged = false; // the file held another side's changes, now merged in
    TotalSheet theirs;   // what the file held (as kept), for settling conflicts
    TotalSheet written;  // what was written
    std::vector<TotalConflict> conflicts;
    std::string problem; // UTF-8, for Busy and Failed
};

// Saves mine into "TOTAL.CSV" of the performance folder under the folder's lock
// (the lock the seats' saves take): reads the file again and merges what
// changed there since base. With conflicts nothing is written; settle them with
// MergeTotalSheets against report.theirs, which becomes the next base.
TotalSaveReport SaveTotalsMerged(const std::string &performanceFolder, const TotalSheet &base,
                                 const TotalSheet &mine);

} // namespace trovell
