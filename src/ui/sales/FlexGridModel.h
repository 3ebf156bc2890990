#pragma once

// The text model behind CMSFlexGrid: a table of cell texts with per-column and
// per-cell alignments and per-cell colours, sized for 100,000 rows and more.
// Texts are kept in one flat array; nothing is made per cell beyond its text.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace trovell {

// The grid's alignment codes (left/centre/right × top/centre/bottom, 9 general).
enum FlexAlignment : int {
    FlexLeftTop = 0,
    FlexLeftCenter = 1,
    FlexLeftBottom = 2,
    FlexCenterTop = 3,
    FlexCenterCenter = 4,
    FlexCenterBottom = 5,
    FlexRightTop = 6,
    FlexRightCenter = 7,
    FlexRightBottom = 8,
    FlexGeneral = 9, // numbers to the right, other texts to the left, centred vertically
};

Qt::Alignment ToQtAlignment(int code, const QString &text);

class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // Growing keeps every cell; shrinking drops the rows or columns at the end.
    void SetRows(int rows);
    void SetCols(int cols);
    void SetFixed(int fixedRows, int fixedCols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }

    bool Contains(int row, int col) const
    {
        return row >= 0 && row < m_rows && col >= 0 && col < m_cols;
    }
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString &text);
    // Sets the texts of a row from column 0 on; one change signal for the row.
    void SetRowTexts(int row, const QStringList &texts);
    void SetRowTexts(int row, QString *texts, int count); // moves the texts in
    // Empties every cell's text (sizes, alignments and colours stay).
    void ClearTexts();

    // Inserts an empty row before index (index == Rows() appends) / removes one.
    void InsertRow(int index);
    void RemoveRow(int index);

    int ColAlignment(int col) const;
    void SetColAlignment(int col, int code);
    // The cell's own alignment, or -1 when it follows its column.
    int CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, int code);
    int EffectiveAlignment(int row, int col) const;

    // Invalid colour = the grid's default.
    QColor CellBackColor(int row, int col) const;
    QColor CellForeColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor &colour);
    void SetCellForeColor(int row, int col, const QColor &colour);

    // While off, changes send no signals; turning it on again refreshes the
    // views once.
    void SetRedraw(bool on);
    bool Redraw() const { return m_redraw; }

private:
    size_t at(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    uint64_t key(int row, int col) const { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
    void cellChanged(int row, int colFrom, int colTo);
    void reshape(int rows, int cols);
    // Moves the per-cell maps' rows at or after from by delta.
    void shiftRows(int from, int delta);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_redraw = true;
    std::vector<QString> m_texts;
    std::vector<int8_t> m_cellAlign; // -1: the column's
    std::vector<int> m_colAlign;
    QHash<uint64_t, QColor> m_back;
    QHash<uint64_t, QColor> m_fore;
};

} // namespace trovell
