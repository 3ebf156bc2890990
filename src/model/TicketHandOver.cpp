#include "model/TicketHandOver.h"

#include "model/SalesCodes.h"

namespace trovell {

WriteBackResult HandOverTicket(int index, const SeatRecord &seat, const SeatTypeTable &seatTypes,
                               const PlayGuideTable &playGuides, const CalendarDate &today)
{
    if (!IsSold(seat) || seat.deliveryMethod != DeliveryNone) {
        WriteBackResult unchanged;
        unchanged.record = seat;
        return unchanged;
    }
    ListRow cells = MakeListRow(index, seat, seatTypes, playGuides);
    cells[ListDeliveryMethod] = DeliveryMethodText(DeliveryDirect, CodeTexts::ReservationList);
    return WriteBackRow(cells, seat, seatTypes, playGuides, today);
}

} // namespace trovell
