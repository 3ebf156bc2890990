// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ModePanel.h"

#include "doc/CTavikDoc.h"
#include "view/CTavikView.h"
#include "view/SeatMapWnd.h"
#include "view/ViewFrame.h"

namespace trovell {

// Holds what the mode panels have in common: following seat changes, telling whether a file is
// open and passing messages to the status bar. Derived panels supply ShowSeat and Reload, which
// SeatsChanged calls. The map stays null until a derived panel sets it, so the code here tests it
// first.
ModePanel::ModePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : QWidget(parent), m_doc(doc), m_view(view)
{
    setAutoFillBackground(true);
}

QWidget *ModePanel::MainPane() const
{
    return m_map;
}

bool ModePanel::HoldsNoFile() const
{
    if (!m_doc)
        return true;
    // A file without seats still counts as open when its header has a name, date or start time.
    if (m_doc->Seats().GetCount() > 0)
        return false;
    HallHeader header;
    m_doc->Seats().GetHeader(header);
    return header.hallName[0] == '\0' && header.performanceName[0] == '\0' &&
           header.performanceDate[0] == '\0' && header.startTime[0] == '\0';
}

void ModePanel::SeatsChanged(const ChangedSeats &seats, SeatChanges what)
{
    if (m_map)
        m_map->SetZoom(m_map->GetZoom());
    if (what & (SeatChange::Layout | SeatChange::Header | SeatChange::Tables))
        Reload();
    // Read after Reload. A selection change passes on -1 too, so that the panel can drop the old
    // seat's details.
    const int current = m_doc ? m_doc->Seats().GetCurrent() : -1;
    if (what.testFlag(SeatChange::Selection) || what.testFlag(SeatChange::Layout) ||
        (current >= 0 && seats.Contains(current)))
        ShowSeat(current);
}

void ModePanel::ShowStatusMessage(const QString &text)
{
    if (m_view && m_view->Frame())
        m_view->Frame()->SetMessageText(text);
}

} // namespace trovell
