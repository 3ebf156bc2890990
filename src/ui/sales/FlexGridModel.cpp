/*
 * Serves a Qt view from cell texts and alignments kept row by row in flat arrays, with colours in
 * sparse maps keyed by row and column. A cell's array position is computed from m_cols, so steps
 * that read the old layout must come before m_cols changes. Changes of size are announced through
 * Qt's begin/end pairs even while redraw is off, because a view has to follow the row and column
 * counts. Changes of text and looks are announced only while redraw is on; otherwise SetRedraw
 * makes up for them with one refresh of the whole table.
 */
#include "sales/FlexGridModel.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace trovell {

namespace {

bool LooksNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    if (ok)
        return true;
    QString bare = text.trimmed();
    bare.remove(QLatin1Char(','));
    bare.toDouble(&ok);
    return ok && !bare.isEmpty();
}

} // namespace

Qt::Alignment ToQtAlignment(int code, const QString &text)
{
    // Codes outside 0 to 9 are treated like FlexGeneral, so the table lookups below only see 0 to
    // 8.
    if (code == FlexGeneral || code < 0 || code > FlexGeneral)
        return (LooksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The codes run through the vertical positions within each horizontal one. Code 7 gives 7 / 3
    // = 2, right, and 7 % 3 = 1, centred vertically.
    return horizontal[code / 3] | vertical[code % 3];
}

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children, so Qt expects 0 here.
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int col = index.column();
    if (!Contains(row, col))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return m_texts[at(row, col)];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            ToQtAlignment(EffectiveAlignment(row, col), m_texts[at(row, col)]));
    case Qt::BackgroundRole: {
        // A cell without a colour of its own yields an invalid QColor. Its own colour wins over
        // the button colour of the fixed cells, and an empty QVariant leaves the background to the
        // view.
        const QColor colour = m_back.value(key(row, col));
        if (colour.isValid())
            return colour;
        if (row < m_fixedRows || col < m_fixedCols)
            return QApplication::palette().color(QPalette::Button);
        return QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = m_fore.value(key(row, col));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default: return QVariant();
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The fixed row is shown as the column header.
    if (orientation == Qt::Horizontal && m_fixedRows > 0 && section >= 0 && section < m_cols) {
        if (role == Qt::DisplayRole)
            return m_texts[at(0, section)];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(ToQtAlignment(FlexCenterCenter, QString()));
    }
    // The base model would number the sections from 1; an empty string keeps row headers, and
    // column headers without a fixed row, blank.
    if (role == Qt::DisplayRole)
        return QString();
    return QVariant();
}

// Copies the part common to both sizes into new arrays. With 4 columns cell (1, 2) lies at 6, with
// 5 columns at 7, so a change of columns moves cells in every row but the first. The callers send
// the begin and end signals around it.
void FlexGridModel::reshape(int rows, int cols)
{
    std::vector<QString> texts(size_t(rows) * size_t(cols));
    std::vector<int8_t> align(texts.size(), -1);
    const int keepRows = std::min(rows, m_rows);
    const int keepCols = std::min(cols, m_cols);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c) {
            texts[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_texts[at(r, c)]);
            align[size_t(r) * size_t(cols) + size_t(c)] = m_cellAlign[at(r, c)];
        }
    m_texts = std::move(texts);
    m_cellAlign = std::move(align);
    m_colAlign.resize(size_t(cols), FlexGeneral);
    // Colours outside the new size are dropped here; left in the map, they would show up again on
    // new cells once the grid grew back.
    auto prune = [&](QHash<uint64_t, QColor> &map) {
        for (auto it = map.begin(); it != map.end();) {
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xFFFFFFFFu);
            it = r < rows && c < cols ? std::next(it) : map.erase(it);
        }
    };
    prune(m_back);
    prune(m_fore);
    // The sizes change last, since at() above still has to find the cells by the old column count.
    m_rows = rows;
    m_cols = cols;
}

void FlexGridModel::SetRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    // Without columns there are no cells to keep, so the row count alone changes, announced as a
    // reset.
    if (m_cols == 0) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        // New rows lie at the end of the row-by-row arrays, so no existing cell moves and reshape
        // is not needed.
        m_texts.resize(size_t(rows) * size_t(m_cols));
        m_cellAlign.resize(m_texts.size(), -1);
        m_rows = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        reshape(rows, m_cols);
        endRemoveRows();
    }
}

void FlexGridModel::SetCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_cols)
        return;
    const bool growing = cols > m_cols;
    if (growing)
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
    else
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
    reshape(m_rows, cols);
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void FlexGridModel::SetFixed(int fixedRows, int fixedCols)
{
    m_fixedRows = std::max(fixedRows, 0);
    m_fixedCols = std::max(fixedCols, 0);
    if (m_redraw && m_rows > 0 && m_cols > 0) {
        // Of the roles data() answers, only the background depends on the fixed counts.
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::BackgroundRole});
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }
}

QString FlexGridModel::Text(int row, int col) const
{
    return Contains(row, col) ? m_texts[at(row, col)] : QString();
}

void FlexGridModel::cellChanged(int row, int colFrom, int colTo)
{
    if (!m_redraw)
        return;
    // The header shows the texts of row 0, so a change in a fixed row has to be announced to it as
    // well.
    emit dataChanged(index(row, colFrom), index(row, colTo));
    if (row < m_fixedRows)
        emit headerDataChanged(Qt::Horizontal, colFrom, colTo);
}

void FlexGridModel::SetText(int row, int col, const QString &text)
{
    if (!Contains(row, col))
        return;
    QString &cell = m_texts[at(row, col)];
    if (cell == text)
        return;
    cell = text;
    cellChanged(row, col, col);
}

// Texts beyond the last column are ignored, and with fewer texts than columns the remaining cells
// keep theirs. Unlike SetText, it does not compare old and new, so equal texts are announced too.
void FlexGridModel::SetRowTexts(int row, const QStringList &texts)
{
    if (row < 0 || row >= m_rows || m_cols == 0)
        return;
    const int n = std::min(int(texts.size()), m_cols);
    for (int c = 0; c < n; ++c)
        m_texts[at(row, c)] = texts[c];
    if (n > 0)
        cellChanged(row, 0, n - 1);
}

void FlexGridModel::SetRowTexts(int row, QString *texts, int count)
{
    if (row < 0 || row >= m_rows || m_cols == 0)
        return;
    const int n = std::min(count, m_cols);
    for (int c = 0; c < n; ++c)
        m_texts[at(row, c)] = std::move(texts[c]);
    if (n > 0)
        cellChanged(row, 0, n - 1);
}

void FlexGridModel::ClearTexts()
{
    for (QString &text : m_texts)
        text.clear();
    if (m_redraw && m_rows > 0 && m_cols > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }
}

void FlexGridModel::shiftRows(int from, int delta)
{
    // The moved entries go into a second map, because a shifted key may equal one that has not
    // been moved yet: with delta 1, row 4 becomes row 5 while the old row 5 may still wait.
    auto shift = [&](QHash<uint64_t, QColor> &map) {
        QHash<uint64_t, QColor> moved;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xFFFFFFFFu);
            if (r >= from)
                r += delta;
            moved.insert(key(r, c), it.value());
        }
        map = std::move(moved);
    };
    shift(m_back);
    shift(m_fore);
}

void FlexGridModel::InsertRow(int index)
{
    if (index < 0 || index > m_rows)
        return;
    beginInsertRows(QModelIndex(), index, index);
    // The new row starts where the row at index started: with 3 columns, index 2 means position 6.
    // For index == m_rows this is the end of the array.
    const auto pos = std::ptrdiff_t(size_t(index) * size_t(m_cols));
    m_texts.insert(m_texts.begin() + pos, size_t(m_cols), QString());
    m_cellAlign.insert(m_cellAlign.begin() + pos, size_t(m_cols), int8_t(-1));
    // Colours are found by row number, so those at or below the new row have to move down with
    // their texts.
    if (!m_back.isEmpty() || !m_fore.isEmpty())
        shiftRows(index, 1);
    ++m_rows;
    endInsertRows();
}

void FlexGridModel::RemoveRow(int index)
{
    if (index < 0 || index >= m_rows)
        return;
    beginRemoveRows(QModelIndex(), index, index);
    const auto pos = std::ptrdiff_t(size_t(index) * size_t(m_cols));
    m_texts.erase(m_texts.begin() + pos, m_texts.begin() + pos + m_cols);
    m_cellAlign.erase(m_cellAlign.begin() + pos, m_cellAlign.begin() + pos + m_cols);
    if (!m_back.isEmpty() || !m_fore.isEmpty()) {
        // The removed row's own colours go first; otherwise they would stay at this row number and
        // colour the row that moves up into it.
        for (int c = 0; c < m_cols; ++c) {
            m_back.remove(key(index, c));
            m_fore.remove(key(index, c));
        }
        shiftRows(index + 1, -1);
    }
    --m_rows;
    endRemoveRows();
}

int FlexGridModel::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAlign[size_t(col)] : FlexGeneral;
}

void FlexGridModel::SetColAlignment(int col, int code)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colAlign[size_t(col)] = std::clamp(code, 0, int(FlexGeneral));
    if (m_redraw && m_rows > 0)
        emit dataChanged(index(0, col), index(m_rows - 1, col), {Qt::TextAlignmentRole});
}

int FlexGridModel::CellAlignment(int row, int col) const
{
    return Contains(row, col) ? m_cellAlign[at(row, col)] : -1;
}

void FlexGridModel::SetCellAlignment(int row, int col, int code)
{
    if (!Contains(row, col))
        return;
    // Negative codes are stored as -1, the mark for following the column, and codes above 9 become
    // 9, so 12 is kept as FlexGeneral.
    const int8_t value = code < 0 ? int8_t(-1) : int8_t(std::min(code, int(FlexGeneral)));
    if (m_cellAlign[at(row, col)] == value)
        return;
    m_cellAlign[at(row, col)] = value;
    if (m_redraw)
        emit dataChanged(index(row, col), index(row, col), {Qt::TextAlignmentRole});
}

// The cell's own code wins; -1 falls back to the column's, which is FlexGeneral until
// SetColAlignment changes it.
int FlexGridModel::EffectiveAlignment(int row, int col) const
{
    const int own = CellAlignment(row, col);
    return own >= 0 ? own : ColAlignment(col);
}

QColor FlexGridModel::CellBackColor(int row, int col) const
{
    return m_back.value(key(row, col));
}

QColor FlexGridModel::CellForeColor(int row, int col) const
{
    return m_fore.value(key(row, col));
}

void FlexGridModel::SetCellBackColor(int row, int col, const QColor &colour)
{
    if (!Contains(row, col))
        return;
    // An invalid colour removes the entry, so the map holds only cells that differ from the
    // default.
    if (colour.isValid())
        m_back.insert(key(row, col), colour);
    else
        m_back.remove(key(row, col));
    if (m_redraw)
        emit dataChanged(index(row, col), index(row, col), {Qt::BackgroundRole});
}

void FlexGridModel::SetCellForeColor(int row, int col, const QColor &colour)
{
    if (!Contains(row, col))
        return;
    if (colour.isValid())
        m_fore.insert(key(row, col), colour);
    else
        m_fore.remove(key(row, col));
    if (m_redraw)
        emit dataChanged(index(row, col), index(row, col), {Qt::ForegroundRole});
}

void FlexGridModel::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    if (!on) {
        // Row and column counts still send their signals, so that the views
        // keep in step; only texts and looks go unannounced.
        m_redraw = false;
        return;
    }
    m_redraw = true;
    if (m_rows > 0 && m_cols > 0) {
        // Nothing records which cells changed while redraw was off, so the whole table and its
        // header are announced.
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    }
}

} // namespace trovell
