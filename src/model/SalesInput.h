#pragma once

// What one sales input writes into a seat, and the rules it follows: a date is
// kept only with a method that has one, and the paid flag follows the payment
// method. The sales input dialog and trovell-cli's set both write seats
// through ApplySalesInput.

#include "model/SalesDate.h"
#include "model/SeatRecord.h"

#include <cstdint>
#include <string>

namespace trovell {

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
// method, its date and the paid flag, the delivery method and the memo. Texts
// are cut to their fields at a character boundary. The play guide and
// everything else stay.
void ApplySalesInput(const SalesInput &input, SeatRecord &seat);

// Today as a SalesDate, by the local clock.
int32_t TodaySalesDate();

} // namespace trovell
