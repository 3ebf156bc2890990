// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the document needs of the view that shows it: the working mode (which
// decides the file kind it opens and saves), the window its messages and dialogs
// belong to, the place of the last right-click and the update call. The view of
// the user interface fills it in.

#include "doc/UpdateHint.h"

#include <QPointF>

class QWidget;

namespace trovell {

class DocumentView
{
public:
    virtual ~DocumentView() = default;

    // The working mode (EditMode).
    virtual int GetMode() const = 0;
    // The window that owns the document's message boxes and dialogs.
    virtual QWidget *DialogWindow() const = 0;
    // World point of the last right-click on the seat-creation map.
    virtual QPointF RightClickPoint() const = 0;
    // The document changed.
    virtual void OnUpdate(UpdateHint hint) = 0;
    // The seat of the reservation list's current row, -1 when no seat row is
    // current; an open cell editor commits first.
    virtual int ListCurrentSeat() { return -1; }
    // The clear command on the reservation list's current cell.
    virtual void ClearListCell() {}
    // The extraction of the reservation list: its dialog, then the list of the
    // seats that pass.
    virtual void ExtractListSeats() {}
};

} // namespace trovell
