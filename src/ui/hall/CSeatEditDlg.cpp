// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/CSeatEditDlg.h"

#include "controls/AccessKeys.h"
#include "hall/SeatDialogParts.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace trovell {

// Lets the user edit a seat's labels and position on copies, and checks the labels on OK against a
// table it only refers to, which must outlive the dialog. SetSeat() or SetValues() fills the
// members, fillControls() copies them to the widgets, and accept() reads them back before
// CheckLabels() decides whether the dialog closes. The label edits and spins come from m_fields,
// which is built before this constructor body runs, so here they are only placed in the grid.
CSeatEditDlg::CSeatEditDlg(const SeatTable &table, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("CSeatEditDlg"));
    setWindowTitle(QStringLiteral("座席編集"));

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    m_rowEdit = m_fields.rowEdit;
    m_seatEdit = m_fields.seatEdit;
    m_xSpin = m_fields.xSpin;
    m_ySpin = m_fields.ySpin;
    m_rowEdit->setMaximumWidth(90);
    m_seatEdit->setMaximumWidth(90);
    m_floorEdit = new QLineEdit(this);
    m_floorEdit->setObjectName(QStringLiteral("floor"));
    ui::SetControlId(m_floorEdit, 1023);
    m_floorEdit->setReadOnly(true);
    m_floorEdit->setMaximumWidth(90);

    // Each field is named by the caption after it.
    const auto after = [&](QWidget *field, const QString &caption, int row, int col) {
        auto *label = new QLabel(caption, this);
        // The buddy link makes the access key in the caption, such as Alt+R, move the focus to the
        // field.
        label->setBuddy(field);
        grid->addWidget(field, row, col);
        grid->addWidget(label, row, col + 1);
    };
    grid->addWidget(new QLabel(QStringLiteral("席番号"), this), 0, 0);
    after(m_rowEdit, QStringLiteral("列(&R)"), 0, 1);
    after(m_seatEdit, QStringLiteral("番(&S)"), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("位置"), this), 1, 0);
    after(m_xSpin, QStringLiteral("&X"), 1, 1);
    after(m_ySpin, QStringLiteral("&Y"), 1, 3);
    after(m_floorEdit, QStringLiteral("階(&F)"), 2, 1);

    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
    fillControls();
}

void CSeatEditDlg::SetSeat(const SeatRecord &seat)
{
    // The untouched copy stays in m_seat as the reference for CheckLabels(); edits go to the
    // separate members, so Seat() still returns the original after OK.
    m_seat = seat;
    m_rowText = ui::FromField(seat.rowLabel);
    m_seatText = ui::FromField(seat.seatLabel);
    m_x = seat.x;
    m_y = seat.y;
    m_floor = seat.floor;
    fillControls();
}

void CSeatEditDlg::SetValues(const QString &rowText, const QString &seatText, int x, int y)
{
    // The seat and its floor are left alone, so the check on OK still runs against the seat given
    // to SetSeat().
    m_rowText = rowText;
    m_seatText = seatText;
    m_x = x;
    m_y = y;
    fillControls();
}

QString CSeatEditDlg::CheckLabels(const SeatTable &table, const SeatRecord &edited,
                                  const QString &rowText, const QString &seatText)
{
    // Both texts are converted and limited to kSeatLabelBytes before comparing, so the check works
    // on bytes of the same kind as the stored labels.
    const std::string row = ui::ToSjisLimited(rowText, kSeatLabelBytes);
    const std::string seat = ui::ToSjisLimited(seatText, kSeatLabelBytes);
    // This must come before the search: the table can hold the edited seat itself, which would
    // then be reported as its own duplicate.
    if (row == GetText(edited.rowLabel) && seat == GetText(edited.seatLabel))
        return {};
    for (const SeatRecord &s : table.Seats()) {
        // Both labels must match on the same floor. Row A seat 5 on floor 1 does not clash with
        // row A seat 5 on floor 2, nor with row A seat 6 on floor 1.
        if (s.floor == edited.floor && GetText(s.rowLabel) == row && GetText(s.seatLabel) == seat)
            return QStringLiteral("同じ席名が存在するので、別の席番号に変更してください！");
    }
    return {};
}

void CSeatEditDlg::accept()
{
    readControls();
    const QString problem = CheckLabels(m_table, m_seat, m_rowText, m_seatText);
    if (!problem.isEmpty()) {
        ui::ShowMessage(this, problem);
        return;
    }
    QDialog::accept();
}

void CSeatEditDlg::fillControls()
{
    m_fields.Fill(m_rowText, m_seatText, m_x, m_y);
    m_floorEdit->setText(QString::number(m_floor));
}

void CSeatEditDlg::readControls()
{
    // The floor is not read back, because its edit is read-only and m_floor already holds the
    // value.
    m_fields.Read(m_rowText, m_seatText, m_x, m_y);
}

} // namespace trovell
