/*
 * Turns a seat record into the texts of a list row, and an edited row back into a record.
 * MakeListRow looks up names, prices and code labels; WriteBackRow matches the texts against the
 * same tables and labels, so both must use the same label set. WriteBackRow first adjusts the
 * cells that depend on a changed method and then reads the record from them, which keeps its two
 * results in step. Storing the new record is left to the caller.
 */
#include "model/ReservationRows.h"

#include "model/CsvCell.h"
#include "model/SalesCodes.h"
#include "model/ShiftJis.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace trovell {

namespace {

// Widths stand in the order of ListColumn; a new column needs its width at the same place, since a
// missing last entry would silently become 0.
constexpr int kColumnWidths[kListColumnCount] = {0,    400,  500,  500,  1000, 1000, 1500, 1000,
                                                 1300, 1200, 1850, 1300, 650,  1500, 2000};

std::string Number(int64_t value)
{
    return std::to_string(value);
}

// The number a cell starts with, as the list reads its number cells: leading
// blanks, an optional sign and digits; 0 when there are none.
int32_t CellNumber(std::string_view cell)
{
    size_t at = 0;
    while (at < cell.size() && (cell[at] == ' ' || cell[at] == '\t'))
        ++at;
    // from_chars accepts a minus sign but neither blanks nor a plus sign, so those are stepped
    // over by hand.
    if (at < cell.size() && cell[at] == '+')
        ++at;
    // Read into 64 bits so that a number too large for the result is noticed: "3000000000" gives 0
    // rather than a wrapped value.
    int64_t value = 0;
    const char *begin = cell.data() + at;
    const auto [end, error] = std::from_chars(begin, cell.data() + cell.size(), value);
    if (error != std::errc() || value > INT32_MAX || value < INT32_MIN)
        return 0;
    (void)end;
    return static_cast<int32_t>(value);
}

bool SameText(const char *field, size_t size, std::string_view text)
{
    return FieldText(field, size) == text;
}

// The seat type a row's name cell stands for: none for an empty cell, the
// seat's own while its name is there, else the first of that name; unchanged
// when no entry has the name.
template <typename Table, typename Entry, int Count>
int32_t EntryFor(std::string_view cell, int32_t own, const Table &table,
                 void (Table::*get)(int, Entry &) const)
{
    if (cell.empty())
        return -1;
    Entry entry;
    // The seat's own entry is tried first because names may repeat: with entries 2 and 5 both
    // named "A", a seat on 5 stays on 5, while a seat coming from another name gets 2.
    if (own >= 0 && own < Count) {
        (table.*get)(own, entry);
        if (GetText(entry.name) == cell)
            return own;
    }
    for (int i = 0; i < Count; ++i) {
        (table.*get)(i, entry);
        if (GetText(entry.name) == cell)
            return i;
    }
    return own;
}

// The none argument is what the caller's field holds for no date: WriteBackRow passes -1 for the
// reservation date and 0 for the payment date.
int32_t DateOf(std::string_view cell, int32_t none)
{
    const std::optional<CalendarDate> date = ParseListDate(cell);
    return date ? EncodeSalesDate(*date) : none;
}

} // namespace

const ListRow &ListTitleRow()
{
    static const ListRow titles = [] {
        const char *utf8[kListColumnCount] = {"配列番号", "階",       "列名",      "席名",
                                              "席種",     "金額(円)", "ﾌﾟﾚｲｶﾞｲﾄﾞ", "予約方法",
                                              "予約日",   "受渡方法", "入金方法",  "入金日",
                                              "入金済",   "入力者",   "メモ"};
        ListRow row;
        for (int i = 0; i < kListColumnCount; ++i)
            row[size_t(i)] = sjis::Text(utf8[i]);
        return row;
    }();
    return titles;
}

int ListColumnWidthTwips(int column)
{
    return column >= 0 && column < kListColumnCount ? kColumnWidths[column] : 0;
}

const std::string &PaidMark()
{
    static const std::string mark = sjis::Text("○");
    return mark;
}

const std::string &UnpaidMark()
{
    static const std::string mark = sjis::Text("×");
    return mark;
}

std::string ListDateText(const CalendarDate &date)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CalendarDate> ParseListDate(std::string_view cell)
{
    if (cell.size() != 10 || cell[4] != '/' || cell[7] != '/')
        return std::nullopt;
    // Takes digits only, so signs and blanks that a scanning function would let through are
    // refused: "2004/ 5/18" is no date.
    auto digits = [&](size_t from, size_t count, int &out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (cell[i] < '0' || cell[i] > '9')
                return false;
            out = out * 10 + (cell[i] - '0');
        }
        return true;
    };
    CalendarDate date;
    if (!digits(0, 4, date.year) || !digits(5, 2, date.month) || !digits(8, 2, date.day))
        return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

std::string_view CutMemo(std::string_view sjis)
{
    // The byte limit comes first, then characters are counted, a lead byte standing for two bytes.
    // As no character is longer than that, 50 characters are at most 100 bytes.
    sjis = sjis::Cut(sjis, sizeof(SeatRecord::memo) - 1);
    size_t at = 0;
    for (int characters = 0; at < sjis.size() && characters < kMemoCharacters; ++characters)
        at += sjis::IsLeadByte(static_cast<unsigned char>(sjis[at])) ? 2 : 1;
    // A lead byte without its second byte would carry at one past the end, hence the limit.
    return sjis.substr(0, std::min(at, sjis.size()));
}

std::string_view CutEnteredBy(std::string_view sjis)
{
    return sjis::Cut(sjis, sizeof(SeatRecord::enteredBy) - 1);
}

ListRow MakeListRow(int index, const SeatRecord &seat, const SeatTypeTable &seatTypes,
                    const PlayGuideTable &playGuides)
{
    ListRow row;
    row[ListIndex] = Number(index);
    row[ListFloor] = Number(seat.floor);
    row[ListRowLabel] = GetText(seat.rowLabel);
    row[ListSeatLabel] = GetText(seat.seatLabel);
    // A type outside the table leaves both cells empty. The amount shown is the price of the seat
    // type, not the amount held in the seat.
    if (seat.seatType >= 0 && seat.seatType < kSeatTypeCount) {
        SeatTypeEntry type;
        seatTypes.GetSeatType(seat.seatType, type);
        row[ListSeatType] = GetText(type.name);
        row[ListAmount] = Number(type.price);
    }
    if (seat.playGuide >= 0 && seat.playGuide < kPlayGuideCount) {
        PlayGuideEntry guide;
        playGuides.GetPlayGuide(seat.playGuide, guide);
        row[ListPlayGuide] = GetText(guide.name);
    }
    row[ListReservationMethod] = ReservationMethodText(seat.reservationMethod);
    // An empty label means a code outside the list, and the cells of the sale then stay empty. An
    // unsold seat has a label of its own and so takes this branch too.
    if (!row[ListReservationMethod].empty()) {
        row[ListReservationDate] = FormatSalesDate(seat.reservationDate);
        row[ListDeliveryMethod] =
            DeliveryMethodText(seat.deliveryMethod, CodeTexts::ReservationList);
        row[ListPaymentMethod] = PaymentMethodText(seat.paymentMethod, CodeTexts::ReservationList);
        row[ListPaymentDate] = FormatSalesDate(seat.paymentDate);
        if (seat.paymentDate > 0)
            row[ListPaid] = seat.paid != 0 ? PaidMark() : UnpaidMark();
    }
    row[ListEnteredBy] = GetText(seat.enteredBy);
    row[ListMemo] = GetText(seat.memo);
    return row;
}

std::string ListCsvText(const std::vector<ListRow> &rows)
{
    std::string out;
    auto line = [&out](const ListRow &row) {
        for (int c = 0; c < kListColumnCount; ++c) {
            if (c > 0)
                out += ',';
            out += QuoteCsvCell(row[size_t(c)]);
        }
        out += "\r\n";
    };
    line(ListTitleRow());
    for (const ListRow &row : rows)
        line(row);
    return out;
}

WriteBackResult WriteBackRow(const ListRow &cells, const SeatRecord &stored,
                             const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                             const CalendarDate &today)
{
    WriteBackResult result{stored, cells, false};
    ListRow &c = result.cells;
    SeatRecord &r = result.record;

    r.floor = CellNumber(c[ListFloor]);
    SetText(r.rowLabel, c[ListRowLabel]);
    SetText(r.seatLabel, c[ListSeatLabel]);
    r.seatType = EntryFor<SeatTypeTable, SeatTypeEntry, kSeatTypeCount>(
        c[ListSeatType], stored.seatType, seatTypes, &SeatTypeTable::GetSeatType);
    r.amount = c[ListAmount].empty() ? -1 : CellNumber(c[ListAmount]);
    r.playGuide = EntryFor<PlayGuideTable, PlayGuideEntry, kPlayGuideCount>(
        c[ListPlayGuide], stored.playGuide, playGuides, &PlayGuideTable::GetPlayGuide);

    // An empty method cell reads as unsold, and listed then also withholds the dates, delivery and
    // payment below, whatever their cells hold.
    const bool listed = !c[ListReservationMethod].empty();
    int32_t reservation = ReservationNone;
    if (listed) {
        // A text that is no known label keeps the stored code instead of resetting it; delivery
        // and payment below do the same.
        const int found = FindReservationMethod(c[ListReservationMethod]);
        reservation = found >= 0 ? found : stored.reservationMethod;
    }
    // The rules apply only when the method really changed, so a date typed by hand survives other
    // edits. They must run before the record is read from the cells: going from unsold to "電話"
    // puts today into the date cell, which is then parsed into reservationDate, and going back to
    // unsold relabels the payment cell, so the payment step below sees an unpaid method.
    if (reservation != stored.reservationMethod) {
        if (stored.reservationMethod == ReservationNone)
            c[ListReservationDate] = ListDateText(today);
        if (reservation == ReservationNone) {
            c[ListReservationDate].clear();
            c[ListDeliveryMethod] = DeliveryMethodText(DeliveryNone, CodeTexts::ReservationList);
            c[ListPaymentDate].clear();
            c[ListPaymentMethod] = PaymentMethodText(PaymentNone, CodeTexts::ReservationList);
        }
    }
    r.reservationMethod = reservation;
    r.reservationDate =
        listed && !c[ListReservationDate].empty() ? DateOf(c[ListReservationDate], -1) : -1;

    r.deliveryMethod = DeliveryNone;
    if (listed && !c[ListDeliveryMethod].empty()) {
        const int found = FindDeliveryMethod(c[ListDeliveryMethod], CodeTexts::ReservationList);
        r.deliveryMethod = found >= 0 ? found : stored.deliveryMethod;
    }

    int32_t payment = PaymentNone;
    if (listed && !c[ListPaymentMethod].empty()) {
        const int found = FindPaymentMethod(c[ListPaymentMethod], CodeTexts::ReservationList);
        payment = found >= 0 ? found : stored.paymentMethod;
    }
    const bool paid = IsPaidPaymentMethod(payment);
    if (payment != stored.paymentMethod) {
        // Today is filled in only on the step from unpaid to paid; from direct to transfer the
        // date in the cell stays.
        if (paid && !IsPaidPaymentMethod(stored.paymentMethod))
            c[ListPaymentDate] = ListDateText(today);
        if (!paid)
            c[ListPaymentDate].clear();
    }
    r.paymentMethod = payment;
    // Money not yet in carries no payment date, whatever the cell holds.
    r.paymentDate =
        listed && paid && !c[ListPaymentDate].empty() ? DateOf(c[ListPaymentDate], 0) : 0;
    // The flag follows the method alone; the mark in the paid cell is not read back.
    r.paid = paid ? 1 : 0;

    SetText(r.enteredBy, CutEnteredBy(c[ListEnteredBy]));
    SetText(r.memo, CutMemo(c[ListMemo]));

    // Texts are compared as they ended up in the record, so characters typed past the memo's limit
    // do not count as a change.
    result.changed =
        r.floor != stored.floor ||
        !SameText(stored.rowLabel, sizeof stored.rowLabel, GetText(r.rowLabel)) ||
        !SameText(stored.seatLabel, sizeof stored.seatLabel, GetText(r.seatLabel)) ||
        r.seatType != stored.seatType || r.amount != stored.amount ||
        r.playGuide != stored.playGuide || r.reservationMethod != stored.reservationMethod ||
        r.reservationDate != stored.reservationDate || r.deliveryMethod != stored.deliveryMethod ||
        r.paymentMethod != stored.paymentMethod || r.paymentDate != stored.paymentDate ||
        r.paid != stored.paid ||
        !SameText(stored.enteredBy, sizeof stored.enteredBy, GetText(r.enteredBy)) ||
        !SameText(stored.memo, sizeof stored.memo, GetText(r.memo));
    return result;
}

} // namespace trovell
