// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces that the panels and the sales dialog build alike: read-only fields,
// the row of a seat's floor, row and seat labels, and the right part of a map
// panel (the zoom column beside the panel's own groups).

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class QString;

namespace trovell {

class MapControls;
class ModePanel;
class SeatMapWnd;

namespace ui {

// A read-only field named "edit<id>" with its control ID; it takes the focus
// only when clicked. width > 0 fixes its width.
QLineEdit *ReadOnlyField(QWidget *parent, int id, int width = 0);

// "<floor> 階  <row> 列  <seat> 番" in one row.
QHBoxLayout *SeatPlaceRow(QWidget *parent, QLineEdit *floor, QLineEdit *row, QLineEdit *seat);

// Gives each caption of a grid the field it names as its buddy: the field to
// its right, else the one under it. A field that already has a name of its
// own keeps it. Screen readers read a field's name from its caption.
void BuddyGridCaptions(QGridLayout *grid);

} // namespace ui

// The right part of a map panel, in the column beside the map that
// InstallSeatMap made: the zoom and floor buttons in a column, then the panel's
// groups. The column is as wide as they need.
struct PanelSide
{
    QWidget *widget = nullptr;
    MapControls *controls = nullptr;
    QVBoxLayout *groups = nullptr; // the panel adds its groups and a stretch
};

PanelSide InstallPanelSide(QWidget *side, SeatMapWnd *map, const QString &objectName);

} // namespace trovell
