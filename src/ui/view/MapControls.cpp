// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/MapControls.h"

#include "controls/AccessKeys.h"
#include "controls/CFlatButton.h"
#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "view/SeatMapWnd.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace trovell {

namespace {

// Builds the zoom and floor buttons for one SeatMapWnd and keeps a read-only percentage field in
// step with it. The map alone holds the floor and the zoom: each handler sets a new value on it,
// worked out from the current one where needed, and then updates the caption or the field. The
// floor button's caption names the next floor, not the one shown. The map must exist before this
// widget, since the constructor connects to its zoom signal and reads its zoom at once.
constexpr ColorRef kBitmapTransparent = MakeColorRef(192, 192, 192);

// With TabFocus the keyboard can reach the button, while a mouse click leaves the focus where it
// was.
ui::CFlatButton *ColourButton(QWidget *parent, int id, const QString &caption, ColorRef face,
                              ColorRef text)
{
    auto *b = new ui::CFlatButton(caption, parent);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->SetFaceColor(face);
    b->SetTextColor(text);
    b->SetFont(12, true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The caption with its picture at its left, 6 pixels from the edge, as on the
// performance panel.
ui::CImageButton *ZoomButton(QWidget *parent, int id, int bitmap, const QString &caption)
{
    auto *b = new ui::CImageButton(caption, parent);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->SetBitmap(bitmap, 0, 0, kBitmapTransparent);
    b->SetImageOffset(6);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

MapControls::MapControls(SeatMapWnd *map, QWidget *parent, Look look) : QWidget(parent), m_map(map)
{
    setObjectName(QStringLiteral("mapControls"));
    m_showAll = ColourButton(this, 1212, QStringLiteral("全表示(&A)"), MakeColorRef(150, 200, 150),
                             MakeColorRef(60, 120, 60));
    m_floor = ColourButton(this, 1215, QString(), MakeColorRef(250, 180, 180),
                           MakeColorRef(150, 100, 100));
    SetFloorCaption(1);
    m_zoomOut = ZoomButton(this, 1009, ui::kBitmapZoomOut, QStringLiteral("縮小"));
    m_zoomIn = ZoomButton(this, 1010, ui::kBitmapZoomIn, QStringLiteral("拡大"));
    // The picture leaves the caption no room for "(O)" in the panels' narrow
    // column: the zoom buttons take their Alt keys as shortcuts instead.
    m_zoomOut->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    m_zoomIn->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    auto *zoomLabel = new QLabel(QStringLiteral("倍率"), this);
    m_zoomField = new QLineEdit(this);
    m_zoomField->setObjectName(QStringLiteral("edit1230"));
    m_zoomField->setReadOnly(true);
    m_zoomField->setAlignment(Qt::AlignRight);
    m_zoomField->setFocusPolicy(Qt::NoFocus);
    zoomLabel->setBuddy(m_zoomField);
    m_zoomField->setAccessibleName(QStringLiteral("倍率（%）"));
    auto *percent = new QLabel(QStringLiteral("%"), this);

    if (look == Look::Column) {
        // Each button is 26 high and the step is 30, so the tops are 0, 30, 60 and 90. The zoom
        // field lands at 120 and the column ends at 142.
        int y = 0;
        for (QPushButton *b : {m_showAll, m_floor, m_zoomOut, m_zoomIn}) {
            b->setGeometry(0, y, 72, 26);
            y += 30;
        }
        zoomLabel->setGeometry(0, y, 26, 22);
        m_zoomField->setGeometry(28, y, 32, 22);
        percent->setGeometry(62, y, 12, 22);
        setFixedSize(76, y + 22);
    } else {
        m_showAll->setGeometry(0, 0, 84, 26);
        m_floor->setGeometry(92, 0, 84, 26);
        m_zoomOut->setGeometry(0, 34, 84, 26);
        m_zoomIn->setGeometry(92, 34, 84, 26);
        zoomLabel->setGeometry(72, 68, 30, 26);
        m_zoomField->setGeometry(104, 70, 50, 22);
        percent->setGeometry(158, 68, 18, 26);
        // The children are placed by hand without a layout, so the widget must state its own size
        // for the layout around it. The width is 84 + 8 + 84 = 176.
        setFixedSize(176, 94);
    }

    connect(m_showAll, &QPushButton::clicked, this, &MapControls::OnShowAll);
    connect(m_floor, &QPushButton::clicked, this, &MapControls::OnNextFloor);
    connect(m_zoomOut, &QPushButton::clicked, this, &MapControls::OnZoomOut);
    connect(m_zoomIn, &QPushButton::clicked, this, &MapControls::OnZoomIn);
    // The wheel and the view change the zoom too; the field follows them all.
    connect(m_map, &SeatMapWnd::zoomChanged, this, &MapControls::RefreshZoom);
    // A zoom set before the connection was made sent no signal here, so the field is filled once
    // directly.
    RefreshZoom();
    ui::NameByCaptions(this);
}

void MapControls::SetFloorCaption(int floor)
{
    // Setting the text also renews the button's Alt+L shortcut, which Qt takes from the "&L".
    m_floor->setText(QStringLiteral("%1階(&L)").arg(floor));
    // The name follows the caption, which changes with the floor shown.
    m_floor->setAccessibleName(ui::WithoutAccessKey(m_floor->text()));
}

void MapControls::OnShowAll()
{
    // Floor 0 means all floors, so the next press of the floor button goes to 0 + 1, which is why
    // the caption returns to 1.
    m_map->SetFloor(0);
    SetFloorCaption(1);
    // Setting the zoom to its present value lays the map out again for the new choice of floors.
    m_map->SetZoom(m_map->GetZoom());
}

void MapControls::OnNextFloor()
{
    const int top = m_map->HighestFloor();
    int next = m_map->GetFloor() + 1;
    // With three floors the presses go from 0 (all) to 1, 2, 3 and back to 1, with the captions 2,
    // 3, 1 and 2.
    if (next > top)
        next = 1;
    m_map->SetFloor(next);
    SetFloorCaption(next == top ? 1 : next + 1);
    m_map->SetZoom(m_map->GetZoom());
}

void MapControls::ShowFloor(int floor)
{
    if (floor <= 0) {
        OnShowAll();
        return;
    }
    const int top = m_map->HighestFloor();
    m_map->SetFloor(floor);
    // The highest floor, or a number above it, is followed by floor 1, as OnNextFloor would do
    // from there.
    SetFloorCaption(floor >= top ? 1 : floor + 1);
    m_map->SetZoom(m_map->GetZoom());
}

void MapControls::OnZoomOut()
{
    m_map->SetZoom(m_map->GetZoom() * 0.5);
    RefreshZoom();
}

void MapControls::OnZoomIn()
{
    m_map->SetZoom(m_map->GetZoom() * 2);
    RefreshZoom();
}

void MapControls::RefreshZoom()
{
    // The cast cuts off the fraction: a zoom of 0.125 shows as 12.
    m_zoomField->setText(QString::number(static_cast<int>(m_map->GetZoom() * 100)));
}

} // namespace trovell
