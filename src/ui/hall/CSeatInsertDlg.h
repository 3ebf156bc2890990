// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 185 "座席挿入": describes a seat to be added (labels, floor, position)
// and how it joins the numbering; OK works out its row and seat numbers and
// refuses labels or floors that clash with the hall's seats.

#include "hall/SeatDialogParts.h"
#include "model/SeatTable.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLineEdit;
class QSpinBox;

namespace trovell {

// How the new seat is inserted.
enum SeatInsertKind : int {
    InsertFree = 0,     // "変則的": outside the numbering (row 0, seat 0)
    InsertNewRow = 1,   // "列挿入": the first seat of a new row
    InsertRowEnd = 2,   // "行挿入": one more seat at the end of an existing row
    InsertNewFloor = 3, // "階挿入": the first seat of a new floor
};

// The range of the position spins before the hall widens it.
constexpr int kSeatInsertSpinLow = -100;
constexpr int kSeatInsertSpinHigh = 1000;

class CSeatInsertDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSeatInsertDlg(const SeatTable &table, QWidget *parent = nullptr);

    // Values; the caller presets X, Y and the floor before running the dialog.
    void SetPosition(int x, int y, int floor);
    void SetValues(const QString &rowText, const QString &seatText, int floor, int x, int y,
                   int kind);
    QString RowText() const { return m_rowText; }
    QString SeatText() const { return m_seatText; }
    int Floor() const { return m_floor; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Kind() const { return m_kind; }
    // Results of OK.
    int RowNo() const { return m_rowNo; }
    int SeatNo() const { return m_seatNo; }

    // The check of OK: on success an empty message and the new seat's numbers;
    // otherwise the message to show.
    struct Check
    {
        QString message;
        int rowNo = 0;
        int seatNo = 0;
    };
    static Check CheckInsert(const SeatTable &table, const QString &rowText,
                             const QString &seatText, int floor, int kind);

public slots:
    void accept() override;

private:
    void fillControls();
    void readControls();

    const SeatTable &m_table;
    SeatFields m_fields{
        this, m_table, {1156, 1154, 1158, 1159}, kSeatInsertSpinLow, kSeatInsertSpinHigh};
    QString m_rowText;
    QString m_seatText;
    int m_floor = 0;
    int m_x = 0;
    int m_y = 0;
    int m_kind = InsertFree;
    int m_rowNo = 0;
    int m_seatNo = 0;

    QLineEdit *m_rowEdit = nullptr;
    QLineEdit *m_seatEdit = nullptr;
    QSpinBox *m_floorSpin = nullptr;
    QSpinBox *m_xSpin = nullptr;
    QSpinBox *m_ySpin = nullptr;
    QButtonGroup *m_kinds = nullptr;
};

} // namespace trovell
