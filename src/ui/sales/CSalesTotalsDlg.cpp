// SPDX-License-Identifier: GPL-3.0-or-later
#include "sales/CSalesTotalsDlg.h"

#include "controls/AccessKeys.h"
#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "doc/Dialogs.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "render/UiText.h"
#include "model/TotalsMerge.h"
#include "sales/CEntryInputDlg.h"
#include "sales/CMergeConflictDlg.h"
#include "sales/TotalsGridModel.h"
#include "store/FolderStore.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace trovell {

namespace {

// Shows a performance's ticket sales, its balance and two editable lists of income and expense
// entries, which share one set of methods through EntryGridSide. Edits change m_sheet only, while
// m_base keeps the entries as loaded. After an edit refreshEntries rebuilds the list, and
// refreshBalance follows where the sums may have changed. Entries reach the store only through
// accept and saveMerged, which compares m_base, m_sheet and what the store now holds, and asks
// about conflicts until a save succeeds or is given up. The CSV exports write the grids on
// display, unsaved edits included.
constexpr int kTwipsPerPixel = 15;
// A description or note wider than this is cut in its column (its tooltip
// shows it whole); amounts are never cut.
constexpr int kWidestText = 360;

// The least width of each column, from the widths the grids were laid out with
// (twips), and whether a long text may be cut.
struct ColumnWidth
{
    int twips;
    bool capped = false;
};

// Sets up what the four grids share. Cells cannot be edited in place; entries change only through
// the entry dialog. The view does not own the model, so the caller gives the model a parent of its
// own.
QTableView *makeView(QWidget *parent, TotalsGridModel *model, const char *name, int controlId)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    ui::SetControlId(view, controlId);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 4 pixels, and never lower than 17.
    view->verticalHeader()->setDefaultSectionSize(std::max(view->fontMetrics().height() + 4, 17));
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    // Lifts the style's own minimum, so that the widths worked out in fitColumns are taken as they
    // are.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    return view;
}

// Sets each column as wide as its title and its texts need, and at least as
// wide as it was laid out; returns the width of all columns with the frame.
int fitColumns(QTableView *view, const std::vector<ColumnWidth> &widths)
{
    int total = 2 * view->frameWidth();
    const int cols = view->model()->columnCount();
    for (int c = 0; c < cols; ++c) {
        // A column without an entry in the list falls back to 1000 twips and is never cut.
        const ColumnWidth w = static_cast<std::size_t>(c) < widths.size()
                                  ? widths[static_cast<std::size_t>(c)]
                                  : ColumnWidth{1000};
        // Whole-number division: 1000 twips give 66 pixels and 2800 give 186.
        const int least = w.twips / kTwipsPerPixel;
        // What the title and the texts need.
        view->resizeColumnToContents(c);
        // Must follow the resize above, which is what makes columnWidth tell the width of the
        // contents.
        int width = std::max(least, view->columnWidth(c));
        // The limit never falls below the least width. With 2800 twips (186 pixels), contents of
        // 500 pixels are cut to 360, while contents of 100 are still given 186.
        if (w.capped)
            width = std::min(width, std::max(least, kWidestText));
        view->setColumnWidth(c, width);
        total += width;
    }
    return total;
}

// A grid that shows every row and column without scrolling.
void fitWholeGrid(QTableView *view, const std::vector<ColumnWidth> &widths)
{
    const int width = fitColumns(view, widths);
    // Uses the header's size hint because the view is measured before it has been laid out.
    int height = 2 * view->frameWidth() + view->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        height += view->rowHeight(r);
    // The size is fixed, so a grid whose contents change must be fitted again, as refreshBalance
    // does. The ticket grid is filled once and fitted once.
    view->setFixedSize(width, height);
}

QAbstractButton *makeButton(QWidget *parent, const QString &text, int controlId)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button%1").arg(controlId));
    ui::SetControlId(b, controlId);
    // Keeps Enter from pressing this button just because it has the focus; the key goes to the
    // dialog's default button.
    b->setAutoDefault(false);
    return b;
}

// An export button: its icon and a caption that says what it does, and a
// tooltip that says which figures it writes.
ui::CImageButton *makeExportButton(QWidget *parent, int icon, int controlId, const QString &text,
                                   const QString &tip)
{
    auto *b = new ui::CImageButton(text, parent);
    // Two of the export buttons have the same caption, "CSV保存", so the longer tip serves as the
    // name that tells them apart.
    b->setAccessibleName(tip);
    b->setObjectName(QStringLiteral("button%1").arg(controlId));
    ui::SetControlId(b, controlId);
    b->SetIcon(icon, 24, 24);
    b->SetImageOffset(6);
    b->SetGap(6);
    b->setToolTip(tip);
    b->setMinimumHeight(34);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setAutoDefault(false);
    return b;
}

// One entry per column in grid order. Only the first and last columns of the two entry lists may
// be cut; their amounts in the middle may not.
const std::vector<ColumnWidth> kTicketWidths{{1100}, {1000}, {1300}, {1300}, {1000}};
const std::vector<ColumnWidth> kBalanceWidths{{2500}, {1000}};
const std::vector<ColumnWidth> kIncomeWidths{{2800, true}, {1000}, {2000, true}};
const std::vector<ColumnWidth> kExpenseWidths{{3000, true}, {1000}, {2000, true}};

} // namespace

namespace {

// The entries and their lock share the performance's folder, so windows open on the same
// performance meet at the same lock.
TableFiles EntriesFiles(const std::string &performanceFolder)
{
    TableFiles files;
    files.entriesFolder = performanceFolder;
    files.lockFolder = performanceFolder;
    return files;
}

} // namespace

// Creates and owns a store on the performance's folder. Members are initialised in the order the
// class declares them, so m_ownStore has to be declared before m_store, which points into it, and
// before m_folder, which moves the folder name away.
CSalesTotalsDlg::CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types,
                                 std::string performanceFolder, std::string key, QWidget *parent)
    : QDialog(parent), m_ownStore(std::make_unique<FolderStore>(EntriesFiles(performanceFolder))),
      m_store(m_ownStore.get()), m_folder(std::move(performanceFolder)), m_key(std::move(key))
{
    build(seats, types);
}

// Works on the caller's store, which must outlive the dialog. m_folder serves only for the ticket
// file that is written and opened, so a store without files uses the temporary folder.
CSalesTotalsDlg::CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types,
                                 TableStore &store, std::string key, QWidget *parent)
    : QDialog(parent), m_store(&store), m_key(std::move(key))
{
    if (const TableFiles *files = store.Files())
        m_folder = files->entriesFolder;
    else
        m_folder = QDir::tempPath().toStdString();
    build(seats, types);
}

// Defined here, where the store's full type is known, because destroying m_ownStore needs it.
CSalesTotalsDlg::~CSalesTotalsDlg() = default;

void CSalesTotalsDlg::build(const SeatTable &seats, const SeatTypeTable &types)
{
    setObjectName(QStringLiteral("CSalesTotalsDlg"));
    setWindowTitle(QStringLiteral("売上集計"));

    m_store->LoadTotals(m_sheet);
    // Taken before anything can be edited: the merge tells this window's changes by comparing
    // m_sheet with this copy.
    m_base = m_sheet;
    const TotalsGrids grids = BuildTotalsGrids(seats, types, m_sheet);
    m_ticketTotal = grids.ticketTotal;
    // Each side points at the list inside m_sheet, so edits through a side change the sheet
    // directly. The pointers are to the vectors themselves and stay good when entries are added or
    // removed.
    m_income.entries = &m_sheet.income;
    m_expense.entries = &m_sheet.expense;
    m_income.descriptionWidth = 2800;
    m_expense.descriptionWidth = 3000;

    // Ticket grid with its two export buttons beside it.
    auto *ticketBox = new QGroupBox(QStringLiteral("チケット売上集計"), this);
    m_ticketModel = new TotalsGridModel(this);
    m_ticketModel->SetTitleColumns(1);
    for (int c = 1; c <= 4; ++c)
        m_ticketModel->SetAmountColumn(c);
    // Filled once: the ticket figures come from the seats and nothing in this dialog changes them.
    m_ticketModel->SetGrid(grids.ticket);
    m_ticketView = makeView(ticketBox, m_ticketModel, "ticketGrid", 1239);
    m_ticketView->setSelectionMode(QAbstractItemView::NoSelection);
    m_ticketView->setFocusPolicy(Qt::NoFocus); // shown whole: nothing to move to
    m_ticketView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ticketView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitWholeGrid(m_ticketView, kTicketWidths);
    auto *saveTicket =
        makeExportButton(ticketBox, ui::kIconSaveCsv, 1251, QStringLiteral("CSV保存(&S)"),
                         QStringLiteral("チケット売上集計をCSVファイルに保存"));
    auto *openTicket =
        makeExportButton(ticketBox, ui::kIconOpenCsv, 1252, QStringLiteral("CSVで開く(&O)"),
                         QStringLiteral("チケット売上集計をTICKET.CSVに書いて開く"));
    connect(saveTicket, &QAbstractButton::clicked, this, [this] { saveTicketAs(); });
    connect(openTicket, &QAbstractButton::clicked, this, [this] { writeTicketAndOpen(); });
    auto *ticketButtons = new QVBoxLayout;
    ticketButtons->addWidget(saveTicket);
    ticketButtons->addWidget(openTicket);
    ticketButtons->addStretch();
    auto *ticketLayout = new QHBoxLayout(ticketBox);
    ticketLayout->addWidget(m_ticketView, 0, Qt::AlignTop | Qt::AlignLeft);
    ticketLayout->addLayout(ticketButtons);
    ticketLayout->addStretch();

    // Balance grid with its export button.
    auto *balanceBox = new QGroupBox(QStringLiteral("収支計"), this);
    m_balanceModel = new TotalsGridModel(this);
    m_balanceModel->SetTitleColumns(1);
    m_balanceModel->SetAmountColumn(1);
    m_balanceView = makeView(balanceBox, m_balanceModel, "balanceGrid", 1241);
    m_balanceView->setSelectionMode(QAbstractItemView::NoSelection);
    m_balanceView->setFocusPolicy(Qt::NoFocus); // shown whole: nothing to move to
    m_balanceView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_balanceView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *saveBalance =
        makeExportButton(balanceBox, ui::kIconSaveCsv, 1253, QStringLiteral("CSV保存(&C)"),
                         QStringLiteral("収入詳細、支出詳細と収支計をCSVファイルに保存"));
    connect(saveBalance, &QAbstractButton::clicked, this, [this] { saveBalanceAs(); });
    auto *balanceLayout = new QHBoxLayout(balanceBox);
    balanceLayout->addWidget(m_balanceView, 0, Qt::AlignTop | Qt::AlignLeft);
    auto *balanceButtons = new QVBoxLayout;
    balanceButtons->addWidget(saveBalance);
    balanceButtons->addStretch();
    balanceLayout->addLayout(balanceButtons);
    balanceLayout->addStretch();

    // The export buttons are as wide as the widest of them.
    int buttonWidth = 0;
    // Measures all three buttons first, then gives each the largest width, so the captions fit and
    // the buttons of both groups line up.
    for (QWidget *b : {saveTicket, openTicket, saveBalance})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    for (QWidget *b : {saveTicket, openTicket, saveBalance})
        b->setFixedWidth(buttonWidth);

    static const int incomeIds[5] = {1180, 1019, 1016, 1121, 1122};
    static const int expenseIds[5] = {1179, 1018, 1247, 1248, 1249};
    QWidget *incomeBox = makeEntryGroup(m_income, QStringLiteral("収入詳細"), "EADUW", "incomeGrid",
                                        1246, incomeIds);
    QWidget *expenseBox = makeEntryGroup(m_expense, QStringLiteral("支出詳細"), "IJKPL",
                                         "expenseGrid", 1240, expenseIds);

    auto *columns = new QGridLayout;
    columns->addWidget(ticketBox, 0, 0);
    columns->addWidget(balanceBox, 1, 0);
    columns->addWidget(incomeBox, 0, 1);
    columns->addWidget(expenseBox, 1, 1);
    columns->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);

    // The list has to be filled before a row can be made current. No row is current yet at this
    // point, so both sides start at row 1.
    for (EntryGridSide *side : {&m_income, &m_expense}) {
        refreshEntries(*side);
        setCurrentRow(*side, 1);
    }
    // The balance grid gets its first contents and its size here; until now it only had an empty
    // model.
    refreshBalance();
}

// Builds one side's list with its five buttons and stores them in the side. The side must be a
// member of the dialog, since the connections keep a reference to it for as long as the dialog
// lives.
QWidget *CSalesTotalsDlg::makeEntryGroup(EntryGridSide &side, const QString &caption,
                                         const char *keys, const char *name, int gridId,
                                         const int ids[5])
{
    auto *box = new QGroupBox(caption, this);
    side.model = new TotalsGridModel(this);
    side.model->SetAmountColumn(1);
    side.view = makeView(box, side.model, name, gridId);
    side.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    side.view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Always shown, because refreshEntries reckons its width into the minimum width of the list.
    side.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    side.view->setMinimumHeight(150);
    const auto button = [&](const char16_t *text, int i) {
        return makeButton(
            box, QStringLiteral("%1(&%2)").arg(QString::fromUtf16(text)).arg(QLatin1Char(keys[i])),
            ids[i]);
    };
    side.edit = button(u"編集", 0);
    side.add = button(u"追加", 1);
    side.remove = button(u"削除", 2);
    side.up = button(u"上へ", 3);
    side.down = button(u"下へ", 4);
    // The two sides' buttons read alike: each is named with its side.
    side.view->setAccessibleName(caption);
    for (QAbstractButton *b : {side.edit, side.add, side.remove, side.up, side.down})
        b->setAccessibleName(caption + QLatin1Char(' ') + ui::WithoutAccessKey(b->text()));
    connect(side.edit, &QAbstractButton::clicked, this, [this, &side] { editEntry(side); });
    connect(side.add, &QAbstractButton::clicked, this, [this, &side] { addEntry(side); });
    connect(side.remove, &QAbstractButton::clicked, this, [this, &side] { removeEntry(side); });
    connect(side.up, &QAbstractButton::clicked, this, [this, &side] { moveEntry(side, -1); });
    connect(side.down, &QAbstractButton::clicked, this, [this, &side] { moveEntry(side, 1); });
    // The buttons follow the current row as the pointer and the keys move it.
    connect(side.view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &side] { updateButtons(side); });
    connect(side.view, &QAbstractItemView::doubleClicked, this, [this, &side] {
        // A double click obeys the same rule as the edit button, so it does nothing on a row that
        // cannot be edited.
        if (side.edit->isEnabled())
            editEntry(side);
    });
    auto *buttons = new QHBoxLayout;
    for (QAbstractButton *b : {side.edit, side.add, side.remove, side.up, side.down})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(side.view);
    layout->addLayout(buttons);
    return box;
}

// Searches all buttons below the dialog, those inside the group boxes included, and gives null
// when none has the id.
QAbstractButton *CSalesTotalsDlg::Button(int controlId) const
{
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (ui::ControlIdOf(b) == controlId)
            return b;
    return nullptr;
}

// Rows are counted from 1 for the first entry, as in a grid whose row 0 holds the titles, so entry
// n is at index n - 1 of the list. Without a current row it answers 1.
int CSalesTotalsDlg::currentRow(const EntryGridSide &side) const
{
    const QModelIndex current = side.view->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void CSalesTotalsDlg::setCurrentRow(EntryGridSide &side, int row)
{
    // Counts the title row and one row past the last entry. With 3 entries that makes 5, and the
    // row is held to 1 to 4, where 4 is the place for appending.
    const int rows = static_cast<int>(side.entries->size()) + 2;
    row = std::clamp(row, 1, rows - 1);
    // The whole row is selected.
    const QModelIndex at = side.model->index(row - 1, 0);
    side.view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    side.view->scrollTo(at);
    // Called directly as well, because the selection sends no signal when the row stays the same,
    // although the number of entries may have changed.
    updateButtons(side);
}

void CSalesTotalsDlg::refreshEntries(EntryGridSide &side)
{
    // Read before the grid is replaced, since that may drop the view's current row. setCurrentRow
    // then brings the number back into range if the list became shorter.
    const int keep = currentRow(side);
    side.model->SetGrid(EntryGrid(*side.entries));
    const int width = fitColumns(side.view, &side == &m_income ? kIncomeWidths : kExpenseWidths);
    // Wide enough for all columns and the scroll bar, so the list need not scroll sideways.
    side.view->setMinimumWidth(width + side.view->verticalScrollBar()->sizeHint().width());
    setCurrentRow(side, keep);
}

// Works out the sums afresh from the entries, so it must run after each change that can alter an
// amount.
void CSalesTotalsDlg::refreshBalance()
{
    const int64_t income = EntrySum(m_sheet.income);
    const int64_t expense = EntrySum(m_sheet.expense);
    m_balanceModel->SetGrid(trovell::BalanceGrid(m_ticketTotal, income, expense));
    m_expenseRed = Balance(m_ticketTotal, income, expense) < 0;
    // Grid row 3, the expense total.
    m_balanceModel->SetAlertCell(m_expenseRed ? 2 : -1, 1);
    // Fitted again because the new figures may be wider or narrower than those before.
    fitWholeGrid(m_balanceView, kBalanceWidths);
}

void CSalesTotalsDlg::updateButtons(EntryGridSide &side)
{
    // Takes the same row count as setCurrentRow, the entries plus 2, so that the button rules and
    // the allowed rows agree.
    const EntryButtons b =
        EntryButtonState(currentRow(side), static_cast<int>(side.entries->size()) + 2);
    side.edit->setEnabled(b.edit);
    side.remove->setEnabled(b.remove);
    side.up->setEnabled(b.up);
    side.down->setEnabled(b.down);
    side.add->setEnabled(b.add);
}

void CSalesTotalsDlg::addEntry(EntryGridSide &side)
{
    CEntryInputDlg dlg(this);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    // The new entry goes in front of the current row: on row 2 it is inserted at index 1 and the
    // old second entry moves down. On the row past the last entry it is appended, and the limit
    // below keeps the position from passing the end.
    const int row = currentRow(side);
    TotalEntry e{ui::ToSjis(dlg.Description()), AmountAddedText(ui::ToSjis(dlg.Amount())),
                 ui::ToSjis(dlg.Note())};
    const std::size_t at = std::min(static_cast<std::size_t>(row - 1), side.entries->size());
    side.entries->insert(side.entries->begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    refreshEntries(side);
    // The new entry took over the row number, so this makes it the current one.
    setCurrentRow(side, row);
    refreshBalance();
}

void CSalesTotalsDlg::editEntry(EntryGridSide &side)
{
    const int row = currentRow(side);
    if (row < 1 || row > static_cast<int>(side.entries->size()))
        return;
    // The reference stays good while the dialog runs, as nothing else changes the list meanwhile.
    // It must not be used after the entry is replaced below, because adding the blank entry can
    // move the whole list in memory.
    TotalEntry &e = (*side.entries)[static_cast<std::size_t>(row - 1)];
    CEntryInputDlg dlg(this);
    dlg.SetTexts(ui::FromSjis(e.description), ui::FromSjis(PlainAmount(e.amount)),
                 ui::FromSjis(e.note));
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    e = TotalEntry{ui::ToSjis(dlg.Description()), AmountEditedText(ui::ToSjis(dlg.Amount())),
                   ui::ToSjis(dlg.Note())};
    // An empty entry is always offered at the end.
    if (row == static_cast<int>(side.entries->size()))
        side.entries->push_back(TotalEntry{});
    refreshEntries(side);
    setCurrentRow(side, row);
    refreshBalance();
}

// Does nothing on the row past the last entry. After a removal the same row number holds the entry
// that followed, and when the last one went setCurrentRow limits the number. Answering no only
// redraws the same state.
void CSalesTotalsDlg::removeEntry(EntryGridSide &side)
{
    const int row = currentRow(side);
    if (row < 1 || row > static_cast<int>(side.entries->size()))
        return;
    if (ui::Ask(this, QStringLiteral("現在選択中の項目を削除します。よろしいですか？"),
                ui::Buttons::YesNo) == ui::Answer::Yes)
        side.entries->erase(side.entries->begin() + (row - 1));
    refreshEntries(side);
    setCurrentRow(side, row);
    refreshBalance();
}

// Swaps the entry with its neighbour, -1 for up and 1 for down, and only when both rows hold
// entries. The balance is not refreshed, since the order does not change the sums.
void CSalesTotalsDlg::moveEntry(EntryGridSide &side, int step)
{
    const int row = currentRow(side);
    const int other = row + step;
    const int count = static_cast<int>(side.entries->size());
    if (row < 1 || row > count || other < 1 || other > count)
        return;
    std::swap((*side.entries)[static_cast<std::size_t>(row - 1)],
              (*side.entries)[static_cast<std::size_t>(other - 1)]);
    refreshEntries(side);
    // The selection follows the moved entry, so repeated presses carry the same one along.
    setCurrentRow(side, other);
}

// Yes closes the dialog only if the save succeeded, and cancel leaves it open. No closes it
// without saving but also as accepted, so an accepted result does not prove that anything was
// saved.
void CSalesTotalsDlg::accept()
{
    switch (
        ui::Ask(this, QStringLiteral("保存します。よろしいですか？"), ui::Buttons::YesNoCancel)) {
    case ui::Answer::Yes:
        if (saveMerged())
            QDialog::accept();
        return;
    case ui::Answer::No: QDialog::accept(); return;
    default: return;
    }
}

namespace {

// Puts the entries of one version on a single line for the conflict list, with the note only where
// there is one: "A / 1000 / B、C / 500". No entries means that this version deleted them.
QString EntriesText(const TotalEntries &entries)
{
    if (entries.empty())
        return QStringLiteral("（削除）");
    QStringList parts;
    for (const TotalEntry &e : entries) {
        QStringList cells{ui::FromSjis(e.description), ui::FromSjis(e.amount)};
        if (!e.note.empty())
            cells << ui::FromSjis(e.note);
        parts << cells.join(QStringLiteral(" / "));
    }
    return parts.join(QStringLiteral("、"));
}

} // namespace

bool CSalesTotalsDlg::saveMerged()
{
    // Another window may have saved the entries since this one read them: the
    // save merges under the folder's lock, and what both changed is asked.
    TotalSheet base = m_base;
    // The merge works on copies, so giving up halfway leaves the entries in the dialog as the user
    // typed them.
    TotalSheet mine = m_sheet;
    // Repeats because another window may save again while the user is answering; each round then
    // starts from what the last one found.
    for (;;) {
        const TotalSaveReport report = m_store->SaveTotalsMerged(base, mine);
        switch (report.status) {
        case TotalSaveStatus::Saved: return true;
        case TotalSaveStatus::Busy:
            ui::ShowMessage(this, QString::fromStdString(report.problem));
            return false;
        case TotalSaveStatus::Failed:
            // The dialog stays open with its entries, so that nothing typed is
            // lost; a store that is not a folder says why.
            ui::ShowMessage(this, m_store->Files() || report.problem.empty()
                                      ? QStringLiteral("ファイルを保存できませんでした。")
                                      : QStringLiteral("保存できませんでした。\n") +
                                            QString::fromStdString(report.problem));
            return false;
        // Leaves only the switch, not the loop, and goes on to the questions below.
        case TotalSaveStatus::Conflicts: break;
        }
        // One row per conflict and in the same order, as the answers come back by position.
        std::vector<MergeConflictRow> rows;
        for (const TotalConflict &c : report.conflicts) {
            MergeConflictRow row;
            row.item = c.expense ? QStringLiteral("支出") : QStringLiteral("収入");
            row.theirs = EntriesText(c.theirs);
            row.mine = EntriesText(c.mine);
            rows.push_back(row);
        }
        const std::optional<std::vector<bool>> choice =
            ProgramMergeDialogs().ResolveEntryConflicts(this, rows);
        // No answer means that the user cancelled: nothing is saved and the dialog stays open.
        if (!choice)
            return false;
        // Settled against what the file held, which is the next save's base.
        mine = MergeTotalSheets(base, mine, report.theirs, *choice).sheet;
        // Must come after the merge, which still needs the old base. With their version as the new
        // base, only what this window really changes is left to write, and a conflict returns only
        // if the store has changed once more.
        base = report.theirs;
    }
}

// Proposes the key with ".csv" in the documents folder, or in the home folder when the system
// names none. An empty answer means cancelled, and both callers stop on it.
QString CSalesTotalsDlg::askCsvName(const QString &filter)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty())
        start = QDir::homePath();
    // The dialog adds ".csv" to a name typed without it, before it asks about
    // replacing a file of that name.
    return ui::Dialogs().SaveFileName(this, QStringLiteral("名前を付けて保存"),
                                      QDir(start).filePath(ui::FromSjis(m_key) +
                                                           QStringLiteral(".csv")),
                                      filter, QStringLiteral("csv"));
}

void CSalesTotalsDlg::saveTicketAs()
{
    const QString name = askCsvName(QStringLiteral("チケット集計ファイル(*.csv)"));
    if (name.isEmpty())
        return;
    if (!WriteGridsCsv(ui::ToPath(name), {&m_ticketModel->Grid()}))
        ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした"));
}

// Writes to a fixed file in m_folder without asking for a name, so an earlier copy is replaced.
// The desktop is asked to open it only once the writing has succeeded.
void CSalesTotalsDlg::writeTicketAndOpen()
{
    const std::string path = TicketFilePath(m_folder);
    if (!WriteGridsCsv(path, {&m_ticketModel->Grid()})) {
        ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした"));
        return;
    }
    if (!ui::Dialogs().OpenWithDesktop(QUrl::fromLocalFile(ui::FromPath(path))))
        ui::ShowMessage(this,
                        QStringLiteral("ファイルが存在しないか、CSVの関連付けがされていません"));
}

void CSalesTotalsDlg::saveBalanceAs()
{
    const QString name = askCsvName(QStringLiteral("csvファイル(*.csv)"));
    if (name.isEmpty())
        return;
    // Kept in a local variable because the writer is given pointers to the three grids, which must
    // live until the call is over. The grids come from the models, so the file matches what is on
    // screen.
    const auto blocks =
        BalanceExportGrids(m_income.model->Grid(), m_expense.model->Grid(), m_balanceModel->Grid());
    if (!WriteGridsCsv(ui::ToPath(name), {&blocks[0], &blocks[1], &blocks[2]}))
        ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした"));
}

} // namespace trovell
