// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatGenerator.h"

#include "model/ShiftJis.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace trovell {

namespace {

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The 43 plain syllables from あ to ろ, two Shift-JIS bytes each.
const std::string &Syllables()
{
    static const std::string syllables = sjis::Text(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろ");
    return syllables;
}

// The label of a kind for a number, made once per number while one floor is
// appended: a row's seats share their row label.
class LabelMaker
{
public:
    explicit LabelMaker(int kind) : m_kind(kind) {}
    // False for a kind that writes no labels.
    bool Writes() const
    {
        return m_kind == NamingNumber || m_kind == NamingHiragana || m_kind == NamingAlphabet;
    }
    const std::string &For(int number)
    {
        if (!m_made || number != m_number) {
            m_label = NameFor(m_kind, number);
            m_number = number;
            m_made = true;
        }
        return m_label;
    }

private:
    int m_kind;
    bool m_made = false;
    int m_number = 0;
    std::string m_label;
};

// Appends one floor; false when the table could not take a seat (memory ran out),
// after which nothing more is appended. With naming kinds, each seat gets its
// labels before it is appended, the same labels that naming the floor's seats
// afterwards gives, in one pass over the records instead of three.
bool AppendFloor(SeatTable &table, int &y, int x0, int &rowCounter, int floor, int rows, int seats,
                 LabelMaker *rowNames = nullptr, LabelMaker *seatNames = nullptr)
{
    if (rows <= 0 || seats <= 0)
        return true;
    const int64_t firstY = int64_t(y) + 10;
    bool ok = true;
    for (int i = 1; i <= rows && ok; ++i) {
        SeatRecord seat{};
        SeatTable::InitSeat(seat);
        seat.rowNo = ClampToInt(int64_t(rowCounter) + i);
        seat.y = ClampToInt(firstY + 10 * int64_t(i - 1));
        if (rowNames && rowNames->Writes())
            SetText(seat.rowLabel, rowNames->For(seat.rowNo));
        for (int j = 1; j <= seats; ++j) {
            seat.floor = floor;
            seat.seatNo = j;
            seat.x = ClampToInt(int64_t(x0) + 10 * int64_t(j - 1));
            seat.selected = 0;
            if (seatNames && seatNames->Writes()) {
                std::memset(seat.seatLabel, 0, sizeof seat.seatLabel);
                SetText(seat.seatLabel, seatNames->For(j));
            }
            if (table.AddSeat(&seat) != 0) {
                ok = false;
                break;
            }
        }
    }
    rowCounter = ClampToInt(int64_t(rowCounter) + rows);
    y = ClampToInt(firstY + 10 * (int64_t(rows) - 1));
    return ok;
}

} // namespace

void NormalizeFloorLayouts(FloorLayouts &floors)
{
    for (FloorLayout &floorLayout : floors) {
        if (floorLayout.rows == 0 || floorLayout.seats == 0) {
            floorLayout.rows = 0;
            floorLayout.seats = 0;
        }
    }
}

void GenerateSeats(SeatTable &table, const FloorLayouts &floors)
{
    // The widest floor sets the centre line; floors that are not generated count.
    int widest = floors[0].seats;
    for (const FloorLayout &floorLayout : floors)
        widest = std::max(widest, floorLayout.seats);

    // The list is made the size of the hall at once rather than grown (each
    // growth copies it): the memory taken is the seats themselves.
    int64_t total = 0;
    for (const FloorLayout &floor : floors) {
        if (floor.rows == 0 || floor.seats == 0)
            break;
        if (floor.rows > 0 && floor.seats > 0)
            total += int64_t(floor.rows) * floor.seats;
    }
    if (total > 0 && total <= int64_t(INT32_MAX))
        table.Reserve(size_t(table.GetCount()) + size_t(total));

    int y = 0;
    int rowCounter = 0;
    for (int f = 1; f <= kMaxFloor; ++f) {
        const FloorLayout &floorLayout = floors[size_t(f - 1)];
        if (floorLayout.rows == 0 || floorLayout.seats == 0)
            break; // this floor and every floor above it stay empty
        // Each seat fewer than the widest floor moves the floor right by half a pitch.
        const int x0 = ClampToInt(5 * (int64_t(widest) - floorLayout.seats));
        if (floorLayout.restartRows)
            rowCounter = 0;
        LabelMaker rowNames(floorLayout.rowNaming);
        LabelMaker seatNames(floorLayout.seatNaming);
        const bool ok = AppendFloor(table, y, x0, rowCounter, f, floorLayout.rows,
                                    floorLayout.seats, &rowNames, &seatNames);
        if (!ok)
            return; // out of memory: the seats made so far stay, labelled
        y = ClampToInt(int64_t(y) + 20);
    }
}

void GenerateFloor(SeatTable &table, int &y, int x0, int &rowCounter, int floor, int rows,
                   int seats)
{
    AppendFloor(table, y, x0, rowCounter, floor, rows, seats);
}

NamingRepeat FindNamingRepeat(const FloorLayouts &floors, int floor)
{
    NamingRepeat repeat;
    if (floor < 1 || floor > kMaxFloor)
        return repeat;
    // The row numbers run on from floor to floor unless a floor starts again.
    int64_t before = 0;
    for (int f = 1; f < floor; ++f) {
        const FloorLayout &below = floors[size_t(f - 1)];
        if (below.restartRows)
            before = 0;
        before += std::max(below.rows, 0);
    }
    const FloorLayout &here = floors[size_t(floor - 1)];
    if (here.restartRows)
        before = 0;
    const int64_t lastRow = before + std::max(here.rows, 0);
    if (here.rowNaming == NamingHiragana && lastRow > kHiraganaNameCount)
        repeat.row = ClampToInt(std::max<int64_t>(before + 1, kHiraganaNameCount + 1));
    if (here.seatNaming == NamingAlphabet && here.seats > kAlphabetNameCount)
        repeat.seat = kAlphabetNameCount + 1;
    return repeat;
}

std::string NameFor(int kind, int number)
{
    switch (kind) {
    case NamingNumber: {
        // A label field holds 7 bytes; a longer number would be shown cut off
        // as another number, so it gets no label instead.
        std::string text = std::to_string(number);
        if (text.size() > 7)
            text.clear();
        return text;
    }
    case NamingHiragana: {
        const std::string &syllables = Syllables();
        const int count = int(syllables.size() / 2);
        const int pick = (number >= 1 && number <= count) ? number - 1 : 0;
        return syllables.substr(size_t(pick) * 2, 2);
    }
    case NamingAlphabet: {
        const int pick = (number >= 1 && number <= 26) ? number - 1 : 0;
        return std::string{char(0x82), char(0x60 + pick)};
    }
    default: return {};
    }
}

} // namespace trovell
