// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The zoom and floor controls that the seat-creation, performance and
// reservation panels share: "全表示" (1212), the floor button (1215), "縮小"
// (1009), "拡大" (1010) and the read-only zoom field "倍率" (1230). They drive
// the panel's seat map.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace trovell {

class SeatMapWnd;

class MapControls : public QWidget
{
    Q_OBJECT
public:
    // Block: two rows of two buttons with the zoom field under them (seat
    // creation). Column: one column of buttons with the zoom field under them
    // (the performance and reservation panels).
    enum class Look { Block, Column };

    MapControls(SeatMapWnd *map, QWidget *parent, Look look = Look::Block);

    // "全表示": all floors, floor button back to "1階", re-laid out.
    void OnShowAll();
    // The floor button: the next floor up to the highest, then floor 1 again;
    // the caption names the floor the next press shows.
    void OnNextFloor();
    void OnZoomOut();
    void OnZoomIn();
    // Shows one floor (0: all floors) with the floor button naming the floor its
    // next press shows, and re-lays out the map.
    void ShowFloor(int floor);
    // Shows the map's zoom as a whole percentage.
    void RefreshZoom();

    // The floor button names the floor it goes to next ("2階", Alt+L).
    void SetFloorCaption(int floor);

    QPushButton *ShowAllButton() const { return m_showAll; }
    QPushButton *FloorButton() const { return m_floor; }
    QPushButton *ZoomOutButton() const { return m_zoomOut; }
    QPushButton *ZoomInButton() const { return m_zoomIn; }
    QLineEdit *ZoomField() const { return m_zoomField; }

private:
    SeatMapWnd *m_map;
    QPushButton *m_showAll;
    QPushButton *m_floor;
    QPushButton *m_zoomOut;
    QPushButton *m_zoomIn;
    QLineEdit *m_zoomField;
};

} // namespace trovell
