// SPDX-License-Identifier: GPL-3.0-or-later
// Which seats an extraction of the reservation list keeps.

#include "cli/JsonRead.h"
#include "model/SalesCodes.h"
#include "model/SeatExtract.h"
#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include "ReferenceFiles.h"
#include "SeatBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trovell {
namespace {

using sjis::Text;

// Turns short seat plans into a SeatTable, runs ExtractSeatIndexes over it and compares the kept
// indexes with lists written by hand or read from JSON. Boxes ticked within one group are
// alternatives, while different conditions must all hold; conditions left as constructed keep
// every seat. The form with a callback works in steps and is checked against the plain form, also
// when it is stopped and when the table changes under it. A plan left at its defaults is an unsold
// seat with no type, no play guide and no reservation date.
struct SeatPlan
{
    int type = -1;
    int playGuide = -1;
    int reservation = 0;
    int32_t reservationDate = -1;
    int payment = 0;
    int32_t paymentDate = 0;
    int delivery = 0;
    const char *enteredBy = "";
    const char *memo = "";
};

// Seats are added in the order of the plans, so a seat's index is the number of its plan, and the
// expected lists below rest on that.
SeatTable Table(const std::vector<SeatPlan> &plans)
{
    SeatTable table;
    for (const SeatPlan &p : plans) {
        SeatRecord s = test::Seat(1, 1, table.GetCount() + 1, table.GetCount() * 10);
        s.seatType = p.type;
        s.playGuide = p.playGuide;
        s.reservationMethod = p.reservation;
        s.reservationDate = p.reservationDate;
        s.paymentMethod = p.payment;
        // As the sales screens store it.
        s.paid = IsPaidPaymentMethod(p.payment) ? 1 : 0;
        s.paymentDate = p.paymentDate;
        s.deliveryMethod = p.delivery;
        SetText(s.enteredBy, Text(p.enteredBy));
        SetText(s.memo, Text(p.memo));
        table.AddSeat(&s);
    }
    return table;
}

// A small performance with one seat for each case the conditions tell apart.
const std::vector<SeatPlan> kSeats = {
    /* 0 */ {},
    /* 1 */ {0, 0, ReservationPhone, 5312004, PaymentNone, 0, DeliveryNone, "山田", "団体"},
    /* 2 */ {1, 3, ReservationPhone, 6012004, PaymentDirect, 5152004, DeliveryDirect, "田中", ""},
    /* 3 */ {1, -1, ReservationDirect, 5012004, PaymentTransfer, 6012004, DeliveryOther, "", "dan"},
    /* 4 */ {9, -1, ReservationOther, 4302004, PaymentOther, 5312004, DeliveryAtBoxOffice},
    /* 5 */ {2, 1, 7, 5102004, 5, 0, 4}, // codes beyond every list
    /* 6 */ {0, -1, ReservationPhone, 5202004, PaymentAtBoxOffice, 0, DeliveryAtBoxOffice},
};

TEST(Extract, EachConditionAloneAndCombined)
{
    const SeatTable table = Table(kSeats);
    // The cases capture this by reference, so it has to outlive their calls.
    const DateRange may{{2004, 5, 1}, {2004, 5, 31}};
    struct Case
    {
        const char *what;
        std::function<void(ExtractConditions &)> set;
        std::vector<int> passed;
    };
    // Seat 5 has reservation, payment and delivery codes beyond the lists, so it drops out as soon
    // as a box of such a group is ticked. Even "not paid" leaves it out although its paid flag is
    // 0, so the flag alone does not decide. Ticking every box is therefore not the same as ticking
    // none.
    const Case cases[] = {
        {"nothing set: every seat", [](ExtractConditions &) {}, {0, 1, 2, 3, 4, 5, 6}},
        {"seat type 1", [](ExtractConditions &c) { c.seatTypes[1] = true; }, {2, 3}},
        {"every seat type: not the seats without one",
         [](ExtractConditions &c) { c.seatTypes.fill(true); },
         {1, 2, 3, 4, 5, 6}},
        {"has a play guide, 0 included",
         [](ExtractConditions &c) { c.playGuide = HasPlayGuide; },
         {1, 2, 5}},
        {"has no play guide",
         [](ExtractConditions &c) { c.playGuide = NoPlayGuide; },
         {0, 3, 4, 6}},
        {"unsold only", [](ExtractConditions &c) { c.reservation[0] = true; }, {0}},
        {"every reservation method: not a code beyond them",
         [](ExtractConditions &c) { c.reservation.fill(true); },
         {0, 1, 2, 3, 4, 6}},
        {"phone", [](ExtractConditions &c) { c.reservation[ReservationPhone] = true; }, {1, 2, 6}},
        // 未入金: the unsold seats, and every seat still to be paid, also the one
        // to be paid at the box office.
        {"not paid", [](ExtractConditions &c) { c.payment[0] = true; }, {0, 1, 6}},
        {"to be paid on the day",
         [](ExtractConditions &c) { c.payment[PaymentAtBoxOffice] = true; },
         {6}},
        {"paid directly", [](ExtractConditions &c) { c.payment[PaymentDirect] = true; }, {2}},
        {"every payment method",
         [](ExtractConditions &c) { c.payment.fill(true); },
         {0, 1, 2, 3, 4, 6}},
        {"posted", [](ExtractConditions &c) { c.delivery[DeliveryOther] = true; }, {3}},
        {"every delivery method",
         [](ExtractConditions &c) { c.delivery.fill(true); },
         {0, 1, 2, 3, 4, 6}},
        {"reserved in May, both ends included",
         [&](ExtractConditions &c) { c.reservationRange = may; },
         {1, 3, 5, 6}},
        {"paid in May, whatever the reservation date",
         [&](ExtractConditions &c) { c.paymentRange = may; },
         {2, 4}},
        {"a range from after its end keeps nothing",
         [](ExtractConditions &c) {
             // The two ends are not swapped into order; no day is both after 1 June and before 1
             // May.
             c.reservationRange = DateRange{{2004, 6, 1}, {2004, 5, 1}};
         },
         {}},
        {"a one-day range",
         [](ExtractConditions &c) {
             // Start and end are the same day, and seat 1, reserved on 31 May, is still inside.
             c.reservationRange = DateRange{{2004, 5, 31}, {2004, 5, 31}};
         },
         {1}},
        {"entered by 田: 山田 and 田中",
         [](ExtractConditions &c) { c.enteredBy = Text("田"); },
         {1, 2}},
        {"entered by 山田", [](ExtractConditions &c) { c.enteredBy = Text("山田"); }, {1}},
        {"memo 団体", [](ExtractConditions &c) { c.memo = Text("団体"); }, {1}},
        {"memo is case-sensitive", [](ExtractConditions &c) { c.memo = "DAN"; }, {}},
        {"phone and not paid",
         [](ExtractConditions &c) {
             // Phone alone keeps 1, 2 and 6, not paid alone keeps 0, 1 and 6; only 1 and 6 are in
             // both.
             c.reservation[ReservationPhone] = true;
             c.payment[PaymentNone] = true;
         },
         {1, 6}},
        {"type 1, play guide, reserved in May or June",
         [](ExtractConditions &c) {
             // Type 1 leaves seats 2 and 3, and of these only seat 2 has a play guide. Its date, 1
             // June, needs the range to reach past May.
             c.seatTypes[1] = true;
             c.playGuide = HasPlayGuide;
             c.reservationRange = DateRange{{2004, 5, 1}, {2004, 6, 30}};
         },
         {2}},
        {"entered by 田 and memo 団体",
         [](ExtractConditions &c) {
             c.enteredBy = Text("田");
             c.memo = Text("団体");
         },
         {1}},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so that no box ticked by an earlier one remains.
        ExtractConditions conditions;
        c.set(conditions);
        EXPECT_EQ(ExtractSeatIndexes(table, conditions), c.passed) << c.what;
    }
}

TEST(Extract, TextMatchesStartOnlyAtWholeCharacters)
{
    // 日本 is 93 FA 96 7B: FA 96 spans the two characters and is not in it.
    EXPECT_FALSE(ContainsSjis("\x93\xfa\x96\x7b", "\xfa\x96"));
    // This match begins at 96, the first byte of the second character.
    EXPECT_TRUE(ContainsSjis("\x93\xfa\x96\x7b", "\x96\x7b"));
    // 表 is 95 5C: its second byte is not a backslash of the text.
    EXPECT_FALSE(ContainsSjis(Text("表"), "\\"));
    // Here the backslash is a character of its own in front of 表, so it is found.
    EXPECT_TRUE(ContainsSjis(Text("a\\表"), "\\"));
    // Halfwidth kana take one byte each, so a match may begin at any of them. The next check shows
    // that halfwidth and fullwidth forms are not treated as equal.
    EXPECT_TRUE(ContainsSjis(Text("ｱｲｳ"), Text("ｲ")));
    EXPECT_FALSE(ContainsSjis(Text("アイウ"), Text("ｲ")));
    // An empty search text is found even in an empty text.
    EXPECT_TRUE(ContainsSjis("", ""));
    EXPECT_FALSE(ContainsSjis("", "a"));
}

TEST(Extract, DatesAreCalendarDaysIncludedAtBothEnds)
{
    const DateRange may{{2004, 5, 1}, {2004, 5, 31}};
    struct Case
    {
        int32_t date;
        bool in;
    };
    // The month comes first in the stored number, so the numbers cannot be compared as they are:
    // 5152005 lies between 5012004 and 5312004 but is a day one year later. 0 and -1 stand for no
    // date and lie in no range.
    const Case cases[] = {{5012004, true},  {5312004, true}, {6012004, false}, {4302004, false},
                          {5152003, false}, {0, false},      {-1, false},      {5152005, false}};
    for (const Case &c : cases)
        EXPECT_EQ(DateInRange(c.date, may), c.in) << c.date;
}

// The extraction in steps: a hundredth of the seats a step (one seat a step
// below a hundred seats), the same seats as in one pass, nothing once told to
// stop, and a pass started over when the seats change while it is told.
TEST(Extract, InStepsItGivesTheSameSeatsStopsWhenToldAndStartsOverOnAChange)
{
    std::vector<SeatPlan> plans;
    // Repeats the seven kinds of seat 150 times, so that matching seats are spread over all steps.
    for (int i = 0; i < 1050; ++i)
        plans.push_back(kSeats[std::size_t(i) % kSeats.size()]);
    ExtractConditions phone;
    phone.reservation[ReservationPhone] = true;
    struct Case
    {
        std::size_t seats;
        int steps;
    };
    // The hundredth is rounded up: 1050 seats go 11 to a step, so 95 steps cover 1045 seats and
    // the 96th takes the last 5. With 100 seats or fewer it is one seat a step.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{7, 7}, Case{100, 100}, Case{1050, 96}}) {
        SCOPED_TRACE(c.seats);
        const SeatTable table =
            Table(std::vector<SeatPlan>(plans.begin(), plans.begin() + std::ptrdiff_t(c.seats)));
        std::vector<int> told;
        // Told the number of steps already done, so the calls run from 0 to total - 1 and the
        // total itself is never told. An empty table makes no call at all.
        const auto passed = ExtractSeatIndexes(table, phone, [&](int done, int total) {
            EXPECT_EQ(total, c.steps);
            told.push_back(done);
            return true;
        });
        // The result is optional: no value means the extraction was stopped, while an empty list
        // means it finished and kept no seat, as with the empty table.
        ASSERT_TRUE(passed);
        EXPECT_EQ(*passed, ExtractSeatIndexes(table, phone));
        ASSERT_EQ(int(told.size()), c.steps);
        for (int k = 0; k < c.steps; ++k)
            EXPECT_EQ(told[std::size_t(k)], k);

        // Without seats the function is never called, so nothing could stop the extraction.
        if (c.steps > 0) {
            int last = -1;
            EXPECT_FALSE(ExtractSeatIndexes(table, phone, [&](int done, int) {
                last = done;
                // Agrees to every step but the last. Even that late a stop gives no result at all,
                // not the part found so far.
                return done < c.steps - 1;
            }));
            EXPECT_EQ(last, c.steps - 1);
        }
    }

    // Seat 0 sold by phone while step 50 is told: the pass starts over and
    // lists it.
    SeatTable table = Table(plans);
    std::vector<int> told;
    const auto passed = ExtractSeatIndexes(table, phone, [&](int done, int) {
        told.push_back(done);
        // Step numbers begin at 0, so the 51st call tells step 50. By then 50 steps of 11 have
        // covered seats 0 to 549, and without a new start the change to seat 0 would be missed.
        // The size is 51 only once, so the second pass runs undisturbed.
        if (told.size() == 51) {
            SeatRecord seat = table.SeatAt(0);
            seat.reservationMethod = ReservationPhone;
            table.SetSeat(seat, 0);
        }
        return true;
    });
    ASSERT_TRUE(passed);
    // The comparison runs on the changed table, so the result must fit the seats as they are at
    // the end.
    EXPECT_EQ(*passed, ExtractSeatIndexes(table, phone));
    ASSERT_FALSE(passed->empty());
    EXPECT_EQ(passed->front(), 0);
    // 51 calls of the broken-off pass, then all 96 of the new one, which counts from 0 again.
    ASSERT_EQ(told.size(), 51u + 96u);
    EXPECT_EQ(told[51], 0);
    EXPECT_EQ(told.back(), 95);
}

TEST(Extract, TheSoldPerformanceGivesTheExpectedSeats)
{
    const std::string folder = std::string(TROVELL_FIXTURES) + "/sales/冬の演奏会_202612241830";
    SeatTable table;
    ASSERT_EQ(table.LoadFile(folder + "/冬の演奏会_202612241830.PLY"), 0);
    const cli::JsonValue cases =
        cli::ReadJson(testref::ReadBytes(std::string(TROVELL_FIXTURES) + "/sales/extract.json"));
    // An empty list of cases would let the loop below pass without checking anything.
    ASSERT_GT(cases.Size(), 0u);
    for (std::size_t k = 0; k < cases.Size(); ++k) {
        const cli::JsonValue &cond = cases[k]["cond"];
        ExtractConditions c;
        // Ticks the box of each code listed under the key; a missing key leaves the group
        // unticked, so it sets no condition. The codes serve as indexes and must lie within the
        // group's boxes. The box parameter is generic because the groups need not have the same
        // array type.
        auto codes = [&cond](const char *key, auto &boxes) {
            if (cond.Has(key))
                for (const auto &code : cond[key].array)
                    boxes[static_cast<std::size_t>(code.Int())] = true;
        };
        codes("seatTypes", c.seatTypes);
        codes("reservation", c.reservation);
        codes("payment", c.payment);
        codes("delivery", c.delivery);
        if (cond.Has("playGuide"))
            c.playGuide = static_cast<int>(cond["playGuide"].Int());
        // A missing key gives no range, which leaves that date out of the conditions. Otherwise
        // the value is a pair of days, start and end, each written as year, month, day.
        auto range = [&cond](const char *key) -> std::optional<DateRange> {
            if (!cond.Has(key))
                return std::nullopt;
            const auto &r = cond[key];
            auto day = [](const cli::JsonValue &d) {
                return CalendarDate{int(d[0].Int()), int(d[1].Int()), int(d[2].Int())};
            };
            return DateRange{day(r[0]), day(r[1])};
        };
        c.reservationRange = range("reservationRange");
        c.paymentRange = range("paymentRange");
        // The JSON text is UTF-8 while the seats hold Shift-JIS, so the search text is converted
        // before it is compared.
        if (cond.Has("enteredBy"))
            c.enteredBy = Text(cond["enteredBy"].Str());
        if (cond.Has("memo"))
            c.memo = Text(cond["memo"].Str());
        std::vector<int> expected;
        for (const auto &i : cases[k]["indexes"].array)
            expected.push_back(static_cast<int>(i.Int()));
        // The order counts too: the indexes must come in the order in which the file lists them.
        EXPECT_EQ(ExtractSeatIndexes(table, c), expected) << "case " << k;
    }
}

} // namespace
} // namespace trovell
