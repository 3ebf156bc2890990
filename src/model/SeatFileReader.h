// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FileIo.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"

#include <cstddef>
#include <functional>
#include <string>

namespace trovell {

// A hall or performance file read as LoadFile reads it (the same header, the
// same records in the same order, the same damage), but handed over a slice of
// seats at a time instead of kept: for work that looks at each seat once, such
// as writing the reservation list, and needs no table of the whole hall.
class SeatFileReader
{
public:
    explicit SeatFileReader(const std::string &path);
    SeatFileReader(const SeatFileReader &) = delete;
    SeatFileReader &operator=(const SeatFileReader &) = delete;

    // false when the file cannot be opened (LoadFile's -1).
    bool Open();

    // Told first how many records the file's length holds (room to make), then
    // given the records in runs, in the file's order; a run's memory is reused
    // for the next. stop, when given, is asked after each run: true ends the
    // reading there (Read then gives kLoadDamaged).
    struct Visitor
    {
        std::function<void(std::size_t held)> reserve;
        std::function<void(const SeatRecord *seats, std::size_t count)> take;
        std::function<bool()> stop;
    };
    // Reads the open file: header comes in holding the header to keep where
    // the file gives none and leaves with the file's. 0 when every record the
    // file announces was read, else kLoadDamaged with Problem() saying why (the
    // records read up to there were handed over). Memory running out in the
    // visitor counts as damage too.
    int Read(HallHeader &header, const Visitor &visitor);
    const std::string &Problem() const { return m_problem; }

private:
    FileReader m_in;
    std::string m_problem;
};

} // namespace trovell
