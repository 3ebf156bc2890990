// The document's seat editing commands: delete, add, edit, aisles, undo and
// redo. Each changes seats through the seat-editing operations (which record
// undo and rebuild the row labels) and updates the views: hint 1 after a
// delete, 2 otherwise.

#include "doc/CTavikDoc.h"

#include "doc/SeatCommands.h"
#include "hall/CSeatEditDlg.h"
#include "hall/CSeatInsertDlg.h"
#include "platform/Dialogs.h"
#include "platform/UiText.h"
#include "view/CTavikView.h"

#include <QDialog>
#include <QPointF>

namespace trovell {

void CTavikDoc::OnDeleteSeats()
{
    if (DeleteSeats(m_seats) == DeleteOutcome::Nothing) {
        ui::ShowMessage(DialogParent(), QStringLiteral("削除する座席が選択されていません"));
        return;
    }
    UpdateAllViews(1);
}

void CTavikDoc::OnAddSeat()
{
    const QPointF point = m_view ? m_view->RightClickPoint() : QPointF();
    const NewSeatProposal proposal = ProposeNewSeat(m_seats, point.x(), point.y());
    CSeatInsertDlg dlg(m_seats, DialogParent());
    dlg.SetPosition(proposal.x, proposal.y, proposal.floor);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    SeatPlacement seat;
    seat.rowNo = dlg.RowNo();
    seat.seatNo = dlg.SeatNo();
    seat.rowLabel = ui::ToSjisLimited(dlg.RowText(), kSeatLabelBytes);
    seat.seatLabel = ui::ToSjisLimited(dlg.SeatText(), kSeatLabelBytes);
    seat.x = dlg.X();
    seat.y = dlg.Y();
    seat.floor = dlg.Floor();
    if (AddNewSeat(m_seats, seat) != 0)
        return;
    UpdateAllViews(2);
}

void CTavikDoc::OnEditSeat()
{
    if (!HasCurrentSeat(m_seats)) {
        ui::ShowMessage(DialogParent(), QStringLiteral("座席を選択してください。"));
        return;
    }
    const int current = m_seats.GetCurrent();
    SeatRecord seat;
    m_seats.GetSeat(current, seat);
    CSeatEditDlg dlg(m_seats, DialogParent());
    dlg.SetSeat(seat);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    ApplySeatEdit(m_seats, current, ui::ToSjisLimited(dlg.RowText(), kSeatLabelBytes),
                  ui::ToSjisLimited(dlg.SeatText(), kSeatLabelBytes), dlg.X(), dlg.Y(),
                  dlg.Floor());
    UpdateAllViews(2);
}

void CTavikDoc::OnAisleRight(int variant)
{
    if (InsertAisleRight(m_seats, variant) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    UpdateAllViews(2);
}

void CTavikDoc::OnAisleBelow()
{
    if (InsertAisleBelow(m_seats) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    UpdateAllViews(2);
}

void CTavikDoc::OnUndo()
{
    UndoSeatChange(m_seats, GetMode());
    UpdateAllViews(2);
}

void CTavikDoc::OnRedo()
{
    RedoSeatChange(m_seats, GetMode());
    UpdateAllViews(2);
}

} // namespace trovell
