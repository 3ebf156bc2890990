#pragma once

// Puts a seat map with its zoom and floor controls into a mode panel and wires
// it to the document, the view and the main frame. The map sits at (5, 5),
// 583 pixels wide and as high as the panel less 10; the controls start at the
// top of the panel's right part, where the panel may move them.

#include <QRect>
#include <QSize>

#include <functional>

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
};

constexpr int kMapLeft = 5;
constexpr int kMapTop = 5;
constexpr int kMapWidth = 583;
// Where the panel's own controls begin.
constexpr int kPanelRightPart = kMapLeft + kMapWidth + 10;

struct SeatMapOptions
{
    bool controls = true;    // the shared zoom and floor controls
    bool moveButton = false; // the push-like "移動" button under them
};

SeatMapParts InstallSeatMap(ModePanel *panel, SeatMapOptions options = {});

// Keeps a child of a panel at the rectangle rule gives for the panel's size,
// now and whenever the panel is resized.
void KeepPlaced(QWidget *panel, QWidget *child, std::function<QRect(QSize)> rule);

} // namespace trovell
