// SPDX-License-Identifier: GPL-3.0-or-later
// The document's edits: the seat editing commands (delete, add, edit, aisles,
// undo and redo) and the operations the panels, dialogs and maps change seats
// through. Each records undo through the seat table where the change is the
// user's and tells the views which seats changed and how.

#include "doc/CTavikDoc.h"

#include "doc/Dialogs.h"
#include "doc/DocumentDialogs.h"
#include "doc/DocumentView.h"
#include "model/ReservationRows.h"
#include "model/SalesInput.h"
#include "model/SeatAssignment.h"
#include "model/SeatCommands.h"
#include "model/TicketHandOver.h"

#include <QDate>
#include <QPointF>

#include <algorithm>

namespace trovell {

bool ChangedSeats::Contains(int index) const
{
    // The binary search needs seats in ascending order, which tell ensures before it hands the
    // list out. With all set the list is not looked at, so any index counts as contained.
    return all || std::binary_search(seats.begin(), seats.end(), int32_t(index));
}

// Finds the changed seats by comparing the table's revision and identity with those noted at the
// previous call. An edit therefore changes the table first and calls this afterwards; changes made
// without a call, such as MoveSeat's, are gathered by the next one.
void CTavikDoc::tell(SeatChanges what, std::initializer_list<int> extra)
{
    ChangedSeats changed;
    m_changed.clear();
    const bool sameTable = m_seats.GetIdentity() == m_toldIdentity;
    // ChangedSince is asked last because its list means something only against the same table, and
    // a Tables change concerns every seat anyway. When it returns false all seats are reported,
    // and a newer layout revision adds the Layout flag even if the caller did not name it; OnUndo
    // and OnRedo, which never pass Layout, depend on that.
    if (what.testFlag(SeatChange::Tables) || !sameTable ||
        !m_seats.ChangedSince(m_toldRevision, m_changed)) {
        changed.all = true;
        if (!sameTable || m_seats.GetLayoutRevision() > m_toldRevision)
            what |= SeatChange::Layout;
    } else {
        // A caller may pass -1 or an index that a deletion has just put past the end; such extras
        // are dropped here.
        for (const int i : extra)
            if (i >= 0 && i < m_seats.GetCount())
                m_changed.push_back(i);
        // An extra seat may already be in the table's list: 4 and 9 with extra 4 sort to 4, 4, 9
        // and are reported as 4, 9.
        std::sort(m_changed.begin(), m_changed.end());
        m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
        changed.seats = m_changed;
    }
    // Noted before the signal goes out, so a slot that edits the document again leads to a nested
    // call that reports only its own changes. The seat list was copied out of m_changed, which
    // that call clears.
    m_toldRevision = m_seats.GetRevision();
    m_toldIdentity = m_seats.GetIdentity();
    // A header change touches no seat, so it has to go out even with an empty list.
    if (changed.Empty() && !(what & (SeatChange::Header | SeatChange::Entries)))
        return;
    emit seatsChanged(changed, what);
}

void CTavikDoc::SetSeats(const std::vector<int> &indexes, const std::vector<SeatRecord> &records)
{
    // Surplus entries of the longer list are ignored: 3 indexes with 2 records write the first 2
    // seats.
    const std::size_t n = std::min(indexes.size(), records.size());
    const bool grouped = n > 1;
    // Begin and End must stay paired around the writes, or undo would not take the seats back
    // together. A single seat needs no group.
    if (grouped)
        m_seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (std::size_t i = 0; i < n; ++i)
        m_seats.SetSeat(records[i], indexes[i]);
    if (grouped)
        m_seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    tell(SeatChange::Sales | SeatChange::Looks | SeatChange::Selection);
}

std::vector<int> CTavikDoc::SaleSeats(int dialogSeat) const
{
    // With dialog seat 3 and seats 3 and 7 selected the result is 3, 3, 7. A dialog seat out of
    // range is left out, and the selected seats remain.
    std::vector<int> seats;
    if (dialogSeat >= 0 && dialogSeat < m_seats.GetCount())
        seats.push_back(dialogSeat);
    const int count = m_seats.GetCount();
    for (int i = 0; i < count; ++i)
        if (m_seats.SeatAt(i).selected != 0)
            seats.push_back(i);
    return seats;
}

int CTavikDoc::ApplySale(const std::vector<int> &indexes, const SalesInput &input)
{
    const int writes = ApplySalesInputToSeatList(m_seats, input, indexes);
    tell(SeatChange::Sales | SeatChange::Looks);
    return writes;
}

bool CTavikDoc::SetListCell(int seat, int column, const std::string &sjisValue,
                            const CalendarDate &today)
{
    if (seat < 0 || seat >= m_seats.GetCount())
        return false;
    // The new record is worked out apart from the table, so a value that changes nothing returns
    // before SetSeat and leaves no undo entry.
    const ListCellResult result = ApplyListCell(m_seats.SeatAt(seat), column, sjisValue, today);
    if (!result.changed)
        return false;
    m_seats.SetSeat(result.record, seat);
    tell(SeatChange::Sales);
    return true;
}

void CTavikDoc::AssignSeatType(int seatType)
{
    // Read before the assignment, so that the seat that was current going in is reported whatever
    // the assignment does to the current seat.
    const int current = m_seats.GetCurrent();
    AssignSeatTypeToSeats(m_seats, seatType);
    tell(SeatChange::Looks | SeatChange::Selection, {current});
}

void CTavikDoc::AssignPlayGuide(int playGuide)
{
    AssignPlayGuideToSeats(m_seats, playGuide);
    tell(SeatChange::Looks, {m_seats.GetCurrent()});
}

void CTavikDoc::SetHeader(const HallHeader &header)
{
    // The header goes in first because UpdateTitle builds the title from it.
    m_seats.SetHeader(header);
    UpdateTitle();
    tell(SeatChange::Header);
}

void CTavikDoc::ReplaceHall(const SeatTable &seats, const SeatTypeTable *seatTypes,
                            const PlayGuideTable *playGuides)
{
    m_seats.ReplaceWith(seats); // the base stays what the file held
    m_seats.ClearUndo();
    if (seatTypes)
        m_seatTypes = *seatTypes;
    if (playGuides)
        m_playGuides = *playGuides;
    // Labels are built before the views are told, so that they find those of the new hall.
    m_seats.BuildRowLabels();
    UpdateTitle();
    tell(SeatChange::Layout | SeatChange::Header | SeatChange::Tables);
}

void CTavikDoc::ReplaceSeatTypes(const SeatTypeTable &seatTypes)
{
    // No seat record is written here, so the table would list no change; the Tables flag makes
    // tell report all seats, whose looks depend on these entries.
    m_seatTypes = seatTypes;
    tell(SeatChange::Tables | SeatChange::Looks);
}

void CTavikDoc::ReplacePlayGuides(const PlayGuideTable &playGuides)
{
    m_playGuides = playGuides;
    tell(SeatChange::Tables | SeatChange::Looks);
}

void CTavikDoc::ClearUndo()
{
    m_seats.ClearUndo();
}

void CTavikDoc::RefreshRowLabels()
{
    m_seats.RefreshRowLabels();
}

void CTavikDoc::SetCurrentSeat(int index)
{
    // The table does not list a move of the current seat, so both ends are passed: going from 5 to
    // 8 reports 5 and 8. Choosing the same seat again tells nothing.
    const int old = m_seats.GetCurrent();
    TableSeatEdits(m_seats).SetCurrentSeat(index);
    if (old != m_seats.GetCurrent())
        tell(SeatChange::Selection, {old, index});
}

void CTavikDoc::SetSeatSelected(int index, int32_t value)
{
    TableSeatEdits(m_seats).SetSeatSelected(index, value);
    tell(SeatChange::Selection);
}

void CTavikDoc::ClearSelection()
{
    TableSeatEdits(m_seats).ClearSelection();
    tell(SeatChange::Selection);
}

void CTavikDoc::SelectSeats(const std::vector<int32_t> &indexes)
{
    TableSeatEdits(m_seats).SelectSeats(indexes);
    tell(SeatChange::Selection);
}

void CTavikDoc::MoveSeat(int index, int dx, int dy)
{
    // Told once the drag ends (FinishMoves): the map draws the drag itself.
    TableSeatEdits(m_seats).MoveSeat(index, dx, dy);
}

void CTavikDoc::TakeBackMoves(int steps)
{
    TableSeatEdits(m_seats).TakeBackMoves(steps);
    tell(SeatChange::Layout);
}

void CTavikDoc::FinishMoves()
{
    // Rebuilt once for the whole drag, and before the views are told, since MoveSeat leaves the
    // labels alone.
    m_seats.BuildRowLabels();
    tell(SeatChange::Layout);
}

void CTavikDoc::OnDeleteSeats()
{
    // Kept from before the deletion, after which the index may no longer exist: deleting seat 19
    // of 20 leaves 0 to 18, and tell drops the 19.
    const int current = m_seats.GetCurrent();
    if (DeleteSeats(m_seats) == DeleteOutcome::Nothing) {
        ui::ShowMessage(DialogParent(), QStringLiteral("削除する座席が選択されていません"));
        return;
    }
    tell(SeatChange::Layout | SeatChange::Selection, {current});
}

void CTavikDoc::OnAddSeat()
{
    // Without a view the proposal starts from the point (0, 0).
    const QPointF point = m_view ? m_view->RightClickPoint() : QPointF();
    const NewSeatProposal proposal = ProposeNewSeat(m_seats, point.x(), point.y());
    if (!m_dialogs)
        return;
    const std::optional<SeatPlacement> seat =
        m_dialogs->AskNewSeat(DialogParent(), m_seats, proposal.x, proposal.y, proposal.floor);
    if (!seat)
        return;
    if (AddNewSeat(m_seats, *seat) != 0)
        return;
    tell(SeatChange::Layout);
}

void CTavikDoc::OnEditSeat()
{
    if (!HasCurrentSeat(m_seats)) {
        ui::ShowMessage(DialogParent(), QStringLiteral("座席を選択してください。"));
        return;
    }
    const int current = m_seats.GetCurrent();
    // The dialog works from a copy, so cancelling it leaves the table untouched.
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
    tell(SeatChange::Layout, {current});
}

void CTavikDoc::OnAisleRight(AisleVariant variant)
{
    if (InsertAisleRight(m_seats, variant) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    tell(SeatChange::Layout);
}

void CTavikDoc::OnAisleBelow()
{
    if (InsertAisleBelow(m_seats) < 0) {
        ui::ShowMessage(DialogParent(), QStringLiteral("挿入する箇所を選択してください"));
        return;
    }
    tell(SeatChange::Layout);
}

void CTavikDoc::OnUndo()
{
    UndoSeatChange(m_seats, GetMode());
    // The current seat is read after the undo, so the one reported is the seat that is current
    // now.
    tell(SeatChange::Sales | SeatChange::Looks | SeatChange::Selection, {m_seats.GetCurrent()});
}

void CTavikDoc::OnRedo()
{
    RedoSeatChange(m_seats, GetMode());
    tell(SeatChange::Sales | SeatChange::Looks | SeatChange::Selection, {m_seats.GetCurrent()});
}

int CTavikDoc::HandOverTickets(const std::vector<int> &seats)
{
    // The date is taken once, so all tickets of one printing get the same day even across
    // midnight.
    const QDate now = QDate::currentDate();
    const CalendarDate today{now.year(), now.month(), now.day()};
    std::vector<std::pair<int, SeatRecord>> changes;
    for (const int index : seats) {
        if (index < 0 || index >= m_seats.GetCount())
            continue;
        const ListCellResult result = HandOverTicket(m_seats.SeatAt(index), today);
        if (result.changed)
            changes.emplace_back(index, result.record);
    }
    // The changes are collected before anything is written, so an undo group is opened only when
    // it will hold at least one seat.
    if (changes.empty())
        return 0;
    m_seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (const auto &[index, record] : changes)
        m_seats.SetSeat(record, index);
    m_seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    tell(SeatChange::Sales);
    return static_cast<int>(changes.size());
}

} // namespace trovell
