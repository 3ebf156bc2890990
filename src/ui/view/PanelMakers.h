// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the view gets its four mode panels without knowing their classes: the
// application hands it one maker per mode.

#include <functional>

class QWidget;

namespace trovell {

class CTavikDoc;
class CTavikView;
class ModePanel;

// Makes the panel of one mode over the document, hosted by the view.
using PanelMaker = std::function<ModePanel *(CTavikDoc *doc, CTavikView *view, QWidget *parent)>;

struct PanelMakers
{
    PanelMaker seatCreation;
    PanelMaker performanceCreation;
    PanelMaker reservation;
    PanelMaker reservationList;
};

} // namespace trovell
