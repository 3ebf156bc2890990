// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reservation list as a model of the document's seats: one row per seat
// shown, all seats in table order or the seats an extraction kept, one column
// per list column (column 0, the seat's index, is hidden by the view). Cells
// are made from the seat record when the view asks for them, by the list's row
// rules, so only the rows on screen cost anything. The model holds no text of
// its own and writes nothing: edits go through the document.

#include "doc/SeatChanges.h"
#include "model/ReservationRows.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace trovell {

class CTavikDoc;

class ReservationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReservationListModel(const CTavikDoc *doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Every seat of the document, in table order.
    void ShowAll();
    // These seats (ascending table indexes) and no others.
    void ShowSeats(std::vector<int32_t> seats);
    bool ShowsAll() const { return m_all; }

    // The seat of a row, -1 outside the rows; the row of a seat, -1 when the
    // list does not show it.
    int SeatOfRow(int row) const;
    int RowOfSeat(int seat) const;
    // The seats shown, when not all are (ascending).
    const std::vector<int32_t> &ShownSeats() const { return m_seats; }

    // A cell's text as the list shows it; the title row for row -1.
    QString CellText(int row, int column) const;

    // The document's seats changed: their rows are told as changed, every
    // row for all seats. The rows shown stay; Layout is for the owner to
    // rebuild them.
    void SeatsChanged(const ChangedSeats &seats, SeatChanges what);
    // Takes out the row of seat (when shown) or puts it in at its place.
    void HideSeat(int seat);
    void ShowSeat(int seat);

private:
    const ListRow &rowOf(int seat) const;
    QString text(const std::string &sjis) const;
    void forgetRows() const;

    const CTavikDoc *m_doc;
    bool m_all = true;
    int m_count = 0;              // rows while all seats are shown
    std::vector<int32_t> m_seats; // the rows' seats while not all are
    // The last row made, kept for the other cells of the same row.
    mutable int m_madeSeat = -1;
    mutable ListRow m_made;
    // Labels, names and memos repeat from row to row: converted once.
    mutable std::unordered_map<std::string, QString> m_texts;
};

} // namespace trovell
