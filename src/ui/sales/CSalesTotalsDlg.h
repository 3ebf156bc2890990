#pragma once

// Dialog 195: the takings of the open performance. The ticket grid counts the
// seats per seat type; the income and expense grids hold the entries the
// organiser keeps in "TOTAL.CSV"; the balance grid sums the three. Three buttons
// export the grids as CSV files. The seats are only read.

#include "model/SalesTotals.h"

#include <QDialog>

#include <string>

class QAbstractButton;

namespace trovell {

class CMSFlexGrid;
class SeatTable;
class SeatTypeTable;

class CSalesTotalsDlg : public QDialog
{
    Q_OBJECT
public:
    // performanceFolder: the performance's folder (UTF-8 path) where
    // "TOTAL.CSV" and "TICKET.CSV" lie; key: the performance key (Shift-JIS),
    // the exports' default file name.
    CSalesTotalsDlg(const SeatTable &seats, const SeatTypeTable &types,
                    std::string performanceFolder, std::string key, QWidget *parent = nullptr);

    CMSFlexGrid *TicketGrid() const { return m_ticketGrid; }
    CMSFlexGrid *IncomeGrid() const { return m_income.grid; }
    CMSFlexGrid *ExpenseGrid() const { return m_expense.grid; }
    CMSFlexGrid *BalanceGrid() const { return m_balanceGrid; }
    // A button by its control ID (1016 ... 1253).
    QAbstractButton *Button(int controlId) const;
    const TotalSheet &Sheet() const { return m_sheet; }
    // The cell texts of a grid, titles included, as the CSV exports see them.
    static TextGrid GridTexts(const CMSFlexGrid *grid);
    // Grid rows count as the totals do: row 0 the titles, rows 1 .. n - 2 the
    // entries, row n - 1 the total.
    // Whether the expense total is drawn in red: from the first negative balance
    // on, while the dialog is open.
    bool ExpenseTotalIsRed() const { return m_expenseRed; }

    void accept() override;

private:
    struct EntryGridSide
    {
        TotalEntries *entries = nullptr;
        CMSFlexGrid *grid = nullptr;
        QAbstractButton *edit = nullptr;
        QAbstractButton *add = nullptr;
        QAbstractButton *remove = nullptr;
        QAbstractButton *up = nullptr;
        QAbstractButton *down = nullptr;
        bool rightAligned = false; // the expense amounts
    };

    QWidget *makeEntryGroup(EntryGridSide &side, const QString &caption, int width0,
                            const int ids[5]);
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

    std::string m_folder;
    std::string m_key;
    TotalSheet m_sheet;
    TextGrid m_ticket;
    int64_t m_ticketTotal = 0;
    CMSFlexGrid *m_ticketGrid = nullptr;
    CMSFlexGrid *m_balanceGrid = nullptr;
    EntryGridSide m_income;
    EntryGridSide m_expense;
    bool m_expenseRed = false;
};

} // namespace trovell
