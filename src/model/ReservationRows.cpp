// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ReservationRows.h"

#include "model/CsvCell.h"
#include "model/SalesCodes.h"
#include "model/ShiftJis.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace trovell {

namespace {

// Turns seat records into the rows of the reservation list and into CSV, and applies an edited
// cell back to a record. MakeListRow fills one row of plain texts, which ListCsvText can write;
// ListCsvWriter instead appends CSV straight from the records, using cells it quoted once in its
// constructor. ApplyListCell works on a copy of the stored record and reports whether it changed,
// so storing it is up to the caller. The widths, the titles, MakeListRow and AppendRows all depend
// on the same column order.
constexpr int kColumnWidths[kListColumnCount] = {0,    400,  500,  500,  1000, 1000, 1500, 1000,
                                                 1300, 1200, 1850, 1300, 650,  1500, 2000};

std::string Number(int64_t value)
{
    return std::to_string(value);
}

// Writes text into a field unless the field already says it, so that a field
// keeps the bytes its file stored behind the text.
template <std::size_t N>
void PutText(char (&field)[N], std::string_view text)
{
    if (FieldText(field, N) != text)
        SetText(field, text);
}

// A date cell: the date, or, for a stored value that is no date the list can
// show (a month above 12 from a file written elsewhere), the value itself, so
// that the clerk sees something is there.
std::string DateCell(int32_t value)
{
    // Zero and negative values both mean no date and give a blank cell; ApplyListCell clears the
    // reservation date to -1 and the payment date to 0.
    if (value <= 0)
        return std::string();
    std::string text = FormatSalesDate(value);
    return text.empty() ? Number(value) : text;
}

} // namespace

const ListRow &ListTitleRow()
{
    // Built on the first call and kept, so the conversion to Shift-JIS runs once and the returned
    // reference stays valid.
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
    // A column outside the list has width 0 instead of reading past the table.
    return column >= 0 && column < kListColumnCount ? kColumnWidths[column] : 0;
}

int ListColumnWidthPixels(int column)
{
    constexpr int kTwipsPerPixel = 15;
    // The division drops the remainder: 400 twips give 26 pixels.
    return ListColumnWidthTwips(column) / kTwipsPerPixel;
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
    // The fixed length is tested first, which makes the accesses at 4 and 7 and the digit
    // positions below valid. "2026/1/5" is refused because the zeros are required.
    if (cell.size() != 10 || cell[4] != '/' || cell[7] != '/')
        return std::nullopt;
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
    // One byte of the field is left for the terminating NUL.
    return sjis::Cut(sjis, sizeof(SeatRecord::memo) - 1);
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
    // A code outside the table leaves both the seat type and the amount blank, since the price
    // comes from the same entry.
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
    // The name of the reservation method decides whether the seat counts as reserved in the list.
    // Without one, the dates, delivery, payment and paid cells stay blank even if the record holds
    // values for them. AppendRows follows the same rule.
    if (!row[ListReservationMethod].empty()) {
        row[ListReservationDate] = DateCell(seat.reservationDate);
        row[ListDeliveryMethod] =
            DeliveryMethodText(seat.deliveryMethod, CodeTexts::ReservationList);
        row[ListPaymentMethod] = PaymentMethodText(seat.paymentMethod, CodeTexts::ReservationList);
        row[ListPaymentDate] = DateCell(seat.paymentDate);
        // The paid mark needs a payment date; without one the cell is blank, not the unpaid mark.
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

namespace {

// A field's text up to its NUL, as GetText reads it, without a copy.
template <std::size_t N>
std::string_view FieldView(const char (&field)[N])
{
    // The search stops at the field's end, so a field filled to the last byte without a NUL gives
    // all N characters. The view points into the record and is valid only as long as the record
    // is.
    const void *nul = std::memchr(field, 0, N);
    return std::string_view(
        field, nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - field) : N);
}

void AppendNumber(std::string &out, int64_t value)
{
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    AppendCsvCell(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// The date cells of a list, quoted, by their stored value: a table holds few
// distinct dates, so each is made once.
class DateCells
{
public:
    // Returns the cell from a small cache with one slot per hash value. Two dates that share a
    // slot replace each other, which costs a rebuild but never gives a wrong cell, because the
    // stored value is compared. The reference holds only until a later call refills that slot, so
    // the text has to be used at once.
    const std::string &Of(int32_t value)
    {
        // The product wraps in 32 bits and the shift keeps its top 6 bits, giving 0 to 63, which
        // matches the size of m_slots; changing one means changing the other.
        Slot &slot = m_slots[static_cast<uint32_t>(value) * 2654435761u >> 26];
        // The used flag tells a slot not yet filled from one that holds the date value 0.
        if (!slot.used || slot.value != value) {
            slot.used = true;
            slot.value = value;
            slot.cell.clear();
            AppendCsvCell(slot.cell, DateCell(value));
        }
        return slot.cell;
    }

private:
    struct Slot
    {
        bool used = false;
        int32_t value = 0;
        std::string cell;
    };
    Slot m_slots[64];
};

} // namespace

// Ready-made CSV pieces that AppendRows copies for each seat. All but the dates are filled in the
// constructor and then only read; the dates fill up as rows are written.
struct ListCsvWriter::Cells
{
    std::string types[kSeatTypeCount]; // name "," price
    std::string guides[kPlayGuideCount];
    std::string paid;
    std::string unpaid;
    // The code cells of the codes the list names; others are quoted as met.
    std::string reservations[kReservationMethodCount];
    std::string deliveries[kDeliveryMethodCount];
    std::string payments[kPaymentMethodCount];
    DateCells dates;

    template <std::size_t N, typename Text>
    static void appendCode(std::string &out, const std::string (&cells)[N], int32_t code, Text text)
    {
        // Codes within the array use the prepared cell; others, negative ones included, ask text
        // for their wording and quote it on the spot.
        if (code >= 0 && static_cast<std::size_t>(code) < N)
            out += cells[code];
        else
            AppendCsvCell(out, text(code));
    }
};

// Takes the names and prices out of the tables at this moment. Later changes to the tables do not
// show in this writer's output, so a new writer is needed after them.
ListCsvWriter::ListCsvWriter(const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides)
    : m_cells(std::make_unique<Cells>())
{
    for (int t = 0; t < kSeatTypeCount; ++t) {
        SeatTypeEntry type;
        seatTypes.GetSeatType(t, type);
        AppendCsvCell(m_cells->types[t], GetText(type.name));
        // The comma between name and price is part of the prepared text, so one append in
        // AppendRows fills two columns.
        m_cells->types[t] += ',';
        AppendNumber(m_cells->types[t], type.price);
    }
    for (int g = 0; g < kPlayGuideCount; ++g) {
        PlayGuideEntry guide;
        playGuides.GetPlayGuide(g, guide);
        AppendCsvCell(m_cells->guides[g], GetText(guide.name));
    }
    for (int c = 0; c < kReservationMethodCount; ++c)
        m_cells->reservations[c] = QuoteCsvCell(ReservationMethodText(c));
    for (int c = 0; c < kDeliveryMethodCount; ++c)
        m_cells->deliveries[c] = QuoteCsvCell(DeliveryMethodText(c, CodeTexts::ReservationList));
    for (int c = 0; c < kPaymentMethodCount; ++c)
        m_cells->payments[c] = QuoteCsvCell(PaymentMethodText(c, CodeTexts::ReservationList));
    m_cells->paid = QuoteCsvCell(PaidMark());
    m_cells->unpaid = QuoteCsvCell(UnpaidMark());
}

// Defined here, where Cells is a complete type, because deleting the owned cells needs its
// definition.
ListCsvWriter::~ListCsvWriter() = default;

void ListCsvWriter::AppendTitles(std::string &out) const
{
    const ListRow &titles = ListTitleRow();
    for (int c = 0; c < kListColumnCount; ++c) {
        if (c > 0)
            out += ',';
        AppendCsvCell(out, titles[size_t(c)]);
    }
    out += "\r\n";
}

// Appends one line per seat without titles, so a long list can be written in pieces: firstIndex is
// the number of the first seat given, and a second piece after 1000 seats passes 1000. Each branch
// below has to write the same number of commas, or the later cells of that line shift.
void ListCsvWriter::AppendRows(std::string &out, const SeatRecord *seats, std::size_t count,
                               int64_t firstIndex)
{
    const std::string *types = m_cells->types;
    const std::string *guides = m_cells->guides;
    DateCells &dates = m_cells->dates;
    // About what a sold seat's line takes; the buffer grows if a line is longer.
    out.reserve(out.size() + count * 96);
    constexpr std::size_t kAhead = 6; // records are 660 bytes apart: fetch ahead of the loop
    for (std::size_t i = 0; i < count; ++i) {
        // The test keeps the look-ahead inside the array; the last six records are simply not
        // fetched early.
        if (i + kAhead < count) {
            const SeatRecord &next = seats[i + kAhead];
            __builtin_prefetch(&next.floor);
            __builtin_prefetch(&next.reservationMethod);
            __builtin_prefetch(next.enteredBy);
            __builtin_prefetch(next.memo);
        }
        const SeatRecord &seat = seats[i];
        AppendNumber(out, firstIndex + static_cast<int64_t>(i));
        out += ',';
        AppendNumber(out, seat.floor);
        out += ',';
        AppendCsvCell(out, FieldView(seat.rowLabel));
        out += ',';
        AppendCsvCell(out, FieldView(seat.seatLabel));
        out += ',';
        // The prepared text already holds the comma between type and amount, so a seat without a
        // valid type writes that comma alone to keep two columns.
        if (seat.seatType >= 0 && seat.seatType < kSeatTypeCount)
            out += types[seat.seatType];
        else
            out += ',';
        out += ',';
        if (seat.playGuide >= 0 && seat.playGuide < kPlayGuideCount)
            out += guides[seat.playGuide];
        out += ',';
        // Tells whether the method has a name, as MakeListRow does. For codes within the array the
        // prepared cells answer it without building a text; other codes are looked up.
        const bool named =
            seat.reservationMethod >= 0 && seat.reservationMethod < kReservationMethodCount
                ? !m_cells->reservations[seat.reservationMethod].empty()
                : !ReservationMethodText(seat.reservationMethod).empty();
        Cells::appendCode(out, m_cells->reservations, seat.reservationMethod,
                          ReservationMethodText);
        out += ',';
        if (named) {
            out += dates.Of(seat.reservationDate);
            out += ',';
            Cells::appendCode(out, m_cells->deliveries, seat.deliveryMethod, [](int code) {
                return DeliveryMethodText(code, CodeTexts::ReservationList);
            });
            out += ',';
            Cells::appendCode(out, m_cells->payments, seat.paymentMethod, [](int code) {
                return PaymentMethodText(code, CodeTexts::ReservationList);
            });
            out += ',';
            out += dates.Of(seat.paymentDate);
            out += ',';
            if (seat.paymentDate > 0)
                out += seat.paid != 0 ? m_cells->paid : m_cells->unpaid;
            out += ',';
        } else {
            // Together with the comma before the branch these make six, which leaves the five
            // columns from reservation date to paid mark empty.
            out += ",,,,,";
        }
        AppendCsvCell(out, FieldView(seat.enteredBy));
        out += ',';
        AppendCsvCell(out, FieldView(seat.memo));
        out += "\r\n";
    }
}

void AppendListCsv(std::string &out, const SeatTable &seats, const SeatTypeTable &seatTypes,
                   const PlayGuideTable &playGuides)
{
    // The writer lives for this one call, so its cells match the tables as they are now. Indexes
    // start at 0, the seat's position in the table.
    ListCsvWriter writer(seatTypes, playGuides);
    out.reserve(out.size() + 256);
    writer.AppendTitles(out);
    const std::vector<SeatRecord> &all = seats.Seats();
    writer.AppendRows(out, all.data(), all.size(), 0);
}

bool IsListEditColumn(int column)
{
    switch (column) {
    case ListReservationMethod:
    case ListReservationDate:
    case ListDeliveryMethod:
    case ListPaymentMethod:
    case ListPaymentDate:
    case ListEnteredBy:
    case ListMemo: return true;
    default: return false;
    }
}

bool IsListClearColumn(int column)
{
    // The range test relies on the payment date, paid mark, entered-by and memo columns standing
    // next to each other in that order. The reservation and payment methods are not among the
    // columns accepted here.
    return column == ListReservationDate || column == ListDeliveryMethod ||
           (column >= ListPaymentDate && column <= ListMemo);
}

// Applies one cell's text to a copy of the record, together with the fields that depend on it.
// Text that cannot be read for its column leaves the copy as it was, and changed is then false.
// The caller supplies today, which dates a new reservation or payment.
ListCellResult ApplyListCell(const SeatRecord &stored, int column, std::string_view cell,
                             const CalendarDate &today)
{
    ListCellResult result{stored, false};
    SeatRecord &r = result.record;
    switch (column) {
    case ListReservationMethod: {
        const int found = cell.empty() ? ReservationNone : FindReservationMethod(cell);
        // A negative result means an unknown text. Choosing the current method again also stops
        // here, so it does not reset the dates.
        if (found < 0 || found == stored.reservationMethod)
            break;
        // A seat that had no reservation gets today's date; changing from one method to another
        // keeps the date it has.
        if (stored.reservationMethod == ReservationNone)
            r.reservationDate = EncodeSalesDate(today);
        // Removing the reservation also clears delivery and payment, so no payment data stays on
        // an unreserved seat. The branch above cannot have run in this case, because found differs
        // from the stored method.
        if (found == ReservationNone) {
            r.reservationDate = -1;
            r.deliveryMethod = DeliveryNone;
            r.paymentMethod = PaymentNone;
            r.paymentDate = 0;
            r.paid = 0;
        }
        r.reservationMethod = found;
        break;
    }
    case ListReservationDate:
        if (cell.empty())
            r.reservationDate = -1;
        else if (const std::optional<CalendarDate> date = ParseListDate(cell))
            r.reservationDate = EncodeSalesDate(*date);
        break;
    case ListDeliveryMethod: {
        const int found =
            cell.empty() ? DeliveryNone : FindDeliveryMethod(cell, CodeTexts::ReservationList);
        if (found >= 0)
            r.deliveryMethod = found;
        break;
    }
    case ListPaymentMethod: {
        const int found =
            cell.empty() ? PaymentNone : FindPaymentMethod(cell, CodeTexts::ReservationList);
        if (found < 0 || found == stored.paymentMethod)
            break;
        const bool paid = IsPaidPaymentMethod(found);
        // Only the step from an unpaid to a paid method sets today's date. Going from one paid
        // method to another keeps the date on which the money came in.
        if (paid && !IsPaidPaymentMethod(stored.paymentMethod))
            r.paymentDate = EncodeSalesDate(today);
        if (!paid)
            r.paymentDate = 0; // money not yet in carries no payment date
        r.paymentMethod = found;
        r.paid = paid ? 1 : 0;
        break;
    }
    case ListPaymentDate:
        // Clearing is possible with any payment method, but a date is accepted only when the
        // stored method is a paid one.
        if (cell.empty())
            r.paymentDate = 0;
        else if (const std::optional<CalendarDate> date = ParseListDate(cell);
                 date && IsPaidPaymentMethod(stored.paymentMethod))
            r.paymentDate = EncodeSalesDate(*date);
        break;
    case ListPaid:
        // Clearing this cell does not mark the seat unpaid: the flag is set again from the payment
        // method. Other text is ignored.
        if (cell.empty())
            r.paid = IsPaidPaymentMethod(stored.paymentMethod) ? 1 : 0;
        break;
    case ListEnteredBy: PutText(r.enteredBy, CutEnteredBy(cell)); break;
    case ListMemo: PutText(r.memo, CutMemo(cell)); break;
    default: break;
    }
    // Compares the whole record byte by byte. PutText leaves a field alone when the text is the
    // same, so confirming an unedited name or memo does not count as a change.
    result.changed = std::memcmp(&r, &stored, sizeof r) != 0;
    return result;
}

} // namespace trovell
