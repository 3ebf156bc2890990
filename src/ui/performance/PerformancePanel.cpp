// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/PerformancePanel.h"

#include "controls/AccessKeys.h"
#include "controls/CFlatButton.h"
#include "doc/CTavikDoc.h"
#include "model/DataPaths.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CPlayGuideDlg.h"
#include "performance/CSeatTypeDlg.h"
#include "controls/ColorSwatch.h"
#include "performance/CreatePerformance.h"
#include "view/PerformancePanelText.h"
#include "model/SeatAssignment.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"
#include "view/SeatLegends.h"

#include "view/MapControls.h"
#include "view/PanelParts.h"
#include "view/PerformanceDetails.h"
#include "view/SeatMapHost.h"
#include "view/SeatMapWnd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace trovell {

namespace {

// Shows the open performance beside its seat map and lets the user change its details, seat types
// and play guides. The document owns the data: a choice in a list or an accepted dialog goes to
// m_doc first, and the panel then reads the document again. RefreshFromDocument() rebuilds the
// lists, details and legends, ShowSeat() fills the fields of one seat, and relayoutMap() brings
// the map up to date. The two drop-down lists hold only the entries in use, so a list position has
// to be converted to a table index and back with the table the list was filled from.
constexpr ColorRef kSettingsFace = MakeColorRef(80, 180, 80);

ui::CFlatButton *flatButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new ui::CFlatButton(text, parent);
    b->setObjectName(name);
    // Focus comes by the Tab key only; a mouse click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QComboBox *dropDownList(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(150);
    c->setMaxVisibleItems(21);
    // "指定なし" must stay at position 0: RefreshFromDocument() keeps this entry and puts the names in
    // use behind it.
    c->addItem(QStringLiteral("指定なし"));
    return c;
}

} // namespace

PerformancePanel::PerformancePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog138"));
    setFont(ui::GothicFont(12));
    // The zoom and floor buttons stand in a column of their own beside the map.
    const SeatMapParts parts = InstallSeatMap(this, {.controls = false});
    m_map = parts.map;

    const PanelSide side =
        InstallPanelSide(parts.side, m_map, QStringLiteral("performanceControls"));
    // The build functions below make their boxes as children of m_side, so it must be set before
    // they are called. They also create the lists and buttons that the connections further down
    // need.
    m_side = side.widget;
    m_mapControls = side.controls;
    side.groups->addWidget(buildDetails());
    side.groups->addWidget(buildSeatDetails());
    side.groups->addWidget(buildLegends());
    side.groups->addStretch();

    // QComboBox sends activated only for a choice by the user. ShowSeat() can therefore set the
    // current entry without assigning anything to a seat.
    connect(m_typeList, &QComboBox::activated, this, &PerformancePanel::AssignSeatType);
    connect(m_guideList, &QComboBox::activated, this, &PerformancePanel::AssignPlayGuide);
    connect(m_typeSettings, &QPushButton::clicked, this, &PerformancePanel::OnSeatTypeSettings);
    connect(m_guideSettings, &QPushButton::clicked, this, &PerformancePanel::OnPlayGuideSettings);
    connect(m_change, &QPushButton::clicked, this, &PerformancePanel::OnChangeDetails);

    ui::NameByCaptions(this);
    m_legends->Draw();
}

PerformancePanel::~PerformancePanel() = default;

QWidget *PerformancePanel::buildDetails()
{
    m_details = new ui::PerformanceDetails(QStringLiteral("公演"), {.date = 1153, .time = 1154},
                                           ui::PerformanceDetails::SeatingLook::Label, m_side);
    m_change = flatButton(QStringLiteral("変更(&C)"), QStringLiteral("button1194"), m_details);
    m_change->SetFaceColor(kSettingsFace);
    m_change->setFixedSize(64, 24);
    m_details->AddButton(m_change);
    return m_details;
}

QWidget *PerformancePanel::buildSeatDetails()
{
    auto *box = new QGroupBox(QStringLiteral("座席"), m_side);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    // The numbers given to these fields are the ones Field() answers to; change them in both
    // places.
    m_rowLabel = ui::ReadOnlyField(box, 1101, 56);
    m_seatLabel = ui::ReadOnlyField(box, 1102, 56);
    m_floor = ui::ReadOnlyField(box, 1007, 36);
    m_typeList = dropDownList(QStringLiteral("combo1048"), box);
    m_price = ui::ReadOnlyField(box, 1049, 90);
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_guideList = dropDownList(QStringLiteral("combo1131"), box);

    grid->addLayout(ui::SeatPlaceRow(box, m_floor, m_rowLabel, m_seatLabel), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("席種(&T)"), box), 1, 0);
    grid->addWidget(m_typeList, 1, 1);
    auto *price = new QHBoxLayout;
    price->setSpacing(4);
    price->addWidget(m_price);
    price->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("金額"), box), 2, 0);
    grid->addLayout(price, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("プレイガイド(&G)"), box), 3, 0);
    grid->addWidget(m_guideList, 3, 1);
    grid->setColumnStretch(1, 1);
    ui::BuddyGridCaptions(grid);
    m_price->setAccessibleName(QStringLiteral("金額"));
    return box;
}

QWidget *PerformancePanel::buildLegends()
{
    m_legends = new ui::SeatLegends(m_doc->SeatTypes(), m_doc->PlayGuides(), QStringLiteral("席種"),
                                    QStringLiteral("プレイガイド"), kSettingsFace, m_side);
    m_typeSettings = flatButton(QStringLiteral("設定(&S)"), QStringLiteral("button1044"),
                                m_legends->SeatTypeBox());
    m_typeSettings->SetFaceColor(kSettingsFace);
    m_typeSettings->setFixedSize(64, 24);
    m_typeSettings->setAccessibleName(QStringLiteral("席種の設定"));
    // The button goes into the grid row numbered kLegendRows, across two columns, at the right
    // edge.
    m_legends->SeatTypeGrid()->addWidget(m_typeSettings, kLegendRows, 0, 1, 2, Qt::AlignRight);
    m_guideSettings = flatButton(QStringLiteral("設定(&U)"), QStringLiteral("button1118"),
                                 m_legends->PlayGuideBox());
    m_guideSettings->SetFaceColor(kSettingsFace);
    m_guideSettings->setFixedSize(64, 24);
    m_guideSettings->setAccessibleName(QStringLiteral("プレイガイドの設定"));
    m_legends->PlayGuideButtons()->addWidget(m_guideSettings);
    return m_legends;
}

QLineEdit *PerformancePanel::Field(int id) const
{
    // Finds a read-only field by its control number, whichever part of the panel holds it. An
    // unknown number gives nullptr, so the caller has to check.
    switch (id) {
    case 1051: return m_details->NameField();
    case 1099: return m_details->HallField();
    case 1153: return m_details->DateField();
    case 1154: return m_details->TimeField();
    case 1101: return m_rowLabel;
    case 1102: return m_seatLabel;
    case 1007: return m_floor;
    case 1049: return m_price;
    case 1230: return m_mapControls->ZoomField();
    default: return nullptr;
    }
}

void PerformancePanel::ShowSeat(int index)
{
    // An index outside 0 to GetCount() - 1 is allowed: the record then keeps the defaults of
    // InitSeat(), and the lists and seat labels are set from those.
    m_shownSeat = index;
    const SeatTable &seats = m_doc->Seats();
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    seat.floor = 0;
    if (index >= 0 && index < seats.GetCount()) {
        seats.GetSeat(index, seat);
        m_price->setText(perf::PriceText(m_doc->SeatTypes(), seat.seatType));
    }

    // The seat holds a table index, but the list leaves out the types not in use, so the index
    // cannot be used as a position.
    m_typeList->setCurrentIndex(perf::SeatTypeListPosition(m_doc->SeatTypes(), seat.seatType));
    m_rowLabel->setText(ui::FromField(seat.rowLabel));
    m_seatLabel->setText(ui::FromField(seat.seatLabel));
    if (seat.floor > 0)
        m_floor->setText(QString::number(seat.floor));
    m_guideList->setCurrentIndex(perf::PlayGuideListPosition(m_doc->PlayGuides(), seat.playGuide));
}

void PerformancePanel::AssignSeatType(int listPosition)
{
    // The position is turned back into a seat type with the document's present table. That is
    // right only while the list was filled from the same table, which is why the settings handlers
    // refill it after each replacement.
    m_doc->AssignSeatType(perf::SeatTypeAtListPosition(m_doc->SeatTypes(), listPosition));
    relayoutMap();
}

void PerformancePanel::AssignPlayGuide(int listPosition)
{
    // The same conversion as for seat types, here against the play guides in use.
    m_doc->AssignPlayGuide(perf::PlayGuideAtListPosition(m_doc->PlayGuides(), listPosition));
    relayoutMap();
}

void PerformancePanel::RefreshFromDocument()
{
    auto refill = [](QComboBox *list, const QStringList &names) {
        // Emptying and filling the list moves its current entry; the blocker keeps the list's
        // change signals from going out meanwhile.
        QSignalBlocker block(list);
        // Removes position 1 until only "指定なし" is left, since the entries behind it move up each
        // time.
        while (list->count() > 1)
            list->removeItem(1);
        list->addItems(names);
    };
    QStringList types;
    // With the types 0, 2 and 5 in use the list reads "指定なし", type 0, type 2, type 5, so type 5
    // stands at position 3. The names keep the order of the table.
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        // Cleared first, so that an entry GetSeatType() did not fill would count as not in use.
        std::memset(&e, 0, sizeof e);
        m_doc->SeatTypes().GetSeatType(i, e);
        if (e.used != 0)
            types << ui::FromField(e.name);
    }
    refill(m_typeList, types);
    QStringList guides;
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        std::memset(&e, 0, sizeof e);
        m_doc->PlayGuides().GetPlayGuide(i, e);
        if (e.used != 0)
            guides << ui::FromField(e.name);
    }
    refill(m_guideList, guides);

    HallHeader header;
    m_doc->Seats().GetHeader(header);
    m_details->Show(header, HoldsNoFile());
    if (HoldsNoFile()) {
        // Closed: nothing of the closed performance's seats stays.
        for (QLineEdit *field : {m_floor, m_price, m_rowLabel, m_seatLabel})
            field->clear();
    }

    // Drawn on every refresh, also after a performance was closed, so that the legends follow the
    // document's tables.
    m_legends->Draw();
}

void PerformancePanel::ShowPlayGuidePage(int page)
{
    m_legends->ShowPage(page);
}

int PerformancePanel::PlayGuidePage() const
{
    return m_legends->Page();
}

QLabel *PerformancePanel::SeatingLabel() const
{
    return m_details->SeatingLabel();
}

QLabel *PerformancePanel::SeatTypeLegendName(int row) const
{
    return m_legends->SeatTypeName(row);
}

ui::ColorSwatch *PerformancePanel::SeatTypeLegendSwatch(int row) const
{
    return m_legends->SeatTypeSwatch(row);
}

QLabel *PerformancePanel::PlayGuideLegendName(int row) const
{
    return m_legends->PlayGuideName(row);
}

ui::ColorSwatch *PerformancePanel::PlayGuideLegendSwatch(int row) const
{
    return m_legends->PlayGuideSwatch(row);
}

QPushButton *PerformancePanel::FloorButton() const
{
    return m_mapControls->FloorButton();
}

void PerformancePanel::OnSeatTypeSettings()
{
    // The dialog works on its own copy of the table, so cancelling leaves the document as it was.
    CSeatTypeDlg dlg(m_doc->SeatTypes(), window());
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    // The order matters: the document takes the new table, the lists are refilled from it, and
    // only then can the current seat's type be found in them.
    m_doc->ReplaceSeatTypes(dlg.Result());
    RefreshFromDocument();
    // Refilling dropped the selected entries, so the current seat is shown again; this also brings
    // its price up to date.
    ShowSeat(m_doc->Seats().GetCurrent());
    relayoutMap();
}

void PerformancePanel::OnPlayGuideSettings()
{
    CPlayGuideDlg dlg(m_doc->PlayGuides(), window());
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    // The same order as for the seat types: replace the table, refill the lists, show the current
    // seat, then update the map.
    m_doc->ReplacePlayGuides(dlg.Result());
    RefreshFromDocument();
    ShowSeat(m_doc->Seats().GetCurrent());
    relayoutMap();
}

void PerformancePanel::OnChangeDetails()
{
    const std::string dataFolder = m_doc->DataFolder();
    HallHeader header;
    m_doc->Seats().GetHeader(header);
    // Without an open performance there is nothing to rename.
    if (header.performanceName[0] == '\0')
        return;

    CPerformanceDlg dlg(dataFolder, window());
    dlg.FillFromHeader(header);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;

    // Both keys are Shift-JIS texts made of name, date and time. Moving "Gala" on 20250401 from
    // 1830 to 1900 turns the new key into "Gala_202504011900", which differs and goes on to the
    // question below.
    const std::string oldKey = PerformanceKey(header);
    const QString newStem = dlg.GetName() + u'_' + dlg.GetDate() + dlg.GetTime();
    const std::string newKey = ui::ToSjis(newStem);
    if (newKey == oldKey)
        return; // a change of the seating type alone is not applied

    // Decides only which question is asked: overwriting an existing entry, or making a new file
    // beside the present one. Either way nothing but Yes goes on.
    const bool exists = PerformanceEntryExists(dataFolder, newStem);
    const QString question =
        exists ? QStringLiteral("同じ名前、日時の公演ファイルが存在します。\n上書きしますか？")
               : QStringLiteral(
                     "別名で新たにファイルを作成します。現在編集中のファイルは削除されません。");
    if (ui::Dialogs().Message(window(), question, ui::Buttons::YesNo, ui::Icon::Information) !=
        ui::Answer::Yes)
        return;

    // A copy of the present header, so that the hall and the other fields not set below stay the
    // same. The document's own header is not touched until RenamePerformance().
    HallHeader changed = header;
    SetText(changed.performanceName, ui::ToSjis(dlg.GetName()));
    SetText(changed.performanceDate, ui::ToSjis(dlg.GetDate()));
    SetText(changed.startTime, ui::ToSjis(dlg.GetTime()));
    // The seating type travels with a new name, date or time; the comparison of keys above has
    // already ended the case where it changed alone.
    changed.seatingKind = dlg.GetSeatingKind();
    // Any result but 0 is a failure; the panel and the window title are then left as they are.
    if (m_doc->RenamePerformance(changed) != 0) {
        ui::ShowMessage(window(), QStringLiteral("変更することができませんでした。"));
        return;
    }

    RefreshFromDocument();
    m_doc->UpdateTitle();
}

void PerformancePanel::relayoutMap()
{
    // Sets the zoom to the value it already has: the map goes through its zoom handling again
    // while the scale stays the same. Called after changes to seats, types or guides.
    m_map->SetZoom(m_map->GetZoom());
}

void PerformancePanel::OnZoomOut()
{
    // This and the next three handlers pass on to m_mapControls, which the constructor took from
    // the side column, so zoom and floor are handled in one place.
    m_mapControls->OnZoomOut();
}

void PerformancePanel::OnZoomIn()
{
    m_mapControls->OnZoomIn();
}

void PerformancePanel::OnAllFloors()
{
    m_mapControls->OnShowAll();
}

void PerformancePanel::OnNextFloor()
{
    m_mapControls->OnNextFloor();
}

} // namespace trovell
