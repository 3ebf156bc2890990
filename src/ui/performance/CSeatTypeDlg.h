// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 139 "席種の設定": the ten seat types of the open performance, each with
// a check box for "used", a name, a price and a colour. The dialog edits a copy;
// after OK the caller takes Result() into the document.

#include "model/SeatTypeTable.h"
#include "performance/EntryRow.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace trovell {

class CSeatTypeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSeatTypeDlg(const SeatTypeTable &table, QWidget *parent = nullptr);

    // The table as edited; equal to the table given until OK succeeds.
    const SeatTypeTable &Result() const { return m_result; }

    // A price as the price edits take it: an integer with an optional sign,
    // optionally with "," between digit groups; nothing when it is not one.
    static std::optional<int32_t> ParsePrice(const QString &text);
    // The message shown for a price that is not an integer.
    static QString PriceMessage();

    // Controls of row i (0 .. 9), for the panel's tests and the screenshots.
    QCheckBox *UsedBox(int i) const { return m_rows[i].used; }
    QLineEdit *NameEdit(int i) const { return m_rows[i].name; }
    QLineEdit *PriceEdit(int i) const { return m_rows[i].price; }
    QPushButton *ColorButton(int i) const { return m_rows[i].change; }
    ui::ColorSwatch *Swatch(int i) const { return m_rows[i].swatch; }
    ColorRef RowColor(int i) const { return m_rows[i].colour; }

    void accept() override;

private:
    struct Row : ui::EntryRow
    {
        QLineEdit *price = nullptr;
    };

    void applyEnabling();

    Row m_rows[kSeatTypeCount];
    SeatTypeTable m_result;
};

} // namespace trovell
