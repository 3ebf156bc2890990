// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the reference hall files of tests/fixtures/reference byte by byte,
// without the seat table's reader, so that the tests compare against the raw
// bytes.

#include "cli/JsonRead.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovell::testref {

inline std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string ReferencePath(const std::string &name)
{
    return std::string(TROVELL_REFERENCE_FIXTURES) + "/" + name;
}

// The records of a hall file written with the standard sizes.
inline std::vector<SeatRecord> ReadRecords(const std::string &bytes)
{
    constexpr std::size_t prefix = 4 + 4 + kHeaderSize + 4 + 4;
    std::vector<SeatRecord> seats;
    for (std::size_t at = prefix; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        SeatRecord seat;
        std::memcpy(&seat, bytes.data() + at, kRecordSize);
        seats.push_back(seat);
    }
    return seats;
}

// A table holding a reference file's seats, added one by one.
inline void FillTable(SeatTable &table, const std::vector<SeatRecord> &seats)
{
    for (const SeatRecord &seat : seats)
        table.AddSeat(&seat);
}

inline cli::JsonValue ReadJson(const std::string &name)
{
    return cli::ReadJson(ReadBytes(ReferencePath(name)));
}

} // namespace trovell::testref
