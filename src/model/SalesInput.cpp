#include "model/SalesInput.h"

#include <ctime>

namespace trovell {

int32_t PaidFor(int32_t paymentMethod)
{
    return paymentMethod == PaymentDirect || paymentMethod == PaymentTransfer ||
                   paymentMethod == PaymentOther
               ? 1
               : 0;
}

SalesInput SalesInputOf(const SeatRecord &seat, const HallHeader &header, int32_t today)
{
    SalesInput in;
    in.enteredBy = GetText(seat.enteredBy);
    in.seatTypeChoosable = header.seatingKind != ReservedSeating;
    in.seatType = seat.seatType;
    in.reservationMethod = seat.reservationMethod;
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
    if (input.seatTypeChoosable)
        seat.seatType = input.seatType;
    seat.reservationMethod = input.reservationMethod;
    seat.reservationDate = input.reservationMethod > 0 ? input.reservationDate : 0;
    seat.paymentMethod = input.paymentMethod;
    seat.paid = PaidFor(input.paymentMethod);
    seat.paymentDate = seat.paid ? input.paymentDate : 0;
    seat.deliveryMethod = input.deliveryMethod;
    SetText(seat.memo, input.memo);
}

int32_t TodaySalesDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeSalesDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

} // namespace trovell
