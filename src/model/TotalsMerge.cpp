// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TotalsMerge.h"

#include "model/FileIo.h"
#include "model/FolderLock.h"

#include <algorithm>
#include <cstddef>

namespace trovell {

namespace {

// For each base entry, the index of the same entry on the side in a longest
// common subsequence of the two lists, or -1. The lists are the entries a
// person keeps by hand, a few dozen at most.
std::vector<int> Matches(const TotalEntries &base, const TotalEntries &side)
{
    const std::size_t n = base.size();
    const std::size_t m = side.size();
    // length[i][j]: the common subsequence of base[i..] and side[j..].
    std::vector<std::vector<int>> length(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end, because each cell needs its neighbours at i + 1 and j + 1. The extra
    // row and column of zeros stand for an exhausted list.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            length[i][j] = base[i] == side[j] ? length[i + 1][j + 1] + 1
                                              : std::max(length[i + 1][j], length[i][j + 1]);
    std::vector<int> match(n, -1);
    std::size_t i = 0, j = 0;
    // Walks the table from the front and, on a mismatch, skips the entry whose loss keeps the
    // longer common rest, the base's on a tie. Base A, B, C against side A, C, D gives 0, -1, 1.
    // The indexes found ascend, which Merge relies on.
    while (i < n && j < m) {
        if (base[i] == side[j]) {
            match[i] = static_cast<int>(j);
            ++i;
            ++j;
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

// Half-open range: from equal to to gives an empty list.
TotalEntries Slice(const TotalEntries &list, std::size_t from, std::size_t to)
{
    return TotalEntries(list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(to));
}

// An entry as the file keeps it: the amount as it reads back.
TotalEntry Kept(const TotalEntry &e)
{
    // Two ways of writing an amount that the file would read back alike thus compare equal and are
    // not taken for an edit.
    return TotalEntry{e.description, AmountReadText(PlainAmount(e.amount)), e.note};
}

TotalEntries Kept(const TotalEntries &entries)
{
    TotalEntries kept;
    kept.reserve(entries.size());
    for (const TotalEntry &e : entries)
        kept.push_back(Kept(e));
    return kept;
}

// One list: entries are compared as kept, and written as each side holds them.
class ListMerge
{
public:
    // firstChoice is the place in takeTheirs of this list's first conflict. Both vectors are held
    // by reference and must outlive the object.
    ListMerge(bool expense, const std::vector<bool> &takeTheirs, std::size_t firstChoice,
              std::vector<TotalConflict> &conflicts)
        : m_expense(expense), m_takeTheirs(takeTheirs), m_next(firstChoice), m_conflicts(conflicts)
    {
    }

    // Cuts the three lists at the entries that all of them share and settles each stretch in
    // between by itself. Base A, B, C, mine A, C and theirs A, B2, C have the anchors A and C; the
    // stretch between them holds B, nothing and B2.
    TotalEntries Merge(const TotalEntries &base, const TotalEntries &mine,
                       const TotalEntries &theirs)
    {
        m_base = Kept(base);
        m_mine = Kept(mine);
        m_theirs = Kept(theirs);
        m_mineAsHeld = &mine;
        m_theirsAsHeld = &theirs;
        const std::vector<int> toMine = Matches(m_base, m_mine);
        const std::vector<int> toTheirs = Matches(m_base, m_theirs);
        TotalEntries out;
        std::size_t b = 0, m = 0, t = 0;
        // Anchors: base entries both sides kept; a last one past the ends.
        for (std::size_t i = 0; i <= m_base.size(); ++i) {
            // The extra round has no anchor of its own; it settles what follows the last one, or
            // the whole lists when there is none.
            const bool end = i == m_base.size();
            if (!end && (toMine[i] < 0 || toTheirs[i] < 0))
                continue;
            const std::size_t mi = end ? mine.size() : static_cast<std::size_t>(toMine[i]);
            const std::size_t ti = end ? theirs.size() : static_cast<std::size_t>(toTheirs[i]);
            stretch(b, i, m, mi, t, ti, out);
            if (!end)
                out.push_back(mine[mi]);
            b = i + 1;
            m = mi + 1;
            t = ti + 1;
        }
        return out;
    }

private:
    // The stretches are found in the kept lists but copied from the held ones; the indexes fit
    // both because Kept turns each entry into exactly one.
    void takeMine(std::size_t from, std::size_t to, TotalEntries &out) const
    {
        out.insert(out.end(), m_mineAsHeld->begin() + static_cast<std::ptrdiff_t>(from),
                   m_mineAsHeld->begin() + static_cast<std::ptrdiff_t>(to));
    }
    void takeTheirs(std::size_t from, std::size_t to, TotalEntries &out) const
    {
        out.insert(out.end(), m_theirsAsHeld->begin() + static_cast<std::ptrdiff_t>(from),
                   m_theirsAsHeld->begin() + static_cast<std::ptrdiff_t>(to));
    }

    void conflict(std::size_t b0, std::size_t b1, std::size_t m0, std::size_t m1, std::size_t t0,
                  std::size_t t1, TotalEntries &out)
    {
        // A conflict without a choice takes this side's entries. The counter moves on either way,
        // so choice n belongs to the n-th conflict, and choices fit only a merge of the same three
        // sheets.
        const bool theirs = m_next < m_takeTheirs.size() && m_takeTheirs[m_next];
        ++m_next;
        if (theirs)
            takeTheirs(t0, t1, out);
        else
            takeMine(m0, m1, out);
        m_conflicts.push_back(TotalConflict{m_expense, Slice(m_base, b0, b1),
                                            Slice(*m_mineAsHeld, m0, m1),
                                            Slice(*m_theirsAsHeld, t0, t1)});
    }

    void stretch(std::size_t b0, std::size_t b1, std::size_t m0, std::size_t m1, std::size_t t0,
                 std::size_t t1, TotalEntries &out)
    {
        const TotalEntries base = Slice(m_base, b0, b1);
        const TotalEntries mine = Slice(m_mine, m0, m1);
        const TotalEntries theirs = Slice(m_theirs, t0, t1);
        // Either both sides agree or the other side changed nothing; this side's writing of the
        // entries stays.
        if (mine == theirs || theirs == base) {
            takeMine(m0, m1, out);
            return;
        }
        if (mine == base) {
            takeTheirs(t0, t1, out);
            return;
        }
        if (base.empty()) {
            // Both added entries here: all are kept, an entry both added once.
            takeTheirs(t0, t1, out);
            // Theirs come first, then what they lack: theirs X, Y and mine Y, Z give X, Y, Z.
            for (std::size_t k = 0; k < mine.size(); ++k)
                if (std::find(theirs.begin(), theirs.end(), mine[k]) == theirs.end())
                    takeMine(m0 + k, m0 + k + 1, out);
            return;
        }
        byEntry(b0, b1, m0, m1, t0, t1, out);
    }

    // The counterpart of each base entry of a stretch on one side: the same
    // entry, else the first one of the same description (edited), else none
    // (deleted).
    static std::vector<int> Pairs(const TotalEntries &base, const TotalEntries &side)
    {
        std::vector<int> pair(base.size(), -1);
        std::vector<bool> used(side.size(), false);
        // Exact matches are paired in a pass of their own, so that an edited entry cannot claim
        // the counterpart of a later one. For base "Rent" 100, "Rent" 200 and side "Rent" 200, the
        // second base entry gets the match and the first counts as deleted.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < base.size(); ++k) {
                if (pair[k] >= 0)
                    continue;
                for (std::size_t j = 0; j < side.size(); ++j) {
                    const bool same =
                        pass == 0 ? side[j] == base[k] : side[j].description == base[k].description;
                    if (!used[j] && same) {
                        pair[k] = static_cast<int>(j);
                        used[j] = true;
                        break;
                    }
                }
            }
        return pair;
    }

    // A stretch both sides changed: entry by entry, as paired by Pairs. The
    // result follows this side's order; what only the other side added or
    // still holds follows it.
    void byEntry(std::size_t b0, std::size_t b1, std::size_t m0, std::size_t m1, std::size_t t0,
                 std::size_t t1, TotalEntries &out)
    {
        const TotalEntries base = Slice(m_base, b0, b1);
        const TotalEntries mine = Slice(m_mine, m0, m1);
        const TotalEntries theirs = Slice(m_theirs, t0, t1);
        const std::vector<int> inMine = Pairs(base, mine);
        const std::vector<int> inTheirs = Pairs(base, theirs);
        std::vector<int> baseOfMine(mine.size(), -1);
        std::vector<bool> theirsPaired(theirs.size(), false);
        for (std::size_t k = 0; k < base.size(); ++k) {
            if (inMine[k] >= 0)
                baseOfMine[static_cast<std::size_t>(inMine[k])] = static_cast<int>(k);
            if (inTheirs[k] >= 0)
                theirsPaired[static_cast<std::size_t>(inTheirs[k])] = true;
        }
        // One base entry: what each side made of it (none: deleted).
        auto settle = [&](std::size_t k) {
            const int m = inMine[k];
            const int t = inTheirs[k];
            const bool mineKept = m >= 0 && mine[std::size_t(m)] == base[k];
            const bool theirsKept = t >= 0 && theirs[std::size_t(t)] == base[k];
            // For a deleted entry this is just the start of the stretch, which is used for an
            // empty range.
            const std::size_t mi = m0 + std::size_t(std::max(m, 0));
            const std::size_t ti = t0 + std::size_t(std::max(t, 0));
            // The other side did nothing, or both did the same: this side's version stands, and an
            // entry deleted here stays deleted.
            if (theirsKept ||
                (m >= 0 && t >= 0 && mine[std::size_t(m)] == theirs[std::size_t(t)]) ||
                (m < 0 && t < 0)) {
                if (m >= 0)
                    takeMine(mi, mi + 1, out);
            } else if (mineKept) {
                // Untouched here: the other side's edit is taken, or its deletion, by adding
                // nothing.
                if (t >= 0)
                    takeTheirs(ti, ti + 1, out);
            } else {
                // Both edited it differently, or one edited what the other deleted; the deleting
                // side's range is empty.
                conflict(b0 + k, b0 + k + 1, mi, m >= 0 ? mi + 1 : mi, ti, t >= 0 ? ti + 1 : ti,
                         out);
            }
        };
        // Each base entry is settled exactly once, here at the place of its counterpart or, if
        // this side has none, in the next loop.
        for (std::size_t j = 0; j < mine.size(); ++j) {
            if (baseOfMine[j] >= 0)
                settle(static_cast<std::size_t>(baseOfMine[j]));
            else
                takeMine(m0 + j, m0 + j + 1, out); // added here
        }
        for (std::size_t k = 0; k < base.size(); ++k)
            if (inMine[k] < 0)
                settle(k); // deleted here
        for (std::size_t j = 0; j < theirs.size(); ++j)
            if (!theirsPaired[j] && std::find(mine.begin(), mine.end(), theirs[j]) == mine.end())
                takeTheirs(t0 + j, t0 + j + 1, out); // added there
    }

    bool m_expense;
    const std::vector<bool> &m_takeTheirs;
    std::size_t m_next;
    std::vector<TotalConflict> &m_conflicts;
    TotalEntries m_base, m_mine, m_theirs; // as kept
    // Point to the lists passed to Merge and are good only during that call.
    const TotalEntries *m_mineAsHeld = nullptr;
    const TotalEntries *m_theirsAsHeld = nullptr;
};

} // namespace

// A round trip through the file's text in memory; no file is read or written.
TotalSheet StoredSheet(const TotalSheet &sheet)
{
    return ParseTotalText(TotalFileText(sheet));
}

TotalMerge MergeTotalSheets(const TotalSheet &base, const TotalSheet &mine,
                            const TotalSheet &theirs, const std::vector<bool> &takeTheirs)
{
    TotalMerge result;
    ListMerge income(false, takeTheirs, 0, result.conflicts);
    result.sheet.income = income.Merge(base.income, mine.income, theirs.income);
    // Must be created after the income list is merged: with two income conflicts, takeTheirs[2] is
    // the first choice for the expenses.
    ListMerge expense(true, takeTheirs, result.conflicts.size(), result.conflicts);
    result.sheet.expense = expense.Merge(base.expense, mine.expense, theirs.expense);
    return result;
}

TotalSaveReport SaveTotalsMerged(const std::string &performanceFolder, const TotalSheet &base,
                                 const TotalSheet &mine)
{
    TotalSaveReport report;
    FolderLock lock;
    // The lock object lives until the function returns, so reading, merging and writing happen
    // under one lock and no other holder's save falls in between.
    if (!lock.Acquire(performanceFolder)) {
        report.status = lock.TimedOut() ? TotalSaveStatus::Busy : TotalSaveStatus::Failed;
        report.problem = lock.Problem();
        return report;
    }
    const std::string path = TotalFilePath(performanceFolder);
    TotalSheet disk;
    ReadTotalFile(path, disk); // a missing file reads as the empty lists
    report.theirs = std::move(disk);
    // No choices are given, so every conflict comes back to the caller, together with the disk's
    // sheet in theirs, and the file stays as it was.
    TotalMerge merge = MergeTotalSheets(base, mine, report.theirs);
    if (!merge.conflicts.empty()) {
        report.status = TotalSaveStatus::Conflicts;
        report.conflicts = std::move(merge.conflicts);
        return report;
    }
    // Tells whether the disk had moved away from the base. Both are compared as kept, so a
    // different writing of the same amount does not count.
    report.merged = Kept(report.theirs.income) != Kept(base.income) ||
                    Kept(report.theirs.expense) != Kept(base.expense);
    report.written = std::move(merge.sheet);
    // written is filled in even when saving fails; status is what tells whether it reached the
    // file.
    report.status =
        SaveTotalFile(path, report.written) ? TotalSaveStatus::Saved : TotalSaveStatus::Failed;
    return report;
}

} // namespace trovell
