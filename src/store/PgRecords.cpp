// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgRecords.h"

#include <cstring>

namespace trovell::pg {

// Converts seat, header, seat type and play guide records to and from database rows, and reads and
// writes the entry lists of a performance's totals. Reading lays down the stored extra bytes, or
// zeros, and then puts the typed columns over them. Writing sends the typed columns and compares
// the record with one rebuilt from those columns alone, to decide whether extra must hold the
// whole record. The column lists, the offsets in the FromRow functions and the order of values in
// the Add functions agree by position, so a column moved in one place must move in the others too.
const char *const kSeatColumns =
    "row_no, seat_no, row_label, seat_label, x, y, floor, seat_type, amount, reservation_date, "
    "delivery_method, paid, payment_method, reservation_method, play_guide, payment_date, "
    "memo, entered_by, selected, extra";

// Same order as AddSalesParams and the sales SET list in PgStore::seatUpdate. The amount is not
// among them, so a changed amount sends the whole row.
const char *const kSalesColumns[] = {"seat_type",  "reservation_date", "delivery_method",
                                     "paid",       "payment_method",   "reservation_method",
                                     "play_guide", "payment_date",     "memo",
                                     "entered_by"};

const char *const kHeaderColumns =
    "hall_name, performance_name, performance_date, start_time, seating_kind, header_extra";
const char *const kSeatTypeColumns = "used, name, price, colour, extra";
const char *const kPlayGuideColumns = "used, name, colour, extra";

namespace {

// Writes the bytes of a text into its field the way a file holds them: the
// bytes, then a NUL when there is room; the bytes after it stay as they were.
template <std::size_t N>
void putField(char (&field)[N], std::string_view bytes)
{
    // A text longer than the field is cut to N bytes and then has no NUL; FieldBytes reads such a
    // field back whole.
    const std::size_t n = std::min(bytes.size(), N);
    std::memcpy(field, bytes.data(), n);
    // With N = 8, a two-byte text writes three bytes and leaves the last five as startFrom put
    // them, which is how bytes behind a NUL survive a round trip.
    if (n < N)
        field[n] = '\0';
}

// Lays the ground for a FromRow function. It overwrites the whole record, so it has to run before
// any typed column is put.
template <typename Record>
void startFrom(const Result &result, int row, int column, Record &out)
{
    std::memset(&out, 0, sizeof out);
    if (result.IsNull(row, column))
        return;
    const std::string_view raw = result.Bytes(row, column);
    // The smaller size bounds the copy: a longer value cannot run past the record, and a shorter
    // one leaves zeros behind it.
    std::memcpy(&out, raw.data(), std::min(raw.size(), sizeof out));
}

// The whole record when it holds anything the typed columns do not give back.
template <typename Record>
void addExtra(Params &params, const Record &record, const Record &rebuilt)
{
    // Compares raw memory, padding included, so rebuilt must have started from zeros. A memo field
    // holding "AB", a NUL and then "C" rebuilds without the "C", differs, and is stored whole.
    if (std::memcmp(&record, &rebuilt, sizeof record) == 0)
        params.Null();
    else
        params.Bytes(std::string_view(reinterpret_cast<const char *>(&record), sizeof record));
}

// Builds the seat a reader would get from the typed columns with a NULL extra. It has to copy the
// same fields as SeatFromRow: one forgotten here would make every seat with a value in it store a
// whole record in extra.
SeatRecord cleanSeat(const SeatRecord &seat)
{
    SeatRecord clean;
    // Zeroed by memset because the result is compared byte by byte, padding included.
    std::memset(&clean, 0, sizeof clean);
    clean.rowNo = seat.rowNo;
    clean.seatNo = seat.seatNo;
    putField(clean.rowLabel, FieldBytes(seat.rowLabel));
    putField(clean.seatLabel, FieldBytes(seat.seatLabel));
    clean.x = seat.x;
    clean.y = seat.y;
    clean.floor = seat.floor;
    clean.seatType = seat.seatType;
    clean.amount = seat.amount;
    clean.reservationDate = seat.reservationDate;
    clean.deliveryMethod = seat.deliveryMethod;
    clean.paid = seat.paid;
    clean.paymentMethod = seat.paymentMethod;
    clean.reservationMethod = seat.reservationMethod;
    clean.playGuide = seat.playGuide;
    clean.paymentDate = seat.paymentDate;
    putField(clean.memo, FieldBytes(seat.memo));
    putField(clean.enteredBy, FieldBytes(seat.enteredBy));
    clean.selected = seat.selected;
    return clean;
}

} // namespace

void SeatFromRow(const Result &r, int row, int c, SeatRecord &out)
{
    // extra is the last of the 20 columns, at offset 19, yet is read first. Load passes c = 2, so
    // it sits in result column 21.
    startFrom(r, row, c + 19, out);
    out.rowNo = r.Int(row, c + 0);
    out.seatNo = r.Int(row, c + 1);
    putField(out.rowLabel, r.Bytes(row, c + 2));
    putField(out.seatLabel, r.Bytes(row, c + 3));
    out.x = r.Int(row, c + 4);
    out.y = r.Int(row, c + 5);
    out.floor = r.Int(row, c + 6);
    out.seatType = r.Int(row, c + 7);
    out.amount = r.Int(row, c + 8);
    out.reservationDate = r.Int(row, c + 9);
    out.deliveryMethod = r.Int(row, c + 10);
    out.paid = r.Int(row, c + 11);
    out.paymentMethod = r.Int(row, c + 12);
    out.reservationMethod = r.Int(row, c + 13);
    out.playGuide = r.Int(row, c + 14);
    out.paymentDate = r.Int(row, c + 15);
    putField(out.memo, r.Bytes(row, c + 16));
    putField(out.enteredBy, r.Bytes(row, c + 17));
    out.selected = r.Int(row, c + 18);
}

// Appends 20 values. The callers have added the id, the index and the version before them, so
// these become $4 to $23 of the whole-row UPDATE.
void AddSeatParams(Params &p, const SeatRecord &s)
{
    p.Int(s.rowNo).Int(s.seatNo).Bytes(FieldBytes(s.rowLabel)).Bytes(FieldBytes(s.seatLabel));
    p.Int(s.x).Int(s.y).Int(s.floor).Int(s.seatType).Int(s.amount).Int(s.reservationDate);
    p.Int(s.deliveryMethod).Int(s.paid).Int(s.paymentMethod).Int(s.reservationMethod);
    p.Int(s.playGuide).Int(s.paymentDate).Bytes(FieldBytes(s.memo)).Bytes(FieldBytes(s.enteredBy));
    p.Int(s.selected);
    addExtra(p, s, cleanSeat(s));
}

void AddSeatCopyRow(CopyRows &rows, int64_t owner, int32_t index, const SeatRecord &s)
{
    // The count announced here must match the values that follow: owner and index, four for
    // numbers and labels, twelve integers, two texts, selected and extra make 22.
    rows.BeginRow(2 + kSeatColumnCount);
    rows.Int64(owner);
    rows.Int(index);
    rows.Int(s.rowNo);
    rows.Int(s.seatNo);
    rows.Bytes(FieldBytes(s.rowLabel));
    rows.Bytes(FieldBytes(s.seatLabel));
    for (int32_t v : {s.x, s.y, s.floor, s.seatType, s.amount, s.reservationDate, s.deliveryMethod,
                      s.paid, s.paymentMethod, s.reservationMethod, s.playGuide, s.paymentDate})
        rows.Int(v);
    rows.Bytes(FieldBytes(s.memo));
    rows.Bytes(FieldBytes(s.enteredBy));
    rows.Int(s.selected);
    const SeatRecord clean = cleanSeat(s);
    // The same choice as addExtra makes, written out because the value goes to CopyRows and not to
    // Params.
    if (std::memcmp(&clean, &s, sizeof s) == 0)
        rows.Null();
    else
        rows.Bytes(std::string_view(reinterpret_cast<const char *>(&s), sizeof s));
}

// Appends ten values, $4 to $13 of the sales UPDATE. extra is not sent: a stored one keeps the old
// sales values, but a read puts the typed columns over them.
void AddSalesParams(Params &p, const SeatRecord &s)
{
    p.Int(s.seatType).Int(s.reservationDate).Int(s.deliveryMethod).Int(s.paid);
    p.Int(s.paymentMethod).Int(s.reservationMethod).Int(s.playGuide).Int(s.paymentDate);
    p.Bytes(FieldBytes(s.memo)).Bytes(FieldBytes(s.enteredBy));
}

// Compares two rebuilt copies after blanking the fields a sale may change. The amount is not
// blanked, so seats that differ in it give false. Equal seats give true.
bool OnlySalesDiffer(const SeatRecord &a, const SeatRecord &b)
{
    SeatRecord x = cleanSeat(a);
    SeatRecord y = cleanSeat(b);
    for (SeatRecord *s : {&x, &y}) {
        s->seatType = s->reservationDate = s->deliveryMethod = s->paid = 0;
        s->paymentMethod = s->reservationMethod = s->playGuide = s->paymentDate = 0;
        s->selected = 0;
        std::memset(s->memo, 0, sizeof s->memo);
        std::memset(s->enteredBy, 0, sizeof s->enteredBy);
    }
    return std::memcmp(&x, &y, sizeof x) == 0;
}

void HeaderFromRow(const Result &r, int row, int c, HallHeader &out)
{
    startFrom(r, row, c + 5, out);
    putField(out.hallName, r.Bytes(row, c + 0));
    putField(out.performanceName, r.Bytes(row, c + 1));
    putField(out.performanceDate, r.Bytes(row, c + 2));
    putField(out.startTime, r.Bytes(row, c + 3));
    out.seatingKind = r.Int(row, c + 4);
}

// Appends six values: $2 to $7 when only the id stands before them, $3 to $8 when the id and the
// version do.
void AddHeaderParams(Params &p, const HallHeader &h)
{
    p.Bytes(FieldBytes(h.hallName)).Bytes(FieldBytes(h.performanceName));
    p.Bytes(FieldBytes(h.performanceDate)).Bytes(FieldBytes(h.startTime)).Int(h.seatingKind);
    HallHeader clean;
    // Zeros first, as in cleanSeat, so that addExtra sees only real differences.
    std::memset(&clean, 0, sizeof clean);
    putField(clean.hallName, FieldBytes(h.hallName));
    putField(clean.performanceName, FieldBytes(h.performanceName));
    putField(clean.performanceDate, FieldBytes(h.performanceDate));
    putField(clean.startTime, FieldBytes(h.startTime));
    clean.seatingKind = h.seatingKind;
    addExtra(p, h, clean);
}

void SeatTypeFromRow(const Result &r, int row, int c, SeatTypeEntry &out)
{
    startFrom(r, row, c + 4, out);
    out.used = r.Int(row, c + 0);
    putField(out.name, r.Bytes(row, c + 1));
    out.price = r.Int(row, c + 2);
    out.colour = r.Int(row, c + 3);
}

void PlayGuideFromRow(const Result &r, int row, int c, PlayGuideEntry &out)
{
    startFrom(r, row, c + 3, out);
    out.used = r.Int(row, c + 0);
    putField(out.name, r.Bytes(row, c + 1));
    out.colour = r.Int(row, c + 2);
}

void AddSeatTypeParams(Params &p, const SeatTypeEntry &e)
{
    p.Int(e.used).Bytes(FieldBytes(e.name)).Int(e.price).Int(e.colour);
    SeatTypeEntry clean;
    std::memset(&clean, 0, sizeof clean);
    clean.used = e.used;
    putField(clean.name, FieldBytes(e.name));
    clean.price = e.price;
    clean.colour = e.colour;
    addExtra(p, e, clean);
}

void AddPlayGuideParams(Params &p, const PlayGuideEntry &e)
{
    p.Int(e.used).Bytes(FieldBytes(e.name)).Int(e.colour);
    PlayGuideEntry clean;
    std::memset(&clean, 0, sizeof clean);
    clean.used = e.used;
    putField(clean.name, FieldBytes(e.name));
    clean.colour = e.colour;
    addExtra(p, e, clean);
}

TotalSheet ReadTotalEntries(Connection &c, int64_t perfId)
{
    TotalSheet sheet;
    // "income" sorts after "expense", so DESC brings the income rows first; position then keeps
    // the order within each list. Column 0 says which list a row joins.
    const Result e = c.Exec("SELECT kind = 'income', description, amount, note FROM total_entry "
                            "WHERE perf_id = $1 ORDER BY kind DESC, position",
                            Params().Int64(perfId));
    for (int r = 0; r < e.Rows(); ++r)
        (e.Bool(r, 0) ? sheet.income : sheet.expense)
            .push_back(TotalEntry{e.String(r, 1), e.String(r, 2), e.String(r, 3)});
    if (sheet.income.empty())
        sheet.income.emplace_back();
    if (sheet.expense.empty())
        sheet.expense.emplace_back();
    return sheet;
}

// Deletes and inserts row by row, so the caller must hold a transaction, or a failure half way
// would lose entries. The performance's total_sheet row must exist before, since total_entry
// refers to it.
void WriteTotalEntries(Connection &c, int64_t perfId, const TotalSheet &sheet)
{
    c.Exec("DELETE FROM total_entry WHERE perf_id = $1", Params().Int64(perfId));
    // Positions restart at 0 for each kind; the primary key includes kind, so the two lists do not
    // collide. The table accepts no kind but these two words.
    auto put = [&](const char *kind, const TotalEntries &entries) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            c.Exec("INSERT INTO total_entry (perf_id, kind, position, description, amount, note) "
                   "VALUES ($1, $2, $3, $4, $5, $6)",
                   Params()
                       .Int64(perfId)
                       .Text(kind)
                       .Int(int32_t(i))
                       .Bytes(entries[i].description)
                       .Bytes(entries[i].amount)
                       .Bytes(entries[i].note));
    };
    put("income", sheet.income);
    put("expense", sheet.expense);
}

} // namespace trovell::pg
