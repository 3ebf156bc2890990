// SPDX-License-Identifier: GPL-3.0-or-later
// The performance panel's list places and detail texts.

#include "model/SeatTypeTable.h"
#include "view/PerformancePanelText.h"

#include <gtest/gtest.h>

using namespace trovell;
using namespace trovell::perf;

namespace {

// Checks the functions behind the panel's lists and detail fields on plain tables, with no window
// or document. List place 0 stands for "指定なし", and the defined entries follow in index order. The
// tests take both directions, index to place and place to index, then the texts for date, time,
// seating and price. This helper supplies a table with a gap at type 2, so that place and index
// part ways.
SeatTypeTable TypesZeroOneThree()
{
    SeatTypeTable t;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        t.GetSeatType(i, e);
        e.used = (i == 0 || i == 1 || i == 3) ? 1 : 0;
        t.SetSeatType(e, i);
    }
    return t;
}

} // namespace

TEST(PerformancePanelText, SeatTypeListPlacesSkipTypesNotDefined)
{
    const SeatTypeTable t = TypesZeroOneThree();
    // The place is one more than the number of defined types before it: type 3 has 0 and 1 before
    // it and sits at 3.
    EXPECT_EQ(SeatTypeListPosition(t, -1), 0);
    EXPECT_EQ(SeatTypeListPosition(t, 0), 1);
    EXPECT_EQ(SeatTypeListPosition(t, 1), 2);
    EXPECT_EQ(SeatTypeListPosition(t, 3), 3);
    // A type no longer defined (or out of range) shows the item at the count of
    // the defined types: the last one offered.
    EXPECT_EQ(SeatTypeListPosition(t, 2), 3);
    EXPECT_EQ(SeatTypeListPosition(t, 4), 3);
    EXPECT_EQ(SeatTypeListPosition(t, 10), 3);
    // The default types are 0 to 3 and 9 ("未使用席"): a seat of type 4 shows
    // the fifth item, type 9.
    const SeatTypeTable defaults;
    EXPECT_EQ(SeatTypeListPosition(defaults, 4), 5);
    EXPECT_EQ(SeatTypeAtListPosition(defaults, 5), kUnusedSeatType);
    SeatTypeTable none;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        none.GetSeatType(i, e);
        e.used = 0;
        none.SetSeatType(e, i);
    }
    EXPECT_EQ(SeatTypeListPosition(none, 4), 0); // none defined: "指定なし"

    // Entry position + 1 belongs to each position, as the loop starts at -1. Places 1 to 3 give
    // types 0, 1 and 3; place 0 and those outside the list give -1.
    const int expected[] = {-1, -1, 0, 1, 3, -1, -1};
    for (int position = -1; position <= 5; ++position)
        EXPECT_EQ(SeatTypeAtListPosition(t, position), expected[position + 1]) << position;
    // The way there and back holds only for defined types: type 2 would go to place 3 and return
    // as type 3.
    for (int index : {0, 1, 3})
        EXPECT_EQ(SeatTypeAtListPosition(t, SeatTypeListPosition(t, index)), index);
}

TEST(PerformancePanelText, PlayGuideListPlacesCoverTwentyGuides)
{
    PlayGuideTable t; // none used
    EXPECT_EQ(PlayGuideAtListPosition(t, 1), -1);
    EXPECT_EQ(PlayGuideListPosition(t, 5), 0);
    PlayGuideEntry e;
    // 19 is the last of the twenty guides, so the search has to run to the very end.
    for (int i : {4, 19}) {
        t.GetPlayGuide(i, e);
        e.used = 1;
        t.SetPlayGuide(e, i);
    }
    EXPECT_EQ(PlayGuideListPosition(t, 19), 2);
    EXPECT_EQ(PlayGuideAtListPosition(t, 2), 19);
    EXPECT_EQ(PlayGuideAtListPosition(t, 3), -1);
    EXPECT_EQ(PlayGuideListPosition(t, -1), 0);
    // Guide 5 is not defined and 25 is out of range; both give the count of defined guides, 2.
    EXPECT_EQ(PlayGuideListPosition(t, 5), 2);
    EXPECT_EQ(PlayGuideListPosition(t, 25), 2);
}

TEST(PerformancePanelText, DetailTexts)
{
    EXPECT_EQ(DateText(QStringLiteral("20040518")), QStringLiteral("2004/05/18"));
    // A date of the wrong length is returned as it is, whereas a short time gives no value at all,
    // which lets the panel keep the time it shows.
    EXPECT_EQ(DateText(QStringLiteral("2004051")), QStringLiteral("2004051"));
    EXPECT_EQ(DateText(QString()), QString());
    EXPECT_EQ(TimeText(QStringLiteral("1830")), QStringLiteral("18:30"));
    EXPECT_EQ(TimeText(QStringLiteral("0905")), QStringLiteral("09:05"));
    EXPECT_EQ(TimeText(QStringLiteral("183")), std::nullopt);
    EXPECT_EQ(SeatingText(0), QStringLiteral("全席指定"));
    EXPECT_EQ(SeatingText(1), QStringLiteral("全席自由"));
    EXPECT_EQ(SeatingText(-1), QStringLiteral("席指定タイプ指定なし"));

    SeatTypeTable t;
    EXPECT_EQ(PriceText(t, -1), QStringLiteral("0"));
    EXPECT_EQ(PriceText(t, 0), QStringLiteral("10,000"));
    EXPECT_EQ(PriceText(t, 9), QStringLiteral("0"));
    SeatTypeEntry e;
    t.GetSeatType(2, e);
    // Digits are grouped from the right and the sign stays in front, with no comma after it.
    e.price = -1234567;
    t.SetSeatType(e, 2);
    EXPECT_EQ(PriceText(t, 2), QStringLiteral("-1,234,567"));
    // An index beyond the table is priced at 0, just like -1.
    EXPECT_EQ(PriceText(t, 12), QStringLiteral("0"));
}
