/*
 * Shows one model through two table views, a main view and an overlay of the fixed columns on its
 * left edge, and makes them behave as one grid. The views and their headers hand mouse, wheel and
 * key events to the grid, which remembers the cell of the last press and emits its own signals.
 * The current cell and the far corner of the selection are kept here and pushed into a selection
 * model that both views share; moves by the user come back through currentMoved. The main view
 * holds the column widths and hidden flags, and syncHiddenColumns copies them to the overlay. A
 * fixed title row is drawn by the headers, so row 0 of the body is then hidden.
 */
#include "sales/CMSFlexGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace trovell {

namespace {

constexpr int kWheelRows = 10;
// Qt gives wheel angles in eighths of a degree, and a usual notch is 15 degrees: 15 * 8 = 120.
constexpr int kWheelStep = 120;

} // namespace

// The main view and the view of the fixed columns laid over its left edge. Both
// show the grid's model and tell the grid about the mouse and the keys.
class FlexGridView : public QTableView
{
public:
    // The grid is passed apart from the parent because the overlay's parent is the main view, not
    // the grid.
    FlexGridView(CMSFlexGrid *grid, QWidget *parent, bool frozen)
        : QTableView(parent), m_grid(grid), m_isFrozen(frozen)
    {
    }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        if (m_isFrozen) {
            // The fixed columns never scroll sideways; the main view scrolls
            // both views up and down.
            if (index.isValid())
                m_grid->m_view->scrollTo(m_grid->m_model->index(index.row(),
                                                                std::max(index.column(),
                                                                         m_grid->FixedCols())),
                                         hint);
            return;
        }
        QTableView::scrollTo(index, hint);
        // A scrolling column must not end up under the fixed ones.
        if (index.isValid() && index.column() >= m_grid->FixedCols()) {
            // With 100 pixels of fixed columns and a cell that starts at 60, the bar goes back by
            // 40 and the cell starts at 100, just right of the overlay.
            const int left = visualRect(index).left();
            const int covered = m_grid->frozenWidth();
            if (left < covered)
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - left));
        }
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The mouse cell is stored first, because the base handler may move the current cell and
        // so emit SelChange while it runs. MouseDown comes last, so its receivers see the current
        // cell after the move.
        m_grid->pressed(this, event);
        QTableView::mousePressEvent(event);
        emit m_grid->MouseDown(event->button());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QTableView::mouseReleaseEvent(event);
        m_grid->released(this, event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The second press of a double click arrives as this event, so the mouse cell has to be
        // stored here too. The release that follows is compared with it and can emit one more
        // Click after DblClick.
        m_grid->pressed(this, event);
        QTableView::mouseDoubleClickEvent(event);
        m_grid->doubleClicked(this, event);
    }
    // The base handler is not called, as it would scroll by its own step on top of the grid's.
    void wheelEvent(QWheelEvent *event) override { m_grid->wheel(event); }
    void keyPressEvent(QKeyEvent *event) override
    {
        // KeyDown goes out before the view acts on the key, so its receivers still see the old
        // current cell when an arrow key is pressed.
        m_grid->keyPressed(event);
        QTableView::keyPressEvent(event);
    }

private:
    CMSFlexGrid *m_grid;
    bool m_isFrozen;
};

CMSFlexGrid::CMSFlexGrid(QWidget *parent)
    : QWidget(parent), m_model(new FlexGridModel(this)), m_view(new FlexGridView(this, this, false))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // As a child of the main view, not of its viewport, the overlay can cover the header as well,
    // and its geometry is in the main view's coordinates.
    m_frozen = new FlexGridView(this, m_view, true);

    // A font 16 pixels high gives rows of 20, one of 12 pixels gives the minimum of 18.
    m_defaultRowHeight = std::max(fontMetrics().height() + 4, 18);
    for (QTableView *view :
         {static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_frozen)}) {
        view->setModel(m_model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // FlexGridView::scrollTo takes a number of pixels off the bar's value, so the bar has to
        // count pixels and not columns.
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setWordWrap(false);
        view->setCornerButtonEnabled(false);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
        // A minimum of 0 here and on the horizontal header lets very small sizes through;
        // otherwise Qt would raise a column of 1 pixel to the style's minimum.
        view->verticalHeader()->setMinimumSectionSize(0);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setMinimumSectionSize(0);
        view->horizontalHeader()->setHighlightSections(false);
        view->horizontalHeader()->setSectionsClickable(false);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        // Presses on the title row reach the header's viewport and not the table's, so eventFilter
        // picks them up there.
        view->horizontalHeader()->viewport()->installEventFilter(this);
        // With automatic scrolling on, Qt scrolls to the current cell whenever it changes, but
        // setting the current cell from code must leave the scroll position alone.
        view->setAutoScroll(false);
    }
    // This has to follow setModel, which gives a view a selection model of its own. Sharing one
    // keeps the current cell and the highlight the same in both views, and one connection below
    // then hears of clicks in either.
    m_frozen->setSelectionModel(m_view->selectionModel());
    // The focus stays in the main view when a fixed column is clicked, so the keys keep arriving
    // there.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setStyleSheet(QString());
    m_frozen->hide();
    m_view->viewport()->installEventFilter(this);

    // The two bars set each other. This ends by itself, because a scroll bar emits valueChanged
    // only when its value really changes.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit Scroll(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit Scroll(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { placeFrozen(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { currentMoved(current); });
    // A new column starts out visible in both views, so the overlay has to hide it unless it is a
    // fixed one.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { syncHiddenColumns(); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { syncHiddenColumns(); });
}

CMSFlexGrid::~CMSFlexGrid() = default;

QTableView *CMSFlexGrid::View() const
{
    return m_view;
}

void CMSFlexGrid::SetRows(int rows)
{
    const int before = Rows();
    m_model->SetRows(rows);
    // Heights of rows that are gone are dropped, so that rows added later at the same numbers
    // start at the default height.
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();)
        it = it.key() >= Rows() ? m_rowHeights.erase(it) : std::next(it);
    // Row 0 did not exist until now, so it could not yet be hidden in the body as the title row.
    if (before == 0 && Rows() > 0)
        applyRowHeight(0);
    // With the current row at 9, a cut to 4 rows moves it to 3. An empty grid keeps it at 0, as
    // the inner max stops the upper bound from going below the lower one.
    m_row = std::clamp(m_row, 0, std::max(Rows() - 1, 0));
    m_rowSel = std::clamp(m_rowSel, 0, std::max(Rows() - 1, 0));
    applySelection();
}

void CMSFlexGrid::SetCols(int cols)
{
    m_model->SetCols(cols);
    m_col = std::clamp(m_col, 0, std::max(Cols() - 1, 0));
    m_colSel = std::clamp(m_colSel, 0, std::max(Cols() - 1, 0));
    applySelection();
}

void CMSFlexGrid::SetFixedRows(int rows)
{
    m_model->SetFixed(std::clamp(rows, 0, 1), FixedCols());
    m_view->horizontalHeader()->setVisible(FixedRows() > 0);
    m_frozen->horizontalHeader()->setVisible(FixedRows() > 0);
    // Row 0 moves between the body and the header, so its hidden state has to be set again.
    if (Rows() > 0)
        applyRowHeight(0);
    placeFrozen();
}

void CMSFlexGrid::SetFixedCols(int cols)
{
    m_model->SetFixed(FixedRows(), std::clamp(cols, 0, Cols()));
    syncHiddenColumns();
}

// Has to run after a change to the column count, the fixed columns, or a width or hidden flag in
// the main view; otherwise the overlay's columns no longer cover their counterparts.
void CMSFlexGrid::syncHiddenColumns()
{
    for (int c = 0; c < Cols(); ++c) {
        const bool hidden = m_view->isColumnHidden(c);
        m_frozen->setColumnHidden(c, c >= FixedCols() || hidden);
        m_frozen->setColumnWidth(c, m_view->columnWidth(c));
    }
    placeFrozen();
}

// Hidden columns count as nothing: fixed columns of 40 and 60 pixels give 100, or 40 when the
// second is hidden.
int CMSFlexGrid::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < FixedCols() && c < Cols(); ++c)
        if (!m_view->isColumnHidden(c))
            width += m_view->columnWidth(c);
    return width;
}

void CMSFlexGrid::placeFrozen()
{
    const int width = frozenWidth();
    if (width <= 0) {
        m_frozen->hide();
        return;
    }
    const int frame = m_view->frameWidth();
    const int header =
        m_view->horizontalHeader()->isVisible() ? m_view->horizontalHeader()->height() : 0;
    // The overlay starts inside the main view's frame and stops above the horizontal scroll bar. A
    // viewport of 300 pixels under a header of 20 gives a height of 320, which leaves both bodies
    // equally high, so the same scroll value shows the same rows.
    m_frozen->setGeometry(frame, frame, width, m_view->viewport()->height() + header);
    m_frozen->show();
    m_frozen->raise();
}

void CMSFlexGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFrozen();
}

void CMSFlexGrid::SetTextMatrix(int row, int col, const QString &text)
{
    m_model->SetText(row, col, text);
}

QString CMSFlexGrid::TextArray(int i) const
{
    // With 5 columns, cell 12 is row 12 / 5 = 2 and column 12 % 5 = 2. The check on Cols also
    // prevents a division by zero.
    return Cols() > 0 && i >= 0 ? m_model->Text(i / Cols(), i % Cols()) : QString();
}

void CMSFlexGrid::SetTextArray(int i, const QString &text)
{
    if (Cols() > 0 && i >= 0)
        m_model->SetText(i / Cols(), i % Cols(), text);
}

void CMSFlexGrid::SetRowTexts(int row, QString *texts, int count)
{
    m_model->SetRowTexts(row, texts, count);
}

void CMSFlexGrid::Clear()
{
    m_model->ClearTexts();
}

void CMSFlexGrid::AddItem(const QString &text, int index)
{
    // An index out of range, -1 included, means the end.
    if (index < 0 || index > Rows())
        index = Rows();
    const bool first = Rows() == 0;
    m_model->InsertRow(index);
    // The heights are keyed by row number, so those from index on move up by one. Inserting at 3
    // turns heights for rows 2 and 5 into heights for rows 2 and 6. A new table is filled, since a
    // key changed in place could overwrite its neighbour.
    QHash<int, int> moved;
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        moved.insert(it.key() >= index ? it.key() + 1 : it.key(), it.value());
    m_rowHeights = std::move(moved);
    QStringList cells = text.split(QLatin1Char('\t'));
    m_model->SetRowTexts(index, cells);
    if (first || index == 0)
        applyRowHeight(0);
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        if (it.key() > index)
            applyRowHeight(it.key());
    // The current cell stays on the same row of data: with row 4 current, an insertion at 2 makes
    // it 5. In a grid that was empty, row 0 is the new row itself and must not be moved on.
    if (m_row >= index && !first)
        ++m_row;
    if (m_rowSel >= index && !first)
        ++m_rowSel;
    applySelection();
}

void CMSFlexGrid::RemoveItem(int index)
{
    if (index < 0 || index >= Rows())
        return;
    m_model->RemoveRow(index);
    // The opposite of AddItem: the removed row's height is dropped and those behind it move down
    // by one, so removing row 3 turns a height for row 5 into one for row 4.
    QHash<int, int> moved;
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        if (it.key() != index)
            moved.insert(it.key() > index ? it.key() - 1 : it.key(), it.value());
    m_rowHeights = std::move(moved);
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        if (it.key() >= index)
            applyRowHeight(it.key());
    // The row that moves up to 0 becomes the title row when there is a fixed row, so the body has
    // to hide it.
    if (index == 0 && Rows() > 0)
        applyRowHeight(0);
    // With row 5 current, removing row 3 makes it 4. Removing the last row while it is current
    // moves to the row before it, or leaves 0 when the grid is empty.
    if (m_row > index || m_row >= Rows())
        m_row = std::max(m_row - 1, 0);
    if (m_rowSel > index || m_rowSel >= Rows())
        m_rowSel = std::max(m_rowSel - 1, 0);
    applySelection();
}

int CMSFlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    return m_view->isColumnHidden(col) ? 0 : m_view->columnWidth(col) * kTwipsPerPixel;
}

void CMSFlexGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    // Twips are rounded down to whole pixels: 100 twips become 6 pixels and read back as 90. Less
    // than 15 twips gives 0 pixels and hides the column.
    const int pixels = std::max(twips, 0) / kTwipsPerPixel;
    m_view->setColumnHidden(col, pixels == 0);
    if (pixels > 0)
        m_view->setColumnWidth(col, pixels);
    // A resize in the main view by itself only moves the overlay's edge; this call also passes the
    // new width to the overlay's own column.
    syncHiddenColumns();
}

int CMSFlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    // The height comes from the table and not from the view, because a view reports 0 for a hidden
    // row and the title row is hidden in the body.
    const int pixels = m_rowHeights.value(row, m_defaultRowHeight);
    return pixels * kTwipsPerPixel;
}

void CMSFlexGrid::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    const int pixels = std::max(twips, 0) / kTwipsPerPixel;
    // Rows of default height have no entry: with a default of 20 pixels, setting 300 twips removes
    // it. A height of 0 is stored, and applyRowHeight hides the row for it.
    if (pixels == m_defaultRowHeight)
        m_rowHeights.remove(row);
    else
        m_rowHeights.insert(row, pixels);
    applyRowHeight(row);
}

void CMSFlexGrid::applyRowHeight(int row)
{
    // The fixed row is shown as the header, so the body hides it.
    const int pixels = m_rowHeights.value(row, m_defaultRowHeight);
    const bool hidden = pixels == 0 || row < FixedRows();
    // Both views need the same heights, since only the shared scroll value lines their rows up.
    for (QTableView *view :
         {static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_frozen)}) {
        // The row is shown before its height is compared, as a hidden row reports a height of 0.
        view->setRowHidden(row, hidden);
        if (!hidden && view->rowHeight(row) != pixels)
            view->setRowHeight(row, pixels);
    }
}

void CMSFlexGrid::SetRow(int row)
{
    // The row is not checked here. One out of range is kept as it is, and applySelection then
    // clears the selection.
    m_row = m_rowSel = row;
    m_colSel = m_col;
    applySelection();
}

void CMSFlexGrid::SetCol(int col)
{
    m_col = m_colSel = col;
    m_rowSel = m_row;
    applySelection();
}

void CMSFlexGrid::SetCurrentCell(int row, int col)
{
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    applySelection();
}

void CMSFlexGrid::SetRowSel(int row)
{
    m_rowSel = row;
    applySelection();
}

void CMSFlexGrid::SetColSel(int col)
{
    m_colSel = col;
    applySelection();
}

void CMSFlexGrid::applySelection()
{
    QItemSelectionModel *selection = m_view->selectionModel();
    const QModelIndex current = m_model->index(m_row, m_col);
    // While this is set, currentMoved ignores the change made below. It would otherwise collapse
    // RowSel and ColSel onto the current cell and emit SelChange for a move that the user did not
    // make.
    m_settingSelection = true;
    if (!current.isValid()) {
        selection->clear();
    } else {
        // NoUpdate moves the current cell without selecting it; the rectangle is selected in one
        // step afterwards.
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        // A far corner out of range is pulled in: RowSel 50 in a grid of 10 rows selects up to row
        // 9, while m_rowSel stays 50. The bounds are in order, because a valid current cell means
        // at least one row and column. The corner may lie above or left of the current cell, as
        // QItemSelection sorts the two.
        const QModelIndex corner = m_model->index(std::clamp(m_rowSel, 0, Rows() - 1),
                                                  std::clamp(m_colSel, 0, Cols() - 1));
        selection->select(QItemSelection(current, corner), QItemSelectionModel::ClearAndSelect);
    }
    m_settingSelection = false;
}

void CMSFlexGrid::currentMoved(const QModelIndex &current)
{
    // An invalid index arrives when the selection model loses its current cell; the last row and
    // column are then kept.
    if (m_settingSelection || !current.isValid())
        return;
    m_row = m_rowSel = current.row();
    m_col = m_colSel = current.column();
    emit SelChange();
}

QRect CMSFlexGrid::CellRect() const
{
    return CellRectAt(m_row, m_col);
}

QRect CMSFlexGrid::CellRectAt(int row, int col) const
{
    if (!m_model->Contains(row, col))
        return QRect();
    // A fixed column is measured in the overlay, because in the main view the same column may have
    // been scrolled away to the left.
    const bool fixedCol = col < FixedCols();
    const QTableView *view = fixedCol ? static_cast<const QTableView *>(m_frozen)
                                      : static_cast<const QTableView *>(m_view);
    // The body hides the title row, so its rectangle comes from the header.
    if (row < FixedRows()) {
        const QHeaderView *header = view->horizontalHeader();
        const QRect inHeader(header->sectionViewportPosition(col), 0, header->sectionSize(col),
                             header->height());
        return QRect(header->viewport()->mapTo(this, inHeader.topLeft()), inHeader.size());
    }
    // The whole cell, its grid line included.
    const QRect inView = view->visualRect(m_model->index(row, col));
    return QRect(view->viewport()->mapTo(this, inView.topLeft()),
                 QSize(view->columnWidth(col), view->rowHeight(row)));
}

bool CMSFlexGrid::cellFromView(FlexGridView *view, const QPoint &viewportPoint, int &row,
                               int &col) const
{
    // Both values are written even when the result is false. pressed stores them as they are, so
    // -1 marks a press beyond the last row or column.
    row = view->rowAt(viewportPoint.y());
    col = view->columnAt(viewportPoint.x());
    return row >= 0 && col >= 0;
}

QPoint CMSFlexGrid::CellAt(const QPoint &gridPoint) const
{
    auto inside = [&](const QWidget *w) {
        return w->isVisible() && w->rect().contains(w->mapFrom(this, gridPoint));
    };
    // The overlay is asked first: where it lies over the main view, both contain the point, but
    // its cell is the one on screen.
    for (const QTableView *view :
         {static_cast<const QTableView *>(m_frozen), static_cast<const QTableView *>(m_view)}) {
        if (!view->isVisible())
            continue;
        const QHeaderView *header = view->horizontalHeader();
        if (inside(header->viewport())) {
            const int col = header->logicalIndexAt(header->viewport()->mapFrom(this, gridPoint));
            // The point holds the column as x and the row as y; a hit on a header is row 0.
            return col >= 0 ? QPoint(col, 0) : QPoint(-1, -1);
        }
        if (inside(view->viewport())) {
            const QPoint p = view->viewport()->mapFrom(this, gridPoint);
            const int row = view->rowAt(p.y());
            const int col = view->columnAt(p.x());
            return row >= 0 && col >= 0 ? QPoint(col, row) : QPoint(-1, -1);
        }
    }
    return QPoint(-1, -1);
}

void CMSFlexGrid::pressed(FlexGridView *view, QMouseEvent *event)
{
    int row = -1, col = -1;
    cellFromView(view, event->position().toPoint(), row, col);
    m_mouseRow = row;
    m_mouseCol = col;
}

void CMSFlexGrid::released(FlexGridView *view, QMouseEvent *event)
{
    int row = -1, col = -1;
    // Click needs the release over the cell that was pressed. Dragging to another cell, or
    // pressing beyond the last row, gives none.
    if (event->button() == Qt::LeftButton &&
        cellFromView(view, event->position().toPoint(), row, col) && row == m_mouseRow &&
        col == m_mouseCol)
        emit Click();
}

void CMSFlexGrid::doubleClicked(FlexGridView *, QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_mouseRow >= 0 && m_mouseCol >= 0)
        emit DblClick();
}

void CMSFlexGrid::headerPressed(QMouseEvent *event, QWidget *headerViewport, bool doubleClick)
{
    // A header's viewport is a direct child of the header, which makes this cast valid.
    auto *header = static_cast<QHeaderView *>(headerViewport->parentWidget());
    m_mouseRow = 0;
    m_mouseCol = header->logicalIndexAt(event->position().toPoint());
    if (doubleClick) {
        emit DblClick();
        return;
    }
    emit MouseDown(event->button());
}

bool CMSFlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool onHeader = watched == m_view->horizontalHeader()->viewport() ||
                          watched == m_frozen->horizontalHeader()->viewport();
    if (onHeader) {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            headerPressed(static_cast<QMouseEvent *>(event), widget, false);
            // Returning true keeps the event from the header, which would otherwise handle the
            // press itself.
            return true;
        case QEvent::MouseButtonDblClick:
            headerPressed(static_cast<QMouseEvent *>(event), widget, true);
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                emit Click();
            return true;
        case QEvent::Wheel: wheel(static_cast<QWheelEvent *>(event)); return true;
        default: break;
        }
    }
    // The viewport can change size while the grid does not, for example when a scroll bar appears,
    // and the overlay's height depends on it.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        placeFrozen();
    return QWidget::eventFilter(watched, event);
}

int CMSFlexGrid::TopRow() const
{
    const int row = m_view->rowAt(0);
    // No row lies at the top when the body is empty. With the title row alone this gives min(1, 0)
    // = 0.
    return row >= 0 ? row : std::min(FixedRows(), std::max(Rows() - 1, 0));
}

void CMSFlexGrid::SetTopRow(int row)
{
    row = std::clamp(row, 0, std::max(Rows() - 1, 0));
    // A hidden row cannot be scrolled to, so the next visible one is taken: with a title row, 0
    // leads to row 1. When the rest are all hidden, the position stays.
    while (row < Rows() && m_view->isRowHidden(row))
        ++row;
    if (row >= Rows())
        return;
    int col = FixedCols();
    while (col < Cols() && m_view->isColumnHidden(col))
        ++col;
    if (col >= Cols())
        col = 0;
    m_view->QTableView::scrollTo(m_model->index(row, col), QAbstractItemView::PositionAtTop);
}

void CMSFlexGrid::EnsureVisible(int row, int col)
{
    // Hidden rows are passed over, the title row among them, as the header shows it in any case. A
    // fixed column is replaced by the first scrolling one: with 2 fixed columns of 8, column 1
    // becomes 2.
    if (m_model->Contains(row, col) && !m_view->isRowHidden(row))
        m_view->scrollTo(
            m_model->index(row, std::max(col, FixedCols() < Cols() ? FixedCols() : 0)));
}

bool CMSFlexGrid::ScrollTrack() const
{
    return m_view->verticalScrollBar()->hasTracking();
}

void CMSFlexGrid::SetScrollTrack(bool on)
{
    // With tracking off, a bar sends valueChanged only once the thumb is let go, so Scroll waits
    // until then as well.
    m_view->verticalScrollBar()->setTracking(on);
    m_view->horizontalScrollBar()->setTracking(on);
}

void CMSFlexGrid::wheel(QWheelEvent *event)
{
    // Ten rows a notch; a fine-grained wheel adds up to whole notches.
    const QPoint angle = event->angleDelta();
    if (angle.y() == 0) {
        QScrollBar *bar = m_view->horizontalScrollBar();
        // The horizontal bar counts pixels, so a sideways notch of 120 moves it by 60.
        bar->setValue(bar->value() - angle.x() / 2);
        event->accept();
        return;
    }
    m_wheelRest += angle.y();
    while (m_wheelRest <= -kWheelStep || m_wheelRest >= kWheelStep) {
        const bool towardsUser = m_wheelRest < 0;
        // One notch is taken off in each pass and the remainder is kept for the next event. An
        // angle of 300 makes two steps and leaves 60; three events of -40 make one step together.
        m_wheelRest += towardsUser ? kWheelStep : -kWheelStep;
        const int top = TopRow();
        if (towardsUser) {
            // Scrolling down stops at the last row: in 30 rows, a top row of 25 goes to 29 and not
            // to 35.
            if (top < Rows() - 1)
                SetTopRow(std::min(top + kWheelRows, Rows() - 1));
        } else {
            // Scrolling up stops at the first row below the title: with one fixed row, a top row
            // of 5 goes to 1.
            SetTopRow(std::max(top - kWheelRows, FixedRows()));
        }
    }
    event->accept();
}

void CMSFlexGrid::keyPressed(QKeyEvent *event)
{
    emit KeyDown(event->key(), event->modifiers());
}

} // namespace trovell
