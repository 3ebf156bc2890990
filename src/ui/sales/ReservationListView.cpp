// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/ReservationListView.h"

#include "model/ReservationRows.h"
#include "sales/ReservationListModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace trovell {

namespace {

// Shows the seat rows in two tables over one model and one selection model: the main table, and a
// narrow one over its left edge that holds the leading columns still. Both pass mouse presses,
// keys and wheel turns to the list view, which reports them as signals and leaves the response to
// the receiver. Arrow keys still move the current cell through Qt, and that move comes back as
// currentMoved. Scroll position and fixed column widths are mirrored between the tables, while
// m_settingCurrent and m_resizing keep changes made here from being reported or echoed.
constexpr int kWheelRows = 10;
// Qt gives wheel turns in eighths of a degree, and a usual mouse notch is 15 degrees: 15 * 8 =
// 120.
constexpr int kWheelStep = 120;

} // namespace

// The main table and the table of the fixed columns laid over its left edge.
// Both show the list's model and tell the list view about the mouse and keys.
class ListTableView : public QTableView
{
public:
    // The owner is passed apart from the parent because the fixed table is a child of the main
    // table, not of the list view.
    ListTableView(ReservationListView *owner, QWidget *parent, bool fixed)
        : QTableView(parent), m_owner(owner), m_isFixed(fixed)
    {
    }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        // A request for row 30, column 2 becomes row 30, column 4 of the main table, whose
        // vertical bar then moves this table along.
        if (m_isFixed) {
            // The fixed columns never scroll sideways; the main table scrolls
            // both up and down.
            if (index.isValid())
                m_owner->m_view->scrollTo(
                    model()->index(index.row(),
                                   std::max(index.column(), ReservationListView::kFixedColumns)),
                    hint);
            return;
        }
        QTableView::scrollTo(index, hint);
        // A scrolling column must not end up under the fixed ones.
        if (index.isValid() && index.column() >= ReservationListView::kFixedColumns) {
            // QTableView counts the strip under the fixed table as visible. With 120 pixels
            // covered and the cell starting at 90, the bar goes back by 30 and the cell starts at
            // 120, just beside the fixed columns.
            const int left = visualRect(index).left();
            const int covered = m_owner->fixedWidth();
            if (left < covered)
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - left));
        }
    }

protected:
    // The base class is not called, so Qt starts no selection or drag of its own; the receiver of
    // the signal decides what a press selects.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_owner->pressed(this, event->position().toPoint(), event->button(), false);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        m_owner->pressed(this, event->position().toPoint(), event->button(), true);
    }
    // Swallowed, since the base class would stretch the selection while the mouse is dragged.
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    bool event(QEvent *event) override
    {
        // The list's own keys come before the window's shortcuts of the same
        // keys while the list has the focus; Delete stays the window's clear
        // command, which clears the list's cell.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete &&
            spreadsheetKey(*static_cast<QKeyEvent *>(event))) {
            // An accepted ShortcutOverride makes Qt deliver the key as a plain key press, which
            // then reaches keyPressEvent.
            event->accept();
            return true;
        }
        return QTableView::event(event);
    }
    // Reports the key first, then splits: a spreadsheet key leaves as one signal and stops here,
    // since QTableView would take typed characters for its keyboard search. Other keys, such as
    // the arrows, go on to QTableView, which moves the current cell.
    void keyPressEvent(QKeyEvent *event) override
    {
        emit m_owner->keyPressed(event->key());
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (spreadsheetKey(*event)) {
            event->accept();
            if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
                emit m_owner->clearPressed();
            else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                emit m_owner->tabPressed(event->key() == Qt::Key_Backtab ||
                                         mods.testFlag(Qt::ShiftModifier));
            else
                emit m_owner->typedOnCell(event->text(), event->key(), event->modifiers());
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // Used for both the shortcut override and the key press, so the two agree on which keys are
    // the list's. Combinations with Ctrl, Alt or Meta are left to commands, and Shift+Delete is
    // refused too. The keypad flag is dropped so that a 5 from the number pad counts like any
    // other 5.
    static bool spreadsheetKey(const QKeyEvent &key)
    {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace: return mods == Qt::NoModifier;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return true;
        default: break;
        }
        const QString text = key.text();
        // Enter and Escape carry control characters and arrows carry no text, so they fail here
        // and stay with the table; a space is printable and passes.
        return !text.isEmpty() && text.at(0).isPrint();
    }

private:
    ReservationListView *m_owner;
    bool m_isFixed;
};

ReservationListView::ReservationListView(ReservationListModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_view(new ListTableView(this, this, false))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_fixed = new ListTableView(this, m_view, true);

    // Both tables must use the same row height, or the fixed cells would drift away from their
    // rows. A font 12 pixels high gives 16 and is raised to 18; one of 17 gives 21.
    const int rowHeight = std::max(fontMetrics().height() + 4, 18);
    for (QTableView *view :
         {static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_fixed)}) {
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::ContiguousSelection);
        // Other methods count on these units: the horizontal bar in pixels
        // (ListTableView::scrollTo), the vertical bar in rows (SetTopRow).
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view->setWordWrap(false);
        view->setCornerButtonEnabled(false);
        // Without auto scroll a change of the current cell does not scroll the table, which
        // SetCurrentCell relies on; scrolling is asked for through EnsureVisible.
        view->setAutoScroll(false);
        QHeaderView *rows = view->verticalHeader();
        rows->hide();
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setDefaultSectionSize(rowHeight);
        QHeaderView *titles = view->horizontalHeader();
        titles->setSectionResizeMode(QHeaderView::Interactive);
        titles->setMinimumSectionSize(0);
        titles->setHighlightSections(false);
        titles->setSectionsClickable(false);
        titles->setDefaultAlignment(Qt::AlignCenter);
        // Mouse, wheel and tooltip events arrive at the viewport inside a header or table, so the
        // filter is installed there.
        titles->viewport()->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        for (int c = 0; c < kListColumnCount; ++c) {
            const int width = ListColumnWidthPixels(c);
            // Width 0 hides a column in both tables. The main table keeps the fixed columns
            // underneath the overlay, so at scroll position 0 its first scrolling column starts
            // exactly where the overlay ends.
            view->setColumnHidden(c, width == 0 || (view == m_fixed && c >= kFixedColumns));
            if (width > 0)
                view->setColumnWidth(c, width);
        }
    }
    // With this on, Qt hands Tab to keyPressEvent instead of moving the focus to the next widget.
    m_view->setTabKeyNavigation(true);
    for (ListTableView *view : {m_view, m_fixed})
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this, view](int col, int, int width) { columnResized(view, col, width); });
    // Has to follow setModel, which gives the table a selection model of its own. Sharing one lets
    // a selection run across both tables.
    m_fixed->setSelectionModel(m_view->selectionModel());
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The two-way link cannot loop: a scroll bar set to the value it already has emits nothing.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit scrolled(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit scrolled(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Skips moves made by SetCurrentCell, so currentMoved is not sent for the
                // program's own changes.
                if (m_settingCurrent || !current.isValid())
                    return;
                m_row = current.row();
                m_col = current.column();
                emit currentMoved(m_row, m_col);
            });
    // A selection model resets without signals, so the row is dropped here by hand; the column is
    // kept for the next current cell.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_row = -1;
        placeFixed();
    });
    placeFixed();
}

ReservationListView::~ReservationListView() = default;

QTableView *ReservationListView::View() const
{
    return m_view;
}

QTableView *ReservationListView::FixedView() const
{
    return m_fixed;
}

int ReservationListView::Rows() const
{
    return m_model->rowCount();
}

int ReservationListView::ColumnWidth(int col) const
{
    return m_view->isColumnHidden(col) ? 0 : m_view->columnWidth(col);
}

int ReservationListView::fixedWidth() const
{
    int width = 0;
    for (int c = 0; c < kFixedColumns; ++c)
        width += ColumnWidth(c);
    return width;
}

// Lays the fixed table inside the main table's frame, as tall as titles and viewport together,
// leaving out the horizontal scroll bar. Equal viewport heights give both vertical bars the same
// range. Needed again whenever the size or a fixed column's width changes.
void ReservationListView::placeFixed()
{
    const int frame = m_view->frameWidth();
    const int header = m_view->horizontalHeader()->height();
    m_fixed->setGeometry(frame, frame, fixedWidth(), m_view->viewport()->height() + header);
    m_fixed->show();
    m_fixed->raise();
}

void ReservationListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFixed();
}

// A row out of range counts as -1 and clears the selection, yet the column is still remembered.
// The column itself is not checked. m_settingCurrent must be up during the whole selection change,
// since the signal arrives inside that call.
void ReservationListView::SetCurrentCell(int row, int col)
{
    m_row = row >= 0 && row < Rows() ? row : -1;
    m_col = col;
    m_settingCurrent = true;
    QItemSelectionModel *selection = m_view->selectionModel();
    if (m_row < 0) {
        selection->clear();
    } else {
        const QModelIndex at = m_model->index(m_row, m_col);
        selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    }
    m_settingCurrent = false;
}

// Changes the selection but not the current cell. Call it after SetCurrentCell, which would shrink
// the selection to one cell again.
void ReservationListView::SelectRowFrom(int row, int col)
{
    if (row < 0 || row >= Rows())
        return;
    const QItemSelection cells(m_model->index(row, col), m_model->index(row, kListColumnCount - 1));
    m_view->selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

QRect ReservationListView::CellRect(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= kListColumnCount ||
        m_view->isColumnHidden(col))
        return QRect();
    // The main table has the fixed columns too, but hidden under the overlay and shifted by
    // sideways scrolling, so their place is taken from the fixed table.
    const QTableView *view = col < kFixedColumns ? m_fixed : m_view;
    const QRect inViewport = view->visualRect(m_model->index(row, col));
    if (inViewport.isNull())
        return QRect();
    return QRect(view->viewport()->mapTo(this, inViewport.topLeft()), inViewport.size());
}

int ReservationListView::TopRow() const
{
    // rowAt gives -1 when the list is empty, which becomes 0.
    return std::max(m_view->rowAt(0), 0);
}

void ReservationListView::SetTopRow(int row)
{
    // With no rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (Rows() == 0)
        return;
    // The table scrolls by rows.
    m_view->verticalScrollBar()->setValue(std::clamp(row, 0, Rows() - 1));
}

void ReservationListView::ShowFirstColumns()
{
    m_view->horizontalScrollBar()->setValue(0);
}

// Never enters the fixed columns: backwards from 4 the loop tries 3, ends at once and returns 4.
// Hidden columns are stepped over, so with 6 hidden, 5 leads to 7.
int ReservationListView::NextColumn(int col, bool backwards) const
{
    const int step = backwards ? -1 : 1;
    for (int c = col + step; c >= kFixedColumns && c < kListColumnCount; c += step)
        if (!m_view->isColumnHidden(c))
            return c;
    return col;
}

// Setting the width in the other table makes that table signal in turn; m_resizing ends the
// exchange there. Columns from kFixedColumns on are hidden in the fixed table and need no copy.
// The overlay is placed anew because its own width has changed.
void ReservationListView::columnResized(QTableView *view, int col, int width)
{
    if (col >= kFixedColumns || m_resizing)
        return;
    m_resizing = true;
    QTableView *other = view == m_view ? static_cast<QTableView *>(m_fixed) : m_view;
    if (other->columnWidth(col) != width)
        other->setColumnWidth(col, width);
    m_resizing = false;
    placeFixed();
}

bool ReservationListView::onColumnEdge(const QTableView *view, const QPoint &point) const
{
    const QHeaderView *titles = view->horizontalHeader();
    constexpr int kGrip = 4;
    // Looks at the columns 4 pixels to either side, so an edge is found from both. With an edge at
    // 100, a press at 103 probes 99, finds the left column and is 3 away: a hit. A press at 106
    // probes 102 and misses that edge.
    for (const int x : {point.x() - kGrip, point.x() + kGrip}) {
        const int col = titles->logicalIndexAt(x);
        if (col < 0)
            continue;
        const int right = titles->sectionViewportPosition(col) + titles->sectionSize(col);
        if (std::abs(point.x() - right) <= kGrip)
            return true;
    }
    return false;
}

bool ReservationListView::showCellTip(QTableView *view, QEvent *event)
{
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex at = view->indexAt(help->pos());
    if (!at.isValid()) {
        QToolTip::hideText();
        return true;
    }
    const QString text = m_model->CellText(at.row(), at.column());
    const QRect cell = view->visualRect(at);
    // Text 50 pixels wide in a cell of 54 counts as cut, since 50 + 6 is more than 54.
    const bool cut = view->fontMetrics().horizontalAdvance(text) + 6 > cell.width();
    if (text.isEmpty() || (at.column() != ListMemo && !cut)) {
        QToolTip::hideText();
        return true;
    }
    // Given the cell's rectangle, Qt hides the tooltip once the mouse leaves the cell.
    QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
    return true;
}

void ReservationListView::EnsureVisible(int row, int col)
{
    if (row >= 0 && row < Rows())
        m_view->scrollTo(m_model->index(row, std::max(col, kFixedColumns)));
}

void ReservationListView::pressed(ListTableView *view, const QPoint &viewportPoint,
                                  Qt::MouseButton button, bool twice)
{
    // Both tables show the same model, so the index means the same cell from either. A press
    // beside the cells is dropped before the focus moves.
    const QModelIndex at = view->indexAt(viewportPoint);
    if (!at.isValid())
        return;
    // The list takes the focus first: an editor the press opens keeps it.
    m_view->setFocus(Qt::MouseFocusReason);
    if (twice)
        emit cellDoubleClicked(at.row(), at.column());
    else
        emit cellPressed(at.row(), at.column(), button);
}

void ReservationListView::wheel(int angle)
{
    // Ten rows per notch, towards the user down the list.
    m_wheelRest += angle;
    // Small turns add up until they make a notch: three of 50 reach 150, which scrolls up ten rows
    // and leaves 30. Division rounds towards zero, so a rest keeps its direction; -120 gives -1
    // and scrolls down.
    const int notches = m_wheelRest / kWheelStep;
    m_wheelRest -= notches * kWheelStep;
    if (notches != 0)
        SetTopRow(TopRow() - notches * kWheelRows);
}

bool ReservationListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip &&
        (watched == m_view->viewport() || watched == m_fixed->viewport()))
        return showCellTip(watched == m_view->viewport() ? static_cast<QTableView *>(m_view)
                                                         : static_cast<QTableView *>(m_fixed),
                           event);
    if (event->type() == QEvent::Wheel &&
        (watched == m_view->viewport() || watched == m_fixed->viewport())) {
        auto *turn = static_cast<QWheelEvent *>(event);
        wheel(turn->angleDelta().y());
        turn->accept();
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonDblClick) {
        for (QTableView *view :
             {static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_fixed)}) {
            if (watched != view->horizontalHeader()->viewport())
                continue;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The edge between two titles drags the column's width.
            if (onColumnEdge(view, mouse->position().toPoint()))
                return false;
            const int col = view->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            if (col >= 0 && press)
                emit cellPressed(-1, col, mouse->button());
            // Keeps the press from the header. A double-click ends here unreported, as its first
            // press has already been sent.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trovell
