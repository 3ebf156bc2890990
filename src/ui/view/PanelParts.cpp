/*
 * Builds the fields, the seat place row and the map's right column that several panels need. The
 * widgets get the caller's widget as Qt parent, which then deletes them.
 */
#include "view/PanelParts.h"

#include "platform/ControlId.h"
#include "view/MapControls.h"
#include "view/ModePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace trovell {

namespace ui {

QLineEdit *ReadOnlyField(QWidget *parent, int id, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    SetControlId(e, id);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    // A width of 0 or less leaves the field's width to the layout it goes into.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QHBoxLayout *SeatPlaceRow(QWidget *parent, QLineEdit *floor, QLineEdit *row, QLineEdit *seat)
{
    // Created without a parent: the caller must put it into a layout or widget, which then owns
    // it.
    auto *place = new QHBoxLayout;
    place->setSpacing(4);
    place->addWidget(floor);
    place->addWidget(new QLabel(QStringLiteral("階"), parent));
    place->addSpacing(8);
    place->addWidget(row);
    place->addWidget(new QLabel(QStringLiteral("列"), parent));
    place->addSpacing(8);
    place->addWidget(seat);
    place->addWidget(new QLabel(QStringLiteral("番"), parent));
    place->addStretch();
    return place;
}

} // namespace ui

PanelSide InstallPanelSide(QWidget *side, SeatMapWnd *map, const QString &objectName)
{
    PanelSide parts;
    parts.widget = side;
    side->setObjectName(objectName);
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    parts.controls = new MapControls(map, side, MapControls::Look::Column);
    // Stretch 0 and the top alignment keep the buttons at the upper edge even where the groups
    // beside them are taller.
    row->addWidget(parts.controls, 0, Qt::AlignTop);
    parts.groups = new QVBoxLayout;
    parts.groups->setSpacing(6);
    row->addLayout(parts.groups);
    return parts;
}

} // namespace trovell
