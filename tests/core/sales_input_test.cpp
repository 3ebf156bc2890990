// SPDX-License-Identifier: GPL-3.0-or-later
// What the sales input writes into seats: the sold and paid rules, multi-seat
// input with its undo steps, the seat type by seating kind and the seat-type
// positions of the dialog's combo.

#include "SeatBuilders.h"

#include "model/SalesDate.h"
#include "model/SalesInput.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trovell {
namespace {

using test::Seat;

// Builds one dialog input with Sale, applies it to a single SeatRecord or, through
// ApplySalesInputToSeats, to a table of six seats, and checks which fields changed. The table
// tests select seats first, then apply, then undo and redo, and read the undo count to see that
// one input made one step. The remaining tests convert seat types to combo positions and back, and
// dates to text. Dates are numbers with the month first, then two digits for the day and four for
// the year: 5182004 is 18 May 2004.
constexpr int32_t kMay18 = 5182004;
constexpr int32_t kJune1 = 6012004;

// Both dates are filled in for every input, even where the method calls for none, so the tests see
// ApplySalesInput itself drop a date and not merely pass on an empty one.
SalesInput Sale(int reservation, int payment, int delivery = DeliveryNone)
{
    SalesInput c;
    c.reservationMethod = reservation;
    c.reservationDate = kMay18;
    c.paymentMethod = payment;
    c.paymentDate = kJune1;
    c.deliveryMethod = delivery;
    c.enteredBy = sjis::Text("山田");
    c.memo = sjis::Text("二階席希望");
    return c;
}

TEST(SalesInput, PaymentMethodDecidesPaidFlagAndPaymentDate)
{
    struct Case
    {
        int payment;
        int paid;
        int32_t date;
    };
    // Pay on the day at the box office is not paid yet and has no date.
    const Case cases[] = {
        {PaymentNone, 0, 0},        {PaymentDirect, 1, kJune1}, {PaymentTransfer, 1, kJune1},
        {PaymentAtBoxOffice, 0, 0}, {PaymentOther, 1, kJune1},
    };
    for (const Case &c : cases) {
        SeatRecord s = Seat(1, 1, 1, 0);
        // The seat starts with the opposite flag and an odd date, so the checks pass only if both
        // fields are really written. A seat already holding 0 would hide a missing write.
        s.paid = 1 - c.paid;
        s.paymentDate = 99;
        ApplySalesInput(Sale(ReservationPhone, c.payment), s);
        EXPECT_EQ(s.paymentMethod, c.payment);
        EXPECT_EQ(s.paid, c.paid) << c.payment;
        EXPECT_EQ(s.paymentDate, c.date) << c.payment;
    }
}

TEST(SalesInput, NotSoldWritesNoReservationDateWhateverThePickerShows)
{
    SeatRecord s = Seat(1, 1, 1, 0);
    // Sells the seat first, so that the second input has a real date to erase: 5182004 must become
    // 0 although the input still carries it.
    ApplySalesInput(Sale(ReservationFax, PaymentNone), s);
    EXPECT_EQ(s.reservationDate, kMay18);
    EXPECT_TRUE(IsSold(s));
    ApplySalesInput(Sale(ReservationNone, PaymentNone), s);
    EXPECT_EQ(s.reservationMethod, 0);
    EXPECT_EQ(s.reservationDate, 0);
    EXPECT_FALSE(IsSold(s));
}

TEST(SalesInput, WritesOnlyTheSalesFields)
{
    SeatRecord s = Seat(2, 3, 4, 50, 60, "B", "12");
    s.seatType = 2;
    s.playGuide = 4;
    s.amount = 1234;
    s.selected = 1;
    SeatRecord before = s;
    SalesInput c = Sale(ReservationMail, PaymentTransfer, DeliveryOther);
    // While the type is not choosable, the 0 in seatType must be ignored and the seat keeps its 2.
    c.seatTypeChoosable = false;
    c.seatType = 0;
    ApplySalesInput(c, s);
    EXPECT_EQ(s.seatType, 2); // all seats reserved: the type stays
    EXPECT_EQ(s.playGuide, 4);
    EXPECT_EQ(s.amount, 1234);
    EXPECT_EQ(s.selected, 1);
    // Compares the whole fixed-size field, including the bytes after the end of the text.
    EXPECT_EQ(std::memcmp(s.rowLabel, before.rowLabel, sizeof s.rowLabel), 0);
    EXPECT_EQ(s.x, 50);
    EXPECT_EQ(s.deliveryMethod, DeliveryOther);
    EXPECT_EQ(GetText(s.enteredBy), sjis::Text("山田"));
    EXPECT_EQ(GetText(s.memo), sjis::Text("二階席希望"));

    // The same input applied again, now with the type choosable: -1 is written like any other
    // value and is not a sign to leave the type alone.
    c.seatTypeChoosable = true;
    c.seatType = -1;
    ApplySalesInput(c, s);
    EXPECT_EQ(s.seatType, -1); // free seating: "指定なし" removes the type
}

TEST(SalesInput, TextsAreCutToTheirFieldsAtWholeCharacters)
{
    SeatRecord s = Seat(1, 1, 1, 0);
    SalesInput c = Sale(ReservationDirect, PaymentNone);
    c.memo.clear();
    // Two-byte characters expose a cut in the wrong place: an odd number of kept bytes would end
    // in half a character. 123 characters of 2 bytes give the 246 expected below.
    for (int i = 0; i < 124; ++i)
        c.memo += sjis::Text("あ"); // 248 bytes
    // One-byte letters can fill the field to its last byte, so here the result is exactly the
    // limit.
    c.enteredBy = std::string(300, 'e');
    ApplySalesInput(c, s);
    EXPECT_EQ(GetText(s.memo).size(), 246u); // 123 whole characters
    EXPECT_EQ(GetText(s.enteredBy).size(), std::size_t(kEnteredByMaxBytes));
}

// Gives each test a table of six unsold seats at indexes 0 to 5, all of seat type 0. The tests
// expect an undo count of 0 after a single undo, so neither adding nor selecting seats may leave
// an undo step of its own.
class SalesInputTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i) {
            SeatRecord s = Seat(1, 1, i + 1, i * 10);
            s.seatType = 0;
            m_seats.AddSeat(&s);
        }
    }
    SeatTable m_seats;
};

TEST_F(SalesInputTable, DialogSeatAndEverySelectedSeatAreWrittenAsOneUndoStep)
{
    for (int i : {1, 3, 4})
        m_seats.SetSelected(i, 1);
    // Seat 5 is the dialog's seat and is not selected; with the selected seats 1, 3 and 4 that
    // makes 4 writes.
    const int writes = ApplySalesInputToSeats(m_seats, Sale(ReservationPhone, PaymentNone), 5);
    EXPECT_EQ(writes, 4);
    for (int i : {1, 3, 4, 5})
        EXPECT_TRUE(IsSold(m_seats.SeatAt(i))) << i;
    for (int i : {0, 2})
        EXPECT_FALSE(IsSold(m_seats.SeatAt(i))) << i;

    // One undo takes back every seat written, one redo writes them again.
    m_seats.Undo();
    EXPECT_EQ(m_seats.GetUndoCount(), 0);
    for (int i = 0; i < m_seats.GetCount(); ++i)
        EXPECT_FALSE(IsSold(m_seats.SeatAt(i))) << i;
    m_seats.Redo();
    for (int i : {1, 3, 4, 5})
        EXPECT_TRUE(IsSold(m_seats.SeatAt(i))) << i;
}

TEST_F(SalesInputTable, SelectedDialogSeatIsWrittenTwiceAndBadSeatNotAtAll)
{
    m_seats.SetSelected(2, 1);
    // The result counts writes, not seats: seat 2 is written once as a selected seat and once as
    // the dialog's seat. Both writes share one undo step, so a single undo must bring back the
    // unsold seat.
    EXPECT_EQ(ApplySalesInputToSeats(m_seats, Sale(ReservationPhone, PaymentNone), 2), 2);
    m_seats.Undo();
    EXPECT_EQ(m_seats.GetUndoCount(), 0);
    EXPECT_FALSE(IsSold(m_seats.SeatAt(2)));
    // Starts the second half with no history and no selection, so the counts of 0 below speak for
    // the bad index alone.
    m_seats.ClearUndo();
    m_seats.ClearSelection();
    EXPECT_EQ(ApplySalesInputToSeats(m_seats, Sale(ReservationPhone, PaymentNone), -1), 0);
    // 6 is the first index past the six seats. -1 is also what SalesInputSeat gives when there is
    // no seat, so that result can be passed on as it is. A refused index leaves no empty undo
    // step.
    EXPECT_EQ(ApplySalesInputToSeats(m_seats, Sale(ReservationPhone, PaymentNone), 6), 0);
    EXPECT_EQ(m_seats.GetUndoCount(), 0);
}

TEST_F(SalesInputTable, PanelSeatIsTheCurrentElseTheFirstSelected)
{
    EXPECT_EQ(SalesInputSeat(m_seats), -1);
    m_seats.SetSelected(4, 1);
    // Seat 2 is selected after seat 4 and still wins: first means the lowest index, not the
    // earliest selection.
    m_seats.SetSelected(2, 1);
    EXPECT_EQ(SalesInputSeat(m_seats), 2);
    // Seat 5 is not selected, yet as the current seat it goes before the selected ones.
    m_seats.SetCurrent(5);
    EXPECT_EQ(SalesInputSeat(m_seats), 5);
}

TEST(SalesInput, SeatTypePositionsCountTheUsedTypes)
{
    SeatTypeTable types; // used: 0, 1, 2, 3 and 9
    SeatTypeEntry e;
    types.GetSeatType(1, e);
    e.used = 0;
    types.SetSeatType(e, 1); // used: 0, 2, 3, 9
    struct Case
    {
        int seatType;
        int position;
    };
    // Position 0 stands for no type, and the used types follow in ascending order. With type 1 out
    // of use the later ones move up: type 2 is at position 2 and type 9 at 4.
    const Case cases[] = {{-1, 0}, {0, 1}, {2, 2}, {3, 3}, {9, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(SalesSeatTypePosition(types, c.seatType), c.position) << c.seatType;
        EXPECT_EQ(SalesSeatTypeAt(types, c.position), c.seatType) << c.position;
        EXPECT_EQ(IsListedSeatType(types, c.seatType), c.seatType >= 0);
    }
    EXPECT_FALSE(IsListedSeatType(types, 1));
    EXPECT_FALSE(IsListedSeatType(types, 5));
    // One past the last position, where type 9 is at 4, gives -1 just as position 0 does.
    EXPECT_EQ(SalesSeatTypeAt(types, 5), -1);
}

TEST(SalesInput, PanelDateTextIsYearMonthDay)
{
    EXPECT_EQ(FormatSalesDate(kMay18), "2004/05/18");
    // A two-digit month makes the number one digit longer, so day and year have to be split off
    // from the right.
    EXPECT_EQ(FormatSalesDate(12252004), "2004/12/25");
    EXPECT_EQ(FormatSalesDate(0), "");
    EXPECT_EQ(FormatSalesDate(-1), "");
    // 5 * 1000000 + 18 * 10000 + 2004 = 5182004.
    EXPECT_EQ(EncodeSalesDate({2004, 5, 18}), kMay18);
}

} // namespace
} // namespace trovell
