// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows of the reservation list: the fifteen cell texts the list shows for a
// seat, and how edited cells are read back into the seat's record. Cells are
// Shift-JIS. The grid, the command-line tool and the printed list all make their
// rows here, so they show the same.

#include "model/SalesDate.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trovell {

enum ListColumn : int {
    ListIndex = 0, // the seat's index in the table: the row's only link to its seat
    ListFloor,
    ListRowLabel,
    ListSeatLabel,
    ListSeatType,
    ListAmount,
    ListPlayGuide,
    ListReservationMethod,
    ListReservationDate,
    ListDeliveryMethod,
    ListPaymentMethod,
    ListPaymentDate,
    ListPaid,
    ListEnteredBy,
    ListMemo,
    kListColumnCount
};

using ListRow = std::array<std::string, kListColumnCount>;

// The titles of the columns.
const ListRow &ListTitleRow();

// Column widths in twips (15 to a pixel), and in the pixels the screen shows
// them with; the index column is hidden (0).
int ListColumnWidthTwips(int column);
int ListColumnWidthPixels(int column);

// The cells of seat index's row.
ListRow MakeListRow(int index, const SeatRecord &seat, const SeatTypeTable &seatTypes,
                    const PlayGuideTable &playGuides);

// "○" and "×" of the paid column.
const std::string &PaidMark();
const std::string &UnpaidMark();

// A date cell: "%04d/%02d/%02d" of a SalesDate, and back. Reading takes only
// that shape; anything else is no date.
std::string ListDateText(const CalendarDate &date);
std::optional<CalendarDate> ParseListDate(std::string_view cell);

// What a typed memo keeps: 50 characters (the list's and the sales dialog's
// limit for new text). The field itself holds 247 bytes, and a stored memo of
// more characters is shown and kept whole.
constexpr int kMemoCharacters = 50;
// A text cut to the memo's and the entered-by name's field (247 and 255
// bytes), at a whole character.
std::string_view CutMemo(std::string_view sjis);
std::string_view CutEnteredBy(std::string_view sjis);

// The title row and the rows as CSV text: cells joined by ",", quoted where
// they hold a comma or a quote, every line ended by CR LF.
std::string ListCsvText(const std::vector<ListRow> &rows);
// The same text for a row of every seat of a table (MakeListRow of each),
// written straight into out: no row or cell is made on the way, and the texts
// of the seat types, play guides and dates are quoted once each.
void AppendListCsv(std::string &out, const SeatTable &seats, const SeatTypeTable &seatTypes,
                   const PlayGuideTable &playGuides);
// The same text made in parts, for a list written as its seats are read: the
// title row, then the rows of runs of seats in table order, each run with the
// index of its first seat.
class ListCsvWriter
{
public:
    ListCsvWriter(const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides);
    ~ListCsvWriter();
    ListCsvWriter(const ListCsvWriter &) = delete;
    ListCsvWriter &operator=(const ListCsvWriter &) = delete;

    void AppendTitles(std::string &out) const;
    void AppendRows(std::string &out, const SeatRecord *seats, std::size_t count,
                    int64_t firstIndex);

private:
    struct Cells; // the cells quoted once for every row
    std::unique_ptr<Cells> m_cells;
};

// Whether the list lets a column be edited at all, and whether the clear
// command empties it.
bool IsListEditColumn(int column);
bool IsListClearColumn(int column);

struct ListCellResult
{
    SeatRecord record;    // the seat with the cell written
    bool changed = false; // whether that differs from the stored seat
};

// Writes one edited cell of a seat's row into its record: the field of the
// column, and the fields the list's rules tie to it; nothing else of the record
// is touched. cell is the new text (Shift-JIS): a label of the column's list, a
// "%04d/%02d/%02d" date, a name or a memo; empty clears the cell.
//  - Reservation method: from unsold, the reservation date becomes today; back
//    to unsold, the dates go, delivery and payment return to none.
//  - Payment method: a paid method (direct, transfer, other) where none was
//    paid gets today's payment date; an unpaid one (none, pay on the day)
//    stores no payment date. The paid mark follows the method.
//  - Dates: a date of the list's shape, none when empty; anything else leaves
//    the stored date. A payment date only with a paid method.
//  - Paid mark: cleared, it takes the list's rule for the payment method.
//  - Names and memos are cut to their field, at a whole character.
// A text that is no label of the column leaves the field as it was.
ListCellResult ApplyListCell(const SeatRecord &stored, int column, std::string_view cell,
                             const CalendarDate &today);

} // namespace trovell
