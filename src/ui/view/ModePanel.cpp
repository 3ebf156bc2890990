#include "view/ModePanel.h"

namespace trovell {

ModePanel::ModePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : QWidget(parent), m_doc(doc), m_view(view)
{
    setAutoFillBackground(true);
}

} // namespace trovell
