// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 200 "データ抽出": the conditions that an extraction of the reservation
// list keeps seats by. It starts from no condition at all, or from the
// conditions the caller gives (the last extraction's); after "抽出" the caller
// reads Conditions().

#include "model/SeatExtract.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace trovell {

class SeatTypeTable;

class CExtractDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CExtractDlg(const SeatTypeTable &types, QWidget *parent = nullptr);

    // The conditions the controls hold (texts in Shift-JIS).
    ExtractConditions Conditions() const;
    // Sets every control from conditions (texts in Shift-JIS); a date range
    // that is off leaves its pickers as they are.
    void SetConditions(const ExtractConditions &conditions);

    // A control by its ID (check boxes, radio buttons, "全て選択", date pickers,
    // edits); nullptr when there is none.
    QWidget *Control(int controlId) const;
    QCheckBox *SeatTypeBox(int i) const { return m_seatTypes[static_cast<std::size_t>(i)]; }
    QDateEdit *DatePicker(int controlId) const;
    QLineEdit *EnteredByEdit() const { return m_enteredBy; }
    QPlainTextEdit *MemoEdit() const { return m_memo; }

private:
    std::array<QCheckBox *, 10> m_seatTypes{};
    std::array<QCheckBox *, kReservationMethodCount> m_reservation{};
    std::array<QCheckBox *, kPaymentMethodCount> m_payment{};
    std::array<QCheckBox *, kDeliveryMethodCount> m_delivery{};
    QRadioButton *m_hasGuide = nullptr;
    QRadioButton *m_noGuide = nullptr;
    QRadioButton *m_anyGuide = nullptr;
    QRadioButton *m_reservationRangeOn = nullptr;
    QRadioButton *m_paymentRangeOn = nullptr;
    QDateEdit *m_reservationFrom = nullptr;
    QDateEdit *m_reservationTo = nullptr;
    QDateEdit *m_paymentFrom = nullptr;
    QDateEdit *m_paymentTo = nullptr;
    QLineEdit *m_enteredBy = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace trovell
