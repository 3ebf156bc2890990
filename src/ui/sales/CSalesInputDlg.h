// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 175 "座席情報・販売入力": how one seat was reserved, paid for and
// handed over, who entered it and a memo, and which seats it writes with their
// total price. OK writes the choices into the dialog's seat and into every
// selected seat, one undo step in all; the rules of what is written are the
// core's (model/SalesInput.h).

#include "model/SalesInput.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace trovell {

class CSalesInputDlg : public QDialog
{
    Q_OBJECT
public:
    CSalesInputDlg(const SeatTable &seats, const SeatTypeTable &seatTypes,
                   const PlayGuideTable &playGuides, QWidget *parent = nullptr);

    // The seat to show; fills the controls from it (-1: none).
    void SetSeatIndex(int index);
    int SeatIndex() const { return m_index; }

    // Runs the dialog modally. Without a seat it says so and ends as cancelled
    // without showing itself. On Accepted the caller writes Choice() into the
    // seats (the document's ApplySale).
    int Run();

    // The dialog's current choices, as OK leaves them.
    SalesInput Choice() const;

    // Controls, for the tests and the screenshots: the read-only fields 1101,
    // 1102, 1007, 1222 and 1154, the edits 1221 and 1153, the combos 1048, 1219,
    // 1218 and 1220 and the date pickers 1223 and 1225.
    QLineEdit *Field(int id) const;
    QComboBox *Combo(int id) const;
    QDateEdit *DatePicker(int id) const;
    // What OK writes: the seats (the dialog's seat "ほかN席"), their count and
    // their total price.
    QLineEdit *SaleSeatsField() const { return m_saleSeats; }
    QLineEdit *SaleCountField() const { return m_saleCount; }
    QLineEdit *SaleTotalField() const { return m_saleTotal; }

public slots:
    void accept() override;

private:
    void loadSeat();
    void onSeatTypeChosen(int position);
    void showEnabling();
    void showSale();

    const SeatTable &m_seats;
    const SeatTypeTable &m_seatTypes;
    const PlayGuideTable &m_playGuides;
    int m_index = -1;
    bool m_seatTypeChoosable = false;
    int m_seatType = -1; // the table index the seat-type combo stands for

    QLineEdit *m_rowLabel = nullptr;
    QLineEdit *m_seatLabel = nullptr;
    QLineEdit *m_floor = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_playGuide = nullptr;
    QComboBox *m_reservation = nullptr;
    QDateEdit *m_reservationDate = nullptr;
    QComboBox *m_payment = nullptr;
    QDateEdit *m_paymentDate = nullptr;
    QComboBox *m_delivery = nullptr;
    QLineEdit *m_enteredBy = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_saleSeats = nullptr;
    QLineEdit *m_saleCount = nullptr;
    QLineEdit *m_saleTotal = nullptr;
    std::vector<int> m_saleIndexes; // the dialog's seat, then the other selected seats
};

// Opens the sales input for one seat; what it ended with OK with, nothing when
// cancelled. The document opens it through here for the panel's button, the
// sales input command and the reservation list, and writes the sale.
std::optional<SalesInput> RunSalesInput(const SeatTable &seats, const SeatTypeTable &seatTypes,
                                        const PlayGuideTable &playGuides, int seatIndex,
                                        QWidget *parent);

} // namespace trovell
