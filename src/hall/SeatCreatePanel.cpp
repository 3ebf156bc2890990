/*
 * Builds a panel around a seat map that InstallSeatMap supplies with controls and a move button,
 * and remembers which seat is shown.
 */
#include "hall/SeatCreatePanel.h"

#include "view/SeatMapHost.h"

#include <QVBoxLayout>

namespace trovell {

SeatCreatePanel::SeatCreatePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog132"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_map = InstallSeatMap(this, {.controls = true, .moveButton = true}).map;
}

// Only stores the index, without touching the map.
void SeatCreatePanel::ShowSeat(int index)
{
    m_shownSeat = index;
}

void SeatCreatePanel::RefreshFromDocument()
{
}

} // namespace trovell
