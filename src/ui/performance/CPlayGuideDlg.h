// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dialog 143 "プレイガイド設定": the twenty play guides of the open performance,
// each with a check box for "used", a name and a colour. The dialog edits a
// copy; after OK the caller takes Result() into the document.

#include "model/SeatTypeTable.h"
#include "performance/EntryRow.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace trovell {

class CPlayGuideDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPlayGuideDlg(const PlayGuideTable &table, QWidget *parent = nullptr);

    const PlayGuideTable &Result() const { return m_result; }

    QCheckBox *UsedBox(int i) const { return m_rows[i].used; }
    QLineEdit *NameEdit(int i) const { return m_rows[i].name; }
    QPushButton *ColorButton(int i) const { return m_rows[i].change; }
    ui::ColorSwatch *Swatch(int i) const { return m_rows[i].swatch; }
    ColorRef RowColor(int i) const { return m_rows[i].colour; }

    void accept() override;

private:
    void applyEnabling();

    ui::EntryRow m_rows[kPlayGuideCount];
    PlayGuideTable m_result;
};

} // namespace trovell
