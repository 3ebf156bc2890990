// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesDate.h"
#include "model/SeatRecord.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trovell {
namespace {

TEST(SeatRecordText, CutsAtWholeCharactersAndKeepsBytesAfterTheNul)
{
    // Each kana takes two bytes in Shift-JIS, so the seven usable bytes of the field below hold
    // three of them, and the fourth would be split.
    const std::string kana = sjis::Text("あいうえ"); // 8 bytes
    struct Case
    {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"", ""},
        {"1234567", "1234567"},
        {"12345678", "1234567"},
        {kana, sjis::Text("あいう")},             // 6 of 7 bytes: no half character
        {"a" + kana, "a" + sjis::Text("あいう")}, // 7 bytes exactly
        {std::string("ab\0cd", 5), "ab"},         // an inner NUL ends the text
        {"\x82", ""},                             // a lone lead byte is not copied
    };
    for (const Case &c : cases) {
        char field[8];
        // The filler makes any write past the NUL visible; a zeroed field would hide padding with
        // further NULs.
        std::memset(field, 'Z', sizeof field);
        SetText(field, c.text);
        EXPECT_EQ(GetText(field), c.stored);
        EXPECT_TRUE(IsTerminated(field, sizeof field));
        // Starts one past the NUL. A stored text of seven bytes fills the field, so the loop then
        // has nothing to check.
        for (std::size_t i = c.stored.size() + 1; i < sizeof field; ++i)
            EXPECT_EQ(field[i], 'Z') << "byte " << i << " after the NUL was changed";
    }
}

TEST(SeatRecordText, UnterminatedFieldReadsWholeAndIsReportedSo)
{
    char field[4] = {'a', 'b', 'c', 'd'};
    // With no NUL to stop at, the size passed in is what bounds the read.
    EXPECT_EQ(FieldText(field, sizeof field), "abcd");
    EXPECT_FALSE(IsTerminated(field, sizeof field));
    char one[1] = {'x'};
    // The single byte is needed for the NUL, so none of the text fits.
    SetFieldText(one, 1, "abc");
    EXPECT_EQ(one[0], '\0');
}

TEST(SeatRecordText, SeatRecordFieldsTakeTheirByteLimits)
{
    SeatRecord r;
    std::memset(&r, 0, sizeof r);
    // Longer than either field, so the sizes read back are each field's limit without its NUL.
    const std::string longText(400, 'm');
    SetText(r.memo, longText);
    SetText(r.enteredBy, longText);
    EXPECT_EQ(GetText(r.memo).size(), 247u);
    EXPECT_EQ(GetText(r.enteredBy).size(), 255u);
    EXPECT_EQ(r.selected, 0); // nothing written past the field
}

TEST(SeatRecord, SoldMeansAReservationMethod)
{
    SeatRecord r;
    std::memset(&r, 0, sizeof r);
    // A date alone must not make the seat count as sold.
    r.reservationDate = 5182004;
    EXPECT_FALSE(IsSold(r));
    r.reservationMethod = ReservationPhone;
    EXPECT_TRUE(IsSold(r));
}

TEST(SalesDate, EncodesAndDecodesAsTheRecordKeepsIt)
{
    struct Case
    {
        CalendarDate date;
        // Month, day and year in decimal, month first: 5 * 1000000 + 18 * 10000 + 2004 = 5182004.
        // A month below 10 leaves seven digits.
        int32_t value;
        const char *shown;
    };
    const Case cases[] = {
        {{2004, 5, 18}, 5182004, "2004/05/18"},
        {{2004, 12, 25}, 12252004, "2004/12/25"},
        {{2005, 1, 1}, 1012005, "2005/01/01"},
        {{2004, 12, 31}, 12312004, "2004/12/31"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeSalesDate(c.date), c.value);
        // Stops the test here on failure, since the next line dereferences the optional.
        ASSERT_TRUE(DecodeSalesDate(c.value).has_value());
        EXPECT_EQ(*DecodeSalesDate(c.value), c.date);
        EXPECT_EQ(FormatSalesDate(c.value), c.shown);
    }
}

TEST(SalesDate, NoDateForZeroNegativeAndValuesThatAreNoDate)
{
    // The digits split as in encoding: 13012004 is month 13, day 1, and 2004 alone has month 0 and
    // day 0.
    for (int32_t v : {0, -1, -5182004, 1, 123, 2004, 132004 /* month 0? */, 13012004,
                      1002004 /* day 0 */, 1322004 /* day 32 */, 2147483647}) {
        EXPECT_FALSE(DecodeSalesDate(v).has_value()) << v;
        EXPECT_EQ(FormatSalesDate(v), "") << v;
    }
    // A date outside what the text can hold gives no number at all.
    EXPECT_EQ(EncodeSalesDate({2004, 99, 99}), 99992004);
    // Encoding accepts month 99 and day 99, but a seven-digit year would run into the day's
    // digits, so the result is 0, which decodes to no date.
    EXPECT_EQ(EncodeSalesDate({9999999, 12, 31}), 0);
}

TEST(PerformanceTexts, FormatAndDisplay)
{
    // Year first here, unlike the month-first number of a sales date.
    EXPECT_EQ(PerformanceDateText({2004, 5, 18}), "20040518");
    EXPECT_EQ(StartTimeText(18, 30), "1830");
    EXPECT_EQ(StartTimeText(9, 5), "0905");
    EXPECT_EQ(DisplayPerformanceDate("20040518"), "2004/05/18");
    EXPECT_EQ(DisplayPerformanceDate("2004"), "2004");
    // A separator appears only when digits follow it, so a short text is shown as far as it goes.
    EXPECT_EQ(DisplayPerformanceDate("200405"), "2004/05");
    EXPECT_EQ(DisplayPerformanceDate(""), "");
    EXPECT_EQ(DisplayStartTime("1830"), "18:30");
    EXPECT_EQ(DisplayStartTime("18"), "18");
    EXPECT_EQ(DisplayStartTime("183"), "18:3");
}

} // namespace
} // namespace trovell
