#pragma once

// The seat-creation panel (dialog 132): the hall's seat map with the controls that design the seats.

#include "view/ModePanel.h"

namespace trovell {

class SeatCreatePanel : public ModePanel
{
    Q_OBJECT
public:
    SeatCreatePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);

    void ShowSeat(int index) override;
    // Reloads every control from the document.
    void RefreshFromDocument();
    void Reload() override { RefreshFromDocument(); }

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }

private:
    int m_shownSeat = -1;
};

} // namespace trovell
