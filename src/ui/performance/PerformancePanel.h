// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The performance panel (dialog 138): the seat map of the open performance on
// the left; on the right the performance's details, the picked seat's details,
// and the legends of the seat types and play guides. It assigns a seat type or a
// play guide to the current seat and the selected seats, opens the seat-type and
// play-guide settings and changes the performance's name, date, time and
// seating type.

#include "view/ModePanel.h"

#include "model/SeatTypeTable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trovell {

class MapControls;

namespace ui {
class CFlatButton;
class ColorSwatch;
class PerformanceDetails;
class SeatLegends;
} // namespace ui

class PerformancePanel : public ModePanel
{
    Q_OBJECT
public:
    PerformancePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);
    ~PerformancePanel() override;

    static constexpr int kLegendRows = 10; // rows of each legend

    void ShowSeat(int index) override;
    // Reloads the lists, the performance's details and the legends.
    void RefreshFromDocument();
    void Reload() override { RefreshFromDocument(); }

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }

    // Assigns the seat type (play guide) at a drop-down list position to the
    // current seat and every selected seat, as one undo group; what choosing
    // that item in the list does.
    void AssignSeatType(int listPosition);
    void AssignPlayGuide(int listPosition);
    // The "設定" buttons: the settings dialog, and after OK the tables, the panel
    // and the map are brought up to date.
    void OnSeatTypeSettings();
    void OnPlayGuideSettings();
    // "変更": changes the performance's name, date, time and seating type.
    void OnChangeDetails();
    // The play-guide legend's pages: 0 guides 1 to 10, 1 guides 11 to 20.
    void ShowPlayGuidePage(int page);
    int PlayGuidePage() const;
    // The zoom and floor buttons.
    void OnZoomOut();
    void OnZoomIn();
    void OnAllFloors();
    void OnNextFloor();

    // Controls, for the tests and the screenshots.
    QComboBox *SeatTypeList() const { return m_typeList; }
    QComboBox *PlayGuideList() const { return m_guideList; }
    QLineEdit *Field(int id) const;
    QLabel *SeatingLabel() const;
    QLabel *SeatTypeLegendName(int row) const;
    ui::ColorSwatch *SeatTypeLegendSwatch(int row) const;
    QLabel *PlayGuideLegendName(int row) const;
    ui::ColorSwatch *PlayGuideLegendSwatch(int row) const;
    QPushButton *FloorButton() const;

private:
    QWidget *buildDetails();
    QWidget *buildSeatDetails();
    QWidget *buildLegends();
    void relayoutMap();

    int m_shownSeat = -1;

    MapControls *m_mapControls = nullptr;

    ui::PerformanceDetails *m_details = nullptr;
    ui::CFlatButton *m_change = nullptr;

    QLineEdit *m_rowLabel = nullptr;
    QLineEdit *m_seatLabel = nullptr;
    QLineEdit *m_floor = nullptr;
    QComboBox *m_typeList = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_guideList = nullptr;

    ui::SeatLegends *m_legends = nullptr;
    ui::CFlatButton *m_typeSettings = nullptr;
    ui::CFlatButton *m_guideSettings = nullptr;

    QWidget *m_side = nullptr;
};

} // namespace trovell
