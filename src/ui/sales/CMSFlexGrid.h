#pragma once

// The grid of the reservation list and the totals dialog: rows and columns of
// texts with one fixed title row and fixed columns on the left, column widths in
// twips (15 to a pixel), alignments, cell colours and a current cell. It offers
// the operations and events of a classic flex grid over a QTableView and
// FlexGridModel; only the visible rows are drawn, so it holds 100,000 rows.
//
// Rows and columns count from 0 as the grid shows them: row 0 is the title row
// when FixedRows is 1. The fixed columns stay in place while the others scroll.

#include "sales/FlexGridModel.h"

#include <QPoint>
#include <QRect>
#include <QTableView>
#include <QWidget>

namespace trovell {

class FlexGridView;

class CMSFlexGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = 15;

    explicit CMSFlexGrid(QWidget *parent = nullptr);
    ~CMSFlexGrid() override;

    // Size.
    int Rows() const { return m_model->Rows(); }
    void SetRows(int rows);
    int Cols() const { return m_model->Cols(); }
    void SetCols(int cols);
    int FixedRows() const { return m_model->FixedRows(); }
    void SetFixedRows(int rows); // 0 or 1
    int FixedCols() const { return m_model->FixedCols(); }
    void SetFixedCols(int cols);

    // Texts. TextArray(i) is the cell i / Cols, i % Cols.
    QString TextMatrix(int row, int col) const { return m_model->Text(row, col); }
    void SetTextMatrix(int row, int col, const QString &text);
    QString TextArray(int i) const;
    void SetTextArray(int i, const QString &text);
    // All texts of a row from column 0 on, with one repaint.
    void SetRowTexts(int row, QString *texts, int count);
    // Empties every cell; sizes, widths and alignments stay.
    void Clear();
    // Inserts a row before index (-1: at the end) holding text, whose tabs
    // separate the cells from column 0 on.
    void AddItem(const QString &text, int index = -1);
    void RemoveItem(int index);

    // Widths and heights in twips; a width or height of 0 hides the column or row.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    // Alignments are FlexAlignment codes.
    int ColAlignment(int col) const { return m_model->ColAlignment(col); }
    void SetColAlignment(int col, int code) { m_model->SetColAlignment(col, code); }
    // Of the current cell.
    int CellAlignment() const { return m_model->EffectiveAlignment(m_row, m_col); }
    void SetCellAlignment(int code) { m_model->SetCellAlignment(m_row, m_col, code); }
    void SetCellAlignmentAt(int row, int col, int code)
    {
        m_model->SetCellAlignment(row, col, code);
    }
    // Colours of the current cell; an invalid colour is the default.
    QColor CellBackColor() const { return m_model->CellBackColor(m_row, m_col); }
    void SetCellBackColor(const QColor &colour) { m_model->SetCellBackColor(m_row, m_col, colour); }
    QColor CellForeColor() const { return m_model->CellForeColor(m_row, m_col); }
    void SetCellForeColor(const QColor &colour) { m_model->SetCellForeColor(m_row, m_col, colour); }
    void SetCellBackColorAt(int row, int col, const QColor &c)
    {
        m_model->SetCellBackColor(row, col, c);
    }
    void SetCellForeColorAt(int row, int col, const QColor &c)
    {
        m_model->SetCellForeColor(row, col, c);
    }

    // The current cell and the far corner of the selection. Setting Row or Col
    // collapses the selection onto the current cell; setting RowSel or ColSel
    // afterwards widens it. None of these scroll or send SelChange.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    void SetRowSel(int row);
    void SetColSel(int col);

    // The current cell's rectangle relative to the grid, in twips and in pixels.
    int CellLeft() const { return CellRect().left() * kTwipsPerPixel; }
    int CellTop() const { return CellRect().top() * kTwipsPerPixel; }
    int CellWidth() const { return CellRect().width() * kTwipsPerPixel; }
    int CellHeight() const { return CellRect().height() * kTwipsPerPixel; }
    QRect CellRect() const;
    QRect CellRectAt(int row, int col) const;

    // The cell under the pointer at the last mouse event (row 0 on the title row).
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    // The cell at a point of the grid, or (-1, -1).
    QPoint CellAt(const QPoint &gridPoint) const;

    // The first row shown below the fixed rows.
    int TopRow() const;
    void SetTopRow(int row);
    // Scrolls the least needed to show the cell.
    void EnsureVisible(int row, int col);
    // Whether the grid scrolls while the scroll bar's thumb is dragged.
    bool ScrollTrack() const;
    void SetScrollTrack(bool on);
    // While off, text and look changes are not drawn; on again draws them once.
    void SetRedraw(bool on) { m_model->SetRedraw(on); }

    FlexGridModel *Model() const { return m_model; }
    QTableView *View() const;

signals:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button);
    void Scroll();
    // The user moved the current cell or the selection.
    void SelChange();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FlexGridView;
    void applySelection();
    void placeFrozen();
    void syncHiddenColumns();
    void applyRowHeight(int row);
    void pressed(FlexGridView *view, QMouseEvent *event);
    void released(FlexGridView *view, QMouseEvent *event);
    void doubleClicked(FlexGridView *view, QMouseEvent *event);
    void wheel(QWheelEvent *event);
    void keyPressed(QKeyEvent *event);
    void currentMoved(const QModelIndex &current);
    void headerPressed(QMouseEvent *event, QWidget *header, bool doubleClick);
    int frozenWidth() const;
    bool cellFromView(FlexGridView *view, const QPoint &viewportPoint, int &row, int &col) const;

    FlexGridModel *m_model;
    FlexGridView *m_view;
    FlexGridView *m_frozen;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_settingSelection = false;
    int m_wheelRest = 0;
    int m_defaultRowHeight = 18;
    QHash<int, int> m_rowHeights; // pixels, only rows not of the default height
};

} // namespace trovell
