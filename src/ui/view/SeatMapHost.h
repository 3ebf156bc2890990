// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts a seat map with its zoom and floor controls into a mode panel and wires
// it to the document, the view and the main frame. The panel's controls stand
// in one column at its right side, as wide as they need; the map takes all the
// room left of them and the whole height, 5 pixels inside the panel's edges and
// 10 pixels from the controls, and grows and shrinks with the panel.

class QPushButton;
class QWidget;

namespace trovell {

class MapControls;
class ModePanel;
class SeatMapWnd;

struct SeatMapParts
{
    SeatMapWnd *map = nullptr;
    MapControls *controls = nullptr;
    QPushButton *moveButton = nullptr; // "移動" (1226), seat creation only
    // The column right of the map that holds the controls; the panel adds its
    // own. Its width is its layout's size hint, or its fixed width without one.
    QWidget *side = nullptr;
};

// The map's distance from the panel's edges, and from the controls.
constexpr int kMapMargin = 5;
constexpr int kMapToControls = 10;

struct SeatMapOptions
{
    bool controls = true;    // the shared zoom and floor controls
    bool moveButton = false; // the push-like "移動" button under them
};

SeatMapParts InstallSeatMap(ModePanel *panel, SeatMapOptions options = {});

} // namespace trovell
