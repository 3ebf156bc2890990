// SPDX-License-Identifier: GPL-3.0-or-later
// The redo history of the seat table: Undo notes what it takes back, Redo makes
// it again through the ordinary operations, so that the redone change records
// its undo entries anew and can be undone once more.

#include "model/SeatTable.h"

#include <algorithm>
#include <new>

namespace trovell {

// Called by Undo just before it takes an entry back that fits the list.
void SeatTable::NoteUndone(const UndoEntry &entry)
{
    if (m_undoing.lost)
        return;
    try {
        m_undoing.steps.push_back(entry);
        if (entry.kind == UndoKind::Modified || entry.kind == UndoKind::Inserted)
            m_undoing.seats.push_back(m_seats[entry.index]);
    } catch (const std::bad_alloc &) {
        m_undoing.lost = true;
    }
}

// Called by Undo when it has taken back a change or a group.
void SeatTable::KeepUndone()
{
    RedoUnit unit = std::move(m_undoing);
    m_undoing = RedoUnit{};
    if (!unit.lost) {
        try {
            m_redo.push_back(std::move(unit));
            return;
        } catch (const std::bad_alloc &) {
        }
    }
    // A unit that could not be kept whole breaks the chain: nothing older can be
    // redone on top of the list as it is now.
    m_redo.clear();
}

int SeatTable::Redo()
{
    if (m_redo.empty())
        return 0;
    RedoUnit unit = std::move(m_redo.back());
    m_redo.pop_back();

    m_redoing = true;
    if (unit.group)
        RecordUndo(unit.begin.index, UndoGroup::Begin, unit.begin.kind);
    // The steps were noted newest first; they are made again oldest first.
    std::size_t seat = unit.seats.size();
    for (std::size_t i = unit.steps.size(); i-- > 0;) {
        const UndoEntry &e = unit.steps[i];
        switch (e.kind) {
        case UndoKind::Modified: SetSeat(unit.seats[--seat], e.index); break;
        case UndoKind::Inserted: {
            const SeatRecord &record = unit.seats[--seat];
            if (e.index < 0 || e.index > GetCount())
                break;
            try {
                keepAllOriginals();
                m_seats.insert(m_seats.begin() + e.index, record);
            } catch (const std::bad_alloc &) {
                break;
            }
            Touch();
            RecordUndo(e.index, UndoGroup::None, UndoKind::Inserted);
            break;
        }
        case UndoKind::Removed: {
            // Removals at falling indexes, as a group delete records them, go in
            // one pass over the list.
            std::vector<int> run{e.index};
            while (i > 0 && unit.steps[i - 1].kind == UndoKind::Removed &&
                   unit.steps[i - 1].index < run.back())
                run.push_back(unit.steps[--i].index);
            std::reverse(run.begin(), run.end());
            RemoveSeats(run);
            break;
        }
        }
    }
    if (unit.group)
        RecordUndo(unit.end.index, UndoGroup::End, unit.end.kind);
    m_redoing = false;
    return 0;
}

int SeatTable::GetRedoCount() const
{
    return static_cast<int>(m_redo.size());
}

void SeatTable::ClearRedo()
{
    m_redo.clear();
}

} // namespace trovell
