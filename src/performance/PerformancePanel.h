#pragma once

// The performance panel (dialog 138): assigns seat types, prices and play guides to the seats of a performance.

#include "view/ModePanel.h"

namespace trovell {

class PerformancePanel : public ModePanel
{
    Q_OBJECT
public:
    PerformancePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);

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
