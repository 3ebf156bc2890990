#include "CsvReader.h"
#include "SalesFixture.h"
#include "SeatBuilders.h"
#include "model/ReservationRows.h"
#include "model/SalesCodes.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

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
    WriteBackResult Back(const ListRow &cells, const SeatRecord &stored) const
    {
        return WriteBackRow(cells, stored, seatTypes, playGuides, kToday);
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

TEST(ListRowWriteBack, AnUntouchedRowWritesNothing)
{
    const Tables t;
    SeatRecord noType = SoldSeat(-1, -1);
    noType.amount = -1;
    SeatRecord unsold = Seat(2, 3, 4, 0);
    unsold.amount = -1;
    for (const SeatRecord &s : {SoldSeat(), noType, unsold}) {
        const WriteBackResult r = t.Back(t.Row(s), s);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.cells, t.Row(s));
    }
}

TEST(ListRowWriteBack, TheReservationMethodFillsAndEmptiesTheDates)
{
    const Tables t;
    // Unsold to telephone: today's reservation date.
    const SeatRecord unsold = Seat(1, 1, 1, 0);
    ListRow cells = t.Row(unsold);
    cells[ListReservationMethod] = ReservationMethodText(ReservationPhone);
    WriteBackResult r = t.Back(cells, unsold);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.reservationMethod, ReservationPhone);
    EXPECT_EQ(r.record.reservationDate, EncodeSalesDate(kToday));
    EXPECT_EQ(r.cells[ListReservationDate], kTodayText);
    EXPECT_EQ(r.record.paymentMethod, PaymentNone);
    EXPECT_EQ(r.record.paid, 0);
    EXPECT_EQ(t.Row(r.record)[ListReservationDate], kTodayText);

    // Telephone to another method keeps the date.
    const SeatRecord sold = SoldSeat();
    cells = t.Row(sold);
    cells[ListReservationMethod] = ReservationMethodText(ReservationMail);
    r = t.Back(cells, sold);
    EXPECT_EQ(r.record.reservationMethod, ReservationMail);
    EXPECT_EQ(r.record.reservationDate, sold.reservationDate);

    // Back to unsold: dates gone, delivery and payment reset.
    cells = t.Row(sold);
    cells[ListReservationMethod] = ReservationMethodText(ReservationNone);
    r = t.Back(cells, sold);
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
    // Name and memo stay.
    EXPECT_EQ(shown[ListEnteredBy], "山田");

    // A text that is no method leaves the method as it was.
    cells = t.Row(sold);
    cells[ListReservationMethod] = S("窓口");
    r = t.Back(cells, sold);
    EXPECT_FALSE(r.changed);
}

TEST(ListRowWriteBack, PaidMethodsCarryADateAndUnpaidOnesNone)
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
        ListRow cells = t.Row(stored);
        cells[ListPaymentMethod] = PaymentMethodText(c.to, CodeTexts::ReservationList);
        const WriteBackResult r = t.Back(cells, stored);
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.record.paymentMethod, c.to);
        EXPECT_EQ(r.cells[ListPaymentDate], c.dateCell);
        const std::optional<CalendarDate> date = ParseListDate(c.dateCell);
        EXPECT_EQ(r.record.paymentDate, date ? EncodeSalesDate(*date) : 0);
        EXPECT_EQ(r.record.paid, c.paid);
        const std::vector<std::string> shown = Utf(t.Row(r.record));
        EXPECT_EQ(shown[ListPaid], c.paid ? "○" : "");
    }
}

TEST(ListRowWriteBack, PayOnTheDayFromAnOlderFileLosesItsPaidMarkOnTheNextEdit)
{
    // A seat stored paid with a date for pay-on-the-day shows "○"; the next edit
    // of its row keeps to the sales dialog's rule.
    const Tables t;
    SeatRecord stored = SoldSeat();
    stored.paymentMethod = PaymentAtBoxOffice;
    ListRow cells = t.Row(stored);
    EXPECT_EQ(sjis::ToUtf8(cells[ListPaid]), "○");
    cells[ListMemo] = S("当日払い");
    const WriteBackResult r = t.Back(cells, stored);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.paid, 0);
    EXPECT_EQ(r.record.paymentDate, 0);
    EXPECT_EQ(t.Row(r.record)[ListPaid], "");
}

TEST(ListRowWriteBack, ClearingCellsOfAnUnchangedRecordWritesNothing)
{
    const Tables t;
    const SeatRecord stored = SoldSeat();
    ListRow cells = t.Row(stored);
    cells[ListPaid].clear();
    WriteBackResult r = t.Back(cells, stored);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.cells[ListPaid], ""); // stays empty until the row is filled again

    // Clearing the delivery method stores "not handed over".
    cells = t.Row(stored);
    cells[ListDeliveryMethod].clear();
    r = t.Back(cells, stored);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.deliveryMethod, DeliveryNone);

    // Clearing the reservation date stores none.
    cells = t.Row(stored);
    cells[ListReservationDate].clear();
    r = t.Back(cells, stored);
    EXPECT_EQ(r.record.reservationDate, -1);
}

TEST(ListRowWriteBack, TwoSeatTypesOfOneNameKeepTheSeatsOwn)
{
    Tables t;
    SeatTypeEntry type;
    t.seatTypes.GetSeatType(3, type);
    SetText(type.name, S("S席")); // the same name as type 1, another price
    type.price = 7000;
    type.used = 1;
    t.seatTypes.SetSeatType(type, 3);
    PlayGuideEntry guide;
    t.playGuides.GetPlayGuide(0, guide);
    t.playGuides.SetPlayGuide(guide, 5); // guide 5 named as guide 0

    SeatRecord stored = SoldSeat(3, 5);
    stored.amount = 7000;
    ListRow cells = t.Row(stored);
    EXPECT_EQ(cells[ListAmount], "7000");
    cells[ListMemo] = S("別のメモ");
    WriteBackResult r = t.Back(cells, stored);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.record.seatType, 3);
    EXPECT_EQ(r.record.amount, 7000);
    EXPECT_EQ(r.record.playGuide, 5);

    // A seat of another type whose cell is given that name takes the first entry.
    SeatRecord other = SoldSeat(0, 1);
    cells = t.Row(other);
    cells[ListSeatType] = S("S席");
    cells[ListPlayGuide] = GetText(guide.name);
    r = t.Back(cells, other);
    EXPECT_EQ(r.record.seatType, 1);
    EXPECT_EQ(r.record.playGuide, 0);

    // A name no entry has leaves them; an empty cell removes them.
    cells = t.Row(stored);
    cells[ListSeatType] = S("桟敷席");
    cells[ListPlayGuide] = S("どこにもない");
    r = t.Back(cells, stored);
    EXPECT_EQ(r.record.seatType, 3);
    EXPECT_EQ(r.record.playGuide, 5);
    cells[ListSeatType].clear();
    cells[ListAmount].clear();
    cells[ListPlayGuide].clear();
    r = t.Back(cells, stored);
    EXPECT_EQ(r.record.seatType, -1);
    EXPECT_EQ(r.record.amount, -1);
    EXPECT_EQ(r.record.playGuide, -1);
}

TEST(ListRowWriteBack, AnyEditStoresThePriceOfTheSeatType)
{
    const Tables t;
    for (const int type : {0, 2, -1}) {
        SeatRecord stored = SoldSeat(type);
        stored.amount = 123; // stale
        ListRow cells = t.Row(stored);
        cells[ListEnteredBy] = S("佐藤");
        const WriteBackResult r = t.Back(cells, stored);
        SeatTypeEntry entry;
        t.seatTypes.GetSeatType(type, entry);
        EXPECT_EQ(r.record.amount, type < 0 ? -1 : entry.price) << type;
    }
}

TEST(ListRowWriteBack, TextsAreCutAtWholeCharacters)
{
    const Tables t;
    struct Case
    {
        std::string memo;
        std::string kept;
    };
    const std::string kanji60 = [] {
        std::string s;
        for (int i = 0; i < 60; ++i)
            s += sjis::Text("字");
        return s;
    }();
    const Case memos[] = {
        {std::string(60, 'm'), std::string(50, 'm')}, // 50 characters
        {kanji60, kanji60.substr(0, 100)},            // 50 characters, 100 bytes
        {std::string(49, 'm') + S("字字"), std::string(49, 'm') + S("字")},
    };
    for (const Case &c : memos) {
        const SeatRecord stored = SoldSeat();
        ListRow cells = t.Row(stored);
        cells[ListMemo] = c.memo;
        const WriteBackResult r = t.Back(cells, stored);
        EXPECT_EQ(GetText(r.record.memo), c.kept);
    }
    // 247 bytes: the memo field, reached before 50 characters only by bytes the
    // codec would not make, so the byte limit is tested on its own.
    EXPECT_EQ(CutMemo(std::string(300, 'a')).size(), 50u);
    EXPECT_LE(CutMemo(kanji60 + kanji60 + kanji60 + kanji60 + kanji60).size(), 247u);

    std::string name = std::string(254, 'n') + S("字");
    EXPECT_EQ(CutEnteredBy(name), std::string(254, 'n'));
    name = std::string(253, 'n') + S("字");
    EXPECT_EQ(CutEnteredBy(name), name);
    const SeatRecord stored = SoldSeat();
    ListRow cells = t.Row(stored);
    cells[ListEnteredBy] = std::string(254, 'n') + S("字");
    EXPECT_EQ(GetText(t.Back(cells, stored).record.enteredBy), std::string(254, 'n'));
}

TEST(ListDates, OnlyTheListsShapeReadsAsADate)
{
    EXPECT_EQ(ParseListDate("2026/12/03"), (CalendarDate{2026, 12, 3}));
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

} // namespace
} // namespace trovell
