// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatCommands.h"

#include "model/EditMode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace trovell {

namespace {

constexpr int kPitch = 10; // one column or line of the seat grid

// x + 10 without running past the int32 range of a record field.
int32_t StepOn(int32_t value)
{
    return value > INT32_MAX - kPitch ? INT32_MAX : value + kPitch;
}

// Moves the given seats one 10-unit step to the right or down as one undo group.
// The group is recorded even when no seat moves. False when the group could not
// be opened (nothing moved).
bool ShiftSeats(SeatTable &table, const std::vector<int> &indexes, bool right)
{
    if (table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified) != 0)
        return false;
    SeatRecord seat;
    for (int i : indexes) {
        table.GetSeat(i, seat);
        if (right)
            seat.x = StepOn(seat.x);
        else
            seat.y = StepOn(seat.y);
        table.SetSeat(seat, i);
    }
    table.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    return true;
}

// Cut towards zero to a multiple of 10; 0 when negative.
int GridStart(double world)
{
    double cut = std::trunc(world / kPitch) * kPitch;
    if (!(cut > 0)) // negative, or not a number
        return 0;
    return cut > INT32_MAX ? INT32_MAX : static_cast<int>(cut);
}

} // namespace

bool HasCurrentSeat(const SeatTable &table)
{
    int c = table.GetCurrent();
    return c >= 0 && c < table.GetCount();
}

DeleteOutcome DeleteSeats(SeatTable &table)
{
    std::vector<int> selected;
    const std::vector<SeatRecord> &seats = table.Seats();
    for (int i = 0; i < static_cast<int>(seats.size()); ++i) {
        if (seats[i].selected != 0)
            selected.push_back(i);
    }

    DeleteOutcome outcome;
    if (!selected.empty()) {
        if (table.RecordUndo(-1, UndoGroup::Begin, UndoKind::Removed) != 0)
            return DeleteOutcome::Nothing;
        table.RemoveSeats(selected);
        table.RecordUndo(-1, UndoGroup::End, UndoKind::Removed);
        table.SetCurrent(-1);
        outcome = DeleteOutcome::Selection;
    } else if (HasCurrentSeat(table)) {
        table.RemoveSeat(table.GetCurrent());
        outcome = DeleteOutcome::Current;
    } else {
        return DeleteOutcome::Nothing;
    }
    table.BuildRowLabels();
    return outcome;
}

AisleBlock FindAisleBlock(const SeatTable &table, const SeatRecord &seat)
{
    const Extent extent = table.GetExtent();
    const int64_t minY = extent.minY;
    const int64_t maxY = extent.maxY;
    const int64_t lineCount = (maxY - minY) / kPitch + 1;

    // The occupied lines, sorted. A seat list may spread its seats over a range
    // of lines far larger than the list, so the lines are not kept as an array
    // indexed by line.
    std::vector<int64_t> occupied;
    occupied.reserve(table.Seats().size());
    for (const SeatRecord &s : table.Seats()) {
        int64_t line = (static_cast<int64_t>(s.y) - minY) / kPitch;
        if (line >= 0 && line < lineCount)
            occupied.push_back(line);
    }
    std::sort(occupied.begin(), occupied.end());
    occupied.erase(std::unique(occupied.begin(), occupied.end()), occupied.end());
    auto isOccupied = [&](int64_t line) {
        return std::binary_search(occupied.begin(), occupied.end(), line);
    };

    const int64_t selLine = (static_cast<int64_t>(seat.y) - minY) / kPitch;
    AisleBlock block;

    // The last empty line above the seat's line; each step down passes one
    // occupied line, so this ends after at most as many steps as there are.
    for (int64_t i = std::min(selLine, lineCount) - 1; i >= 0; --i) {
        if (!isOccupied(i)) {
            block.top = static_cast<int>(minY + kPitch * i);
            break;
        }
    }

    // The first empty line at or below it; a line at Y 0 counts as none found.
    int64_t bottom = maxY + kPitch;
    for (int64_t i = std::max<int64_t>(selLine, 0); i < lineCount; ++i) {
        if (!isOccupied(i)) {
            int64_t y = minY + kPitch * i;
            if (y != 0)
                bottom = y;
            break;
        }
    }
    block.bottom = static_cast<int>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX));
    return block;
}

int InsertAisleRight(SeatTable &table, AisleVariant variant)
{
    if (!HasCurrentSeat(table))
        return -1;
    SeatRecord current;
    table.GetSeat(table.GetCurrent(), current);

    AisleBlock block;
    if (variant == AisleWithinBlock)
        block = FindAisleBlock(table, current);

    const int64_t fromX = static_cast<int64_t>(current.x) + kPitch;
    std::vector<int> moving;
    const std::vector<SeatRecord> &seats = table.Seats();
    for (int i = 0; i < static_cast<int>(seats.size()); ++i) {
        const SeatRecord &s = seats[i];
        if (s.x < fromX)
            continue;
        if ((variant == AisleCurrentFloor || variant == AisleWithinBlock) &&
            s.floor != current.floor)
            continue;
        if (variant == AisleWithinBlock && !(block.top < s.y && s.y < block.bottom))
            continue;
        moving.push_back(i);
    }
    if (!ShiftSeats(table, moving, true))
        return 0;
    table.BuildRowLabels();
    return static_cast<int>(moving.size());
}

int InsertAisleBelow(SeatTable &table)
{
    if (!HasCurrentSeat(table))
        return -1;
    SeatRecord current;
    table.GetSeat(table.GetCurrent(), current);
    const int64_t limit = (static_cast<int64_t>(current.y) / kPitch + 1) * kPitch;

    std::vector<int> moving;
    const std::vector<SeatRecord> &seats = table.Seats();
    for (int i = 0; i < static_cast<int>(seats.size()); ++i) {
        if (seats[i].y >= limit)
            moving.push_back(i);
    }
    if (!ShiftSeats(table, moving, false))
        return 0;
    table.BuildRowLabels();
    return static_cast<int>(moving.size());
}

NewSeatProposal ProposeNewSeat(const SeatTable &table, double worldX, double worldY)
{
    NewSeatProposal proposal;
    proposal.x = GridStart(worldX);
    proposal.y = GridStart(worldY);
    const std::vector<SeatRecord> &seats = table.Seats();
    for (auto it = seats.rbegin(); it != seats.rend(); ++it) {
        if (it->y <= worldY && worldY <= static_cast<double>(it->y) + kPitch) {
            proposal.floor = std::max(it->floor, 1);
            break;
        }
    }
    return proposal;
}

int AddNewSeat(SeatTable &table, const SeatPlacement &placement)
{
    SeatRecord seat;
    std::memset(&seat, 0, sizeof seat);
    SeatTable::InitSeat(seat);
    seat.rowNo = placement.rowNo;
    seat.seatNo = placement.seatNo;
    SetText(seat.rowLabel, placement.rowLabel);
    SetText(seat.seatLabel, placement.seatLabel);
    seat.x = placement.x;
    seat.y = placement.y;
    seat.floor = placement.floor;
    seat.selected = 0;
    if (table.AddSeat(&seat) != 0)
        return -1;
    table.RecordUndo(table.GetCount() - 1, UndoGroup::None, UndoKind::Inserted);
    table.BuildRowLabels();
    return 0;
}

int ApplySeatEdit(SeatTable &table, int index, const std::string &rowLabel,
                  const std::string &seatLabel, int x, int y, int floor)
{
    if (index < 0 || index >= table.GetCount())
        return -1;
    SeatRecord seat;
    table.GetSeat(index, seat);
    SetText(seat.rowLabel, rowLabel);
    SetText(seat.seatLabel, seatLabel);
    seat.x = x;
    seat.y = y;
    seat.floor = floor;
    table.SetSeat(seat, index);
    table.BuildRowLabels();
    return 0;
}

void UndoSeatChange(SeatTable &table, int mode)
{
    table.Undo();
    if (mode != ReservationList)
        table.BuildRowLabels();
}

void RedoSeatChange(SeatTable &table, int mode)
{
    table.Redo();
    if (mode != ReservationList)
        table.BuildRowLabels();
}

} // namespace trovell
