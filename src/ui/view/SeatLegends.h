// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two colour legends of the performance and reservation panels, side by
// side: the used seat types with filled swatches, and the used play guides of
// one page (guides 1 to 10 or 11 to 20) with framed swatches and the "←" / "→"
// page buttons. The panels add their own buttons under them.

#include "model/SeatTypeTable.h"

#include <QWidget>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;

namespace trovell::ui {

class CFlatButton;
class ColorSwatch;

class SeatLegends : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = 10;

    // The legends read the tables each time they are drawn; pageFace is the face
    // colour of the page buttons.
    SeatLegends(const SeatTypeTable &seatTypes, const PlayGuideTable &playGuides,
                const QString &seatTypeTitle, const QString &playGuideTitle, ColorRef pageFace,
                QWidget *parent);

    // Redraws both legends (the play guides at the page shown).
    void Draw();
    void DrawPlayGuides();
    // Shows play-guide page 0 or 1 and redraws; other pages change nothing.
    void ShowPage(int page);
    int Page() const { return m_page; }

    QLabel *SeatTypeName(int row) const { return m_typeNames[row]; }
    ColorSwatch *SeatTypeSwatch(int row) const { return m_typeSwatches[row]; }
    QLabel *PlayGuideName(int row) const { return m_guideNames[row]; }
    ColorSwatch *PlayGuideSwatch(int row) const { return m_guideSwatches[row]; }
    CFlatButton *PreviousPageButton() const { return m_prevPage; }
    CFlatButton *NextPageButton() const { return m_nextPage; }

    // Where a panel adds its own controls: the grid of the seat-type legend (its
    // row kRows is free) and the button row under the play guides (the page
    // buttons and a stretch are in it).
    QGridLayout *SeatTypeGrid() const { return m_typeGrid; }
    QHBoxLayout *PlayGuideButtons() const { return m_guideButtons; }
    QGroupBox *SeatTypeBox() const { return m_typeBox; }
    QGroupBox *PlayGuideBox() const { return m_guideBox; }

private:
    const SeatTypeTable &m_seatTypes;
    const PlayGuideTable &m_playGuides;
    int m_page = 0;
    ColorSwatch *m_typeSwatches[kRows] = {};
    QLabel *m_typeNames[kRows] = {};
    ColorSwatch *m_guideSwatches[kRows] = {};
    QLabel *m_guideNames[kRows] = {};
    CFlatButton *m_prevPage = nullptr;
    CFlatButton *m_nextPage = nullptr;
    QGridLayout *m_typeGrid = nullptr;
    QHBoxLayout *m_guideButtons = nullptr;
    QGroupBox *m_typeBox = nullptr;
    QGroupBox *m_guideBox = nullptr;
};

} // namespace trovell::ui
