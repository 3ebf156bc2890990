// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The common face of the four mode panels that the view hosts: each shows the
// seat map of its mode and its own controls, shows the details of a picked seat
// and reloads all its controls from the document.

#include "doc/SeatChanges.h"
#include "render/ListPages.h"

#include <QWidget>

#include <memory>

namespace trovell {

class CTavikDoc;
class CTavikView;
class SeatMapWnd;

class ModePanel : public QWidget
{
    Q_OBJECT
public:
    ModePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent);

    // The seat with this index was picked (-1: none).
    virtual void ShowSeat(int index) = 0;
    // Reloads every control from the document (the panel's own reload operation).
    virtual void Reload() = 0;
    // Seats of the document changed while the panel is shown: its map draws
    // them again, the picked seat's details follow, and a change of the
    // layout, the header or the seat types and play guides reloads the panel.
    virtual void SeatsChanged(const ChangedSeats &seats, SeatChanges what);
    // Whether the panel has a seat search field, and putting the focus into it
    // (the seat search command).
    virtual bool HasSeatSearch() const { return false; }
    virtual void FocusSeatSearch() {}
    // The list's commands, for a panel with a list: the seat of the current row
    // (-1: none), the clear command on the current cell (0 cleared, 1 already
    // empty, -1 not clearable) and the extraction.
    virtual int CurrentSeatIndex() { return -1; }
    virtual int ClearCurrentCell() { return -1; }
    virtual void ExtractSeats() {}
    // The rows the panel's list shows, as the printed list takes them; nullptr
    // for a panel without a list.
    virtual std::unique_ptr<ListPrintSource> ListRowsForPrinting() const { return nullptr; }
    // The panel's seat map; nullptr while the panel has none.
    SeatMapWnd *Map() const { return m_map; }
    // The pane that F6 goes to from the controls: the map, or the list.
    virtual QWidget *MainPane() const;

    CTavikDoc *Document() const { return m_doc; }
    // Whether the document holds no file (none opened yet, or closed): no
    // seat and an empty header. The panel then shows no details at all.
    bool HoldsNoFile() const;
    // Writes a message into the main window's status bar (empty: the idle
    // text); nothing while the panel has no view in a window.
    void ShowStatusMessage(const QString &text);
    CTavikView *View() const { return m_view; }

protected:
    CTavikDoc *m_doc;
    CTavikView *m_view;
    SeatMapWnd *m_map = nullptr;
};

} // namespace trovell
