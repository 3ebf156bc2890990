// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvReader.h"
#include "SalesFixture.h"
#include "SeatBuilders.h"
#include "model/ReservationRows.h"
#include "model/SalesCodes.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trovell {
namespace {

using test::Seat;

std::string S(const char *utf8)
{
    return sjis::Text(utf8);
}

std::vector<std::string> Utf(const ListRow &row)
{
    std::vector<std::string> cells;
    for (const std::string &cell : row)
        cells.push_back(sjis::ToUtf8(cell));
    return cells;
}

// Passed to the write-back as the current day, so results do not depend on when the tests run. It
// differs from the 2 and 3 December of SoldSeat, which lets a test tell a kept date from a newly
// filled one.
const CalendarDate kToday{2026, 12, 18};
const std::string kTodayText = "2026/12/18";

// A seat sold by telephone on 2 December, paid directly on the 3rd, handed over.
SeatRecord SoldSeat(int seatType = 0, int playGuide = 0)
{
    SeatRecord s = Seat(1, 1, 1, 0);
    s.seatType = seatType;
    s.amount = 10000;
    s.playGuide = playGuide;
    s.reservationMethod = ReservationPhone;
    s.reservationDate = EncodeSalesDate({2026, 12, 2});
    s.paymentMethod = PaymentDirect;
    s.paymentDate = EncodeSalesDate({2026, 12, 3});
    s.paid = 1;
    s.deliveryMethod = DeliveryDirect;
    SetText(s.enteredBy, S("山田"));
    SetText(s.memo, S("車椅子"));
    return s;
}

// The default seat types and three named play guides.
struct Tables
{
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    Tables()
    {
        const char *names[] = {"駅前窓口", "市民会館", "電話予約"};
        for (int i = 0; i < 3; ++i) {
            PlayGuideEntry guide;
            playGuides.GetPlayGuide(i, guide);
            guide.used = 1;
            SetText(guide.name, S(names[i]));
            playGuides.SetPlayGuide(guide, i);
        }
    }
    ListCellResult Cell(const SeatRecord &stored, int column, const std::string &value) const
    {
        return ApplyListCell(stored, column, value, kToday);
    }
    ListRow Row(const SeatRecord &seat) const
    {
        return MakeListRow(0, seat, seatTypes, playGuides);
    }
};

TEST(ListRows, TheSoldPerformanceShowsTheExpectedRows)
{
    test::SoldPerformance p;
    const auto expected = test::ExpectedListRows();
    // Must stop the test on a mismatch, since the loop uses the seat index to read the expected
    // rows and would run past the end of a shorter list.
    ASSERT_EQ(int(expected.size()), p.seats.GetCount());
    for (int i = 0; i < p.seats.GetCount(); ++i)
        EXPECT_EQ(Utf(MakeListRow(i, p.seats.SeatAt(i), p.seatTypes, p.playGuides)), expected[i])
            << "seat " << i;
}

TEST(ListRows, TitlesAndWidths)
{
    const std::vector<std::string> titles = {"配列番号", "階",       "列名",      "席名",
                                             "席種",     "金額(円)", "ﾌﾟﾚｲｶﾞｲﾄﾞ", "予約方法",
                                             "予約日",   "受渡方法", "入金方法",  "入金日",
                                             "入金済",   "入力者",   "メモ"};
    EXPECT_EQ(Utf(ListTitleRow()), titles);
    // The array number column comes first and has width 0, so it takes no room in the list.
    // Indexes just below and just past the columns give 0 too.
    const int widths[] = {0,    400,  500,  500,  1000, 1000, 1500, 1000,
                          1300, 1200, 1850, 1300, 650,  1500, 2000};
    for (int c = 0; c < kListColumnCount; ++c)
        EXPECT_EQ(ListColumnWidthTwips(c), widths[c]) << c;
    EXPECT_EQ(ListColumnWidthTwips(-1), 0);
    EXPECT_EQ(ListColumnWidthTwips(kListColumnCount), 0);
}

TEST(ListRows, CodesOutsideTheListsAndOddIndexesShowNothing)
{
    const Tables t;
    // Seat type 12 and play guide 25 have no entry to show. The amount cell goes empty along with
    // the type, although the record still holds 10000, whereas the paid mark stays even when the
    // payment method is unknown.
    SeatRecord s = SoldSeat(12, 25);
    s.deliveryMethod = 4;
    s.paymentMethod = 9;
    ListRow row = t.Row(s);
    EXPECT_EQ(row[ListSeatType], "");
    EXPECT_EQ(row[ListAmount], "");
    EXPECT_EQ(row[ListPlayGuide], "");
    EXPECT_EQ(row[ListDeliveryMethod], "");
    EXPECT_EQ(row[ListPaymentMethod], "");
    EXPECT_EQ(row[ListPaid], sjis::Text("○"));
    s.reservationMethod = 7; // an unknown method hides every sales cell
    row = t.Row(s);
    for (int c : {ListReservationMethod, ListReservationDate, ListDeliveryMethod, ListPaymentMethod,
                  ListPaymentDate, ListPaid})
        EXPECT_EQ(row[c], "") << c;
    EXPECT_EQ(sjis::ToUtf8(row[ListMemo]), "車椅子");
}

TEST(ListCells, AnUnchangedCellWritesNothing)
{
    const Tables t;
    SeatRecord unsold = Seat(2, 3, 4, 0);
    unsold.amount = -1;
    for (const SeatRecord &s : {SoldSeat(), unsold}) {
        const ListRow row = t.Row(s);
        for (int c = 0; c < kListColumnCount; ++c) {
            const ListCellResult r = t.Cell(s, c, row[size_t(c)]);
            EXPECT_FALSE(r.changed) << c;
            EXPECT_EQ(std::memcmp(&r.record, &s, sizeof s), 0) << c;
        }
    }
}

TEST(ListCells, TheReservationMethodFillsAndEmptiesTheDates)
{
    const Tables t;
    // Unsold to telephone: today's reservation date, nothing else.
    const SeatRecord unsold = Seat(1, 1, 1, 0);
    ListCellResult r =
        t.Cell(unsold, ListReservationMethod, ReservationMethodText(ReservationPhone));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.reservationMethod, ReservationPhone);
    EXPECT_EQ(r.record.reservationDate, EncodeSalesDate(kToday));
    EXPECT_EQ(r.record.paymentMethod, PaymentNone);
    EXPECT_EQ(r.record.paid, 0);
    EXPECT_EQ(t.Row(r.record)[ListReservationDate], kTodayText);

    // Telephone to another method keeps the date.
    const SeatRecord sold = SoldSeat();
    r = t.Cell(sold, ListReservationMethod, ReservationMethodText(ReservationMail));
    EXPECT_EQ(r.record.reservationMethod, ReservationMail);
    EXPECT_EQ(r.record.reservationDate, sold.reservationDate);

    // Back to unsold: dates gone, delivery and payment reset.
    r = t.Cell(sold, ListReservationMethod, ReservationMethodText(ReservationNone));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.reservationMethod, ReservationNone);
    EXPECT_EQ(r.record.reservationDate, -1);
    EXPECT_EQ(r.record.paymentDate, 0);
    EXPECT_EQ(r.record.paymentMethod, PaymentNone);
    EXPECT_EQ(r.record.deliveryMethod, DeliveryNone);
    EXPECT_EQ(r.record.paid, 0);
    const std::vector<std::string> shown = Utf(t.Row(r.record));
    EXPECT_EQ(shown[ListReservationDate], "");
    EXPECT_EQ(shown[ListDeliveryMethod], "未渡し");
    EXPECT_EQ(shown[ListPaymentMethod], "未入金");
    EXPECT_EQ(shown[ListPaymentDate], "");
    EXPECT_EQ(shown[ListPaid], "");
    EXPECT_EQ(shown[ListEnteredBy], "山田"); // name and memo stay

    // A text that is no method leaves the method as it was.
    EXPECT_FALSE(t.Cell(sold, ListReservationMethod, S("窓口")).changed);
}

TEST(ListCells, PaidMethodsCarryADateAndUnpaidOnesNone)
{
    const Tables t;
    struct Case
    {
        int from;
        int to;
        const char *dateCell; // what the payment date cell becomes
        int32_t paid;
    };
    const std::string dec3 = "2026/12/03";
    const Case cases[] = {
        {PaymentNone, PaymentDirect, kTodayText.c_str(), 1},
        {PaymentNone, PaymentTransfer, kTodayText.c_str(), 1},
        {PaymentNone, PaymentOther, kTodayText.c_str(), 1},
        {PaymentNone, PaymentAtBoxOffice, "", 0}, // pay on the day: not paid yet
        {PaymentAtBoxOffice, PaymentDirect, kTodayText.c_str(), 1},
        {PaymentDirect, PaymentTransfer, dec3.c_str(), 1},
        {PaymentDirect, PaymentAtBoxOffice, "", 0},
        {PaymentDirect, PaymentNone, "", 0},
    };
    for (const Case &c : cases) {
        SeatRecord stored = SoldSeat();
        stored.paymentMethod = c.from;
        stored.paid = IsPaidPaymentMethod(c.from) ? 1 : 0;
        stored.paymentDate = IsPaidPaymentMethod(c.from) ? EncodeSalesDate({2026, 12, 3}) : 0;
        const ListCellResult r =
            t.Cell(stored, ListPaymentMethod, PaymentMethodText(c.to, CodeTexts::ReservationList));
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.record.paymentMethod, c.to);
        const std::optional<CalendarDate> date = ParseListDate(c.dateCell);
        EXPECT_EQ(r.record.paymentDate, date ? EncodeSalesDate(*date) : 0);
        EXPECT_EQ(r.record.paid, c.paid);
        const std::vector<std::string> shown = Utf(t.Row(r.record));
        EXPECT_EQ(shown[ListPaymentDate], c.dateCell);
        EXPECT_EQ(shown[ListPaid], c.paid ? "○" : "");
    }
}

TEST(ListCells, ClearingACellStoresItsEmptyValue)
{
    const Tables t;
    const SeatRecord stored = SoldSeat();
    // The paid mark of a paid method: the rule already agrees, nothing written.
    EXPECT_FALSE(t.Cell(stored, ListPaid, "").changed);
    EXPECT_EQ(t.Cell(stored, ListDeliveryMethod, "").record.deliveryMethod, DeliveryNone);
    EXPECT_EQ(t.Cell(stored, ListReservationDate, "").record.reservationDate, -1);
    EXPECT_EQ(t.Cell(stored, ListPaymentDate, "").record.paymentDate, 0);
    EXPECT_EQ(GetText(t.Cell(stored, ListMemo, "").record.memo), "");
    EXPECT_EQ(GetText(t.Cell(stored, ListEnteredBy, "").record.enteredBy), "");
}

// What the list shows but does not edit is never written from it.
TEST(ListCells, ColumnsTheListDoesNotEditWriteNothing)
{
    const Tables t;
    const SeatRecord stored = SoldSeat();
    for (int c : {ListIndex, ListFloor, ListRowLabel, ListSeatLabel, ListSeatType, ListAmount,
                  ListPlayGuide}) {
        EXPECT_FALSE(IsListEditColumn(c)) << c;
        EXPECT_FALSE(t.Cell(stored, c, S("別の値")).changed) << c;
        EXPECT_FALSE(t.Cell(stored, c, "").changed) << c;
    }
}

// An edit of one cell writes that field and what the rules tie to it; the
// rest of the record stays byte for byte, however the list would show it.
TEST(ListCells, AnEditOfOneCellKeepsEveryOtherField)
{
    const Tables t;
    std::string memo120;
    for (int i = 0; i < 120; ++i)
        memo120 += S("字");
    memo120 = memo120.substr(0, 246); // 123 characters fill the field's 247 bytes
    SeatRecord stored = SoldSeat();
    SetText(stored.memo, memo120);
    stored.reservationDate = 13012004; // month 13: a date the list cannot show
    stored.amount = 123;               // a stale price
    SeatRecord dayPay = stored;
    dayPay.paymentMethod = PaymentAtBoxOffice; // an older file: pay on the day, with a date
    dayPay.paid = 1;

    const ListRow shown = t.Row(stored);
    EXPECT_EQ(shown[ListReservationDate], "13012004"); // shown as it is stored
    EXPECT_EQ(shown[ListMemo], memo120);
    struct Case
    {
        int column;
        std::string value;
    };
    const Case edits[] = {
        {ListDeliveryMethod, DeliveryMethodText(DeliveryAtBoxOffice, CodeTexts::ReservationList)},
        {ListEnteredBy, S("佐藤")},
        {ListReservationMethod, ReservationMethodText(ReservationMail)},
    };
    for (const SeatRecord &seat : {stored, dayPay}) {
        for (const Case &e : edits) {
            SCOPED_TRACE(e.column);
            const ListCellResult r = t.Cell(seat, e.column, e.value);
            EXPECT_TRUE(r.changed);
            SeatRecord expected = seat;
            std::memcpy(&expected, &seat, sizeof seat);
            if (e.column == ListDeliveryMethod)
                expected.deliveryMethod = DeliveryAtBoxOffice;
            if (e.column == ListEnteredBy)
                SetText(expected.enteredBy, e.value);
            if (e.column == ListReservationMethod)
                expected.reservationMethod = ReservationMail;
            EXPECT_EQ(std::memcmp(&r.record, &expected, sizeof expected), 0);
            EXPECT_EQ(GetText(r.record.memo), memo120);
            EXPECT_EQ(r.record.reservationDate, 13012004);
            EXPECT_EQ(r.record.paymentDate, seat.paymentDate);
        }
    }
    // A date cell that is no date (the raw value shown back) leaves the date.
    EXPECT_FALSE(t.Cell(stored, ListReservationDate, "13012004").changed);
    // Edited, the date is the new one.
    EXPECT_EQ(t.Cell(stored, ListReservationDate, "2026/12/05").record.reservationDate,
              EncodeSalesDate({2026, 12, 5}));
}

TEST(ListCells, TextsAreCutToTheirFieldAtWholeCharacters)
{
    const Tables t;
    std::string kanji130;
    for (int i = 0; i < 130; ++i)
        kanji130 += S("字");
    const SeatRecord stored = SoldSeat();
    // The memo keeps its 247 bytes, whatever its count of characters.
    EXPECT_EQ(GetText(t.Cell(stored, ListMemo, std::string(60, 'm')).record.memo),
              std::string(60, 'm'));
    EXPECT_EQ(GetText(t.Cell(stored, ListMemo, kanji130).record.memo), kanji130.substr(0, 246));
    EXPECT_EQ(CutMemo(std::string(300, 'a')).size(), 247u);
    EXPECT_EQ(CutMemo(std::string(246, 'a') + S("字")), std::string(246, 'a'));

    std::string name = std::string(254, 'n') + S("字");
    EXPECT_EQ(CutEnteredBy(name), std::string(254, 'n'));
    name = std::string(253, 'n') + S("字");
    EXPECT_EQ(CutEnteredBy(name), name);
    EXPECT_EQ(GetText(
                  t.Cell(stored, ListEnteredBy, std::string(254, 'n') + S("字")).record.enteredBy),
              std::string(254, 'n'));
}

TEST(ListDates, OnlyTheListsShapeReadsAsADate)
{
    EXPECT_EQ(ParseListDate("2026/12/03"), (CalendarDate{2026, 12, 3}));
    // All but the first two texts are ten characters long like a proper date, so length alone
    // cannot decide: the slashes, the digits and the ranges of month and day count as well.
    for (const char *bad :
         {"", "2026/12/3", "2026-12-03", "2026/13/01", "2026/12/00", "20261203xx", "abcd/12/03"})
        EXPECT_FALSE(ParseListDate(bad)) << bad;
    EXPECT_EQ(ListDateText({2004, 5, 18}), "2004/05/18");
}

// The list as CSV, read back cell by cell: a memo with line breaks stays one
// cell of its row, and a text that a spreadsheet would run is kept as text.
TEST(ListCsv, EveryCellReadsBackOnItsOwnRow)
{
    Tables t;
    ListRow a = t.Row(SoldSeat());
    a[ListMemo] = S("一行目\r\n二行目");
    a[ListEnteredBy] = S("=1+1");
    ListRow b = t.Row(SoldSeat());
    b[ListMemo] = S("@SUM(A1), \"引用\"\n");
    b[ListEnteredBy] = S("-山田");
    ListRow c = t.Row(SoldSeat());
    c[ListMemo] = S("+81 3\r");
    const auto rows = test::ReadCsv(ListCsvText({a, b, c}));
    ASSERT_EQ(rows.size(), 4u);
    for (const auto &row : rows)
        ASSERT_EQ(row.size(), std::size_t(kListColumnCount));
    EXPECT_EQ(sjis::ToUtf8(rows[1][ListMemo]), "一行目\r\n二行目");
    EXPECT_EQ(sjis::ToUtf8(rows[1][ListEnteredBy]), "'=1+1");
    EXPECT_EQ(sjis::ToUtf8(rows[2][ListMemo]), "'@SUM(A1), \"引用\"\n");
    EXPECT_EQ(sjis::ToUtf8(rows[2][ListEnteredBy]), "'-山田");
    EXPECT_EQ(sjis::ToUtf8(rows[3][ListMemo]), "'+81 3\r");
    // The cells nobody typed are as the list shows them.
    for (int col = 0; col < kListColumnCount; ++col) {
        if (col != ListMemo && col != ListEnteredBy) {
            EXPECT_EQ(rows[3][size_t(col)], c[size_t(col)]) << col;
        }
    }
}

// The list written straight from the seats gives the text of its rows made
// cell by cell and joined by ListCsvText, for hostile cells of every column:
// separators, quotes, line breaks, formulas, whole numbers, fields without
// their NUL, codes outside every table, dates no calendar has.
TEST(ListCsv, TheListWrittenFromTheSeatsIsTheTextOfItsRows)
{
    Tables t;
    SeatTypeEntry type;
    t.seatTypes.GetSeatType(2, type);
    SetText(type.name, S("=S席,\"前\""));
    type.price = -1500;
    t.seatTypes.SetSeatType(type, 2);
    PlayGuideEntry guide;
    t.playGuides.GetPlayGuide(1, guide);
    SetText(guide.name, S("+窓口\r\n二"));
    t.playGuides.SetPlayGuide(guide, 1);

    const char *const texts[] = {"",         "1",      "-5",   "+7",     "-12,345",  "=1+1",
                                 "@SUM(A1)", "\t=1",   "\r=1", "a\"b,c", "二行\n目", "cr\r",
                                 "-",        "メモ=1", "ＡＢ", "\"\"",   ",",        "-山田"};
    const int methods[] = {ReservationNone, ReservationPhone, ReservationDirect, 99, -3};
    const int32_t dates[] = {0, EncodeSalesDate({2026, 12, 2}), 13012026, -7, 5182004};
    SeatTable seats;
    const std::size_t n = std::size(texts);
    for (std::size_t i = 0; i < 3 * n; ++i) {
        SeatRecord s = SoldSeat(int(i % 12) - 1, int(i % 22) - 1);
        s.floor = i % 5 == 4 ? -2 : int(i % 5);
        SetText(s.rowLabel, S(texts[i % n]));
        SetText(s.seatLabel, S(texts[(i + 3) % n]));
        SetText(s.enteredBy, S(texts[(i + 5) % n]));
        SetText(s.memo, S(texts[(i + 7) % n]));
        if (i % 7 == 0) {
            std::memset(s.rowLabel, 'R', sizeof s.rowLabel); // no NUL
            std::memset(s.seatLabel, '=', sizeof s.seatLabel);
        }
        s.reservationMethod = methods[i % std::size(methods)];
        s.reservationDate = dates[i % std::size(dates)];
        s.paymentDate = dates[(i + 2) % std::size(dates)];
        s.paymentMethod = int(i % 6) - 1;
        s.deliveryMethod = int(i % 5) - 1;
        s.paid = int(i % 2);
        seats.AddSeat(&s);
    }
    std::vector<ListRow> rows;
    for (int i = 0; i < seats.GetCount(); ++i)
        rows.push_back(MakeListRow(i, seats.SeatAt(i), t.seatTypes, t.playGuides));
    std::string written = "before";
    AppendListCsv(written, seats, t.seatTypes, t.playGuides);
    EXPECT_EQ(written, "before" + ListCsvText(rows));

    // An empty table: the titles alone.
    std::string empty;
    AppendListCsv(empty, SeatTable(), t.seatTypes, t.playGuides);
    EXPECT_EQ(empty, ListCsvText({}));
}

} // namespace
} // namespace trovell
