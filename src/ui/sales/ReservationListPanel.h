#pragma once

// The reservation list (dialog 186): every seat of the performance with its sales in a grid.

#include "view/ModePanel.h"

namespace trovell {

class ReservationListPanel : public ModePanel
{
    Q_OBJECT
public:
    ReservationListPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);

    void ShowSeat(int index) override;
    // Reloads every control from the document.
    void FillList();
    void Reload() override { FillList(); }

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }

private:
    int m_shownSeat = -1;
};

} // namespace trovell
