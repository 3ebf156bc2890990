// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What one sales input writes into a seat, and the rules it follows: a date is
// kept only with a method that has one, and the paid flag follows the payment
// method. The sales input dialog and trovell-cli's set both write seats
// through ApplySalesInput.

#include "model/SalesDate.h"
#include "model/SeatRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovell {

class SeatTable;
class SeatTypeTable;

struct SalesInput
{
    std::string enteredBy;          // Shift-JIS
    bool seatTypeChoosable = false; // the performance's seating kind is not 0
    int32_t seatType = -1;          // written only when choosable
    int32_t reservationMethod = ReservationNone;
    int32_t reservationDate = 0; // the date picker's SalesDate
    int32_t paymentMethod = PaymentNone;
    int32_t paymentDate = 0; // the date picker's SalesDate
    int32_t deliveryMethod = DeliveryNone;
    std::string memo; // Shift-JIS
};

// 1 when a payment method means the money came in (directly, by transfer,
// other), 0 for not paid and for paying at the box office on the day.
int32_t PaidFor(int32_t paymentMethod);
// True when a payment method keeps a payment date.
inline bool KeepsPaymentDate(int32_t paymentMethod)
{
    return PaidFor(paymentMethod) == 1;
}

// The input as the dialog starts for a seat: its fields, with today for a date
// the seat does not have (the pickers start at the current date).
SalesInput SalesInputOf(const SeatRecord &seat, const HallHeader &header, int32_t today);

// Writes the input into the seat: entered-by name, the seat type when
// choosable, the reservation method and its date (0 when not sold), the payment
// method, its date and the paid flag, the delivery method and the memo. A seat
// not sold (reservation method 0) is written unpaid and not handed over,
// whatever the input says of payment and delivery. Texts
// are cut to their fields at a character boundary. The play guide and
// everything else stay.
void ApplySalesInput(const SalesInput &input, SeatRecord &seat);

// Today as a SalesDate, by the local clock.
int32_t TodaySalesDate();

// The memo takes at most 50 characters and 247 bytes as it is typed, the
// entered-by name at most 255 bytes (their fields less the closing NUL).
constexpr int kMemoMaxChars = 50;
constexpr int kMemoMaxBytes = int(sizeof(SeatRecord::memo)) - 1;
constexpr int kEnteredByMaxBytes = int(sizeof(SeatRecord::enteredBy)) - 1;

// Whether the dialog's reservation (payment) date picker takes part: a method
// code above 0.
inline bool ReservationPickerEnabled(int32_t reservationMethod)
{
    return reservationMethod > 0;
}
inline bool PaymentPickerEnabled(int32_t paymentMethod)
{
    return paymentMethod > 0;
}

// Writes the input into one seat of the table with SetSeat (one undo step); an
// index outside the table writes nothing.
void ApplySalesInputToSeat(SeatTable &seats, const SalesInput &input, int index);
// Writes the input into the listed seats in that order as one undo step
// (indexes outside the table are skipped). Returns the number of writes.
int ApplySalesInputToSeatList(SeatTable &seats, const SalesInput &input,
                              const std::vector<int> &indexes);
// The dialog's OK: the dialog's seat, then every selected seat in table order
// (the dialog's seat again when it is selected too), all of it one undo step.
// Returns the number of writes.
int ApplySalesInputToSeats(SeatTable &seats, const SalesInput &input, int dialogSeat);

// The seat the reservation panel's sales button opens the dialog for: the
// current seat, else the first selected seat in table order, else -1.
int SalesInputSeat(const SeatTable &seats);

// The seat-type combo of the sales dialog: "指定なし" at 0, then the used seat
// types in index order. The position showing a seat type is the number of used
// types with an index up to and including it (0 for a negative index); a
// position maps back to the index of that many-th used type, -1 for 0 or when
// there are fewer.
int SalesSeatTypePosition(const SeatTypeTable &types, int seatType);
int SalesSeatTypeAt(const SeatTypeTable &types, int position);
// Whether the seat type has an item in that combo (it is used).
bool IsListedSeatType(const SeatTypeTable &types, int seatType);

} // namespace trovell
