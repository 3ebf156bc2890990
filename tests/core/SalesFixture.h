// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sold performance of tests/fixtures/sales and the list rows it must show
// (tests/gui includes this file as "../core/SalesFixture.h").

#include "cli/JsonRead.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trovell::test {

inline std::string SalesFixturePath(const std::string &name)
{
    return std::string(TROVELL_FIXTURES) + "/sales/" + name;
}

// The performance folder and its file.
inline std::string SoldFolder()
{
    return SalesFixturePath("冬の演奏会_202612241830");
}
inline std::string SoldFile()
{
    return SoldFolder() + "/冬の演奏会_202612241830.PLY";
}

struct SoldPerformance
{
    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;

    SoldPerformance()
    {
        EXPECT_EQ(seats.LoadFile(SoldFile()), 0);
        EXPECT_EQ(seatTypes.LoadSeatTypes(SoldFolder()), 0);
        EXPECT_EQ(playGuides.LoadPlayGuides(SoldFolder()), 0);
    }
};

// The expected rows, UTF-8 cells.
inline std::vector<std::vector<std::string>> ExpectedListRows()
{
    std::ifstream in(SalesFixturePath("list-rows.json"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const cli::JsonValue json = cli::ReadJson(bytes.str());
    std::vector<std::vector<std::string>> rows;
    for (const cli::JsonValue &row : json.array) {
        rows.emplace_back();
        for (const cli::JsonValue &cell : row.array)
            rows.back().push_back(cell.Str());
    }
    return rows;
}

} // namespace trovell::test
