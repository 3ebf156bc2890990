// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application's one view. It draws nothing itself: one of four mode panels
// covers it, one per working mode. It owns the mode, switches modes (mode menu
// and the start dialog), keeps the three display switches the seat maps read,
// passes picked seats on to the current panel, reloads the panel when the
// document changes and writes the seat counts into the status bar.

#include "doc/DocumentView.h"
#include "doc/SeatChanges.h"
#include "model/EditMode.h"
#include "view/PanelMakers.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QStackedLayout;
class QTimer;

namespace trovell {

class CTavikDoc;
class ModePanel;
class ViewFrame;
class ViewPrinter;
class TicketPrinting;
namespace ui {
class CNewFileDlg;
}

class CTavikView : public QWidget, public DocumentView
{
    Q_OBJECT
public:
    // The panels come from makers, one per mode; frame may be nullptr.
    CTavikView(CTavikDoc *doc, ViewFrame *frame, const PanelMakers &panels,
               QWidget *parent = nullptr);
    ~CTavikView() override;

    CTavikDoc *Document() const { return m_doc; }
    ViewFrame *Frame() const { return m_frame; }

    int GetMode() const override { return m_mode; }
    QWidget *DialogWindow() const override { return window(); }
    // Sets the mode without asking or opening anything and shows its panel
    // (the screenshot tool and the tests start in a mode this way).
    void SetMode(int mode);
    // Asks to save unsaved changes, changes the mode and opens a file of the new
    // mode's kind where needed (a cancelled choice restores the old mode).
    void SwitchMode(int newMode);
    // The New command: the start dialog, then the hall wizard, a new performance
    // or a file of the chosen mode.
    void OnFileNew();
    // A document update: redraw at the current zoom, or reload everything.
    void OnUpdate(UpdateHint hint) override;
    // Seats of the document changed: the current panel and the status bar's
    // counts follow the changed seats.
    void OnSeatsChanged(const ChangedSeats &seats, SeatChanges what);
    // The counts the status bar shows: seats sold, and seats left for sale.
    int SoldCount() const { return m_sold; }
    int ForSaleCount() const { return m_forSale; }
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
    QPointF RightClickPoint() const override { return m_rightClickPoint; }
    int ListCurrentSeat() override;
    void ClearListCell() override;
    void ExtractListSeats() override;

    // The panel of a mode (nullptr for an unknown mode or a mode without one).
    ModePanel *Panel(int mode) const;
    // The panel of a mode as its own class, e.g. PanelOf<SeatCreatePanel>(SeatCreation);
    // nullptr when it is not of that class.
    template <class P>
    P *PanelOf(int mode) const
    {
        return dynamic_cast<P *>(Panel(mode));
    }
    ModePanel *CurrentPanel() const { return Panel(m_mode); }

    // Shows the current mode's panel over the whole view, hides the others.
    void LayoutPanels();

    // The print state: margins, printer and the print commands.
    ViewPrinter &Printing() const { return *m_printing; }
    // The tickets' printing.
    TicketPrinting &Tickets() const { return *m_tickets; }
    // The switch that marks the seats let in at the door on the reservation
    // map; while on, the door's record is looked at every few seconds.
    bool IsEnteredShown() const { return m_enteredShown; }
    void ToggleEnteredSeats();
    // Reads the door's record again and marks its seats (when the switch is on).
    void RefreshEnteredSeats();

private:
    // Asks to save the unsaved changes before the open file may be left.
    // Yes saves; No ("not now") keeps the changes and their undo history, so
    // that the file stays modified and leaving it later asks again.
    enum class LeaveAnswer { Cancelled, Saved, NotSaved };
    LeaveAnswer askBeforeLeaving();
    // Opens a file for the mode just set; restores oldMode when nothing opened.
    // The document's OpenFile result.
    int openForMode(int oldMode);
    void finishModeChange();
    // After the start dialog: a new hall or performance, or the file just opened.
    void startMode(const ui::CNewFileDlg &dlg, int oldMode);
    void registerCommands();
    // Draws the current panel's map again (display switches, colours).
    void redrawMap();
    // The seat counts: all again, or only the changed seats'.
    void recount();
    void recount(const std::vector<int32_t> &seats);
    void showCounts();

    CTavikDoc *m_doc;
    ViewFrame *m_frame;
    int m_mode = SeatCreation;
    int m_seatNumberHidden = 0;
    int m_seatTypeColorHidden = 0;
    int m_playGuideHidden = 0;
    QPointF m_rightClickPoint;
    QStackedLayout *m_stack = nullptr;
    // Indexed by mode.
    std::array<ModePanel *, 4> m_panels{};
    std::unique_ptr<ViewPrinter> m_printing;
    // What each seat counts as (sold, for sale, neither), to keep the counts
    // by the changed seats.
    std::vector<uint8_t> m_seatKinds;
    int m_sold = 0;
    int m_forSale = 0;
    std::unique_ptr<TicketPrinting> m_tickets;
    bool m_enteredShown = false;
    QTimer *m_enteredTimer = nullptr;
};

} // namespace trovell
