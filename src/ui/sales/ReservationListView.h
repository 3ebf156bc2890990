// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reservation list's view: a table over the list model with its title row
// and, on the left, the floor, row and seat columns that stay in place while
// the others scroll (a second table laid over the first). It keeps the list's
// current cell, reports presses, double-clicks, keys (the spreadsheet's keys
// among them) and scrolling to the panel, and steps ten rows per turn of the
// wheel. Column widths are dragged on the titles; the memo shows its whole
// text as a tooltip. Rows and columns are the
// model's: row 0 is the first seat row, -1 the title row.

#include <QPoint>
#include <QRect>
#include <QWidget>

class QTableView;

namespace trovell {

class ListTableView;
class ReservationListModel;

class ReservationListView : public QWidget
{
    Q_OBJECT
public:
    // Columns 0 (the seat index, hidden) to kFixedColumns - 1 stay in place.
    static constexpr int kFixedColumns = 4;

    explicit ReservationListView(ReservationListModel *model, QWidget *parent = nullptr);
    ~ReservationListView() override;

    QTableView *View() const;
    QTableView *FixedView() const;

    int Rows() const;
    // The current cell, (-1, column) when no seat row is current.
    int CurrentRow() const { return m_row; }
    int CurrentColumn() const { return m_col; }
    // Makes a cell current and the selection that cell alone (row -1: none);
    // neither scrolls nor reports a move.
    void SetCurrentCell(int row, int col);
    // Selects the cells of a row from col to the last column.
    void SelectRowFrom(int row, int col);

    // A cell's rectangle in pixels relative to this widget (the fixed columns'
    // where they cover the others); null when the cell is not shown.
    QRect CellRect(int row, int col) const;
    int ColumnWidth(int col) const;

    // The first row shown; scrolls it to the top.
    int TopRow() const;
    void SetTopRow(int row);
    // Scrolls the least needed to show the cell.
    void EnsureVisible(int row, int col);
    // Scrolls sideways back to the first column that scrolls, next to the
    // fixed ones.
    void ShowFirstColumns();
    // The visible column after (before) col in the row, col itself at the end.
    int NextColumn(int col, bool backwards) const;

signals:
    // A press or double-click on a cell; row -1 on the title row.
    void cellPressed(int row, int col, Qt::MouseButton button);
    void cellDoubleClicked(int row, int col);
    // The user moved the current cell with the keys.
    void currentMoved(int row, int col);
    void keyPressed(int key);
    // Spreadsheet keys on a cell (no editor open): a printable character
    // typed (it starts the cell's editor with that character), Delete or
    // BackSpace (clears the cell), Tab or Shift+Tab (moves across the row).
    void typedOnCell(const QString &text, int key, Qt::KeyboardModifiers modifiers);
    void clearPressed();
    void tabPressed(bool backwards);
    void scrolled();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ListTableView;
    void placeFixed();
    // A column width dragged in one table is the width in the other.
    void columnResized(QTableView *view, int col, int width);
    // A press on the titles near a column's right edge, where the header
    // drags its width.
    bool onColumnEdge(const QTableView *view, const QPoint &point) const;
    // The memo (and any cut-off cell) shows its whole text as a tooltip.
    bool showCellTip(QTableView *view, QEvent *event);
    int fixedWidth() const;
    void pressed(ListTableView *view, const QPoint &viewportPoint, Qt::MouseButton button,
                 bool twice);
    void wheel(int angle);

    ReservationListModel *m_model;
    ListTableView *m_view;
    ListTableView *m_fixed;
    int m_row = -1;
    int m_col = kFixedColumns;
    int m_wheelRest = 0;
    bool m_settingCurrent = false;
    bool m_resizing = false;
};

} // namespace trovell
