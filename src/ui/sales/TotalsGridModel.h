// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One grid of the totals dialog as a table model: the core's text grid
// (Shift-JIS), whose first row holds the column titles and whose last row is
// the total. The titles are the header; the rows below them are the model's
// rows, so grid row r is model row r - 1.

#include "model/GridCsv.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <vector>

namespace trovell {

class TotalsGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The colour of every cell of the total row.
    static const QColor kTotalRowColour;
    static const QColor kAlertColour;

    explicit TotalsGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows another grid of the same kind: titles first, total last.
    void SetGrid(TextGrid grid);
    // The grid shown, titles included: what the CSV exports write.
    const TextGrid &Grid() const { return m_grid; }
    // The text shown in a cell by model row; empty outside the grid.
    QString Text(int row, int col) const;

    // Columns of amounts are set to the right; the others to the left.
    void SetAmountColumn(int col);
    bool IsAmountColumn(int col) const;
    // The first columns name their rows and are shaded like the header.
    void SetTitleColumns(int count) { m_titleColumns = count; }
    // A cell whose text is drawn in the alert colour (row -1: none).
    void SetAlertCell(int row, int col);
    bool IsAlertCell(int row, int col) const { return row == m_alertRow && col == m_alertCol; }

private:
    TextGrid m_grid;
    std::vector<QString> m_texts; // the rows below the titles, decoded
    QStringList m_titles;
    int m_cols = 0;
    std::vector<bool> m_amountColumns;
    int m_titleColumns = 0;
    int m_alertRow = -1;
    int m_alertCol = -1;
};

} // namespace trovell
