// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reservation panel (dialog 137): the performance's seat map on the left;
// on the right the performance's details, the sales details of the picked seat,
// the legends of the seat types and play guides, the sales input and totals
// buttons, and a field that finds a seat by its name.

#include "view/ModePanel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace trovell {

class MapControls;

namespace ui {
class CFlatButton;
class PerformanceDetails;
class SeatLegends;
} // namespace ui

class ReservationPanel : public ModePanel
{
    Q_OBJECT
public:
    ReservationPanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);
    ~ReservationPanel() override;

    void ShowSeat(int index) override;
    // Fills the performance's details and redraws both legends.
    void ShowPerformance();
    void Reload() override { ShowPerformance(); }

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }

    void DrawSeatTypeLegend();
    void DrawPlayGuideLegend();
    // The play-guide legend's pages: 0 guides 1 to 10, 1 guides 11 to 20.
    void ShowPlayGuidePage(int page);
    int PlayGuidePage() const;

    // "販売入力": the current seat, else the first selected one, gets the sales
    // input (through the sales input command).
    void OnSalesInput();

    // "座席検索": finds the seat the text names, makes it current, shows its
    // floor and centres the map on it. A text that names no seat of the hall
    // is reported in the status bar and changes nothing. True when found.
    bool SearchSeat(const QString &text);
    bool HasSeatSearch() const override { return true; }
    // Puts the keyboard focus into the search field.
    void FocusSeatSearch() override;

    // Controls, for the tests and the screenshots.
    QLineEdit *Field(int id) const;
    QLineEdit *SearchField() const { return m_search; }
    MapControls *Controls() const { return m_mapControls; }
    ui::SeatLegends *Legends() const { return m_legends; }
    QPushButton *SalesButton() const;
    QPushButton *TotalsButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDetails();
    QWidget *buildSeatDetails();
    QWidget *buildLegends();
    void followTotalsCommand();

    int m_shownSeat = -1;

    MapControls *m_mapControls = nullptr;
    ui::PerformanceDetails *m_details = nullptr;

    QLineEdit *m_search = nullptr;
    QLineEdit *m_rowLabel = nullptr;
    QLineEdit *m_seatLabel = nullptr;
    QLineEdit *m_floor = nullptr;
    QLineEdit *m_seatType = nullptr;
    QLineEdit *m_playGuide = nullptr;
    QLineEdit *m_reservationDate = nullptr;
    QLineEdit *m_paymentDate = nullptr;

    ui::SeatLegends *m_legends = nullptr;
    ui::CFlatButton *m_sales = nullptr;
    ui::CFlatButton *m_totals = nullptr;
    QWidget *m_side = nullptr;
};

} // namespace trovell
