// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The takings of a performance: tickets sold per seat type, counted from the
// seats, the income and expense entries the organiser keeps by hand in
// "TOTAL.CSV", and the balance of the three. Every figure is kept as the cell
// texts the totals dialog shows (Shift-JIS), so the dialog, the CSV exports and
// trovell-cli show the same.

#include "model/GridCsv.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovell {

class SeatTable;
class SeatTypeTable;

constexpr const char *kTotalFileName = "TOTAL.CSV";
constexpr const char *kTicketFileName = "TICKET.CSV";

struct TicketCount
{
    int32_t sold = 0;
    int32_t unsold = 0;
};

// Seats per seat type: sold when the reservation date is above 0, unsold
// otherwise. Seats without a seat type are not counted.
std::array<TicketCount, 10> CountTickets(const SeatTable &seats);

// "%d" with "," between every three digits, for totals beyond 32 bits.
std::string FormatThousands64(int64_t value);

// The ticket grid: titles, the ten seat types (used or not) with price, sold,
// sold × price and unsold, and the total row.
TextGrid TicketGrid(const SeatTypeTable &types, const std::array<TicketCount, 10> &counts);
// Row and column of the ticket grid's grand total.
constexpr int kTicketTotalRow = 11;
constexpr int kTicketTotalCol = 3;

// One income or expense entry, its three cells as the dialog shows them.
struct TotalEntry
{
    std::string description;
    std::string amount;
    std::string note;
    bool operator==(const TotalEntry &) const = default;
};
using TotalEntries = std::vector<TotalEntry>;

// The amount cell of an entry read from "TOTAL.CSV": the amount with "," every
// three digits, negative ones included (an empty amount shows "0"). Amounts are
// read in 64 bits and kept whole.
std::string AmountReadText(std::string_view amount);
// The amount cell of a new entry: the amount with "," every three digits, or
// empty when nothing was typed.
std::string AmountAddedText(std::string_view typed);
// The amount cell of an edited entry: as for a new one, but "0" when nothing was
// typed.
std::string AmountEditedText(std::string_view typed);
// The amount as a plain number ("-1234"), as the entry dialog offers it and the
// file stores it; empty when the cell is empty.
std::string PlainAmount(std::string_view cell);

// Sum of the amounts of the entries whose cell is not empty; the sums and the
// balance stop at the 64-bit limits.
int64_t EntrySum(const TotalEntries &entries);

// An entry grid: titles, the entries, and the total row ("合計" and the sum).
TextGrid EntryGrid(const TotalEntries &entries);

// The balance grid from the ticket total and the two entry sums.
TextGrid BalanceGrid(int64_t ticketTotal, int64_t incomeTotal, int64_t expenseTotal);
int64_t Balance(int64_t ticketTotal, int64_t incomeTotal, int64_t expenseTotal);

// Which entry buttons are offered with grid row `row` current in a grid of
// `rowCount` rows (titles, entries, total row).
struct EntryButtons
{
    bool edit = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool add = true;
    bool operator==(const EntryButtons &) const = default;
};
EntryButtons EntryButtonState(int row, int rowCount);

// The income and expense entries of a performance.
struct TotalSheet
{
    TotalEntries income;
    TotalEntries expense;
    bool operator==(const TotalSheet &) const = default;
};

// "TOTAL.CSV" in a performance's folder (UTF-8 path).
std::string TotalFilePath(const std::string &performanceFolder);
std::string TicketFilePath(const std::string &performanceFolder);

// Reads "TOTAL.CSV". The section lines are the whole lines "収入:" and "支出:"
// (with or without CR); each other line of a section is description, amount
// and note split at the first two ","; a line whose description is "合計" is
// skipped, lines before the first section are ignored. A file that cannot be
// read gives one empty entry in each list; false then.
bool ReadTotalFile(const std::string &path, TotalSheet &sheet);
TotalSheet ParseTotalText(std::string_view text);

// The file's text: "収入:", the income entries, "支出:", the expense entries, each
// line ended by CR LF, amounts as plain numbers or nothing.
std::string TotalFileText(const TotalSheet &sheet);
// Writes it atomically; false when it could not (the old file stays).
bool SaveTotalFile(const std::string &path, const TotalSheet &sheet);

// A description or note cannot hold ",": the file has no quoting.
bool EntryTextFits(std::string_view sjis);
// A typed amount is a 32-bit number, as the file has always held them (the
// sums are 64-bit); one read from a file may be larger and is kept as it is.
bool EntryAmountFits(std::string_view typed);

// Everything the totals dialog shows for one performance.
struct TotalsGrids
{
    TextGrid ticket;
    TextGrid income;
    TextGrid expense;
    TextGrid balance;
    int64_t ticketTotal = 0;
    int64_t incomeTotal = 0;
    int64_t expenseTotal = 0;
    bool BalanceNegative() const { return Balance(ticketTotal, incomeTotal, expenseTotal) < 0; }
};
TotalsGrids BuildTotalsGrids(const SeatTable &seats, const SeatTypeTable &types,
                             const TotalSheet &sheet);
// The income, expense and balance grids as the balance export writes them: each
// under a line that names it ("収入詳細", "支出詳細", "収支計"), since the two entry
// grids have the same titles.
std::array<TextGrid, 3> BalanceExportGrids(const TextGrid &income, const TextGrid &expense,
                                           const TextGrid &balance);
// The ticket grand total of the counts.
int64_t TicketTotal(const SeatTypeTable &types, const std::array<TicketCount, 10> &counts);

} // namespace trovell
