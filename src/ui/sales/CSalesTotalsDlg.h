// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 195: the takings of the open performance. The ticket grid counts the
// seats per seat type; the income and expense grids hold the entries the
// organiser keeps in "TOTAL.CSV"; the balance grid sums the three. Three buttons
// export the grids as CSV files. The seats are only read.

#include "model/SalesTotals.h"

#include <QDialog>

#include <memory>
#include <string>

class QAbstractButton;
class QTableView;

namespace trovell {

class SeatTable;
class SeatTypeTable;
class TableStore;
class TotalsGridModel;

class CSalesTotalsDlg : public QDialog
{
    Q_OBJECT
public:
    // performanceFolder: the performance's folder (UTF-8 path) where
    // "TOTAL.CSV" and "TICKET.CSV" lie; key: the performance key (Shift-JIS),
    // the exports' default file name.
    CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types,
                    std::string performanceFolder, std::string key, QWidget *parent = nullptr);
    // The same over the store the performance lives in, which reads and saves
    // the entries ("TICKET.CSV" goes to its folder, or to the temporary
    // folder for a performance kept elsewhere); it outlives the dialog.
    CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types, TableStore &store,
                    std::string key, QWidget *parent = nullptr);
    ~CSalesTotalsDlg() override;

    // The four grids: their models (titles as the header, so grid row r is model
    // row r - 1) and their views.
    TotalsGridModel *TicketModel() const { return m_ticketModel; }
    TotalsGridModel *IncomeModel() const { return m_income.model; }
    TotalsGridModel *ExpenseModel() const { return m_expense.model; }
    TotalsGridModel *BalanceModel() const { return m_balanceModel; }
    QTableView *TicketView() const { return m_ticketView; }
    QTableView *IncomeView() const { return m_income.view; }
    QTableView *ExpenseView() const { return m_expense.view; }
    QTableView *BalanceView() const { return m_balanceView; }
    // A button by its control ID (1016 ... 1253).
    QAbstractButton *Button(int controlId) const;
    const TotalSheet &Sheet() const { return m_sheet; }
    // The current entry of the income or expense grid as a grid row: 1 .. n - 2
    // the entries, n - 1 the total row (n rows with the titles).
    int CurrentIncomeRow() const { return currentRow(m_income); }
    int CurrentExpenseRow() const { return currentRow(m_expense); }
    void SetCurrentExpenseRow(int row) { setCurrentRow(m_expense, row); }
    // Whether the expense total is drawn in red: while the balance is below 0.
    bool ExpenseTotalIsRed() const { return m_expenseRed; }

    void accept() override;

private:
    struct EntryGridSide
    {
        TotalEntries *entries = nullptr;
        TotalsGridModel *model = nullptr;
        QTableView *view = nullptr;
        int descriptionWidth = 0; // pixels, at least
        QAbstractButton *edit = nullptr;
        QAbstractButton *add = nullptr;
        QAbstractButton *remove = nullptr;
        QAbstractButton *up = nullptr;
        QAbstractButton *down = nullptr;
    };

    // keys: the access letters of the five buttons, in order.
    QWidget *makeEntryGroup(EntryGridSide &side, const QString &caption, const char *keys,
                            const char *name, int gridId, const int ids[5]);
    void refreshEntries(EntryGridSide &side);
    void refreshBalance();
    void updateButtons(EntryGridSide &side);
    int currentRow(const EntryGridSide &side) const;
    void setCurrentRow(EntryGridSide &side, int row);

    void addEntry(EntryGridSide &side);
    void editEntry(EntryGridSide &side);
    void removeEntry(EntryGridSide &side);
    void moveEntry(EntryGridSide &side, int step);

    void saveTicketAs();
    void writeTicketAndOpen();
    void saveBalanceAs();
    QString askCsvName(const QString &filter);
    // Writes the entries, merged with another window's save since they were
    // read; false when nothing was written (reported, or cancelled).
    bool saveMerged();

    void build(const SeatTable &seats, const SeatTypeTable &types);

    std::unique_ptr<TableStore> m_ownStore; // the folder's, when given a folder
    TableStore *m_store = nullptr;
    std::string m_folder;
    std::string m_key;
    TotalSheet m_sheet;
    TotalSheet m_base; // the entries as read when the dialog opened
    int64_t m_ticketTotal = 0;
    TotalsGridModel *m_ticketModel = nullptr;
    TotalsGridModel *m_balanceModel = nullptr;
    QTableView *m_ticketView = nullptr;
    QTableView *m_balanceView = nullptr;
    EntryGridSide m_income;
    EntryGridSide m_expense;
    bool m_expenseRed = false;
};

} // namespace trovell
