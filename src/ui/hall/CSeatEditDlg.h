// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 148 "座席編集": the row and seat labels and the position of one seat.
// The caller gives it a copy of the seat; OK checks that the new labels do not
// name another seat of the same floor. The dialog changes nothing itself.

#include "hall/SeatDialogParts.h"
#include "model/SeatTable.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QSpinBox;

namespace trovell {

// The range of the position spins before the hall widens it.
constexpr int kSeatEditSpinLow = -50;
constexpr int kSeatEditSpinHigh = 1000;

class CSeatEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSeatEditDlg(const SeatTable &table, QWidget *parent = nullptr);

    // The seat being edited; fills the five values from it.
    void SetSeat(const SeatRecord &seat);
    const SeatRecord &Seat() const { return m_seat; }

    // The values, read back after OK.
    QString RowText() const { return m_rowText; }
    QString SeatText() const { return m_seatText; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Floor() const { return m_floor; }
    void SetValues(const QString &rowText, const QString &seatText, int x, int y);

    // The check of OK: the message to show when another seat on the edited seat's
    // floor already has the new labels, else an empty text. Labels unchanged from
    // the seat's own are always accepted.
    static QString CheckLabels(const SeatTable &table, const SeatRecord &edited,
                               const QString &rowText, const QString &seatText);

public slots:
    void accept() override;

private:
    void fillControls();
    void readControls();

    const SeatTable &m_table;
    SeatFields m_fields{
        this, m_table, {1018, 1019, 1021, 1022}, kSeatEditSpinLow, kSeatEditSpinHigh};
    SeatRecord m_seat{};
    QString m_rowText;
    QString m_seatText;
    int m_x = 0;
    int m_y = 0;
    int m_floor = 0;

    QLineEdit *m_rowEdit = nullptr;
    QLineEdit *m_seatEdit = nullptr;
    QSpinBox *m_xSpin = nullptr;
    QSpinBox *m_ySpin = nullptr;
    QLineEdit *m_floorEdit = nullptr;
};

} // namespace trovell
