#include "sales/ReservationPanel.h"

#include "view/SeatMapHost.h"

#include <QVBoxLayout>

namespace trovell {

ReservationPanel::ReservationPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog137"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_map = InstallSeatMap(this).map;
}

void ReservationPanel::ShowSeat(int index)
{
    m_shownSeat = index;
}

void ReservationPanel::ShowPerformance() {}

} // namespace trovell
