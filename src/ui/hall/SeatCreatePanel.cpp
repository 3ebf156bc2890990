// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/SeatCreatePanel.h"

#include "controls/AccessKeys.h"
#include "controls/CFlatButton.h"
#include "doc/CTavikDoc.h"
#include "doc/CommandIds.h"
#include "doc/CommandTable.h"
#include "model/SeatCommands.h"
#include "hall/CAisleInsertDlg.h"
#include "hall/CHallRenameDlg.h"
#include "model/HallRename.h"
#include "model/SeatTypeTable.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"
#include "view/MapControls.h"
#include "view/SeatMapHost.h"
#include "view/SeatMapWnd.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace trovell {

namespace {

// Width of the side column and of its three group boxes. With an 8 pixel margin on both sides, a
// full-width control is 180 - 16 = 164 pixels wide.
constexpr int kGroupWidth = 180;
// The smallest hall-name font that still reads (10 pixels high, 8 wide).
constexpr int kMinHallNameFontSize = 8;
constexpr ColorRef kButtonFace = MakeColorRef(100, 180, 250);

// The id goes only into the object name, so 1098 gives "button1098"; clicks are connected by
// pointer in the constructor. The parent owns the button, and the caller must still give it a
// geometry.
ui::CFlatButton *BlueButton(QWidget *parent, int id, const QString &caption)
{
    auto *b = new ui::CFlatButton(caption, parent);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->SetFaceColor(kButtonFace);
    return b;
}

// The height of 22 matches DetailField, so a unit lines up with its field; the default width of 20
// is meant for such short units.
QLabel *Caption(QWidget *parent, const QString &text, int x, int y, int w = 20)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

// A read-only detail of the current seat at (x, y) with its unit after it.
QLineEdit *DetailField(QWidget *parent, int id, int x, int y, const QString &unit)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    e->setReadOnly(true);
    // Tab passes over the field, but a click still focuses it so that its text can be selected and
    // copied.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setAlignment(Qt::AlignRight);
    e->setGeometry(x, y, 58, 22);
    // The unit starts 4 pixels after the 58 pixel field. For a field at x = 8 it covers 70 to 90,
    // which leaves room for the second column at 92.
    Caption(parent, unit, x + 62, y)->setBuddy(e);
    return e;
}

} // namespace

// Builds the map first, then stacks the group boxes in the side column below the move button, and
// loads data last. The child widgets are owned by their Qt parents; the members only point to
// them.
SeatCreatePanel::SeatCreatePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog132"));

    const SeatMapParts parts = InstallSeatMap(this, {.controls = true, .moveButton = true});
    m_map = parts.map;
    m_controls = parts.controls;
    m_moveButton = parts.moveButton;
    QWidget *side = parts.side;
    side->setFixedWidth(kGroupWidth);

    const int left = 0;
    // Running y position of the next group box. Each step is the box height plus a gap of 8: 128 +
    // 8 = 136, then 58 + 8 = 66. A changed box height needs its step changed too.
    int top = m_moveButton->geometry().bottom() + 10;

    // The hall as a whole.
    auto *hallBox = new QGroupBox(QStringLiteral("会場名"), side);
    hallBox->setGeometry(left, top, kGroupWidth, 128);
    m_hallName = new QLabel(hallBox);
    m_hallName->setObjectName(QStringLiteral("static1198"));
    m_hallName->setGeometry(8, 22, kGroupWidth - 16, 38);
    m_hallName->setAlignment(Qt::AlignCenter);
    m_hallName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *newHall = BlueButton(hallBox, 1098, QStringLiteral("会場新規作成(&N)"));
    newHall->setGeometry(8, 66, kGroupWidth - 16, 24);
    auto *rename = BlueButton(hallBox, 1099, QStringLiteral("会場名変更(&C)"));
    rename->setGeometry(8, 96, kGroupWidth - 16, 24);
    top += 136;

    auto *aisleBox = new QGroupBox(QStringLiteral("通路挿入"), side);
    aisleBox->setGeometry(left, top, kGroupWidth, 58);
    auto *insert = BlueButton(aisleBox, 1029, QStringLiteral("挿入(&T)"));
    insert->setGeometry(8, 24, kGroupWidth - 16, 24);
    top += 66;

    // The current seat.
    auto *seatBox = new QGroupBox(QStringLiteral("座席詳細情報"), side);
    seatBox->setGeometry(left, top, kGroupWidth, 186);
    Caption(seatBox, QStringLiteral("席番号"), 8, 20, 60);
    m_rowEdit = DetailField(seatBox, 1018, 8, 44, QStringLiteral("列"));
    m_seatEdit = DetailField(seatBox, 1019, 92, 44, QStringLiteral("番"));
    m_floorEdit = DetailField(seatBox, 1023, 8, 72, QStringLiteral("階"));
    Caption(seatBox, QStringLiteral("位置"), 8, 98, 60);
    m_xEdit = DetailField(seatBox, 1021, 8, 122, QStringLiteral("X"));
    m_yEdit = DetailField(seatBox, 1022, 92, 122, QStringLiteral("Y"));
    auto *edit = BlueButton(seatBox, 1024, QStringLiteral("座席編集(&S)"));
    edit->setGeometry(8, 152, 78, 26);
    auto *remove = BlueButton(seatBox, 1015, QStringLiteral("削除(&D)"));
    remove->setGeometry(94, 152, 78, 26);

    connect(newHall, &QPushButton::clicked, this, &SeatCreatePanel::OnNewHall);
    connect(rename, &QPushButton::clicked, this, &SeatCreatePanel::RenameHall);
    connect(insert, &QPushButton::clicked, this, &SeatCreatePanel::OnInsertAisle);
    connect(edit, &QPushButton::clicked, this, &SeatCreatePanel::OnEditSeat);
    connect(remove, &QPushButton::clicked, this, &SeatCreatePanel::OnDeleteSeats);

    ui::NameByCaptions(this);
    // Both calls end in fillControls, which writes to the edits without testing them, so they must
    // come after all the fields exist.
    ShowSeat(-1);
    RefreshFromDocument();
}

// Copies the seat's values into members and shows them from there. With no document or an index
// outside 0 to count - 1, the InitSeat defaults are shown and m_shownSeat stays -1.
void SeatCreatePanel::ShowSeat(int index)
{
    SeatRecord seat;
    // Gives every byte of the record a defined value before InitSeat and the label conversions use
    // it.
    std::memset(&seat, 0, sizeof seat);
    SeatTable::InitSeat(seat);
    m_shownSeat = -1;
    if (m_doc && index >= 0 && index < m_doc->Seats().GetCount()) {
        m_doc->Seats().GetSeat(index, seat);
        m_shownSeat = index;
    }
    m_x = seat.x;
    m_y = seat.y;
    m_floor = seat.floor;
    m_rowText = ui::FromField(seat.rowLabel);
    m_seatText = ui::FromField(seat.seatLabel);
    fillControls();
}

// Divides the width by the name's bytes plus 5, then caps the result at the height and at 20. In a
// 164 by 38 box, 10 bytes give 164 / 15 = 10, while 1 byte gives 27, cut to 20. The added 5 also
// keeps the divisor above zero for an empty name.
int SeatCreatePanel::HallNameFontSize(int bytes, int width, int height)
{
    int size = width / (bytes + 5);
    size = std::min(size, height);
    return std::min(size, 20);
}

// Rereads only the hall name, which becomes empty without a document. The seat fields are refilled
// with the values from the last ShowSeat, not read again.
void SeatCreatePanel::RefreshFromDocument()
{
    QString name;
    if (m_doc) {
        HallHeader header;
        m_doc->Seats().GetHeader(header);
        name = ui::FromField(header.hallName);
    }
    m_name = name;
    applyHallNameFont();
    fillControls();
}

void SeatCreatePanel::applyHallNameFont()
{
    const QString &name = m_name;
    m_hallName->setToolTip(name);
    if (name.isEmpty()) {
        m_hallName->setText(name);
        return;
    }
    // The size depends on the name and the box only; the font is made when
    // either changed, not for every repaint. A long name is drawn no smaller
    // than can be read and then cut with "…"; its tooltip holds it whole.
    const int size =
        std::max(HallNameFontSize(ui::SjisLength(name), m_hallName->width(), m_hallName->height()),
                 kMinHallNameFontSize);
    if (size != m_fontSize || m_hallName->font() != m_nameFont) {
        m_fontSize = size;
        m_nameFont = ui::GothicFont(size + 2, size, 200);
        m_hallName->setFont(m_nameFont);
    }
    // The contents rectangle leaves out the sunken frame. The text is measured with m_nameFont, so
    // this must follow the font update above.
    const int room = m_hallName->contentsRect().width() - 4;
    m_hallName->setText(QFontMetrics(m_nameFont).elidedText(name, Qt::ElideRight, room));
}

void SeatCreatePanel::resizeEvent(QResizeEvent *event)
{
    ModePanel::resizeEvent(event);
    applyHallNameFont();
}

// Writes the cached members to the controls and never reads the document, so callers must update
// the members first.
void SeatCreatePanel::fillControls()
{
    m_rowEdit->setText(m_rowText);
    m_seatEdit->setText(m_seatText);
    m_floorEdit->setText(QString::number(m_floor));
    m_xEdit->setText(QString::number(m_x));
    m_yEdit->setText(QString::number(m_y));
    if (m_controls)
        m_controls->RefreshZoom();
}

void SeatCreatePanel::OnNewHall()
{
    if (!m_doc)
        return;
    // The new hall replaces the open one in memory, so unsaved edits are
    // offered for saving first, as the New command does.
    if (m_doc->IsModified()) {
        const ui::Answer a =
            ui::Ask(window(), QStringLiteral("現在編集中のファイルを保存しますか？"));
        if (a == ui::Answer::Cancel)
            return;
        // No goes on without saving. A failed save stops here, before the wizard can replace the
        // hall whose edits are still unsaved.
        if (a == ui::Answer::Yes && m_doc->SaveHall() != 0) {
            ui::ShowMessage(window(), QStringLiteral("保存できませんでした。"));
            return;
        }
    }
    // A nonzero result only skips the seat reset; the row labels, floor and views below are
    // refreshed either way.
    const bool made = m_doc->RunHallWizard() == 0;
    if (made)
        m_doc->SetCurrentSeat(-1); // no seat of the new hall is picked yet
    m_doc->RefreshRowLabels();
    if (m_map) {
        m_map->SetFloor(0);
        if (m_controls)
            m_controls->SetFloorCaption(1);
    }
    // The whole layout at zoom 1, the new name, the seat count.
    m_doc->UpdateAllViews(UpdateHint::Reload);
}

// Works from m_name, the name last read by RefreshFromDocument, both for the empty test and as the
// dialog's starting text.
void SeatCreatePanel::RenameHall()
{
    const QString oldName = m_name;
    // Renaming nothing is no rename: it must not write an empty hall over one.
    if (oldName.isEmpty()) {
        ui::ShowMessage(window(), QStringLiteral("会場が開かれていません。"));
        return;
    }
    CHallRenameDlg dlg(window());
    dlg.SetName(oldName);
    if (ui::RunModal(&dlg) == QDialog::Accepted && m_doc) {
        // The callback asks the overwrite question, and only Yes returns true.
        const HallRenameResult result = m_doc->RenameHall(ui::ToSjis(dlg.Name()), [this] {
            return ui::Ask(window(),
                           QStringLiteral("同じ名前のファイルがあります。上書きしますか？"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
        });
        // These two results leave the title and panel untouched. After SaveFailed the method goes
        // on, so both are still brought up to date with the document.
        if (result == HallRenameResult::Declined || result == HallRenameResult::NoHall)
            return;
        if (result == HallRenameResult::SaveFailed)
            ui::ShowMessage(window(), QStringLiteral("保存できませんでした。"));
        m_doc->UpdateTitle();
    }
    // Also reached when the dialog is cancelled. The name comes from the document's header, not
    // from the typed text.
    RefreshFromDocument();
}

void SeatCreatePanel::OnInsertAisle()
{
    if (!m_doc || !HasCurrentSeat(m_doc->Seats())) {
        ui::ShowMessage(window(), QStringLiteral("席が選択されていません！"),
                        QStringLiteral("注意"));
        return;
    }
    CAisleInsertDlg dlg(window());
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    // An id of 0 means the choice has no command, and nothing is run.
    if (const int id = CAisleInsertDlg::CommandFor(dlg.Choice()))
        CommandTable::Instance().Run(id);
}

// Runs the command by its id, so the panel changes no seat data itself; OnDeleteSeats works the
// same way.
void SeatCreatePanel::OnEditSeat()
{
    CommandTable::Instance().Run(cmd::SeatEditDetail);
}

void SeatCreatePanel::OnDeleteSeats()
{
    CommandTable::Instance().Run(cmd::SeatDelete);
}

} // namespace trovell
