#include "sales/ReservationListPanel.h"

#include <QVBoxLayout>

namespace trovell {

ReservationListPanel::ReservationListPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog186"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ReservationListPanel::ShowSeat(int index)
{
    m_shownSeat = index;
}

void ReservationListPanel::FillList() {}

} // namespace trovell
