// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesCodes.h"
#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

namespace trovell {
namespace {

// Checks the mapping between the numeric sales codes and their Shift-JIS labels in both
// directions: the text functions give a code's label for one screen, and the Find functions turn a
// label back into its code or -1. Expected labels are compared as UTF-8 through this helper, while
// the round trips hand the raw Shift-JIS bytes from one function straight to the other. The paid
// rule and the fallback texts for missing choices are checked code by code.
std::string Utf(const std::string &sjisText)
{
    return sjis::ToUtf8(sjisText);
}

TEST(SalesCodes, EveryScreenHasItsLabelsAndUnknownCodesNone)
{
    EXPECT_EQ(Utf(ReservationMethodText(0)), "未販売");
    EXPECT_EQ(Utf(ReservationMethodText(3)), "FAX");
    EXPECT_EQ(Utf(ReservationMethodText(6)), "その他");
    struct Case
    {
        // Selects the wording: payment code 3 and delivery code 1 read differently from screen to
        // screen, so a label means nothing without its screen.
        CodeTexts screen;
        const char *payment3;
        const char *delivery1;
        const char *delivery3;
    };
    const Case cases[] = {
        {CodeTexts::SalesInput, "当日窓口（支払い予定)", "直接受け渡し", "その他"},
        {CodeTexts::ReservationList, "当日窓口(支払い予定）", "直接受渡", "その他"},
        {CodeTexts::Extraction, "当日窓口", "直接受渡し", "その他"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Utf(PaymentMethodText(0, c.screen)), "未入金");
        EXPECT_EQ(Utf(PaymentMethodText(2, c.screen)), "銀行、郵便振替");
        EXPECT_EQ(Utf(PaymentMethodText(3, c.screen)), c.payment3);
        EXPECT_EQ(Utf(DeliveryMethodText(0, c.screen)), "未渡し");
        EXPECT_EQ(Utf(DeliveryMethodText(1, c.screen)), c.delivery1);
        EXPECT_EQ(Utf(DeliveryMethodText(2, c.screen)), "当日窓口");
        EXPECT_EQ(Utf(DeliveryMethodText(3, c.screen)), c.delivery3);
        // A code without a label gives an empty text, just past the end of the list as well as
        // below 0, and never a neighbour's label.
        EXPECT_EQ(PaymentMethodText(5, c.screen), "");
        EXPECT_EQ(DeliveryMethodText(4, c.screen), "");
        EXPECT_EQ(DeliveryMethodText(-1, c.screen), "");
        // Every label reads back as its own code on its own screen.
        for (int code = 0; code < kPaymentMethodCount; ++code)
            EXPECT_EQ(FindPaymentMethod(PaymentMethodText(code, c.screen), c.screen), code);
        // The round trip also proves that the labels of one screen differ: if two codes shared a
        // label, the search would give one code for both and fail here.
        for (int code = 0; code < kDeliveryMethodCount; ++code)
            EXPECT_EQ(FindDeliveryMethod(DeliveryMethodText(code, c.screen), c.screen), code);
    }
    for (int bad : {-1, 7, 100})
        EXPECT_EQ(ReservationMethodText(bad), "");
    for (int code = 0; code < kReservationMethodCount; ++code)
        EXPECT_EQ(FindReservationMethod(ReservationMethodText(code)), code);
}

TEST(SalesCodes, FindingTakesOnlyAWholeLabel)
{
    // The text functions give an empty text for unknown codes, so a match here would turn an
    // unknown code into a valid one.
    EXPECT_EQ(FindReservationMethod(""), -1);
    EXPECT_EQ(FindReservationMethod(sjis::Text("電")), -1);
    // Neither a leading part nor a label with a trailing blank is accepted; the search does not
    // trim.
    EXPECT_EQ(FindReservationMethod(sjis::Text("電話 ")), -1);
    // The dialog's label of pay-on-the-day is not the list's.
    EXPECT_EQ(FindPaymentMethod(PaymentMethodText(3, CodeTexts::SalesInput),
                                CodeTexts::ReservationList),
              -1);
    // Code 1 reads 直接受け渡し in the sales input but 直接受渡 in the list, so the longer form is unknown
    // there.
    EXPECT_EQ(FindDeliveryMethod(sjis::Text("直接受け渡し"), CodeTexts::ReservationList), -1);
    // The list's former label of code 3 still reads as that code.
    EXPECT_EQ(FindDeliveryMethod(sjis::Text("郵送"), CodeTexts::ReservationList), 3);
}

TEST(SalesCodes, OnlyDirectTransferAndOtherArePaid)
{
    // Indexed by payment code, so it needs one value for each code below kPaymentMethodCount.
    const bool paid[] = {false, true, true, false, true};
    for (int code = 0; code < kPaymentMethodCount; ++code)
        EXPECT_EQ(IsPaidPaymentMethod(code), paid[code]) << code;
    EXPECT_FALSE(IsPaidPaymentMethod(-1));
    EXPECT_FALSE(IsPaidPaymentMethod(5));
}

TEST(SalesCodes, SeatingKindsAndTheNoneTexts)
{
    EXPECT_EQ(Utf(SeatingKindText(0)), "全席指定");
    EXPECT_EQ(Utf(SeatingKindText(1)), "全席自由");
    EXPECT_EQ(Utf(SeatingKindText(2)), "席指定タイプ指定なし");
    // -1 gets the same text as 2, so a seating kind that was never set still has something to
    // show.
    EXPECT_EQ(Utf(SeatingKindText(-1)), "席指定タイプ指定なし");
    EXPECT_EQ(Utf(NoSeatTypeText()), "席種指定なし");
    EXPECT_EQ(Utf(NoPlayGuideText()), "プレイガイド指定なし");
    EXPECT_EQ(Utf(SeatTypeUnsetChoice()), "指定なし");
}

} // namespace
} // namespace trovell
