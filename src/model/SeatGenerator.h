// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lays out a new hall's seats on a 10-unit grid from a description of each of
// its five floors, numbers them and labels them.

#include "model/SeatTable.h"

#include <array>
#include <string>

namespace trovell {

// One floor of a new hall: its rows, the seats of each row, how rows and seats
// are named, and whether its row numbers start again from 1.
struct FloorLayout
{
    int rows = 0;
    int seats = 0;
    int rowNaming = NamingNumber;
    int seatNaming = NamingNumber;
    bool restartRows = false;
};

using FloorLayouts = std::array<FloorLayout, kMaxFloor>;

// The wizard's summary rule: a floor with 0 rows or 0 seats has both counts 0.
void NormalizeFloorLayouts(FloorLayouts &floors);

void GenerateSeats(SeatTable &table, const FloorLayouts &floors);
void GenerateFloor(SeatTable &table, int &y, int x0, int &rowCounter, int floor, int rows,
                   int seats);

// The label for a number: decimal, hiragana or full-width letter (Shift-JIS).
std::string NameFor(int kind, int number);

// How many different names a naming kind has: numbers never run out; the
// hiragana run to row 43, the letters to seat 26, after which NameFor gives the
// first name again.
constexpr int kHiraganaNameCount = 43;
constexpr int kAlphabetNameCount = 26;

// Where the names of a floor's rows and seats start to repeat as generated from
// floors (floor 1 to 5): the first row number whose row name is the first
// name again, and the first such seat number; 0 when every name is its own.
struct NamingRepeat
{
    int row = 0;
    int seat = 0;
};
NamingRepeat FindNamingRepeat(const FloorLayouts &floors, int floor);

} // namespace trovell
