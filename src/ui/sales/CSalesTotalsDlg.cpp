/*
 * Shows the ticket sales of a performance beside its other income and expenses, and the balance of
 * them all. The constructor reads the saved entries into m_sheet and works out the ticket figures
 * once; these stay fixed while the dialog is open. Income and expenses share their code through
 * EntryGridSide, which points at one entry list of m_sheet. Each change goes into that list first,
 * then the grid is refilled from it, the current row restored and, where sums can change, the
 * balance recomputed. The entries reach the total file only through accept, while the CSV exports
 * write the current state at once.
 */
#include "sales/CSalesTotalsDlg.h"

#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "sales/CMSFlexGrid.h"
#include "doc/Dialogs.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "render/UiText.h"
#include "sales/CEntryInputDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace trovell {

namespace {

const QColor kTotalRowColour(180, 180, 250);

// A grid of the dialog: one fixed title row, fixedCols fixed columns, widths in
// twips; wide enough for its columns and a scroll bar.
CMSFlexGrid *makeGrid(QWidget *parent, const char *name, int controlId, int fixedCols,
                      std::initializer_list<int> widthsTwips)
{
    auto *grid = new CMSFlexGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    ui::SetControlId(grid, controlId);
    grid->SetCols(static_cast<int>(widthsTwips.size()));
    // One title row and one row below it; showTexts sets the real number of rows later.
    grid->SetRows(2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(fixedCols);
    int width = 0, c = 0;
    // Each width is converted to pixels by itself with integer division, and the sum sets the
    // grid's fixed width.
    for (int twips : widthsTwips) {
        grid->SetColWidth(c++, twips);
        width += twips / CMSFlexGrid::kTwipsPerPixel;
    }
    grid->setFixedWidth(width + 22);
    return grid;
}

// Writes the texts into the grid, row 0 the titles, and gives the last row the
// total colour.
void showTexts(CMSFlexGrid *grid, const TextGrid &texts)
{
    // Drawing is held back until all cells are set, so the grid is not repainted for each one.
    grid->SetRedraw(false);
    const int rows = static_cast<int>(texts.size());
    grid->SetRows(rows);
    for (int r = 0; r < rows; ++r) {
        const TextRow &row = texts[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            grid->SetTextMatrix(r, c, ui::FromSjis(row[static_cast<std::size_t>(c)]));
            // Every cell gets its colour anew, because the total row moves with the number of
            // entries. When a grid grows from 5 to 6 rows, row 4 loses the total colour and row 5
            // receives it.
            grid->SetCellBackColorAt(r, c, r == rows - 1 ? kTotalRowColour : QColor());
        }
    }
    grid->SetRedraw(true);
}

// The height that shows every row without scrolling.
int gridHeight(const CMSFlexGrid *grid)
{
    // Adds up the present row heights, so the rows must be filled and their heights set before
    // this is called.
    int height = 0;
    for (int r = 0; r < grid->Rows(); ++r)
        height += grid->RowHeight(r) / CMSFlexGrid::kTwipsPerPixel;
    return height + 6;
}

QGroupBox *captioned(const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    return box;
}

QAbstractButton *makeButton(QWidget *parent, const QString &text, int controlId)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button%1").arg(controlId));
    ui::SetControlId(b, controlId);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of these instead of OK.
    b->setAutoDefault(false);
    return b;
}

ui::CImageButton *makeIconButton(QWidget *parent, int icon, int controlId, const QString &tip)
{
    auto *b = new ui::CImageButton(QString(), parent);
    b->setObjectName(QStringLiteral("button%1").arg(controlId));
    ui::SetControlId(b, controlId);
    b->SetIcon(icon, 24, 24);
    b->SetImageOffset(-1);
    b->setToolTip(tip);
    b->setFixedSize(34, 34);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The seats and types are used only while the constructor runs and are not kept. The folder and
// key are moved into members, so the code below must use m_folder and m_key and not the
// parameters.
CSalesTotalsDlg::CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types,
                                 std::string performanceFolder, std::string key, QWidget *parent)
    : QDialog(parent), m_folder(std::move(performanceFolder)), m_key(std::move(key))
{
    setObjectName(QStringLiteral("CSalesTotalsDlg"));
    setWindowTitle(QStringLiteral("売上集計"));

    // The file has to be read first, since the grids are built from the sheet it fills.
    ReadTotalFile(TotalFilePath(m_folder), m_sheet);
    const TotalsGrids grids = BuildTotalsGrids(seats, types, m_sheet);
    m_ticket = grids.ticket;
    m_ticketTotal = grids.ticketTotal;
    // Both sides point at the vectors inside m_sheet, so an edit through a side is at once an edit
    // of what accept saves and the balance sums up.
    m_income.entries = &m_sheet.income;
    m_expense.entries = &m_sheet.expense;
    m_expense.rightAligned = true;

    // Ticket grid with its two export buttons beside it.
    auto *ticketBox = captioned(QStringLiteral("チケット売上集計"), this);
    m_ticketGrid = makeGrid(ticketBox, "ticketGrid", 1239, 1, {1100, 1000, 1300, 1300, 1000});
    showTexts(m_ticketGrid, m_ticket);
    // The row heights come before the fixed height, which is computed from them.
    for (int r = 0; r < m_ticketGrid->Rows(); ++r)
        m_ticketGrid->SetRowHeight(r, 250);
    m_ticketGrid->setFixedHeight(gridHeight(m_ticketGrid));
    m_ticketGrid->SetCurrentCell(1, 0);
    auto *saveTicket =
        makeIconButton(ticketBox, ui::kIconSaveCsv, 1251, QStringLiteral("CSVファイルに保存"));
    auto *openTicket =
        makeIconButton(ticketBox, ui::kIconOpenCsv, 1252, QStringLiteral("TICKET.CSVに書いて開く"));
    connect(saveTicket, &QAbstractButton::clicked, this, [this] { saveTicketAs(); });
    connect(openTicket, &QAbstractButton::clicked, this, [this] { writeTicketAndOpen(); });
    auto *ticketButtons = new QVBoxLayout;
    ticketButtons->addWidget(saveTicket);
    ticketButtons->addWidget(openTicket);
    ticketButtons->addStretch();
    auto *ticketLayout = new QHBoxLayout(ticketBox);
    ticketLayout->addWidget(m_ticketGrid, 0, Qt::AlignTop | Qt::AlignLeft);
    ticketLayout->addLayout(ticketButtons);

    // Balance grid with its export button.
    auto *balanceBox = captioned(QStringLiteral("収支計"), this);
    m_balanceGrid = makeGrid(balanceBox, "balanceGrid", 1241, 1, {2500, 1000});
    auto *saveBalance =
        makeIconButton(balanceBox, ui::kIconSaveCsv, 1253, QStringLiteral("CSVファイルに保存"));
    connect(saveBalance, &QAbstractButton::clicked, this, [this] { saveBalanceAs(); });
    auto *balanceLayout = new QHBoxLayout(balanceBox);
    balanceLayout->addWidget(m_balanceGrid, 0, Qt::AlignTop | Qt::AlignLeft);
    auto *balanceButtons = new QVBoxLayout;
    balanceButtons->addWidget(saveBalance);
    balanceButtons->addStretch();
    balanceLayout->addLayout(balanceButtons);

    // The numbers are in the order makeEntryGroup hands them out: edit, add, remove, up, down.
    static const int incomeIds[5] = {1180, 1019, 1016, 1121, 1122};
    static const int expenseIds[5] = {1179, 1018, 1247, 1248, 1249};
    QWidget *incomeBox = makeEntryGroup(m_income, QStringLiteral("収入詳細"), 2800, incomeIds);
    // makeEntryGroup creates the grid with an empty name and control number 0, so both sides
    // receive their own here.
    m_income.grid->setObjectName(QStringLiteral("incomeGrid"));
    ui::SetControlId(m_income.grid, 1246);
    QWidget *expenseBox = makeEntryGroup(m_expense, QStringLiteral("支出詳細"), 3000, expenseIds);
    m_expense.grid->setObjectName(QStringLiteral("expenseGrid"));
    ui::SetControlId(m_expense.grid, 1240);

    auto *columns = new QGridLayout;
    columns->addWidget(ticketBox, 0, 0);
    columns->addWidget(balanceBox, 1, 0);
    columns->addWidget(incomeBox, 0, 1);
    columns->addWidget(expenseBox, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    ui::AddOkCancel(this, layout);

    // The entries are filled in first because a row can only be made current once it exists. Both
    // sides then start on row 1.
    for (EntryGridSide *side : {&m_income, &m_expense}) {
        refreshEntries(*side);
        setCurrentRow(*side, 1);
    }
    refreshBalance();
    // The balance grid has its final rows only after refreshBalance, so its height is fixed
    // afterwards.
    m_balanceGrid->setFixedHeight(gridHeight(m_balanceGrid));
    m_balanceGrid->SetCurrentCell(1, 0);
    updateButtons(m_income);
    updateButtons(m_expense);
}

// The button and grid handlers capture side by reference, so it must live as long as the dialog.
// Pass the members m_income or m_expense, never a local. rightAligned must be set before the call,
// as it is read only here.
QWidget *CSalesTotalsDlg::makeEntryGroup(EntryGridSide &side, const QString &caption, int width0,
                                         const int ids[5])
{
    auto *box = captioned(caption, this);
    side.grid = makeGrid(box, "", 0, 0, {width0, 1000, 2000});
    side.grid->setMinimumHeight(150);
    if (side.rightAligned) {
        side.grid->SetColAlignment(0, FlexLeftTop);
        side.grid->SetColAlignment(1, FlexRightTop);
        side.grid->SetColAlignment(2, FlexLeftTop);
    }
    side.edit = makeButton(box, QStringLiteral("編集"), ids[0]);
    side.add = makeButton(box, QStringLiteral("追加"), ids[1]);
    side.remove = makeButton(box, QStringLiteral("削除"), ids[2]);
    side.up = makeButton(box, QStringLiteral("上へ"), ids[3]);
    side.down = makeButton(box, QStringLiteral("下へ"), ids[4]);
    connect(side.edit, &QAbstractButton::clicked, this, [this, &side] { editEntry(side); });
    connect(side.add, &QAbstractButton::clicked, this, [this, &side] { addEntry(side); });
    connect(side.remove, &QAbstractButton::clicked, this, [this, &side] { removeEntry(side); });
    connect(side.up, &QAbstractButton::clicked, this, [this, &side] { moveEntry(side, -1); });
    connect(side.down, &QAbstractButton::clicked, this, [this, &side] { moveEntry(side, 1); });
    connect(side.grid, &CMSFlexGrid::SelChange, this, [this, &side] {
        // The title row is never the current entry.
        if (side.grid->Row() < 1)
            side.grid->SetCurrentCell(1, side.grid->Col());
        updateButtons(side);
    });
    // Double-clicking is a second way to edit, so it follows the state of the edit button.
    connect(side.grid, &CMSFlexGrid::DblClick, this, [this, &side] {
        if (side.edit->isEnabled())
            editEntry(side);
    });
    auto *buttons = new QHBoxLayout;
    for (QAbstractButton *b : {side.edit, side.add, side.remove, side.up, side.down})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(side.grid);
    layout->addLayout(buttons);
    return box;
}

// Searches all levels of child widgets, so the buttons inside the group boxes are found too.
// Returns null when no button has the number.
QAbstractButton *CSalesTotalsDlg::Button(int controlId) const
{
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (ui::ControlIdOf(b) == controlId)
            return b;
    return nullptr;
}

// Reads the texts back from the grid as displayed, title row included, converted to Shift-JIS like
// the grids the dialog is filled from.
TextGrid CSalesTotalsDlg::GridTexts(const CMSFlexGrid *grid)
{
    TextGrid texts(static_cast<std::size_t>(grid->Rows()));
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            texts[static_cast<std::size_t>(r)].push_back(ui::ToSjis(grid->TextMatrix(r, c)));
    return texts;
}

// Grid rows count from 1 below the title, so row r shows entries[r - 1].
int CSalesTotalsDlg::currentRow(const EntryGridSide &side) const
{
    return side.grid->Row();
}

void CSalesTotalsDlg::setCurrentRow(EntryGridSide &side, int row)
{
    // The grid has a title row above the entries and a total row below. With 3 entries there are 5
    // rows, and the current row is held between 1 and 4, where 4 is the total. With no entries,
    // row 1 is the total.
    const int rows = static_cast<int>(side.entries->size()) + 2;
    row = std::clamp(row, 1, rows - 1);
    // The whole row is selected.
    side.grid->SetCurrentCell(row, 0);
    side.grid->SetColSel(side.grid->Cols() - 1);
    side.grid->EnsureVisible(row, 0);
    updateButtons(side);
}

void CSalesTotalsDlg::refreshEntries(EntryGridSide &side)
{
    // Remembered before the refill, which can change the number of rows; setCurrentRow then brings
    // a row that no longer exists back into range.
    const int keep = side.grid->Row();
    showTexts(side.grid, EntryGrid(*side.entries));
    setCurrentRow(side, keep);
}

void CSalesTotalsDlg::refreshBalance()
{
    const int64_t income = EntrySum(m_sheet.income);
    const int64_t expense = EntrySum(m_sheet.expense);
    // The namespace is spelled out so that the free function is called and not a class member of
    // the same name.
    showTexts(m_balanceGrid, trovell::BalanceGrid(m_ticketTotal, income, expense));
    if (Balance(m_ticketTotal, income, expense) < 0)
        m_expenseRed = true;
    m_balanceGrid->SetCellForeColorAt(3, 1, m_expenseRed ? QColor(255, 0, 0) : QColor());
}

void CSalesTotalsDlg::updateButtons(EntryGridSide &side)
{
    // The second argument is the number of grid rows, title and total included, as in
    // setCurrentRow.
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
    const int row = currentRow(side);
    TotalEntry e{ui::ToSjis(dlg.Description()), AmountAddedText(ui::ToSjis(dlg.Amount())),
                 ui::ToSjis(dlg.Note())};
    // The new entry goes in front of the current one: on row 2 it becomes entries[1] and is shown
    // in row 2. On the total row the minimum makes it an append: with 3 entries, row 4 gives
    // min(3, 3) = 3. Either way the same row number then selects the new entry.
    const std::size_t at = std::min(static_cast<std::size_t>(row - 1), side.entries->size());
    side.entries->insert(side.entries->begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    refreshEntries(side);
    setCurrentRow(side, row);
    refreshBalance();
}

void CSalesTotalsDlg::editEntry(EntryGridSide &side)
{
    const int row = currentRow(side);
    // The total row is current but has no entry behind it, so there is nothing to edit.
    if (row < 1 || row > static_cast<int>(side.entries->size()))
        return;
    // A reference into the vector, valid only while the vector keeps its storage. The push_back
    // further down may move the entries, so e must not be used after it.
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

void CSalesTotalsDlg::removeEntry(EntryGridSide &side)
{
    const int row = currentRow(side);
    if (row < 1 || row > static_cast<int>(side.entries->size()))
        return;
    if (ui::Ask(this, QStringLiteral("現在選択中の項目を削除します。よろしいですか？"),
                ui::Buttons::YesNo) == ui::Answer::Yes)
        side.entries->erase(side.entries->begin() + (row - 1));
    // The refill also runs when the user answers No and then changes nothing. After a deletion the
    // row number stays, so the next entry moves into it; deleting the last entry leaves the total
    // row current.
    refreshEntries(side);
    setCurrentRow(side, row);
    refreshBalance();
}

// Swaps the current entry with its neighbour; step is -1 for up and 1 for down. Moving up from row
// 1 gives row 0, the title, and moving down from the last entry gives the total row; both are
// refused. The sums do not depend on the order, so the balance is not refreshed.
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
    setCurrentRow(side, other);
}

void CSalesTotalsDlg::accept()
{
    // Yes saves and closes, No closes without saving, and any other answer returns to the dialog.
    // No also ends as Accepted, so that result does not prove the file was written.
    switch (
        ui::Ask(this, QStringLiteral("保存します。よろしいですか？"), ui::Buttons::YesNoCancel)) {
    case ui::Answer::Yes:
        // A file that cannot be written keeps the dialog open with its entries,
        // so that nothing typed is lost.
        if (!SaveTotalFile(TotalFilePath(m_folder), m_sheet)) {
            ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした。"));
            return;
        }
        QDialog::accept();
        return;
    case ui::Answer::No: QDialog::accept(); return;
    default: return;
    }
}

QString CSalesTotalsDlg::askCsvName(const QString &filter)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty())
        start = QDir::homePath();
    const QString name = ui::Dialogs().SaveFileName(
        this, QStringLiteral("名前を付けて保存"),
        QDir(start).filePath(ui::FromSjis(m_key) + QStringLiteral(".csv")), filter);
    // An empty name means the user cancelled and is passed on for the caller to stop at. A name
    // that already has an extension is kept, so "totals.txt" stays as typed while "totals" becomes
    // "totals.csv".
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QStringLiteral(".csv");
}

void CSalesTotalsDlg::saveTicketAs()
{
    const QString name = askCsvName(QStringLiteral("チケット集計ファイル(*.csv)"));
    if (name.isEmpty())
        return;
    // Writes the ticket texts computed when the dialog opened, so entries changed since have no
    // effect on this file.
    if (!WriteGridsCsv(ui::ToPath(name), {&m_ticket}))
        ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした"));
}

void CSalesTotalsDlg::writeTicketAndOpen()
{
    const std::string path = TicketFilePath(m_folder);
    // On failure the method stops here, so that a file left from an earlier export is not opened
    // as if it were the current one.
    if (!WriteGridsCsv(path, {&m_ticket})) {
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
    // Built afresh from m_sheet, so the file contains changes that have not been saved yet. The
    // three grids are passed by pointer and must stay alive until WriteGridsCsv returns; they are
    // listed as income, expenses, balance.
    const TextGrid income = EntryGrid(m_sheet.income);
    const TextGrid expense = EntryGrid(m_sheet.expense);
    const TextGrid balance =
        trovell::BalanceGrid(m_ticketTotal, EntrySum(m_sheet.income), EntrySum(m_sheet.expense));
    if (!WriteGridsCsv(ui::ToPath(name), {&income, &expense, &balance}))
        ui::ShowMessage(this, QStringLiteral("ファイルを保存できませんでした"));
}

} // namespace trovell
