// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a seat by a typed name: the forms the parser takes and refuses, and
// which seat a name finds.

#include "SeatBuilders.h"

#include "model/SeatSearch.h"
#include "model/SeatTable.h"

#include <gtest/gtest.h>

namespace trovell {
namespace {

using test::Seat;

TEST(SeatSearch, ParsesTheFormsABoxOfficeTypes)
{
    struct Case
    {
        const char *text;
        int floor;
        const char *row;
        const char *seat;
    };
    const Case cases[] = {
        {"2階 B列 12番", 2, "B", "12"},
        {"2 B 12", 2, "B", "12"},
        {"２階　Ｂ列　１２番", 2, "B", "12"},
        {"2階B列12番", 2, "B", "12"},
        {"  1   あ  3  ", 1, "あ", "3"},
        {"b列 ７番", 0, "b", "7"},
        {"C 5", 0, "C", "5"},
    };
    for (const Case &c : cases) {
        std::optional<SeatQuery> q = ParseSeatQuery(c.text);
        ASSERT_TRUE(q) << c.text;
        EXPECT_EQ(q->floor, c.floor) << c.text;
        EXPECT_EQ(q->rowLabel, c.row) << c.text;
        EXPECT_EQ(q->seatLabel, c.seat) << c.text;
    }
}

TEST(SeatSearch, RefusesTextsThatNameNoSeat)
{
    for (const char *text : {"", "   ", "B12", "1 2 3 4", "6階 A列 1番", "0 A 1", "12 A 1",
                             "階 A 1", "A列 2階 3番", "2階 3番", "x A 1"})
        EXPECT_FALSE(ParseSeatQuery(text)) << text;
}

class SeatSearchTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        add(1, "A", "1");
        add(1, "B", "12");
        add(2, "B", "12");
        add(2, "b", "3");
        add(2, "B", "3");
        add(3, "あ", "１");
    }
    void add(int floor, const char *row, const char *seat)
    {
        SeatRecord s = Seat(floor, 1, 1, m_seats.GetCount() * 10, 0, row, seat);
        m_seats.AddSeat(&s);
    }
    int find(const char *text)
    {
        std::optional<SeatQuery> q = ParseSeatQuery(text);
        return q ? FindSeat(m_seats, *q) : -2;
    }
    SeatTable m_seats;
};

TEST_F(SeatSearchTable, FindsTheSeatOfTheNamedFloor)
{
    EXPECT_EQ(find("1階 B列 12番"), 1);
    EXPECT_EQ(find("2 B 12"), 2);
    EXPECT_EQ(find("B 12"), 1); // no floor: the first in table order
    EXPECT_EQ(find("１ ａ １"), 0);
    // The exact spelling wins over one that differs only in case or width.
    EXPECT_EQ(find("2 B 3"), 4);
    EXPECT_EQ(find("2 b 3"), 3);
    EXPECT_EQ(find("3 あ 1"), 5); // a full-width label in the hall
}

TEST_F(SeatSearchTable, MissingSeatIsNotFound)
{
    EXPECT_EQ(find("3 B 12"), -1);
    EXPECT_EQ(find("1 Z 1"), -1);
    EXPECT_EQ(find("5 A 1"), -1);
    SeatTable empty;
    EXPECT_EQ(FindSeat(empty, *ParseSeatQuery("A 1")), -1);
}

TEST(SeatSearch, QueryTextNamesTheSeat)
{
    EXPECT_EQ(SeatQueryText(*ParseSeatQuery("2 B 12")), "2階 B列 12番");
    EXPECT_EQ(SeatQueryText(*ParseSeatQuery("ｃ列 ５")), "c列 5番");
}

} // namespace
} // namespace trovell
