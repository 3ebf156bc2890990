// The document's seat editing commands: delete, add, edit, aisles and undo.
// Each changes seats through the seat table's operations (which record undo),
// rebuilds the row labels and updates the views: hint 1 after a delete, 2 else.

#include "doc/CTavikDoc.h"

#include "platform/Dialogs.h"
#include "view/EditMode.h"

#include <vector>

namespace trovell {

void CTavikDoc::OnDeleteSeats()
{
    const int current = m_seats.GetCurrent();
    const int count = m_seats.GetCount();
    std::vector<int> selected;
    for (int i = 0; i < count; ++i) {
        if (m_seats.SeatAt(i).selected != 0)
            selected.push_back(i);
    }
    if (!selected.empty()) {
        m_seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Removed);
        m_seats.RemoveSeats(selected);
        m_seats.RecordUndo(-1, UndoGroup::End, UndoKind::Removed);
        m_seats.SetCurrent(-1);
    } else if (current >= 0) {
        // The current index stays: it now names the seat that followed.
        m_seats.RemoveSeat(current);
    } else {
        ui::ShowMessage(DialogParent(), QStringLiteral("削除する座席が選択されていません"));
        return;
    }
    m_seats.BuildRowLabels();
    UpdateAllViews(1);
}

void CTavikDoc::OnAddSeat()
{
}

void CTavikDoc::OnEditSeat()
{
    if (m_seats.GetCurrent() < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("座席を選択してください。"));
        return;
    }
}

void CTavikDoc::OnAisleRight(int variant)
{
    const int current = m_seats.GetCurrent();
    if (current < 0 || current >= m_seats.GetCount()) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    SeatRecord s;
    m_seats.GetSeat(current, s);

    // The seat lines are the Y values minY, minY + 10, ...; an empty line is an
    // aisle. The block is bounded by the nearest empty line above and below.
    const Extent extent = m_seats.GetExtent();
    const int minY = extent.minY;
    const int maxY = extent.maxY;
    const int lineCount = maxY >= minY ? (maxY - minY) / 10 + 1 : 0;
    std::vector<char> occupied(static_cast<size_t>(lineCount > 0 ? lineCount : 0), 0);
    for (const SeatRecord &r : m_seats.Seats()) {
        const int line = (r.y - minY) / 10;
        if (line >= 0 && line < lineCount)
            occupied[static_cast<size_t>(line)] = 1;
    }
    const int selLine = (s.y - minY) / 10;
    int top = 0;
    int bottom = 0;
    bool found = false;
    for (int i = 0; i < lineCount; ++i) {
        if (occupied[static_cast<size_t>(i)])
            continue;
        if (i < selLine) {
            top = minY + 10 * i;
        } else {
            bottom = minY + 10 * i;
            found = true;
            break;
        }
    }
    if (!found || bottom == 0)
        bottom = maxY + 10;

    m_seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    const int count = m_seats.GetCount();
    for (int i = 0; i < count; ++i) {
        const SeatRecord &r = m_seats.SeatAt(i);
        bool moves = r.x >= s.x + 10;
        if (variant == 1 || variant == 2)
            moves = moves && r.floor == s.floor;
        if (variant == 2)
            moves = moves && top < r.y && r.y < bottom;
        if (moves) {
            SeatRecord copy = r;
            copy.x += 10;
            m_seats.SetSeat(copy, i);
        }
    }
    m_seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    m_seats.BuildRowLabels();
    UpdateAllViews(2);
}

void CTavikDoc::OnAisleBelow()
{
    const int current = m_seats.GetCurrent();
    if (current < 0 || current >= m_seats.GetCount()) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    const int limit = (m_seats.SeatAt(current).y / 10 + 1) * 10;
    m_seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    const int count = m_seats.GetCount();
    for (int i = 0; i < count; ++i) {
        if (m_seats.SeatAt(i).y >= limit) {
            SeatRecord copy = m_seats.SeatAt(i);
            copy.y += 10;
            m_seats.SetSeat(copy, i);
        }
    }
    m_seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    m_seats.BuildRowLabels();
    UpdateAllViews(2);
}

void CTavikDoc::OnUndo()
{
    m_seats.Undo();
    if (GetMode() != ReservationList)
        m_seats.BuildRowLabels();
    UpdateAllViews(2);
}

} // namespace trovell
