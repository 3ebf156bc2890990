// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seat-creation panel (dialog 132): the hall's seat map on the left and,
// down the right side, the map's view controls, the hall's name with "会場新規作成"
// and "会場名変更", aisle insertion, and the current seat's details with
// "座席編集" and "削除". The buttons hand their work to the document's commands
// and to the hall dialogs; the panel keeps only what it shows.

#include "view/ModePanel.h"

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace trovell {

class MapControls;

class SeatCreatePanel : public ModePanel
{
    Q_OBJECT
public:
    SeatCreatePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent = nullptr);

    // Shows the details of seat index; a negative index, or one that names no
    // seat, shows an empty seat.
    void ShowSeat(int index) override;
    // Shows the hall's name in a font that fits its box.
    void RefreshFromDocument();
    void Reload() override { RefreshFromDocument(); }

    // The hall rename ("会場名変更"): asks for the new name, renames the hall's
    // file and stores the name in the hall.
    void RenameHall();

    // Button handlers, also for the tests.
    void OnNewHall();
    void OnInsertAisle();
    void OnEditSeat();
    void OnDeleteSeats();

    // The seat shown (-1: none).
    int ShownSeat() const { return m_shownSeat; }
    // The detail values shown.
    QString RowText() const { return m_rowText; }
    QString SeatText() const { return m_seatText; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Floor() const { return m_floor; }

    // The hall name's font size for a name of the given bytes in a box of w x h
    // pixels: w / (bytes + 5), at most h and at most 20. The box draws no
    // smaller than 8 and cuts a name that does not fit then with "…".
    static int HallNameFontSize(int bytes, int width, int height);
    int HallNameFontSizeShown() const { return m_fontSize; }
    QLabel *HallNameLabel() const { return m_hallName; }
    MapControls *Controls() const { return m_controls; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillControls();
    void applyHallNameFont();

    int m_shownSeat = -1;
    QString m_rowText;
    QString m_seatText;
    int m_x = 0;
    int m_y = 0;
    int m_floor = 0;
    QString m_name; // the hall's name; the box may show it cut
    int m_fontSize = 0;
    QFont m_nameFont;

    MapControls *m_controls = nullptr;
    QPushButton *m_moveButton = nullptr;
    QLabel *m_hallName = nullptr;
    QLineEdit *m_rowEdit = nullptr;
    QLineEdit *m_seatEdit = nullptr;
    QLineEdit *m_floorEdit = nullptr;
    QLineEdit *m_xEdit = nullptr;
    QLineEdit *m_yEdit = nullptr;
};

} // namespace trovell
