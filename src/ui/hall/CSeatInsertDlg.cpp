// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/CSeatInsertDlg.h"

#include "controls/AccessKeys.h"
#include "hall/SeatDialogParts.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"
#include "view/PanelParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace trovell {

// Collects the labels, floor, position and kind of a new seat, and works out its row and seat
// numbers without adding it to the table. The members hold the values between fillControls() and
// readControls(), so presets go in through SetPosition() or SetValues(), and accept() reads the
// widgets before it calls CheckInsert(). The row and seat numbers are stored only when that check
// passes. The table is held by reference and must outlive the dialog.
CSeatInsertDlg::CSeatInsertDlg(const SeatTable &table, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("CSeatInsertDlg"));
    setWindowTitle(QStringLiteral("座席挿入"));

    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body);

    auto *seatBox = new QGroupBox(QStringLiteral("席設定"), this);
    auto *grid = new QGridLayout(seatBox);
    // m_fields is a member with its own initializer, so its edits and spins exist before this body
    // runs and only need a place in the grid.
    m_rowEdit = m_fields.rowEdit;
    m_seatEdit = m_fields.seatEdit;
    m_xSpin = m_fields.xSpin;
    m_ySpin = m_fields.ySpin;
    // A hall has at most five floors; 0 is the start value when no floor could
    // be proposed, and OK asks for a floor then.
    m_floorSpin = new QSpinBox(seatBox);
    m_floorSpin->setObjectName(QStringLiteral("floor"));
    ui::SetControlId(m_floorSpin, 1160);
    m_floorSpin->setRange(0, kMaxFloor);
    grid->addWidget(new QLabel(QStringLiteral("列名(&R)"), seatBox), 0, 0);
    grid->addWidget(m_rowEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("席名(&S)"), seatBox), 1, 0);
    grid->addWidget(m_seatEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("階(&F)"), seatBox), 2, 0);
    grid->addWidget(m_floorSpin, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ｘ座標(&X)"), seatBox), 3, 0);
    grid->addWidget(m_xSpin, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y座標(&Y)"), seatBox), 4, 0);
    grid->addWidget(m_ySpin, 4, 1);
    ui::BuddyGridCaptions(grid);
    body->addWidget(seatBox);
    // The fields were made before the floor spin: keep the order of the box.
    QWidget::setTabOrder(m_seatEdit, m_floorSpin);
    QWidget::setTabOrder(m_floorSpin, m_xSpin);

    auto *kindBox = new QGroupBox(QStringLiteral("挿入選択"), this);
    auto *kindLayout = new QVBoxLayout(kindBox);
    m_kinds = new QButtonGroup(this);
    const struct
    {
        int kind;
        const char16_t *text;
        const char *name;
        int controlId;
    } kinds[] = {
        {InsertFree, u"変則的(&A)", "kindFree", 1238},
        {InsertNewRow, u"列挿入(&B)", "kindNewRow", 1240},
        {InsertRowEnd, u"行挿入(&C)", "kindRowEnd", 1239},
        {InsertNewFloor, u"階挿入(&D)", "kindNewFloor", 1241},
    };
    for (const auto &k : kinds) {
        auto *radio = new QRadioButton(QString::fromUtf16(k.text), kindBox);
        radio->setObjectName(QString::fromLatin1(k.name));
        ui::SetControlId(radio, k.controlId);
        // The button id is the SeatInsertKind value, which lets fillControls() and readControls()
        // convert between radio button and kind without a table. The control IDs do not follow the
        // order of the kinds, so they are listed one by one.
        m_kinds->addButton(radio, k.kind);
        kindLayout->addWidget(radio);
    }
    kindLayout->addStretch();
    body->addWidget(kindBox);

    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
    fillControls();
}

void CSeatInsertDlg::SetPosition(int x, int y, int floor)
{
    // The labels and the kind keep their values; only the position and the floor are preset.
    m_x = x;
    m_y = y;
    m_floor = floor;
    fillControls();
}

void CSeatInsertDlg::SetValues(const QString &rowText, const QString &seatText, int floor, int x,
                               int y, int kind)
{
    m_rowText = rowText;
    m_seatText = seatText;
    m_floor = floor;
    m_x = x;
    m_y = y;
    m_kind = kind;
    fillControls();
}

// Works out the numbers and looks for clashes in one pass per kind. The numbers can already be
// filled in when a message is returned, so a caller may use them only if the message is empty.
CSeatInsertDlg::Check CSeatInsertDlg::CheckInsert(const SeatTable &table, const QString &rowText,
                                                  const QString &seatText, int floor, int kind)
{
    Check check;
    if (floor <= 0) {
        check.message = QStringLiteral("「 階 」は0以上の値を入力して下さい。");
        return check;
    }
    // The labels are compared as limited Shift-JIS bytes, the form taken from the table with
    // GetText(), while the messages show the text as it was typed.
    const std::string row = ui::ToSjisLimited(rowText, kSeatLabelBytes);
    const std::string seat = ui::ToSjisLimited(seatText, kSeatLabelBytes);
    const QString floorText = QString::number(floor);
    const std::vector<SeatRecord> &seats = table.Seats();

    switch (kind) {
    case InsertNewRow:
        // The new row goes after the floor's present row count: with 12 rows on the floor the seat
        // becomes row 13, seat 1.
        check.rowNo = table.GetRowCount(floor) + 1;
        check.seatNo = 1;
        for (const SeatRecord &s : seats) {
            // Seats numbered 0/0 stand outside the numbering, so their row label does not block a
            // new row of the same name.
            if (s.floor == floor && (s.rowNo != 0 || s.seatNo != 0) && GetText(s.rowLabel) == row) {
                check.message =
                    QStringLiteral(
                        "「 %1 」階、列名 「 %2 」は存在するので別の列名にしてください。")
                        .arg(floorText, rowText);
                return check;
            }
        }
        break;
    case InsertRowEnd: {
        int rowNo = 0;
        for (const SeatRecord &s : seats) {
            // The first numbered seat with this row label decides which row is extended. Seats
            // with row number 0 are passed over, since they belong to no row that could grow.
            if (s.floor == floor && s.rowNo != 0 && GetText(s.rowLabel) == row) {
                rowNo = s.rowNo;
                break;
            }
        }
        if (rowNo == 0) {
            check.message =
                QStringLiteral(
                    "「 %1 」階、列名 「 %2 」は存在しない列なので挿入することが出来ません！")
                    .arg(floorText, rowText);
            return check;
        }
        // One pass finds the highest seat number in the row and whether the seat label is in use.
        // The number is taken from the maximum and gaps are not filled: seats 1, 2 and 5 give 6.
        int highest = 0;
        bool taken = false;
        for (const SeatRecord &s : seats) {
            if (s.floor != floor)
                continue;
            if (s.rowNo == rowNo)
                highest = std::max(highest, s.seatNo);
            // This compares labels, not row numbers, so a seat outside the numbering that carries
            // the same row and seat labels counts as taken too.
            if (GetText(s.rowLabel) == row && GetText(s.seatLabel) == seat)
                taken = true;
        }
        check.rowNo = rowNo;
        check.seatNo = highest + 1;
        if (taken) {
            check.message = QStringLiteral("「 %1 」階、列名 「 %2 」の席名 「 %3 "
                                           "」は存在するので別の席名にしてください。")
                                .arg(floorText, rowText, seatText);
            return check;
        }
        break;
    }
    case InsertNewFloor:
        check.rowNo = 1;
        check.seatNo = 1;
        for (const SeatRecord &s : seats) {
            // One seat on the floor is enough to refuse it, even one numbered 0/0; the kind is
            // meant for a floor with no seats at all.
            if (s.floor == floor) {
                check.message =
                    QStringLiteral("「 %1 」階は存在するので別の階にしてください。").arg(floorText);
                return check;
            }
        }
        break;
    case InsertFree:
    default:
        // The numbers 0/0 mark the seat as outside the numbering. A kind that is not in the enum
        // is handled the same way.
        check.rowNo = 0;
        check.seatNo = 0;
        break;
    }
    return check;
}

void CSeatInsertDlg::accept()
{
    // The members must be refreshed first, because the check works on them and not on the widgets.
    readControls();
    const Check check = CheckInsert(m_table, m_rowText, m_seatText, m_floor, m_kind);
    if (!check.message.isEmpty()) {
        ui::ShowMessage(this, check.message);
        return;
    }
    // The results are set only after a passed check, so a refused OK leaves RowNo() and SeatNo()
    // as they were.
    m_rowNo = check.rowNo;
    m_seatNo = check.seatNo;
    fillControls();
    QDialog::accept();
}

void CSeatInsertDlg::fillControls()
{
    m_fields.Fill(m_rowText, m_seatText, m_x, m_y);
    // The spin limits what it shows to 0 to kMaxFloor, while m_floor keeps the given value until
    // readControls() takes the shown one.
    m_floorSpin->setValue(m_floor);
    // An unknown kind has no button; the radio buttons then stay as they are.
    if (QAbstractButton *radio = m_kinds->button(m_kind))
        radio->setChecked(true);
}

void CSeatInsertDlg::readControls()
{
    m_fields.Read(m_rowText, m_seatText, m_x, m_y);
    m_floor = m_floorSpin->value();
    const int kind = m_kinds->checkedId();
    // checkedId() is -1 when no radio button is checked, and that is read as InsertFree.
    m_kind = kind >= 0 ? kind : InsertFree;
}

} // namespace trovell
