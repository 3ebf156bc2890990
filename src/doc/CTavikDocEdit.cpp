// The document's seat editing commands: delete, add, edit, aisles, undo and
// redo. Each changes seats through the seat-editing operations (which record
// undo and rebuild the row labels) and updates the views: a redraw after a
// delete, a reload otherwise.

#include "doc/CTavikDoc.h"

#include "doc/Dialogs.h"
#include "doc/DocumentDialogs.h"
#include "doc/DocumentView.h"
#include "model/SeatCommands.h"

#include <QPointF>

namespace trovell {

void CTavikDoc::OnDeleteSeats()
{
    if (DeleteSeats(m_seats) == DeleteOutcome::Nothing) {
        ui::ShowMessage(DialogParent(), QStringLiteral("削除する座席が選択されていません"));
        return;
    }
    UpdateAllViews(UpdateHint::Redraw);
}

void CTavikDoc::OnAddSeat()
{
    // Without a view the point is (0, 0). It only seeds the proposal shown in the dialog; what
    // gets added is the placement the user answers with.
    const QPointF point = m_view ? m_view->RightClickPoint() : QPointF();
    const NewSeatProposal proposal = ProposeNewSeat(m_seats, point.x(), point.y());
    if (!m_dialogs)
        return;
    const std::optional<SeatPlacement> seat =
        m_dialogs->AskNewSeat(DialogParent(), m_seats, proposal.x, proposal.y, proposal.floor);
    if (!seat)
        return;
    // Any result other than 0 ends the command without a message, and the views are not reloaded.
    if (AddNewSeat(m_seats, *seat) != 0)
        return;
    UpdateAllViews(UpdateHint::Reload);
}

void CTavikDoc::OnEditSeat()
{
    if (!HasCurrentSeat(m_seats)) {
        ui::ShowMessage(DialogParent(), QStringLiteral("座席を選択してください。"));
        return;
    }
    // The index is read before the dialog opens, and the answer is applied to that same index,
    // even if the current seat differs by then. A cancelled dialog leaves the record as it was.
    const int current = m_seats.GetCurrent();
    SeatRecord seat;
    m_seats.GetSeat(current, seat);
    if (!m_dialogs)
        return;
    const std::optional<SeatPlacement> answer =
        m_dialogs->AskSeatEdit(DialogParent(), m_seats, seat);
    if (!answer)
        return;
    ApplySeatEdit(m_seats, current, answer->rowLabel, answer->seatLabel, answer->x, answer->y,
                  answer->floor);
    UpdateAllViews(UpdateHint::Reload);
}

void CTavikDoc::OnAisleRight(AisleVariant variant)
{
    // A negative result means no aisle went in, so the user is asked to pick a place and the views
    // stay as they are.
    if (InsertAisleRight(m_seats, variant) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    UpdateAllViews(UpdateHint::Reload);
}

void CTavikDoc::OnAisleBelow()
{
    if (InsertAisleBelow(m_seats) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    UpdateAllViews(UpdateHint::Reload);
}

void CTavikDoc::OnUndo()
{
    // The mode goes along with the seats, and the result is not looked at: the views reload even
    // when there was nothing to undo.
    UndoSeatChange(m_seats, GetMode());
    UpdateAllViews(UpdateHint::Reload);
}

void CTavikDoc::OnRedo()
{
    RedoSeatChange(m_seats, GetMode());
    UpdateAllViews(UpdateHint::Reload);
}

} // namespace trovell
