#pragma once

// The rows of the reservation list: the fifteen cell texts the list shows for a
// seat, and how edited cells are read back into the seat's record. Cells are
// Shift-JIS. The grid, the command-line tool and the printed list all make their
// rows here, so they show the same.

#include "model/SalesDate.h"
#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"

#include <array>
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

// Column widths in twips (15 to a pixel); the index column is hidden (0).
int ListColumnWidthTwips(int column);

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

// The memo keeps at most 50 characters and 247 bytes, the entered-by name 255
// bytes; both are cut at a whole character.
constexpr int kMemoCharacters = 50;
std::string_view CutMemo(std::string_view sjis);
std::string_view CutEnteredBy(std::string_view sjis);

// The title row and the rows as CSV text: cells joined by ",", quoted where
// they hold a comma or a quote, every line ended by CR LF.
std::string ListCsvText(const std::vector<ListRow> &rows);

struct WriteBackResult
{
    SeatRecord record;    // the seat as the row says it should be
    ListRow cells;        // the row with the cells the rules filled or emptied
    bool changed = false; // whether the record differs from the stored one
};

// Reads a row's cells back into the stored record of its seat. Changing the
// reservation method from unsold fills the reservation date with today; back
// to unsold empties the dates and resets delivery and payment. Choosing a paid
// payment method (direct, transfer, other) where none was paid fills the
// payment date with today; an unpaid one (none, pay on the day) empties it and
// stores no date. A seat keeps its own seat type and play guide while their
// cells still hold their names; a changed name takes the first entry of that
// name.
WriteBackResult WriteBackRow(const ListRow &cells, const SeatRecord &stored,
                             const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                             const CalendarDate &today);

} // namespace trovell
