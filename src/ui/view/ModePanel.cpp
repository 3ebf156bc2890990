#include "view/ModePanel.h"

#include "doc/CTavikDoc.h"
#include "view/CTavikView.h"
#include "view/SeatMapWnd.h"
#include "view/ViewFrame.h"

namespace trovell {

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
    if (m_doc->m_seats.GetCount() > 0)
        return false;
    HallHeader header;
    m_doc->m_seats.GetHeader(header);
    return header.hallName[0] == '\0' && header.performanceName[0] == '\0' &&
           header.performanceDate[0] == '\0' && header.startTime[0] == '\0';
}

void ModePanel::ShowStatusMessage(const QString &text)
{
    if (m_view && m_view->Frame())
        m_view->Frame()->SetMessageText(text);
}

} // namespace trovell
