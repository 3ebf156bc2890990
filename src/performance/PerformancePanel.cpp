/*
 * Sets up a panel with an empty layout without margins and remembers the index of the seat last
 * passed to ShowSeat.
 */
#include "performance/PerformancePanel.h"

#include <QVBoxLayout>

namespace trovell {

PerformancePanel::PerformancePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog138"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PerformancePanel::ShowSeat(int index)
{
    m_shownSeat = index;
}

void PerformancePanel::RefreshFromDocument()
{
}

} // namespace trovell
