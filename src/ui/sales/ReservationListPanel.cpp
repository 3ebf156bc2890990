#include "sales/ReservationListPanel.h"

#include "controls/TypedDateTime.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandTable.h"
#include "doc/Dialogs.h"
#include "model/SalesCodes.h"
#include "model/SeatExtract.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"
#include "sales/CExtractDlg.h"
#include "sales/CMSFlexGrid.h"
#include "sales/SeatSearchField.h"
#include "view/SeatMapWnd.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace trovell {

namespace {

constexpr int kFirstSeatRow = 2;
constexpr int kFirstEditableCol = ListSeatType;
// How far inside the grid's right edge an editor ends (the scroll bar).
constexpr int kEditorRightInset = 17;

QString Cell(const std::string &sjis)
{
    return ui::FromSjis(sjis);
}

// The labels a drop-down list offers for a column; empty for other columns.
QStringList ListLabels(int col)
{
    QStringList labels;
    if (col == ListReservationMethod) {
        for (int code = 0; code < kReservationMethodCount; ++code)
            labels << Cell(ReservationMethodText(code));
    } else if (col == ListDeliveryMethod) {
        for (int code = 0; code < kDeliveryMethodCount; ++code)
            labels << Cell(DeliveryMethodText(code, CodeTexts::ReservationList));
    } else if (col == ListPaymentMethod) {
        for (int code = 0; code < kPaymentMethodCount; ++code)
            labels << Cell(PaymentMethodText(code, CodeTexts::ReservationList));
    }
    return labels;
}

QDate ToQDate(const CalendarDate &d)
{
    return QDate(d.year, d.month, d.day);
}

CalendarDate FromQDate(const QDate &d)
{
    return CalendarDate{d.year(), d.month(), d.day()};
}

} // namespace

ReservationListPanel::ReservationListPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog186"));

    m_grid = new CMSFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("control1237"));
    m_grid->hide();
    m_passed = new QLabel(this);
    m_passed->setObjectName(QStringLiteral("passedCount"));
    m_passed->hide();
    m_searchLabel = new QLabel(QStringLiteral("座席検索"), this);
    m_search = MakeSeatSearchField(this);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSeat(m_search->text()); });

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("control1223"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    ui::TakeTyping(m_date);
    m_date->setDate(QDate::currentDate());
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("control1250"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("control1153"));
    for (QWidget *editor : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_list),
                            static_cast<QWidget *>(m_edit)}) {
        editor->hide();
        editor->installEventFilter(this);
    }

    // A seat map made only to show the list's pop-up menu.
    m_menuMap = new SeatMapWnd(this, 0);
    SeatMapContext context;
    context.seats = &doc->Seats();
    context.edits = doc;
    context.mode = [] { return int(ReservationList); };
    m_menuMap->SetContext(std::move(context));
    m_menuMap->hide();

    connect(m_grid, &CMSFlexGrid::SelChange, this,
            [this] { selectCell(m_grid->RowSel(), m_grid->ColSel()); });
    connect(m_grid, &CMSFlexGrid::MouseDown, this, [this](Qt::MouseButton button) {
        CommitEditors();
        selectCell(m_grid->MouseRow(), m_grid->MouseCol());
        if (button == Qt::RightButton)
            m_menuMap->ShowContextMenu(Qt::NoModifier, QPoint());
    });
    connect(m_grid, &CMSFlexGrid::DblClick, this, [this] { openEditor(); });
    connect(m_grid, &CMSFlexGrid::Scroll, this, [this] { placeOpenEditor(); });
    connect(m_grid, &CMSFlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        // The keyboard's way to the editors: Enter or F2 on a cell opens its editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)
            openEditor();
    });

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) { limitEdit(t); });
    connect(m_list, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_listBrowsing)
            commitList();
    });
    connect(m_date->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { commitDate(); }, Qt::QueuedConnection);
    });
    // Any command first takes in what an editor holds, so that nothing written
    // later is overwritten by an older edit and a save keeps it.
    connect(&CommandTable::Instance(), &CommandTable::aboutToRun, this,
            [this] { CommitEditors(); });
}

ReservationListPanel::~ReservationListPanel() = default;

void ReservationListPanel::ShowSeat(int index)
{
    m_shownSeat = index;
}

CalendarDate ReservationListPanel::today() const
{
    return m_today ? *m_today : FromQDate(QDate::currentDate());
}

void ReservationListPanel::placeGrid()
{
    const int m = margin();
    // The seat search sits above the grid.
    constexpr int kSearchHeight = 24;
    m_searchLabel->setGeometry(m, m, 64, kSearchHeight);
    m_search->setGeometry(m + 68, m, 220, kSearchHeight);
    const int top = m + kSearchHeight + 4;
    m_grid->setGeometry(m, top, std::max(width() - 2 * m, 0), std::max(height() - top - 2 * m, 0));
    placePassed();
}

QWidget *ReservationListPanel::MainPane() const
{
    return m_grid ? static_cast<QWidget *>(m_grid->View()) : nullptr;
}

void ReservationListPanel::FocusSeatSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

bool ReservationListPanel::SearchSeat(const QString &text)
{
    QString message;
    const int index = SearchedSeat(m_doc->Seats(), text, message);
    if (index < 0) {
        ShowStatusMessage(message);
        return false;
    }
    if (!ShowSeatRow(index)) {
        ShowStatusMessage(QStringLiteral("その座席は一覧に表示されていません。"));
        return false;
    }
    ShowStatusMessage(QString());
    return true;
}

void ReservationListPanel::resizeEvent(QResizeEvent *event)
{
    ModePanel::resizeEvent(event);
    placeGrid();
    placeOpenEditor();
}

void ReservationListPanel::paintEvent(QPaintEvent *event)
{
    ModePanel::paintEvent(event);
    placeOpenEditor();
}

void ReservationListPanel::SetupGrid(int n)
{
    m_grid->SetScrollTrack(true);
    CancelEditors();
    placeGrid();
    m_grid->SetCols(kListColumnCount);
    m_grid->SetFixedRows(1);
    m_grid->SetRows(n + 1);
    const ListRow &titles = ListTitleRow();
    for (int c = 0; c < kListColumnCount; ++c) {
        m_grid->SetTextArray(c, Cell(titles[size_t(c)]));
        m_grid->SetColWidth(c, ListColumnWidthTwips(c));
    }
    m_grid->SetRowHeight(1, 0);
    m_grid->SetFixedCols(4);
    for (int c = 1; c < kListColumnCount; ++c)
        m_grid->SetColAlignment(c, FlexCenterBottom);
}

namespace {

// The printed list reads the grid's cells as they stand: its title row and
// its seat rows from row 2 on (after an extraction, only the rows it kept).
class GridPrintSource : public ListPrintSource
{
public:
    explicit GridPrintSource(const CMSFlexGrid &grid) : m_grid(grid) {}
    int SeatRowCount() const override { return std::max(0, m_grid.Rows() - kFirstSeatRow); }
    QString Cell(int row, int column) const override
    {
        if (column < 0 || column >= kListColumnCount)
            return QString();
        if (row == 0) {
            if (m_grid.Rows() > 0 && column < m_grid.Cols())
                return m_grid.TextMatrix(0, column);
            return ui::FromSjis(ListTitleRow()[static_cast<std::size_t>(column)]);
        }
        if (row < 1 || row > SeatRowCount() || column >= m_grid.Cols())
            return QString();
        return m_grid.TextMatrix(row - 1 + kFirstSeatRow, column);
    }

private:
    const CMSFlexGrid &m_grid;
};

} // namespace

std::unique_ptr<ListPrintSource> ReservationListPanel::ListRowsForPrinting() const
{
    return std::make_unique<GridPrintSource>(*m_grid);
}

void ReservationListPanel::FillList()
{
    CancelEditors();
    ShowStatusMessage(QString()); // a search's message is about the list as it was
    m_grid->Clear();
    m_grid->hide();
    m_passed->hide();
    const SeatTable &seats = m_doc->Seats();
    if (seats.GetCount() == 0) {
        m_grid->SetRows(0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->SetRedraw(false);
    SetupGrid(seats.GetCount() + 1);
    for (int i = 0; i < seats.GetCount(); ++i)
        FillRow(i + kFirstSeatRow, i);
    m_grid->SetRedraw(true);
    rememberCell(kFirstSeatRow, kFirstEditableCol);
    restoreCell();
    m_grid->SetTopRow(kFirstSeatRow);
    m_grid->show();
    QApplication::restoreOverrideCursor();
}

void ReservationListPanel::SeatsChanged(const ChangedSeats &seats, SeatChanges what)
{
    if (seats.all || (what & (SeatChange::Layout | SeatChange::Tables | SeatChange::Header))) {
        FillList();
        return;
    }
    for (const int32_t seat : seats.seats)
        if (const int row = RowOfSeat(seat); row >= 0)
            FillRow(row, seat);
}

void ReservationListPanel::FillRow(int row, int seatIndex)
{
    const SeatTable &seats = m_doc->Seats();
    if (seatIndex < 0 || seatIndex >= seats.GetCount())
        return;
    const ListRow cells =
        MakeListRow(seatIndex, seats.SeatAt(seatIndex), m_doc->SeatTypes(), m_doc->PlayGuides());
    QString texts[kListColumnCount];
    for (int c = 0; c < kListColumnCount; ++c)
        texts[c] = cellText(cells[size_t(c)]);
    m_grid->SetRowTexts(row, texts, kListColumnCount);
    // Amounts are right-aligned.
    m_grid->SetCellAlignmentAt(row, ListAmount, FlexRightCenter);
}

QString ReservationListPanel::cellText(const std::string &sjis)
{
    if (sjis.empty())
        return QString();
    if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(sjis.data(), qsizetype(sjis.size()));
    // Labels, names and memos repeat from row to row: converted once, the rows
    // share one text.
    if (const auto found = m_cellTexts.find(sjis); found != m_cellTexts.end())
        return found->second;
    if (m_cellTexts.size() > 16384)
        m_cellTexts.clear();
    return m_cellTexts.emplace(sjis, Cell(sjis)).first->second;
}

int ReservationListPanel::seatOfRow(int row) const
{
    if (row < kFirstSeatRow || row >= m_grid->Rows())
        return -1;
    bool ok = false;
    const int index = m_grid->TextMatrix(row, ListIndex).toInt(&ok);
    return ok && index >= 0 && index < m_doc->Seats().GetCount() ? index : -1;
}

void ReservationListPanel::WriteCell(int row, int col, const QString &text)
{
    const int index = seatOfRow(row);
    if (index < 0)
        return;
    if (m_doc->SetListCell(index, col, ui::ToSjis(text), today()))
        FillRow(row, index);
    restoreCell();
}

int ReservationListPanel::ClearCurrentCell()
{
    CommitEditors();
    const int col = m_grid->Col();
    const int row = m_grid->Row();
    const bool clearable = col == ListReservationDate || col == ListDeliveryMethod ||
                           (col >= ListPaymentDate && col <= ListMemo);
    if (!clearable || row < kFirstSeatRow) {
        ui::ShowMessage(window(), QStringLiteral("クリアーできない項目です"));
        restoreCell();
        return -1;
    }
    if (m_grid->TextMatrix(row, col).isEmpty()) {
        ui::ShowMessage(window(), QStringLiteral("クリアーされています"));
        restoreCell();
        return 1;
    }
    WriteCell(row, col, QString());
    return 0;
}

int ReservationListPanel::CurrentSeatIndex()
{
    CommitEditors();
    const int row = m_grid->Row();
    if (row < kFirstSeatRow || row >= m_grid->Rows())
        return -1;
    bool ok = false;
    const int index = m_grid->TextMatrix(row, ListIndex).toInt(&ok);
    return ok ? index : -1;
}

int ReservationListPanel::RowOfSeat(int seatIndex) const
{
    if (seatIndex < 0)
        return -1;
    const QString wanted = QString::number(seatIndex);
    // The full list holds seat i in row i + 2; after an extraction the rows
    // are searched.
    const int direct = seatIndex + kFirstSeatRow;
    if (direct < m_grid->Rows() && m_grid->TextMatrix(direct, ListIndex) == wanted)
        return direct;
    for (int row = kFirstSeatRow; row < m_grid->Rows(); ++row)
        if (m_grid->TextMatrix(row, ListIndex) == wanted)
            return row;
    return -1;
}

bool ReservationListPanel::ShowSeatRow(int seatIndex)
{
    const int row = RowOfSeat(seatIndex);
    if (row < 0)
        return false;
    CommitEditors();
    rememberCell(row, kFirstEditableCol);
    m_grid->SetCurrentCell(row, kFirstEditableCol);
    m_grid->SetColSel(kListColumnCount - 1);
    m_grid->EnsureVisible(row, kFirstEditableCol);
    m_grid->View()->setFocus();
    return true;
}

void ReservationListPanel::rememberCell(int row, int col)
{
    m_row = row;
    m_col = col;
}

void ReservationListPanel::restoreCell()
{
    m_grid->SetCurrentCell(m_row, m_col);
}

void ReservationListPanel::selectCell(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    if (row < m_grid->FixedRows() || col < m_grid->FixedCols()) {
        row = row == 0 ? 1 : row;
        col = kFirstEditableCol;
    }
    rememberCell(row, col);
    m_grid->SetCurrentCell(row, col);
}

QRect ReservationListPanel::editorRect() const
{
    // Over the cell, wherever the grid sits in the panel.
    const QRect cell = m_grid->CellRectAt(m_editRow, m_editCol);
    const int left = m_grid->x() + cell.left() - 1;
    const int top = m_grid->y() + cell.top() - 1;
    int right = left + cell.width() + 2;
    const int bottom = top + cell.height() + 2;
    right = std::min(right, m_grid->x() + m_grid->width() - kEditorRightInset);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ReservationListPanel::openEditor()
{
    CommitEditors();
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    if (row < kFirstSeatRow || row >= m_grid->Rows())
        return;
    Editor editor = Editor::None;
    switch (col) {
    case ListReservationMethod:
    case ListDeliveryMethod:
    case ListPaymentMethod: editor = Editor::List; break;
    case ListReservationDate:
    case ListPaymentDate: editor = Editor::Date; break;
    case ListEnteredBy:
    case ListMemo: editor = Editor::Edit; break;
    default: return;
    }
    // An unsold seat takes only its reservation method, name and memo.
    const QString unsold = Cell(ReservationMethodText(ReservationNone));
    const bool sold = m_grid->TextMatrix(row, ListReservationMethod) != unsold;
    if (!sold && col != ListReservationMethod && col != ListEnteredBy && col != ListMemo)
        return;
    // Money not yet in carries no payment date: its date waits for a paid method.
    if (col == ListPaymentDate) {
        const int payment =
            FindPaymentMethod(ui::ToSjis(m_grid->TextMatrix(row, ListPaymentMethod)),
                              CodeTexts::ReservationList);
        if (!IsPaidPaymentMethod(payment))
            return;
    }

    m_editRow = row;
    m_editCol = col;
    const QString text = m_grid->TextMatrix(row, col);
    QWidget *widget = nullptr;
    if (editor == Editor::Date) {
        const std::optional<CalendarDate> date =
            text.size() == 10 ? ParseListDate(ui::ToSjis(text)) : std::nullopt;
        m_date->setDate(ToQDate(date ? *date : today()));
        widget = m_date;
    } else if (editor == Editor::List) {
        m_list->clear();
        const QStringList labels = ListLabels(col);
        m_list->addItems(labels);
        int chosen = 0;
        for (int i = 0; i < labels.size(); ++i)
            if (labels[i].startsWith(text)) {
                chosen = i;
                break;
            }
        m_list->setCurrentIndex(chosen);
        widget = m_list;
    } else {
        m_editMaxBytes = col == ListMemo ? int(sizeof(SeatRecord::memo)) - 1
                                         : int(sizeof(SeatRecord::enteredBy)) - 1;
        // Every character Shift-JIS has is one UTF-16 unit, so the edit's own
        // length limit counts the memo's characters.
        m_edit->setMaxLength(col == ListMemo ? kMemoCharacters : 32767);
        m_editLast.clear();
        m_edit->setText(text);
        m_edit->selectAll();
        widget = m_edit;
    }
    m_open = editor;
    widget->setGeometry(editorRect());
    widget->raise();
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
}

void ReservationListPanel::placeOpenEditor()
{
    QWidget *widget = m_open == Editor::Date   ? static_cast<QWidget *>(m_date)
                      : m_open == Editor::List ? static_cast<QWidget *>(m_list)
                      : m_open == Editor::Edit ? static_cast<QWidget *>(m_edit)
                                               : nullptr;
    if (!widget || !widget->isVisible())
        return;
    const QRect rect = editorRect();
    if (widget->geometry() != rect)
        widget->setGeometry(rect);
}

void ReservationListPanel::limitEdit(const QString &text)
{
    // The memo keeps 50 characters and 247 bytes, the name 255 bytes; what
    // does not fit is not taken, so the edit shows what will be stored.
    if (m_editMaxBytes <= 0) {
        m_editLast = text;
        return;
    }
    const QString kept = ui::FitSjisEdit(m_editLast, text, m_editMaxBytes, nullptr);
    m_editLast = kept;
    if (kept != text) {
        const QSignalBlocker block(m_edit);
        m_edit->setText(kept);
    }
}

void ReservationListPanel::commitDate()
{
    if (m_open != Editor::Date || m_committing)
        return;
    m_committing = true;
    const QString text = Cell(ListDateText(FromQDate(m_date->date())));
    const int row = m_editRow;
    closeEditor();
    if (text != m_grid->TextMatrix(row, m_editCol))
        WriteCell(row, m_editCol, text);
    m_editRow = m_editCol = -1;
    m_committing = false;
}

void ReservationListPanel::commitList()
{
    if (m_open != Editor::List || m_committing)
        return;
    m_committing = true;
    const QStringList labels = ListLabels(m_editCol);
    const int chosen = m_list->currentIndex();
    const int row = m_editRow;
    closeEditor();
    if (chosen >= 0 && chosen < labels.size())
        WriteCell(row, m_editCol, labels[chosen]);
    m_editRow = m_editCol = -1;
    m_committing = false;
}

void ReservationListPanel::commitEdit()
{
    if (m_open != Editor::Edit || m_committing)
        return;
    m_committing = true;
    const QString text = m_edit->text();
    const int row = m_editRow;
    closeEditor();
    WriteCell(row, m_editCol, text);
    m_editRow = m_editCol = -1;
    m_committing = false;
}

void ReservationListPanel::closeEditor()
{
    const Editor was = m_open;
    m_open = Editor::None;
    for (QWidget *w : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_list),
                       static_cast<QWidget *>(m_edit)})
        if (w->isVisible())
            w->hide();
    if (was != Editor::None && m_grid->isVisible())
        m_grid->View()->setFocus(Qt::OtherFocusReason);
}

void ReservationListPanel::CommitEditors()
{
    commitDate();
    commitList();
    commitEdit();
}

void ReservationListPanel::CancelEditors()
{
    closeEditor();
    m_editRow = m_editCol = -1;
}

namespace {

bool isListBrowsing(const QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
}

} // namespace

bool ReservationListPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool editor = watched == m_date || watched == m_list || watched == m_edit;
    if (editor && event->type() == QEvent::FocusOut) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // The date picker's calendar and the list's drop-down take the focus
        // while they are open; that is no leaving.
        if (focus->reason() != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QWidget *now = QApplication::focusWidget();
                    const bool inside = now && (now == m_date || m_date->isAncestorOf(now) ||
                                                now == m_list || now == m_edit);
                    if (!inside)
                        CommitEditors();
                },
                Qt::QueuedConnection);
    }
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CommitEditors();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            CancelEditors();
            return true;
        }
    }
    // The closed list steps to another item on the arrow keys, a typed letter
    // or the wheel and reports it as chosen; the clerk is only looking through
    // the items then, so the choice waits for Enter or for leaving the list.
    if (watched == m_list && !m_listBrowsing && isListBrowsing(event)) {
        m_listBrowsing = true;
        static_cast<QObject *>(m_list)->event(event);
        m_listBrowsing = false;
        return true;
    }
    return ModePanel::eventFilter(watched, event);
}

void ReservationListPanel::ExtractSeats()
{
    CommitEditors();
    CExtractDlg dlg(m_doc->SeatTypes(), this);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    FillExtracted(ExtractSeatIndexes(m_doc->Seats(), dlg.Conditions()));
}

void ReservationListPanel::FillExtracted(const std::vector<int> &seatIndexes)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CancelEditors();
    m_grid->Clear();
    m_grid->hide();
    m_grid->SetRedraw(false);
    SetupGrid(1);
    // Each seat that passed gets a row of its own after the last, in table
    // order; FillRow puts the seat's index into column 0, so that an edit of
    // the row writes that seat. The rows are made in one step: added one at a
    // time, each would be announced to both of the grid's views.
    m_grid->SetRows(kFirstSeatRow + static_cast<int>(seatIndexes.size()));
    int row = kFirstSeatRow;
    for (int index : seatIndexes)
        FillRow(row++, index);
    m_grid->SetRedraw(true);
    rememberCell(1, kFirstEditableCol);
    restoreCell();
    m_grid->SetTopRow(kFirstSeatRow);
    m_passed->setText(QStringLiteral("抽出した座席　%1席（全%2席）")
                          .arg(seatIndexes.size())
                          .arg(m_doc->Seats().GetCount()));
    m_passed->show();
    placePassed();
    m_grid->show();
    QApplication::restoreOverrideCursor();
}

QString ReservationListPanel::PassedText() const
{
    return m_passed->isHidden() ? QString() : m_passed->text();
}

// The count sits in the margin under the grid.
void ReservationListPanel::placePassed()
{
    if (!m_passed)
        return;
    const int m = margin();
    const int h = m_passed->sizeHint().height();
    m_passed->setGeometry(m, std::max(height() - 2 * m + (2 * m - h) / 2, 0),
                          std::max(width() - 2 * m, 0), h);
}

} // namespace trovell
