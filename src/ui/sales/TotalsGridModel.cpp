// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/TotalsGridModel.h"

#include "render/UiText.h"

#include <QApplication>
#include <QPalette>

namespace trovell {

// Serves a decoded text grid to Qt table views. SetGrid splits the grid into titles and one flat,
// row by row array of cells; data and headerData answer from these and add alignment and colours
// by role. The title row fixes the column count, and the row count follows from the array's size.
// Amount columns, title columns and the alert cell are kept apart from the grid and outlive a
// change of it.
const QColor TotalsGridModel::kTotalRowColour(180, 180, 250);
const QColor TotalsGridModel::kAlertColour(255, 0, 0);

TotalsGridModel::TotalsGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int TotalsGridModel::rowCount(const QModelIndex &parent) const
{
    // The test for zero columns guards the division. A valid parent is a cell, and cells of a flat
    // table have no children.
    return parent.isValid() || m_cols == 0 ? 0 : static_cast<int>(m_texts.size()) / m_cols;
}

int TotalsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QString TotalsGridModel::Text(int row, int col) const
{
    if (row < 0 || col < 0 || col >= m_cols || row >= rowCount())
        return QString();
    // With 4 columns, row 2 and column 1 give entry 2 * 4 + 1 = 9.
    return m_texts[static_cast<std::size_t>(row * m_cols + col)];
}

QVariant TotalsGridModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int col = index.column();
    if (!index.isValid() || row >= rowCount() || col >= m_cols)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return Text(row, col);
    case Qt::ToolTipRole: {
        // A description or note wider than its column can be read whole.
        const QString text = Text(row, col);
        return text.isEmpty() || IsAmountColumn(col) ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (IsAmountColumn(col) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        // The total row is tested before the title columns, so its title cells take the total
        // colour too.
        if (row == rowCount() - 1)
            return kTotalRowColour;
        if (col < m_titleColumns)
            return QApplication::palette().color(QPalette::Button);
        return QVariant();
    case Qt::ForegroundRole: return IsAlertCell(row, col) ? QVariant(kAlertColour) : QVariant();
    default: return QVariant();
    }
}

QVariant TotalsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return QVariant();
}

void TotalsGridModel::SetGrid(TextGrid grid)
{
    QStringList titles;
    std::vector<QString> texts;
    const int cols = grid.empty() ? 0 : static_cast<int>(grid.front().size());
    if (!grid.empty()) {
        for (const std::string &title : grid.front())
            titles << ui::FromSjis(title);
        texts.reserve((grid.size() - 1) * static_cast<std::size_t>(cols));
        // Short rows are filled up with empty texts and longer ones cut at cols; rowCount and Text
        // rely on every row having exactly cols entries.
        for (std::size_t r = 1; r < grid.size(); ++r)
            for (int c = 0; c < cols; ++c)
                texts.push_back(static_cast<std::size_t>(c) < grid[r].size()
                                    ? ui::FromSjis(grid[r][static_cast<std::size_t>(c)])
                                    : QString());
    }
    // Must be worked out before the members are replaced. With the same shape and titles no reset
    // is sent, so views keep their selection and scroll position.
    const bool sameShape = cols == m_cols && titles == m_titles && texts.size() == m_texts.size();
    if (!sameShape)
        beginResetModel();
    m_grid = std::move(grid);
    m_titles = std::move(titles);
    m_texts = std::move(texts);
    m_cols = cols;
    if (!sameShape) {
        endResetModel();
        return;
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

void TotalsGridModel::SetAmountColumn(int col)
{
    if (col < 0)
        return;
    // The list grows on demand: marking column 3 first makes four entries, of which only the last
    // is true.
    if (static_cast<std::size_t>(col) >= m_amountColumns.size())
        m_amountColumns.resize(static_cast<std::size_t>(col) + 1, false);
    m_amountColumns[static_cast<std::size_t>(col)] = true;
}

bool TotalsGridModel::IsAmountColumn(int col) const
{
    return col >= 0 && static_cast<std::size_t>(col) < m_amountColumns.size() &&
           m_amountColumns[static_cast<std::size_t>(col)];
}

void TotalsGridModel::SetAlertCell(int row, int col)
{
    if (row == m_alertRow && col == m_alertCol)
        return;
    // The old cell is repainted along with the new one, or it would keep the alert colour. Either
    // may lie outside the present grid, hence the range test below.
    const int oldRow = m_alertRow, oldCol = m_alertCol;
    m_alertRow = row;
    m_alertCol = col;
    for (const auto &[r, c] : {std::pair{oldRow, oldCol}, std::pair{row, col}})
        if (r >= 0 && r < rowCount() && c >= 0 && c < m_cols)
            emit dataChanged(index(r, c), index(r, c), {Qt::ForegroundRole});
}

} // namespace trovell
