#pragma once

// The application's one view. It draws nothing itself: one of four mode panels
// covers it, one per working mode. It owns the mode, switches modes (mode menu
// and the start dialog), keeps the three display switches the seat maps read,
// passes picked seats on to the current panel, reloads the panel when the
// document changes and writes the seat counts into the status bar.

#include "view/EditMode.h"

#include <QPointF>
#include <QWidget>

class QStackedLayout;

namespace trovell {

class CMainFrame;
class CTavikDoc;
class ModePanel;
class PerformancePanel;
class ReservationListPanel;
class ReservationPanel;
class SeatCreatePanel;

class CTavikView : public QWidget
{
    Q_OBJECT
public:
    CTavikView(CTavikDoc *doc, CMainFrame *frame, QWidget *parent = nullptr);
    ~CTavikView() override;

    CTavikDoc *Document() const { return m_doc; }
    CMainFrame *Frame() const { return m_frame; }

    int GetMode() const { return m_mode; }
    // Sets the mode without asking or opening anything and shows its panel
    // (the screenshot tool and the tests start in a mode this way).
    void SetMode(int mode);
    // Asks to save unsaved changes, changes the mode and opens a file of the new
    // mode's kind where needed (a cancelled choice restores the old mode).
    void SwitchMode(int newMode);
    // The New command: the start dialog, then the hall wizard, a new performance
    // or a file of the chosen mode.
    void OnFileNew();
    // A document update: 1 redraw at the current zoom, 2 reload everything.
    void OnUpdate(int hint);
    // A seat was picked on a map (-1: none): the current mode's panel shows it.
    void SeatPicked(int index);

    // Display switches, read by every seat map when it paints.
    bool IsSeatNumberHidden() const { return m_seatNumberHidden == 1; }
    bool IsSeatTypeColorHidden() const { return m_seatTypeColorHidden == 1; }
    bool IsPlayGuideHidden() const { return m_playGuideHidden == 1; }
    void ToggleSeatNumbers();
    void ToggleSeatTypeColors();
    void TogglePlayGuides();
    // The options dialog; redraws after OK.
    void OnOptions();
    // Switches the seat-creation map between select and move.
    void OnSeatMove();

    // World point of the last right-click on the seat-creation map (add seat).
    void SetRightClickPoint(const QPointF &world) { m_rightClickPoint = world; }
    QPointF RightClickPoint() const { return m_rightClickPoint; }

    SeatCreatePanel *SeatCreatePane() const { return m_seatCreate; }
    PerformancePanel *PerformancePane() const { return m_performance; }
    ReservationPanel *ReservationPane() const { return m_reservation; }
    ReservationListPanel *ReservationListPane() const { return m_reservationList; }
    // The panel of a mode (nullptr for an unknown mode).
    ModePanel *Panel(int mode) const;
    ModePanel *CurrentPanel() const { return Panel(m_mode); }

    // Shows the current mode's panel over the whole view, hides the others.
    void LayoutPanels();

private:
    // Asks to save; false when the user cancelled. Yes saves, Yes and No empty
    // the undo history.
    bool askSaveAndForget();
    // Opens a file for the mode just set; restores oldMode when nothing opened.
    void openForMode(int oldMode);
    void finishModeChange();
    void registerCommands();

    CTavikDoc *m_doc;
    CMainFrame *m_frame;
    int m_mode = SeatCreation;
    int m_seatNumberHidden = 0;
    int m_seatTypeColorHidden = 0;
    int m_playGuideHidden = 0;
    QPointF m_rightClickPoint;
    QStackedLayout *m_stack = nullptr;
    SeatCreatePanel *m_seatCreate = nullptr;
    PerformancePanel *m_performance = nullptr;
    ReservationPanel *m_reservation = nullptr;
    ReservationListPanel *m_reservationList = nullptr;
};

} // namespace trovell
