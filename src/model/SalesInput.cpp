// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SalesInput.h"

#include "model/SalesCodes.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <ctime>

namespace trovell {

// Carries one sales input between the dialog's values and the seats. SalesInputOf fills the input
// from a seat, and ApplySalesInput writes it back while keeping dates, paid flag, payment and
// delivery consistent. The functions for one seat, a list and the whole selection all end in that
// same write, and a group is bracketed as one undo step. The last functions map seat type indexes
// to combo positions and back.
int32_t PaidFor(int32_t paymentMethod)
{
    return IsPaidPaymentMethod(paymentMethod) ? 1 : 0;
}

SalesInput SalesInputOf(const SeatRecord &seat, const HallHeader &header, int32_t today)
{
    SalesInput in;
    in.enteredBy = GetText(seat.enteredBy);
    in.seatTypeChoosable = header.seatingKind != ReservedSeating;
    in.seatType = seat.seatType;
    in.reservationMethod = seat.reservationMethod;
    // Today is only a starting value for the picker; ApplySalesInput drops it again when the
    // method chosen keeps no date.
    in.reservationDate = seat.reservationDate > 0 ? seat.reservationDate : today;
    in.paymentMethod = seat.paymentMethod;
    in.paymentDate = seat.paymentDate > 0 ? seat.paymentDate : today;
    in.deliveryMethod = seat.deliveryMethod;
    in.memo = GetText(seat.memo);
    return in;
}

void ApplySalesInput(const SalesInput &input, SeatRecord &seat)
{
    SetText(seat.enteredBy, input.enteredBy);
    // With reserved seating the seat keeps the type it has, whatever the input holds.
    if (input.seatTypeChoosable)
        seat.seatType = input.seatType;
    seat.reservationMethod = input.reservationMethod;
    seat.reservationDate = input.reservationMethod > 0 ? input.reservationDate : 0;
    // A seat not sold is neither paid for nor handed over.
    const bool sold = input.reservationMethod > 0;
    seat.paymentMethod = sold ? input.paymentMethod : PaymentNone;
    // Taken from the method just written to the seat, not from the input, so an unsold seat comes
    // out unpaid. The payment date below relies on this flag, so the order matters.
    seat.paid = PaidFor(seat.paymentMethod);
    seat.paymentDate = seat.paid ? input.paymentDate : 0;
    seat.deliveryMethod = sold ? input.deliveryMethod : DeliveryNone;
    SetText(seat.memo, input.memo);
}

int32_t TodaySalesDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeSalesDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

void ApplySalesInputToSeat(SeatTable &seats, const SalesInput &input, int index)
{
    if (index < 0 || index >= seats.GetCount())
        return;
    SeatRecord seat;
    seats.GetSeat(index, seat);
    ApplySalesInput(input, seat);
    seats.SetSeat(seat, index);
}

int ApplySalesInputToSeatList(SeatTable &seats, const SalesInput &input,
                              const std::vector<int> &indexes)
{
    // Indexes are filtered before anything is written, because the number of real writes decides
    // whether an undo group is needed. Duplicates stay and are counted.
    std::vector<int> written;
    written.reserve(indexes.size());
    for (const int i : indexes)
        if (i >= 0 && i < seats.GetCount())
            written.push_back(i);
    // A single write is already one undo step through SetSeat; an empty list records nothing.
    const bool grouped = written.size() > 1;
    if (grouped)
        seats.RecordUndo(-1, UndoGroup::Begin, UndoKind::Modified);
    for (const int i : written)
        ApplySalesInputToSeat(seats, input, i);
    if (grouped)
        seats.RecordUndo(-1, UndoGroup::End, UndoKind::Modified);
    return static_cast<int>(written.size());
}

int ApplySalesInputToSeats(SeatTable &seats, const SalesInput &input, int dialogSeat)
{
    // The selection is collected in full before the first write. With dialog seat 3 and seats 3
    // and 5 selected, the list is 3, 3, 5 and the result is 3.
    std::vector<int> indexes;
    if (dialogSeat >= 0 && dialogSeat < seats.GetCount())
        indexes.push_back(dialogSeat);
    const int count = seats.GetCount();
    for (int i = 0; i < count; ++i)
        if (seats.SeatAt(i).selected != 0)
            indexes.push_back(i);
    return ApplySalesInputToSeatList(seats, input, indexes);
}

int SalesInputSeat(const SeatTable &seats)
{
    const int current = seats.GetCurrent();
    if (current >= 0 && current < seats.GetCount())
        return current;
    const int count = seats.GetCount();
    for (int i = 0; i < count; ++i)
        if (seats.SeatAt(i).selected != 0)
            return i;
    return -1;
}

namespace {

bool IsUsed(const SeatTypeTable &types, int index)
{
    SeatTypeEntry e{};
    types.GetSeatType(index, e);
    return e.used != 0;
}

} // namespace

int SalesSeatTypePosition(const SeatTypeTable &types, int seatType)
{
    if (seatType < 0)
        return 0;
    int position = 0;
    // With types 0, 2 and 5 used, index 2 gives position 2. The unused index 3 gives 2 as well, so
    // IsListedSeatType is what tells whether a type really has an item.
    for (int i = 0; i < kSeatTypeCount && i <= seatType; ++i)
        if (IsUsed(types, i))
            ++position;
    return position;
}

int SalesSeatTypeAt(const SeatTypeTable &types, int position)
{
    if (position <= 0)
        return -1;
    int seen = 0;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        if (!IsUsed(types, i))
            continue;
        // Counts used types only: with 0, 2 and 5 used, position 3 gives index 5 and position 4
        // runs out and gives -1.
        if (++seen == position)
            return i;
    }
    return -1;
}

bool IsListedSeatType(const SeatTypeTable &types, int seatType)
{
    return seatType >= 0 && seatType < kSeatTypeCount && IsUsed(types, seatType);
}

} // namespace trovell
