#pragma once

// The reservation panel (dialog 137): the performance's seat map with the sales details of the
// picked seat.

#include "view/ModePanel.h"

namespace trovell {

class ReservationPanel : public ModePanel
{
    Q_OBJECT
public:
    ReservationPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);

    void ShowSeat(int index) override;
    // Reloads every control from the document.
    void ShowPerformance();
    void Reload() override { ShowPerformance(); }

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }

private:
    int m_shownSeat = -1;
};

} // namespace trovell
