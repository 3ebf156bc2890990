#include "performance/PerformancePanel.h"

#include "controls/CFlatButton.h"
#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "doc/CTavikDoc.h"
#include "model/DataPaths.h"
#include "model/SeatRecord.h"
#include "model/SeatTable.h"
#include "performance/CPerformanceDlg.h"
#include "performance/CPlayGuideDlg.h"
#include "performance/CSeatTypeDlg.h"
#include "performance/ColorSwatch.h"
#include "performance/CreatePerformance.h"
#include "performance/PerformancePanelText.h"
#include "model/SeatAssignment.h"
#include "doc/Dialogs.h"
#include "render/UiText.h"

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

constexpr ColorRef kSettingsFace = MakeColorRef(80, 180, 80);

ui::CFlatButton *flatButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new ui::CFlatButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLineEdit *readOnlyEdit(const QString &name, QWidget *parent, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QComboBox *dropDownList(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(150);
    c->setMaxVisibleItems(21);
    c->addItem(QStringLiteral("指定なし"));
    return c;
}

} // namespace

PerformancePanel::PerformancePanel(CTavikDoc *doc, CTavikView *view, QWidget *parent)
    : ModePanel(doc, view, parent)
{
    setObjectName(QStringLiteral("dialog138"));
    setFont(ui::GothicFont(12));
    // The panel has zoom and floor buttons of its own.
    m_map = InstallSeatMap(this, {.controls = false}).map;
    connect(m_map, &SeatMapWnd::zoomChanged, this, [this] { showZoom(); });

    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("performanceControls"));
    auto *side = new QHBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(8);
    side->addWidget(buildMapButtons(), 0, Qt::AlignTop);

    auto *groups = new QVBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(buildDetails());
    groups->addWidget(buildSeatDetails());
    groups->addWidget(buildLegends());
    groups->addStretch();
    side->addLayout(groups);
    side->addStretch();

    connect(m_typeList, &QComboBox::activated, this, &PerformancePanel::AssignSeatType);
    connect(m_guideList, &QComboBox::activated, this, &PerformancePanel::AssignPlayGuide);
    connect(m_typeSettings, &QPushButton::clicked, this, &PerformancePanel::OnSeatTypeSettings);
    connect(m_guideSettings, &QPushButton::clicked, this, &PerformancePanel::OnPlayGuideSettings);
    connect(m_change, &QPushButton::clicked, this, &PerformancePanel::OnChangeDetails);
    connect(m_prevPage, &QPushButton::clicked, this, [this] {
        if (m_guidePage == 1)
            ShowPlayGuidePage(0);
    });
    connect(m_nextPage, &QPushButton::clicked, this, [this] {
        if (m_guidePage == 0)
            ShowPlayGuidePage(1);
    });
    connect(m_zoomOut, &QPushButton::clicked, this, &PerformancePanel::OnZoomOut);
    connect(m_zoomIn, &QPushButton::clicked, this, &PerformancePanel::OnZoomIn);
    connect(m_allFloors, &QPushButton::clicked, this, &PerformancePanel::OnAllFloors);
    connect(m_floorButton, &QPushButton::clicked, this, &PerformancePanel::OnNextFloor);

    showZoom();
    drawLegends();
}

PerformancePanel::~PerformancePanel() = default;

QWidget *PerformancePanel::buildMapButtons()
{
    auto *column = new QWidget(m_side);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    m_allFloors = flatButton(QStringLiteral("全表示"), QStringLiteral("button1212"), column);
    m_allFloors->SetFaceColor(MakeColorRef(150, 200, 150));
    m_allFloors->SetTextColor(MakeColorRef(60, 120, 60));
    m_allFloors->SetFont(12, true);
    m_floorButton = flatButton(QStringLiteral("1階"), QStringLiteral("button1215"), column);
    m_floorButton->SetFaceColor(MakeColorRef(250, 180, 180));
    m_floorButton->SetTextColor(MakeColorRef(150, 100, 100));
    m_floorButton->SetFont(12, true);

    m_zoomOut = new ui::CImageButton(QStringLiteral("縮小"), column);
    m_zoomOut->setObjectName(QStringLiteral("button1009"));
    m_zoomOut->SetBitmap(ui::kBitmapZoomOut, 0, 0, MakeColorRef(192, 192, 192));
    m_zoomOut->SetImageOffset(6);
    m_zoomIn = new ui::CImageButton(QStringLiteral("拡大"), column);
    m_zoomIn->setObjectName(QStringLiteral("button1010"));
    m_zoomIn->SetBitmap(ui::kBitmapZoomIn, 0, 0, MakeColorRef(192, 192, 192));
    m_zoomIn->SetImageOffset(6);

    for (QPushButton *b :
         {static_cast<QPushButton *>(m_allFloors), static_cast<QPushButton *>(m_floorButton),
          static_cast<QPushButton *>(m_zoomOut), static_cast<QPushButton *>(m_zoomIn)}) {
        b->setFixedSize(72, 26);
        v->addWidget(b);
    }

    auto *zoomRow = new QHBoxLayout;
    zoomRow->setSpacing(2);
    zoomRow->addWidget(new QLabel(QStringLiteral("倍率"), column));
    m_zoom = readOnlyEdit(QStringLiteral("edit1230"), column, 36);
    m_zoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    zoomRow->addWidget(m_zoom);
    zoomRow->addWidget(new QLabel(QStringLiteral("%"), column));
    v->addLayout(zoomRow);
    return column;
}

QWidget *PerformancePanel::buildDetails()
{
    auto *box = new QGroupBox(QStringLiteral("公演"), m_side);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    m_performanceName = readOnlyEdit(QStringLiteral("edit1051"), box);
    m_hallName = readOnlyEdit(QStringLiteral("edit1099"), box);
    m_date = readOnlyEdit(QStringLiteral("edit1153"), box, 100);
    m_time = readOnlyEdit(QStringLiteral("edit1154"), box, 60);
    m_seating = new QLabel(box);
    m_seating->setObjectName(QStringLiteral("static1211"));
    m_change = flatButton(QStringLiteral("変更"), QStringLiteral("button1194"), box);
    m_change->SetFaceColor(kSettingsFace);
    m_change->setFixedSize(64, 24);

    grid->addWidget(new QLabel(QStringLiteral("公演名　　："), box), 0, 0);
    grid->addWidget(m_performanceName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("会場名　　："), box), 1, 0);
    grid->addWidget(m_hallName, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("公演日　　："), box), 2, 0);
    grid->addWidget(m_date, 2, 1);
    grid->addWidget(m_seating, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("開演時間 ："), box), 3, 0);
    grid->addWidget(m_time, 3, 1);
    grid->addWidget(m_change, 3, 3, Qt::AlignRight);
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget *PerformancePanel::buildSeatDetails()
{
    auto *box = new QGroupBox(QStringLiteral("座席"), m_side);
    auto *grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    m_rowLabel = readOnlyEdit(QStringLiteral("edit1101"), box, 56);
    m_seatLabel = readOnlyEdit(QStringLiteral("edit1102"), box, 56);
    m_floor = readOnlyEdit(QStringLiteral("edit1007"), box, 36);
    m_typeList = dropDownList(QStringLiteral("combo1048"), box);
    m_price = readOnlyEdit(QStringLiteral("edit1049"), box, 90);
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_guideList = dropDownList(QStringLiteral("combo1131"), box);

    auto *place = new QHBoxLayout;
    place->setSpacing(4);
    place->addWidget(m_floor);
    place->addWidget(new QLabel(QStringLiteral("階"), box));
    place->addSpacing(8);
    place->addWidget(m_rowLabel);
    place->addWidget(new QLabel(QStringLiteral("列"), box));
    place->addSpacing(8);
    place->addWidget(m_seatLabel);
    place->addWidget(new QLabel(QStringLiteral("番"), box));
    place->addStretch();
    grid->addLayout(place, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("席種"), box), 1, 0);
    grid->addWidget(m_typeList, 1, 1);
    auto *price = new QHBoxLayout;
    price->setSpacing(4);
    price->addWidget(m_price);
    price->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("金額"), box), 2, 0);
    grid->addLayout(price, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("プレイガイド"), box), 3, 0);
    grid->addWidget(m_guideList, 3, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *PerformancePanel::buildLegends()
{
    auto *row = new QWidget(m_side);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);

    auto legend = [row](const QString &title, ui::ColorSwatch::Style style,
                        ui::ColorSwatch **swatches, QLabel **names, const QString &what) {
        auto *box = new QGroupBox(title, row);
        box->setObjectName(what + QStringLiteral("Legend"));
        auto *grid = new QGridLayout(box);
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(6);
        for (int i = 0; i < kLegendRows; ++i) {
            swatches[i] = new ui::ColorSwatch(style, box);
            swatches[i]->setFixedSize(28, 14);
            names[i] = new QLabel(box);
            names[i]->setMinimumWidth(100);
            grid->addWidget(swatches[i], i, 0);
            grid->addWidget(names[i], i, 1);
        }
        return std::make_pair(box, grid);
    };

    auto [types, typeGrid] = legend(QStringLiteral("席種"), ui::ColorSwatch::Style::Fill,
                                    m_typeSwatches, m_typeNames, QStringLiteral("seatType"));
    m_typeSettings = flatButton(QStringLiteral("設定"), QStringLiteral("button1044"), types);
    m_typeSettings->SetFaceColor(kSettingsFace);
    m_typeSettings->setFixedSize(64, 24);
    typeGrid->addWidget(m_typeSettings, kLegendRows, 0, 1, 2, Qt::AlignRight);

    auto [guides, guideGrid] = legend(QStringLiteral("プレイガイド"), ui::ColorSwatch::Style::Frame,
                                      m_guideSwatches, m_guideNames, QStringLiteral("playGuide"));
    m_prevPage = flatButton(QStringLiteral("←"), QStringLiteral("button1149"), guides);
    m_nextPage = flatButton(QStringLiteral("→"), QStringLiteral("button1180"), guides);
    m_guideSettings = flatButton(QStringLiteral("設定"), QStringLiteral("button1118"), guides);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (ui::CFlatButton *b : {m_prevPage, m_nextPage, m_guideSettings}) {
        b->SetFaceColor(kSettingsFace);
        b->setFixedHeight(24);
    }
    m_prevPage->setFixedWidth(30);
    m_nextPage->setFixedWidth(30);
    m_guideSettings->setFixedWidth(64);
    buttons->addWidget(m_prevPage);
    buttons->addWidget(m_nextPage);
    buttons->addStretch();
    buttons->addWidget(m_guideSettings);
    guideGrid->addLayout(buttons, kLegendRows, 0, 1, 2);

    h->addWidget(types, 0, Qt::AlignTop);
    h->addWidget(guides, 0, Qt::AlignTop);
    return row;
}

QLineEdit *PerformancePanel::Field(int id) const
{
    switch (id) {
    case 1051: return m_performanceName;
    case 1099: return m_hallName;
    case 1153: return m_date;
    case 1154: return m_time;
    case 1101: return m_rowLabel;
    case 1102: return m_seatLabel;
    case 1007: return m_floor;
    case 1049: return m_price;
    case 1230: return m_zoom;
    default: return nullptr;
    }
}

void PerformancePanel::resizeEvent(QResizeEvent *event)
{
    ModePanel::resizeEvent(event);
    const int left = kPanelRightPart;
    m_side->setGeometry(left, kMapTop, std::max(0, width() - left - 5),
                        std::max(0, height() - 2 * kMapTop));
}

void PerformancePanel::ShowSeat(int index)
{
    m_shownSeat = index;
    const SeatTable &seats = m_doc->m_seats;
    SeatRecord seat;
    SeatTable::InitSeat(seat);
    seat.floor = 0;
    if (index >= 0 && index < seats.GetCount()) {
        seats.GetSeat(index, seat);
        m_price->setText(perf::PriceText(m_doc->m_seatTypes, seat.seatType));
    }

    m_typeList->setCurrentIndex(perf::SeatTypeListPosition(m_doc->m_seatTypes, seat.seatType));
    m_rowLabel->setText(ui::FromField(seat.rowLabel));
    m_seatLabel->setText(ui::FromField(seat.seatLabel));
    if (seat.floor > 0)
        m_floor->setText(QString::number(seat.floor));
    m_guideList->setCurrentIndex(perf::PlayGuideListPosition(m_doc->m_playGuides, seat.playGuide));
}

void PerformancePanel::AssignSeatType(int listPosition)
{
    AssignSeatTypeToSeats(m_doc->m_seats,
                          perf::SeatTypeAtListPosition(m_doc->m_seatTypes, listPosition));
    relayoutMap();
}

void PerformancePanel::AssignPlayGuide(int listPosition)
{
    AssignPlayGuideToSeats(m_doc->m_seats,
                           perf::PlayGuideAtListPosition(m_doc->m_playGuides, listPosition));
    relayoutMap();
}

void PerformancePanel::RefreshFromDocument()
{
    auto refill = [](QComboBox *list, const QStringList &names) {
        QSignalBlocker block(list);
        while (list->count() > 1)
            list->removeItem(1);
        list->addItems(names);
    };
    QStringList types;
    for (int i = 0; i < kSeatTypeCount; ++i) {
        SeatTypeEntry e;
        std::memset(&e, 0, sizeof e);
        m_doc->m_seatTypes.GetSeatType(i, e);
        if (e.used != 0)
            types << ui::FromField(e.name);
    }
    refill(m_typeList, types);
    QStringList guides;
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        std::memset(&e, 0, sizeof e);
        m_doc->m_playGuides.GetPlayGuide(i, e);
        if (e.used != 0)
            guides << ui::FromField(e.name);
    }
    refill(m_guideList, guides);

    HallHeader header;
    m_doc->m_seats.GetHeader(header);
    m_performanceName->setText(ui::FromField(header.performanceName));
    m_hallName->setText(ui::FromField(header.hallName));
    m_date->setText(perf::DateText(ui::FromField(header.performanceDate)));
    if (auto time = perf::TimeText(ui::FromField(header.startTime)))
        m_time->setText(*time);
    m_seating->setText(perf::SeatingText(header.seatingKind));

    drawLegends();
}

void PerformancePanel::drawLegends()
{
    int row = 0;
    for (int i = 0; i < kSeatTypeCount && row < kLegendRows; ++i) {
        SeatTypeEntry e;
        std::memset(&e, 0, sizeof e);
        m_doc->m_seatTypes.GetSeatType(i, e);
        if (e.used == 0)
            continue;
        m_typeNames[row]->setText(ui::FromField(e.name));
        m_typeSwatches[row]->SetColor(e.colour);
        ++row;
    }
    for (; row < kLegendRows; ++row) {
        m_typeNames[row]->clear();
        m_typeSwatches[row]->ClearColor();
    }
    drawPlayGuideLegend();
}

void PerformancePanel::drawPlayGuideLegend()
{
    int row = 0;
    const int first = m_guidePage * kLegendRows;
    for (int i = first; i < first + kLegendRows && i < kPlayGuideCount; ++i) {
        PlayGuideEntry e;
        std::memset(&e, 0, sizeof e);
        m_doc->m_playGuides.GetPlayGuide(i, e);
        if (e.used == 0)
            continue;
        m_guideNames[row]->setText(ui::FromField(e.name));
        m_guideSwatches[row]->SetColor(e.colour);
        ++row;
    }
    for (; row < kLegendRows; ++row) {
        m_guideNames[row]->clear();
        m_guideSwatches[row]->ClearColor();
    }
}

void PerformancePanel::ShowPlayGuidePage(int page)
{
    if (page != 0 && page != 1)
        return;
    m_guidePage = page;
    drawPlayGuideLegend();
}

void PerformancePanel::OnSeatTypeSettings()
{
    CSeatTypeDlg dlg(m_doc->m_seatTypes, window());
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    m_doc->ReplaceSeatTypes(dlg.Result());
    RefreshFromDocument();
    ShowSeat(m_doc->m_seats.GetCurrent());
    relayoutMap();
}

void PerformancePanel::OnPlayGuideSettings()
{
    CPlayGuideDlg dlg(m_doc->m_playGuides, window());
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    m_doc->ReplacePlayGuides(dlg.Result());
    RefreshFromDocument();
    ShowSeat(m_doc->m_seats.GetCurrent());
    relayoutMap();
}

void PerformancePanel::OnChangeDetails()
{
    const std::string dataFolder = m_doc->DataFolder();
    HallHeader header;
    m_doc->m_seats.GetHeader(header);
    // Without an open performance there is nothing to rename.
    if (header.performanceName[0] == '\0')
        return;

    CPerformanceDlg dlg(dataFolder, window());
    dlg.FillFromHeader(header);
    if (ui::RunModal(&dlg) != QDialog::Accepted)
        return;

    const std::string oldKey = PerformanceKey(header);
    const QString newStem = dlg.GetName() + u'_' + dlg.GetDate() + dlg.GetTime();
    const std::string newKey = ui::ToSjis(newStem);
    if (newKey == oldKey)
        return; // a change of the seating type alone is not applied

    const bool exists = PerformanceEntryExists(dataFolder, newStem);
    const QString question =
        exists ? QStringLiteral("同じ名前、日時の公演ファイルが存在します。\n上書きしますか？")
               : QStringLiteral(
                     "別名で新たにファイルを作成します。現在編集中のファイルは削除されません。");
    if (ui::Dialogs().Message(window(), question, ui::Buttons::YesNo, ui::Icon::Information) !=
        ui::Answer::Yes)
        return;

    HallHeader changed = header;
    SetText(changed.performanceName, ui::ToSjis(dlg.GetName()));
    SetText(changed.performanceDate, ui::ToSjis(dlg.GetDate()));
    SetText(changed.startTime, ui::ToSjis(dlg.GetTime()));
    changed.seatingKind = dlg.GetSeatingKind();
    if (m_doc->RenamePerformance(changed) != 0) {
        ui::ShowMessage(window(), QStringLiteral("変更することができませんでした。"));
        return;
    }

    RefreshFromDocument();
    m_doc->UpdateTitle();
}

void PerformancePanel::relayoutMap()
{
    m_map->SetZoom(m_map->GetZoom());
}

void PerformancePanel::showZoom()
{
    m_zoom->setText(QString::number(static_cast<int>(m_map->GetZoom() * 100)));
}

void PerformancePanel::OnZoomOut()
{
    m_map->SetZoom(m_map->GetZoom() * 0.5);
    showZoom();
}

void PerformancePanel::OnZoomIn()
{
    m_map->SetZoom(m_map->GetZoom() * 2);
    showZoom();
}

void PerformancePanel::OnAllFloors()
{
    m_map->SetFloor(0);
    m_floorButton->setText(QStringLiteral("1階"));
    m_map->SetZoom(m_map->GetZoom());
}

void PerformancePanel::OnNextFloor()
{
    const int highest = m_map->HighestFloor();
    const int shown = m_map->GetFloor();
    const int floor = shown + 1 > highest ? 1 : shown + 1;
    m_floorButton->setText(floor == highest ? QStringLiteral("1階")
                                            : QStringLiteral("%1階").arg(floor + 1));
    m_map->SetFloor(floor);
    m_map->SetZoom(m_map->GetZoom());
}

} // namespace trovell
