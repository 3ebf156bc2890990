// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TicketHandOver.h"

#include "model/SalesCodes.h"

namespace trovell {

ListCellResult HandOverTicket(const SeatRecord &seat, const CalendarDate &today)
{
    if (!IsSold(seat) || seat.deliveryMethod != DeliveryNone)
        return ListCellResult{seat, false};
    // Goes through the list's own cell editing with the list's own wording for direct delivery,
    // instead of setting deliveryMethod here.
    return ApplyListCell(seat, ListDeliveryMethod,
                         DeliveryMethodText(DeliveryDirect, CodeTexts::ReservationList), today);
}

} // namespace trovell
