// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the document asks the user when a save finds that another window saved
// the same hall or performance: which version of each item changed on both
// sides to keep, and what to do when the other side changed the seat layout.
// The user interface layer fills it in.

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace trovell {

// One item both windows changed differently, as the conflict dialog lists it.
struct MergeConflictRow
{
    QString item;  // "座席", or what else it is ("席種 2", "公演の見出し")
    QString floor; // for a seat: floor, row label and seat label
    QString row;
    QString seat;
    QString theirs;         // what the other window saved, in the sales screens' labels
    QString mine;           // what this window holds
    bool soldTwice = false; // a seat both windows sold
};

enum class LayoutAnswer { SaveAsNew, Reload, Cancel };

class MergeDialogs
{
public:
    virtual ~MergeDialogs() = default;

    // For each row, true to keep the other window's version, false for this
    // one's; nothing when cancelled (nothing is written).
    virtual std::optional<std::vector<bool>>
    ResolveConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows) = 0;
    // The same for income and expense entries of the totals that both windows
    // changed.
    virtual std::optional<std::vector<bool>>
    ResolveEntryConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows)
    {
        return ResolveConflicts(parent, rows);
    }
    // The same for a field of a seat the reservation list is editing, which
    // another window changed and saved since its editor opened.
    virtual std::optional<std::vector<bool>>
    ResolveEditConflicts(QWidget *parent, const std::vector<MergeConflictRow> &rows)
    {
        return ResolveConflicts(parent, rows);
    }
    // The other side added, removed or moved seats.
    virtual LayoutAnswer AskLayoutChanged(QWidget *parent, bool hall) = 0;
    // A new performance (or hall) name to save this window's version under;
    // nothing when cancelled.
    virtual std::optional<QString> AskNewName(QWidget *parent, bool hall,
                                              const QString &current) = 0;
};

} // namespace trovell
