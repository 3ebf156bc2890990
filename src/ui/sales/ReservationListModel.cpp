// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/ReservationListModel.h"

#include "doc/CTavikDoc.h"
#include "render/UiText.h"

#include <algorithm>

namespace trovell {

// Maps view rows to seat indexes in the document and turns seat records into cell text on request.
// While all seats are shown, row and seat index are the same number and a stored count bounds
// them; otherwise a sorted vector holds the seat of each row. A cell request goes from row to
// seat, then to the one cached ListRow, then through the text conversion. The owner has to report
// document changes, because the cached row and the stored count do not follow the document by
// themselves.
ReservationListModel::ReservationListModel(const CTavikDoc *doc, QObject *parent)
    : QAbstractTableModel(parent), m_doc(doc)
{
}

int ReservationListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_all ? m_count : int(m_seats.size());
}

int ReservationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kListColumnCount;
}

int ReservationListModel::SeatOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_all ? row : m_seats[std::size_t(row)];
}

int ReservationListModel::RowOfSeat(int seat) const
{
    if (seat < 0)
        return -1;
    if (m_all)
        return seat < m_count ? seat : -1;
    // The binary search relies on m_seats being ascending. With seats 3, 7, 9, seat 7 gives row 1,
    // while seat 8 stops at 9, fails the equality test and gives -1.
    const auto at = std::lower_bound(m_seats.begin(), m_seats.end(), seat);
    return at != m_seats.end() && *at == seat ? int(at - m_seats.begin()) : -1;
}

void ReservationListModel::forgetRows() const
{
    // Only the key is reset; -1 matches no real seat, so the next rowOf call rebuilds the row.
    // m_texts can stay, being keyed by the bytes themselves.
    m_madeSeat = -1;
}

// The reference points into m_made, so a call for another seat overwrites what it refers to.
const ListRow &ReservationListModel::rowOf(int seat) const
{
    if (seat != m_madeSeat) {
        const SeatTable &seats = m_doc->Seats();
        m_made = MakeListRow(seat, seats.SeatAt(seat), m_doc->SeatTypes(), m_doc->PlayGuides());
        m_madeSeat = seat;
    }
    return m_made;
}

QString ReservationListModel::text(const std::string &sjis) const
{
    if (sjis.empty())
        return QString();
    // A double-byte character starts with a byte of 0x80 or above, so this test sends every string
    // containing one to the conversion below.
    if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(sjis.data(), qsizetype(sjis.size()));
    if (const auto found = m_texts.find(sjis); found != m_texts.end())
        return found->second;
    // Bounds the memory by dropping the whole cache; strings already handed out are copies and
    // stay valid.
    if (m_texts.size() > 16384)
        m_texts.clear();
    return m_texts.emplace(sjis, ui::FromSjis(sjis)).first->second;
}

QString ReservationListModel::CellText(int row, int column) const
{
    if (column < 0 || column >= kListColumnCount)
        return QString();
    // Handled before SeatOfRow, which would answer -1 for the title row too.
    if (row == -1)
        return ui::FromSjis(ListTitleRow()[std::size_t(column)]);
    const int seat = SeatOfRow(row);
    // m_count dates from the last ShowAll, so a row can outlive its seat when the table shrinks.
    if (seat < 0 || seat >= m_doc->Seats().GetCount())
        return QString();
    return text(rowOf(seat)[std::size_t(column)]);
}

QVariant ReservationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Amounts are right-aligned; the other cells sit centred on the bottom.
        return index.column() == ListAmount
                   ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignBottom));
    default: return {};
    }
}

QVariant ReservationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return CellText(-1, section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void ReservationListModel::ShowAll()
{
    beginResetModel();
    m_all = true;
    m_count = m_doc->Seats().GetCount();
    m_seats.clear();
    m_seats.shrink_to_fit();
    forgetRows();
    endResetModel();
}

void ReservationListModel::ShowSeats(std::vector<int32_t> seats)
{
    beginResetModel();
    m_all = false;
    m_count = 0;
    // Taken as given, without sorting: RowOfSeat and ShowSeat need ascending order.
    m_seats = std::move(seats);
    forgetRows();
    endResetModel();
}

void ReservationListModel::SeatsChanged(const ChangedSeats &seats, SeatChanges what)
{
    (void)what;
    // Must come before dataChanged, as a view reading cells in response would get the old row.
    forgetRows();
    if (rowCount() == 0)
        return;
    if (seats.all) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kListColumnCount - 1));
        return;
    }
    for (const int32_t seat : seats.seats)
        if (const int row = RowOfSeat(seat); row >= 0)
            emit dataChanged(index(row, 0), index(row, kListColumnCount - 1));
}

void ReservationListModel::HideSeat(int seat)
{
    if (m_all)
        return;
    const int row = RowOfSeat(seat);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_seats.erase(m_seats.begin() + row);
    forgetRows();
    endRemoveRows();
}

void ReservationListModel::ShowSeat(int seat)
{
    if (m_all || RowOfSeat(seat) >= 0)
        return;
    // The first seat not below the new one marks its place: 7 into 3, 9 lands at row 1, before 9.
    const auto at = std::lower_bound(m_seats.begin(), m_seats.end(), seat);
    const int row = int(at - m_seats.begin());
    beginInsertRows(QModelIndex(), row, row);
    m_seats.insert(at, seat);
    forgetRows();
    endInsertRows();
}

} // namespace trovell
