#pragma once

// Lays out a new hall's seats on a 10-unit grid from a description of each of
// its five floors, numbers them and labels them.

#include "model/SeatTable.h"

#include <array>
#include <string>

namespace trovell {

struct FloorSpec
{
    int rows = 0;
    int seats = 0;
    int rowNaming = NamingNumber;
    int seatNaming = NamingNumber;
    bool restartRows = false;
};

using FloorSpecs = std::array<FloorSpec, kMaxFloor>;

// The wizard's summary rule: a floor with 0 rows or 0 seats has both counts 0.
void NormalizeFloorSpecs(FloorSpecs &floors);

void GenerateSeats(SeatTable &table, const FloorSpecs &floors);
void GenerateFloor(SeatTable &table, int &y, int x0, int &rowCounter, int floor, int rows,
                   int seats);

// The label for a number: decimal, hiragana or full-width letter (Shift-JIS).
std::string NameFor(int kind, int number);

} // namespace trovell
