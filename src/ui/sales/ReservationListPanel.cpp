// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/ReservationListPanel.h"

#include "controls/TypedDateTime.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "doc/Dialogs.h"
#include "model/SalesCodes.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"
#include "sales/CExtractDlg.h"
#include "sales/ReservationListModel.h"
#include "sales/ReservationListView.h"
#include "sales/SeatSearchField.h"
#include "view/SeatMapWnd.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace trovell {

namespace {

constexpr int kFirstEditableCol = ListSeatType;
// How far inside the list's right edge an editor ends (the scroll bar).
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

    m_model = new ReservationListModel(doc, this);
    m_list = new ReservationListView(m_model, this);
    m_list->setObjectName(QStringLiteral("control1237"));
    m_list->hide();
    m_passed = new QLabel(this);
    m_passed->setObjectName(QStringLiteral("passedCount"));
    m_passed->hide();
    m_searchLabel = new QLabel(QStringLiteral("座席検索(&S)"), this);
    m_search = MakeSeatSearchField(this);
    m_searchLabel->setBuddy(m_search);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { SearchSeat(m_search->text()); });

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("control1223"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    ui::TakeTyping(m_date);
    m_date->setDate(QDate::currentDate());
    m_dropList = new QComboBox(this);
    m_dropList->setObjectName(QStringLiteral("control1250"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("control1153"));
    for (QWidget *editor : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_dropList),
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

    connect(m_list, &ReservationListView::currentMoved, this,
            [this](int row, int col) { selectCell(row, col); });
    connect(m_list, &ReservationListView::cellPressed, this,
            [this](int row, int col, Qt::MouseButton button) {
                CommitEditors();
                selectCell(row, col);
                if (button == Qt::RightButton)
                    m_menuMap->ShowContextMenu(Qt::NoModifier, QPoint());
            });
    connect(m_list, &ReservationListView::cellDoubleClicked, this, [this](int row, int col) {
        CommitEditors();
        selectCell(row, col);
        openEditor();
    });
    connect(m_list, &ReservationListView::scrolled, this, [this] { placeOpenEditor(); });
    connect(m_list, &ReservationListView::keyPressed, this, [this](int key) {
        // The keyboard's way to the editors: Enter or F2 on a cell opens its editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)
            openEditor();
    });
    // The list edits like a spreadsheet: typing on a cell starts its editor
    // with what was typed, Delete and BackSpace clear the cell, Tab moves on.
    connect(m_list, &ReservationListView::typedOnCell, this,
            [this](const QString &text, int key, Qt::KeyboardModifiers modifiers) {
                startEditorWith(text, key, modifiers);
            });
    // BackSpace (and Delete where no shortcut took it) is the clear command.
    connect(m_list, &ReservationListView::clearPressed, this,
            [] { CommandTable::Instance().Run(cmd::EditClear); });
    connect(m_list, &ReservationListView::tabPressed, this,
            [this](bool backwards) { moveAcross(backwards); });

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) { limitEdit(t); });
    connect(m_dropList, qOverload<int>(&QComboBox::activated), this, [this] {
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

// A date held in m_today takes the place of the system date, both for the write-back rules and as
// the date editor's starting value.
CalendarDate ReservationListPanel::today() const
{
    return m_today ? *m_today : FromQDate(QDate::currentDate());
}

void ReservationListPanel::placeList()
{
    const int m = margin();
    // The seat search sits above the list.
    constexpr int kSearchHeight = 24;
    m_searchLabel->setGeometry(m, m, 84, kSearchHeight);
    m_search->setGeometry(m + 88, m, 220, kSearchHeight);
    const int top = m + kSearchHeight + 4;
    m_list->setGeometry(m, top, std::max(width() - 2 * m, 0), std::max(height() - top - 2 * m, 0));
    placePassed();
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
    placeList();
    placeOpenEditor();
}

void ReservationListPanel::paintEvent(QPaintEvent *event)
{
    ModePanel::paintEvent(event);
    // The cell under an open editor may have moved without a resize of the panel, so its place is
    // checked on each paint too.
    placeOpenEditor();
}

namespace {

// The printed list reads the rows as the list shows them: its title row and
// its seat rows (after an extraction, only the rows it kept).
class ListModelPrintSource : public ListPrintSource
{
public:
    explicit ListModelPrintSource(const ReservationListModel &model) : m_model(model) {}
    int SeatRowCount() const override { return m_model.rowCount(); }
    QString Cell(int row, int column) const override
    {
        if (row < 0 || row > SeatRowCount())
            return QString();
        return m_model.CellText(row - 1, column);
    }

private:
    const ReservationListModel &m_model;
};

} // namespace

std::unique_ptr<ListPrintSource> ReservationListPanel::ListRowsForPrinting() const
{
    return std::make_unique<ListModelPrintSource>(*m_model);
}

void ReservationListPanel::FillList()
{
    CancelEditors();
    ShowStatusMessage(QString()); // a search's message is about the list as it was
    m_extraction.reset();
    m_passed->hide();
    m_model->ShowAll();
    placeList();
    if (m_doc->Seats().GetCount() == 0) {
        m_list->hide();
        return;
    }
    m_list->SetCurrentCell(0, kFirstEditableCol);
    m_list->SetTopRow(0);
    m_list->ShowFirstColumns();
    m_list->show();
}

void ReservationListPanel::FillExtracted(const std::vector<int> &seatIndexes)
{
    CancelEditors();
    m_model->ShowSeats(std::vector<int32_t>(seatIndexes.begin(), seatIndexes.end()));
    placeList();
    m_list->SetCurrentCell(-1, kFirstEditableCol);
    m_list->SetTopRow(0);
    m_list->ShowFirstColumns();
    showPassed();
    m_list->show();
}

void ReservationListPanel::showPassed()
{
    m_passed->setText(QStringLiteral("抽出した座席　%1席（全%2席）")
                          .arg(m_model->rowCount())
                          .arg(m_doc->Seats().GetCount()));
    m_passed->show();
    placePassed();
}

void ReservationListPanel::retest(const ChangedSeats &seats)
{
    const SeatTable &table = m_doc->Seats();
    if (seats.all) {
        const std::vector<int> passed = ExtractSeatIndexes(table, *m_extraction);
        const std::vector<int32_t> &shown = m_model->ShownSeats();
        if (!std::equal(passed.begin(), passed.end(), shown.begin(), shown.end()))
            m_model->ShowSeats(std::vector<int32_t>(passed.begin(), passed.end()));
        return;
    }
    for (const int32_t seat : seats.seats) {
        if (seat < 0 || seat >= table.GetCount())
            continue;
        if (PassesConditions(table.SeatAt(seat), *m_extraction))
            m_model->ShowSeat(seat);
        else if (seat != m_editSeat) // a seat being edited keeps its row
            m_model->HideSeat(seat);
    }
}

void ReservationListPanel::SeatsChanged(const ChangedSeats &seats, SeatChanges what)
{
    const int current = m_model->SeatOfRow(m_list->CurrentRow());
    const int col = m_list->CurrentColumn();
    if (what.testFlag(SeatChange::Layout) ||
        (m_model->ShowsAll() && m_model->rowCount() != m_doc->Seats().GetCount())) {
        // The seats' indexes may have moved: the rows are made again.
        CancelEditors();
        if (m_extraction)
            m_model->ShowSeats([&] {
                const std::vector<int> passed = ExtractSeatIndexes(m_doc->Seats(), *m_extraction);
                return std::vector<int32_t>(passed.begin(), passed.end());
            }());
        else
            m_model->ShowAll();
        m_list->setVisible(m_doc->Seats().GetCount() > 0);
    } else {
        // The list's own edit stays in its row, whatever the conditions say.
        if (m_extraction && !m_writing)
            retest(seats);
        m_model->SeatsChanged(seats, what);
        if (m_open != Editor::None && !m_writing && seats.Contains(m_editSeat)) {
            ShowStatusMessage(QStringLiteral("編集中の座席がほかのウィンドウで変更されました。"
                                             "確定するとき、この欄もほかのウィンドウで変わって"
                                             "いれば、どちらの内容を残すかをたずねます。"));
            m_toldElsewhere = true;
        }
    }
    if (m_extraction)
        showPassed();
    // The current cell stays on its seat while the seat is listed.
    const int row = m_model->RowOfSeat(current);
    if (row != m_list->CurrentRow() || row < 0)
        m_list->SetCurrentCell(row, col);
    placeOpenEditor();
}

void ReservationListPanel::writeSeatCell(int seat, int col, const QString &text)
{
    if (seat < 0 || seat >= m_doc->Seats().GetCount())
        return;
    m_writing = true;
    m_doc->SetListCell(seat, col, ui::ToSjis(text), today());
    m_writing = false;
}

void ReservationListPanel::WriteCell(int row, int col, const QString &text)
{
    writeSeatCell(m_model->SeatOfRow(row), col, text);
}

int ReservationListPanel::ClearCurrentCell()
{
    CommitEditors();
    const int col = m_list->CurrentColumn();
    const int row = m_list->CurrentRow();
    const int seat = m_model->SeatOfRow(row);
    if (!IsListClearColumn(col) || seat < 0) {
        ui::ShowMessage(window(), QStringLiteral("クリアーできない項目です"));
        return -1;
    }
    if (m_model->CellText(row, col).isEmpty()) {
        ui::ShowMessage(window(), QStringLiteral("クリアーされています"));
        return 1;
    }
    writeSeatCell(seat, col, QString());
    return 0;
}

int ReservationListPanel::CurrentSeatIndex()
{
    CommitEditors();
    return m_model->SeatOfRow(m_list->CurrentRow());
}

int ReservationListPanel::RowOfSeat(int seatIndex) const
{
    return m_model->RowOfSeat(seatIndex);
}

bool ReservationListPanel::ShowSeatRow(int seatIndex)
{
    const int row = RowOfSeat(seatIndex);
    if (row < 0)
        return false;
    CommitEditors();
    m_list->SetCurrentCell(row, kFirstEditableCol);
    m_list->SelectRowFrom(row, kFirstEditableCol);
    m_list->EnsureVisible(row, kFirstEditableCol);
    m_list->View()->setFocus();
    return true;
}

void ReservationListPanel::selectCell(int row, int col)
{
    if (col < 0)
        return;
    // The title row and the fixed columns are not cells of their own: the
    // title row makes no seat row current, a fixed column the first
    // column that scrolls.
    if (row < 0 || col < ReservationListView::kFixedColumns)
        col = kFirstEditableCol;
    m_list->SetCurrentCell(row, col);
}

QRect ReservationListPanel::editorRect() const
{
    // Over the cell, wherever the list sits in the panel.
    const QRect cell = m_list->CellRect(m_model->RowOfSeat(m_editSeat), m_editCol);
    if (cell.isNull())
        return QRect();
    const int left = m_list->x() + cell.left() - 1;
    const int top = m_list->y() + cell.top() - 1;
    int right = left + cell.width() + 2;
    const int bottom = top + cell.height() + 2;
    right = std::min(right, m_list->x() + m_list->width() - kEditorRightInset);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ReservationListPanel::openEditor()
{
    CommitEditors();
    const int row = m_list->CurrentRow();
    const int col = m_list->CurrentColumn();
    const int seat = m_model->SeatOfRow(row);
    if (seat < 0 || !IsListEditColumn(col))
        return;
    Editor editor = Editor::Edit;
    if (col == ListReservationMethod || col == ListDeliveryMethod || col == ListPaymentMethod)
        editor = Editor::List;
    else if (col == ListReservationDate || col == ListPaymentDate)
        editor = Editor::Date;
    // An unsold seat takes only its reservation method, name and memo.
    const SeatRecord &record = m_doc->Seats().SeatAt(seat);
    if (!IsSold(record) && col != ListReservationMethod && col != ListEnteredBy && col != ListMemo)
        return;
    // Money not yet in carries no payment date: its date waits for a paid method.
    if (col == ListPaymentDate && !IsPaidPaymentMethod(record.paymentMethod))
        return;

    m_editSeat = seat;
    m_editCol = col;
    m_editOpened = record;
    const QString text = m_model->CellText(row, col);
    QWidget *widget = nullptr;
    if (editor == Editor::Date) {
        const std::optional<CalendarDate> date = ParseListDate(ui::ToSjis(text));
        m_dateShown = ToQDate(date ? *date : today());
        m_date->setDate(m_dateShown);
        widget = m_date;
    } else if (editor == Editor::List) {
        m_dropList->clear();
        const QStringList labels = ListLabels(col);
        m_dropList->addItems(labels);
        int chosen = 0;
        for (int i = 0; i < labels.size(); ++i)
            if (labels[i].startsWith(text)) {
                chosen = i;
                break;
            }
        m_dropList->setCurrentIndex(chosen);
        widget = m_dropList;
    } else {
        // The edit takes the whole field; the memo's 50 characters limit only
        // what is typed, as in the sales dialog.
        m_editMaxBytes = col == ListMemo ? int(sizeof(SeatRecord::memo)) - 1
                                         : int(sizeof(SeatRecord::enteredBy)) - 1;
        m_editMaxChars = col == ListMemo ? kMemoCharacters : -1;
        m_edit->setMaxLength(32767);
        {
            const QSignalBlocker block(m_edit);
            m_edit->setText(text);
        }
        m_editLast = text;
        m_edit->selectAll();
        widget = m_edit;
    }
    m_open = editor;
    widget->setGeometry(editorRect());
    widget->raise();
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
}

void ReservationListPanel::startEditorWith(const QString &text, int key,
                                           Qt::KeyboardModifiers modifiers)
{
    openEditor();
    if (m_open == Editor::Edit) {
        // What was typed takes the place of the cell's text.
        m_editLast.clear();
        m_edit->setText(text);
        m_edit->setCursorPosition(int(m_edit->text().size()));
        return;
    }
    QWidget *widget = m_open == Editor::Date   ? static_cast<QWidget *>(m_date)
                      : m_open == Editor::List ? static_cast<QWidget *>(m_dropList)
                                               : nullptr;
    if (!widget)
        return;
    // The picker and the drop-down list take the key as typed into them.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
}

void ReservationListPanel::moveDown(int row)
{
    if (row < 0)
        return;
    const int col = m_list->CurrentColumn();
    const int next = std::min(row + 1, m_list->Rows() - 1);
    m_list->SetCurrentCell(next, col);
    m_list->EnsureVisible(next, col);
    m_list->View()->setFocus(Qt::OtherFocusReason);
}

void ReservationListPanel::moveAcross(bool backwards)
{
    const int row = m_list->CurrentRow();
    if (row < 0)
        return;
    const int col = m_list->NextColumn(m_list->CurrentColumn(), backwards);
    m_list->SetCurrentCell(row, col);
    m_list->EnsureVisible(row, col);
    m_list->View()->setFocus(Qt::OtherFocusReason);
}

QWidget *ReservationListPanel::openWidget() const
{
    return m_open == Editor::Date   ? static_cast<QWidget *>(m_date)
           : m_open == Editor::List ? static_cast<QWidget *>(m_dropList)
           : m_open == Editor::Edit ? static_cast<QWidget *>(m_edit)
                                    : nullptr;
}

void ReservationListPanel::placeOpenEditor()
{
    QWidget *widget = openWidget();
    if (!widget || !widget->isVisible())
        return;
    const QRect rect = editorRect();
    if (!rect.isNull() && widget->geometry() != rect)
        widget->setGeometry(rect);
}

void ReservationListPanel::limitEdit(const QString &text)
{
    // The memo keeps 247 bytes, the name 255 bytes; typing adds to the memo
    // up to 50 characters. What does not fit is not taken, so the edit shows
    // what will be stored.
    if (m_editMaxBytes <= 0) {
        m_editLast = text;
        return;
    }
    const QString kept = ui::FitSjisText(m_editLast, text, m_editMaxBytes, m_editMaxChars, nullptr);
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
    const QDate chosen = m_date->date();
    // A date left as the picker showed it is no edit: a stored date the list
    // cannot show stays as it is.
    if (chosen == m_dateShown || commitCell(Cell(ListDateText(FromQDate(chosen)))))
        CancelEditors();
    m_committing = false;
}

void ReservationListPanel::commitList()
{
    if (m_open != Editor::List || m_committing)
        return;
    m_committing = true;
    const QStringList labels = ListLabels(m_editCol);
    const int chosen = m_dropList->currentIndex();
    if (chosen < 0 || chosen >= labels.size() || commitCell(labels[chosen]))
        CancelEditors();
    m_committing = false;
}

void ReservationListPanel::commitEdit()
{
    if (m_open != Editor::Edit || m_committing)
        return;
    m_committing = true;
    if (commitCell(m_edit->text()))
        CancelEditors();
    m_committing = false;
}

bool ReservationListPanel::commitCell(const QString &text)
{
    m_writing = true;
    const CTavikDoc::CellCommit done =
        m_doc->CommitListCell(m_editSeat, m_editCol, ui::ToSjis(text), today(), m_editOpened);
    m_writing = false;
    if (done == CTavikDoc::CellCommit::Cancelled) {
        // The typing stays where it was, to be committed or left later.
        if (QWidget *editor = openWidget())
            editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (done == CTavikDoc::CellCommit::TookTheirs)
        ShowStatusMessage(QStringLiteral("ほかのウィンドウの内容を残しました。"));
    else if (m_toldElsewhere)
        ShowStatusMessage(QString());
    m_toldElsewhere = false;
    return true;
}

void ReservationListPanel::closeEditor()
{
    const Editor was = m_open;
    m_open = Editor::None;
    for (QWidget *w : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_dropList),
                       static_cast<QWidget *>(m_edit)})
        if (w->isVisible())
            w->hide();
    if (was != Editor::None && m_list->isVisible())
        m_list->View()->setFocus(Qt::OtherFocusReason);
}

// At most one editor is open, and each of the three returns at once unless it is its own. With
// none open, the call does nothing.
void ReservationListPanel::CommitEditors()
{
    commitDate();
    commitList();
    commitEdit();
}

void ReservationListPanel::CancelEditors()
{
    closeEditor();
    m_editSeat = m_editCol = -1;
}

namespace {

bool isListBrowsing(const QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Key combinations are commands, not browsing. Shift is let through, as it belongs to typing a
    // capital letter.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    // A printable character makes the closed list jump to a matching item. Enter, Escape and Tab
    // carry no printable text and so do not count.
    default: return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
}

} // namespace

bool ReservationListPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool editor = watched == m_date || watched == m_dropList || watched == m_edit;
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
                                                now == m_dropList || now == m_edit);
                    if (!inside)
                        CommitEditors();
                },
                Qt::QueuedConnection);
    }
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int row = m_model->RowOfSeat(m_editSeat);
            CommitEditors();
            // A cancelled question about another window's change keeps the
            // editor open where it is.
            if (m_open == Editor::None)
                moveDown(row);
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backwards =
                key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            CommitEditors();
            if (m_open == Editor::None)
                moveAcross(backwards);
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
    if (watched == m_dropList && !m_listBrowsing && isListBrowsing(event)) {
        m_listBrowsing = true;
        static_cast<QObject *>(m_dropList)->event(event);
        m_listBrowsing = false;
        return true;
    }
    return ModePanel::eventFilter(watched, event);
}

void ReservationListPanel::ExtractSeats()
{
    CommitEditors();
    CExtractDlg dlg(m_doc->SeatTypes(), this);
    // The dialog offers the conditions of the last extraction of this session.
    if (m_lastConditions)
        dlg.SetConditions(*m_lastConditions);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    m_lastConditions = dlg.Conditions();
    Extract(*m_lastConditions);
}

void ReservationListPanel::Extract(const ExtractConditions &conditions)
{
    // A progress dialog through the seam once the pass has lasted about half
    // a second (a million seats with a text condition); cancelled, the list
    // stays as it was, extraction and all.
    std::unique_ptr<ui::ProgressSeam> progress;
    const std::optional<std::vector<int>> passed =
        ExtractSeatIndexes(m_doc->Seats(), conditions, [&](int done, int total) {
            if (!progress)
                progress =
                    ui::Dialogs().Progress(this, QStringLiteral("座席を抽出しています"), total);
            return progress->Step(done);
        });
    progress.reset();
    if (!passed)
        return;
    m_extraction = conditions;
    FillExtracted(*passed);
}

QString ReservationListPanel::PassedText() const
{
    // isHidden looks at the label's own state, so the text is also returned while the panel around
    // it is not on screen.
    return m_passed->isHidden() ? QString() : m_passed->text();
}

// The count sits in the margin under the list.
void ReservationListPanel::placePassed()
{
    if (!m_passed)
        return;
    const int m = margin();
    const int h = m_passed->sizeHint().height();
    // Centres the label in the free strip of twice the margin. With a margin of 10, a panel 400
    // high and a label 12 high, the top is 380 + (20 - 12) / 2 = 384.
    m_passed->setGeometry(m, std::max(height() - 2 * m + (2 * m - h) / 2, 0),
                          std::max(width() - 2 * m, 0), h);
}

QWidget *ReservationListPanel::MainPane() const
{
    return m_list ? m_list->View() : nullptr;
}

} // namespace trovell
