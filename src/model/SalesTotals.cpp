// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesTotals.h"

#include "model/FileIo.h"
#include "model/NumberText.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <cstdio>
#include <limits>

namespace trovell {

namespace {

// Works out the money totals of a performance and lays them out as text grids. Seats are counted
// per seat type and priced into the ticket total; income and expense entries come from a text
// file, are summed, and join the ticket total in the balance. Amounts are held as text with
// thousands commas in the entries and grids, but written without them to the file, where a comma
// separates fields. BuildTotalsGrids runs the whole calculation, and ParseTotalText and
// TotalFileText are the two directions of the file format.
struct Texts
{
    std::string total = sjis::Text("合計");
    std::string income = sjis::Text("収入:");
    std::string expense = sjis::Text("支出:");
    TextRow ticketTitles{sjis::Text("席種"), sjis::Text("金額"), sjis::Text("販売枚数"),
                         sjis::Text("合計金額"), sjis::Text("残り席数")};
    TextRow entryTitles{sjis::Text("摘要"), sjis::Text("金額"), sjis::Text("備考")};
    TextRow balanceTitles{sjis::Text("項目"), sjis::Text("金額")};
    std::string ticketTotal = sjis::Text("チケット売上合計");
    std::string incomeTotal = sjis::Text("収入合計");
    std::string expenseTotal = sjis::Text("支出合計");
    std::string difference = sjis::Text("差額");
    std::string incomeBlock = sjis::Text("収入詳細");
    std::string expenseBlock = sjis::Text("支出詳細");
    std::string balanceBlock = sjis::Text("収支計");
};

const Texts &texts()
{
    // Built on the first call and shared from then on, so the Shift-JIS conversions run once.
    static const Texts t;
    return t;
}

std::string decimal(int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

// Sums that cannot pass the 64-bit limits, whatever a file holds.
int64_t addHeld(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // An addition overflows only when both numbers have the same sign, so the sign of b alone
    // tells which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

int64_t subtractHeld(int64_t a, int64_t b)
{
    int64_t difference = 0;
    // Subtracting a negative number can only pass the upper limit and subtracting a positive one
    // only the lower, hence the test opposite to addHeld's.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

std::string fileIn(const std::string &folder, const char *name)
{
    // An empty folder gives an empty path rather than "/name" at the root; ReadTotalFile and
    // SaveTotalFile both take an empty path as failure.
    if (folder.empty())
        return std::string();
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::array<TicketCount, 10> CountTickets(const SeatTable &seats)
{
    std::array<TicketCount, 10> counts{};
    for (const SeatRecord &seat : seats.Seats()) {
        // Seats without a valid type are left out of both counts, so the grid's totals can be
        // lower than the number of seats. The check also guards the array index below.
        if (seat.seatType < 0 || seat.seatType >= kSeatTypeCount)
            continue;
        TicketCount &c = counts[static_cast<std::size_t>(seat.seatType)];
        // Sold is judged by the reservation date, not by the reservation method or the paid flag.
        if (seat.reservationDate > 0)
            ++c.sold;
        else
            ++c.unsold;
    }
    return counts;
}

std::string FormatThousands64(int64_t value)
{
    // The magnitude is formed in unsigned arithmetic because negating the smallest int64_t would
    // overflow.
    const uint64_t magnitude =
        value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever a multiple of three digits is left: 1234567 has 6 left at i = 1
        // and 3 left at i = 4, giving "1,234,567". The sign is added apart, so it never counts as
        // a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

int64_t TicketTotal(const SeatTypeTable &types, const std::array<TicketCount, 10> &counts)
{
    int64_t total = 0;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        types.GetSeatType(i, e);
        // The count is widened before multiplying, so the product is made in 64 bits: 3 sold at
        // 5000 add 15000.
        total += int64_t{counts[static_cast<std::size_t>(i)].sold} * e.price;
    }
    return total;
}

TextGrid TicketGrid(const SeatTypeTable &types, const std::array<TicketCount, 10> &counts)
{
    TextGrid grid;
    // One row for each seat type, used or not, plus the titles and the total row.
    grid.reserve(kSeatTypeCount + 2);
    grid.push_back(texts().ticketTitles);
    int64_t sold = 0, unsold = 0;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        types.GetSeatType(i, e);
        const TicketCount &c = counts[static_cast<std::size_t>(i)];
        grid.push_back({GetText(e.name), FormatThousands(e.price), decimal(c.sold),
                        FormatThousands64(int64_t{c.sold} * e.price), decimal(c.unsold)});
        sold += c.sold;
        unsold += c.unsold;
    }
    // The sum of money comes from TicketTotal, the same function that feeds the balance, so the
    // two grids agree. The price column has no meaningful total and shows "-".
    grid.push_back({texts().total, "-", decimal(sold),
                    FormatThousands64(TicketTotal(types, counts)), decimal(unsold)});
    return grid;
}

std::string AmountReadText(std::string_view amount)
{
    // A negative amount reads like money too: "-5,000" comes back as "-5,000".
    return FormatThousands64(ParseThousands64(amount));
}

std::string AmountAddedText(std::string_view typed)
{
    // An amount left empty on a new entry stays empty, unlike AmountEditedText, which turns it
    // into "0".
    return typed.empty() ? std::string() : FormatThousands64(ParseThousands64(typed));
}

std::string AmountEditedText(std::string_view typed)
{
    return typed.empty() ? std::string("0") : FormatThousands64(ParseThousands64(typed));
}

std::string PlainAmount(std::string_view cell)
{
    // Drops the thousands commas for the file, so "-5,000" becomes "-5000"; an empty cell stays
    // empty.
    return cell.empty() ? std::string() : decimal(ParseThousands64(cell));
}

int64_t EntrySum(const TotalEntries &entries)
{
    int64_t sum = 0;
    for (const TotalEntry &e : entries)
        if (!e.amount.empty())
            sum = addHeld(sum, ParseThousands64(e.amount));
    return sum;
}

TextGrid EntryGrid(const TotalEntries &entries)
{
    TextGrid grid;
    grid.reserve(entries.size() + 2);
    grid.push_back(texts().entryTitles);
    for (const TotalEntry &e : entries)
        grid.push_back({e.description, e.amount, e.note});
    // The total is always the last row, and EntryButtonState counts on that as well as on the
    // titles being row 0.
    grid.push_back({texts().total, FormatThousands64(EntrySum(entries)), std::string()});
    return grid;
}

int64_t Balance(int64_t ticketTotal, int64_t incomeTotal, int64_t expenseTotal)
{
    // Income is added before expenses are taken off: tickets 15000, income 2000 and expenses 5000
    // leave 12000. Each step is held at the 64-bit limits.
    return subtractHeld(addHeld(ticketTotal, incomeTotal), expenseTotal);
}

TextGrid BalanceGrid(int64_t ticketTotal, int64_t incomeTotal, int64_t expenseTotal)
{
    const Texts &t = texts();
    return {t.balanceTitles,
            {t.ticketTotal, FormatThousands64(ticketTotal)},
            {t.incomeTotal, FormatThousands64(incomeTotal)},
            {t.expenseTotal, FormatThousands64(expenseTotal)},
            {t.difference, FormatThousands64(Balance(ticketTotal, incomeTotal, expenseTotal))}};
}

EntryButtons EntryButtonState(int row, int rowCount)
{
    // With three entries the grid has 5 rows: titles 0, entries 1 to 3, total 4. Row 4 allows only
    // adding, row 1 cannot move up, and row 3 (rowCount - 2) cannot move down.
    const bool totalRow = row >= rowCount - 1;
    EntryButtons b;
    b.edit = !totalRow;
    b.remove = !totalRow;
    b.up = !totalRow && row != 1;
    b.down = !totalRow && row != rowCount - 2;
    b.add = true;
    return b;
}

std::string TotalFilePath(const std::string &performanceFolder)
{
    return fileIn(performanceFolder, kTotalFileName);
}

std::string TicketFilePath(const std::string &performanceFolder)
{
    return fileIn(performanceFolder, kTicketFileName);
}

TotalSheet ParseTotalText(std::string_view text)
{
    const Texts &t = texts();
    TotalSheet sheet;
    // Points to the list of the section being read; lines before the first section title have no
    // list and are skipped.
    TotalEntries *current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts lines ended by CR LF as well as by LF alone; a CR left in place would keep the
        // section titles from matching.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only the whole section lines the program writes start a section, so
        // an entry that mentions 収入 or 支出 stays an entry.
        if (line == t.income) {
            current = &sheet.income;
            continue;
        }
        if (line == t.expense) {
            current = &sheet.expense;
            continue;
        }
        if (!current)
            continue;
        const std::size_t first = line.find(',');
        TotalEntry e;
        e.description = std::string(line.substr(0, first));
        // A total line is not an entry: totals are always summed afresh, and keeping it would
        // count the amounts twice.
        if (e.description == t.total)
            continue;
        if (first != std::string_view::npos) {
            const std::string_view rest = line.substr(first + 1);
            // Only the first two commas separate fields, so the note takes the rest of the line:
            // "Hall,-5000,a,b" gives the description "Hall", the amount "-5,000" and the note
            // "a,b".
            const std::size_t second = rest.find(',');
            e.amount = std::string(rest.substr(0, second));
            if (second != std::string_view::npos)
                e.note = std::string(rest.substr(second + 1));
        }
        e.amount = AmountReadText(e.amount);
        current->push_back(std::move(e));
    }
    return sheet;
}

bool ReadTotalFile(const std::string &path, TotalSheet &sheet)
{
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text)) {
        // On failure the sheet is still filled, with one blank entry in each list replacing
        // whatever the caller had there.
        sheet.income.assign(1, TotalEntry{});
        sheet.expense.assign(1, TotalEntry{});
        return false;
    }
    sheet = ParseTotalText(text);
    return true;
}

std::string TotalFileText(const TotalSheet &sheet)
{
    std::string out;
    // The title is written even when the list is empty, so both sections are present in the text.
    // Lines end in CR LF, which ParseTotalText strips again.
    auto section = [&out](const std::string &title, const TotalEntries &entries) {
        out += title;
        out += "\r\n";
        for (const TotalEntry &e : entries) {
            out += e.description;
            out += ',';
            // The commas must go here: "5,000" written as it stands would read back as the amount
            // 5 with "000" at the start of the note.
            out += PlainAmount(e.amount);
            out += ',';
            out += e.note;
            out += "\r\n";
        }
    };
    section(texts().income, sheet.income);
    section(texts().expense, sheet.expense);
    return out;
}

bool SaveTotalFile(const std::string &path, const TotalSheet &sheet)
{
    return !path.empty() && WriteFileAtomically(path, TotalFileText(sheet));
}

bool EntryAmountFits(std::string_view typed)
{
    // Parsed in 64 bits so that a value beyond the 32-bit range can be seen at all: 2,147,483,647
    // fits, one more does not.
    const int64_t value = ParseThousands64(typed);
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

bool EntryTextFits(std::string_view sjis)
{
    // A comma would split the field when the file is read back. Searching bytes is enough, since
    // the second byte of a Shift-JIS character is never a comma.
    return sjis.find(',') == std::string_view::npos;
}

TotalsGrids BuildTotalsGrids(const SeatTable &seats, const SeatTypeTable &types,
                             const TotalSheet &sheet)
{
    TotalsGrids g;
    // The seats are counted once, and the ticket grid and the ticket total both use that count.
    const auto counts = CountTickets(seats);
    g.ticket = TicketGrid(types, counts);
    g.ticketTotal = TicketTotal(types, counts);
    g.income = EntryGrid(sheet.income);
    g.expense = EntryGrid(sheet.expense);
    g.incomeTotal = EntrySum(sheet.income);
    g.expenseTotal = EntrySum(sheet.expense);
    // Comes last because it needs all three totals set above.
    g.balance = BalanceGrid(g.ticketTotal, g.incomeTotal, g.expenseTotal);
    return g;
}

std::array<TextGrid, 3> BalanceExportGrids(const TextGrid &income, const TextGrid &expense,
                                           const TextGrid &balance)
{
    // Puts a one-cell row with the block's name above a copy of the grid; the grids passed in stay
    // unchanged.
    auto named = [](const std::string &name, const TextGrid &grid) {
        TextGrid out;
        out.reserve(grid.size() + 1);
        out.push_back(TextRow{name});
        out.insert(out.end(), grid.begin(), grid.end());
        return out;
    };
    const Texts &t = texts();
    return {named(t.incomeBlock, income), named(t.expenseBlock, expense),
            named(t.balanceBlock, balance)};
}

} // namespace trovell
