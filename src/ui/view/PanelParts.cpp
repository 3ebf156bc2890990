#include "view/PanelParts.h"

#include "platform/ControlId.h"
#include "view/MapControls.h"
#include "view/ModePanel.h"
#include "view/SeatMapHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace trovell {

namespace ui {

QLineEdit *ReadOnlyField(QWidget *parent, int id, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    SetControlId(e, id);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QHBoxLayout *SeatPlaceRow(QWidget *parent, QLineEdit *floor, QLineEdit *row, QLineEdit *seat)
{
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

PanelSide InstallPanelSide(ModePanel *panel, SeatMapWnd *map, const QString &objectName)
{
    PanelSide parts;
    parts.widget = new QWidget(panel);
    parts.widget->setObjectName(objectName);
    auto *side = new QHBoxLayout(parts.widget);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(8);
    parts.controls = new MapControls(map, parts.widget, MapControls::Look::Column);
    side->addWidget(parts.controls, 0, Qt::AlignTop);
    parts.groups = new QVBoxLayout;
    parts.groups->setSpacing(6);
    side->addLayout(parts.groups);
    side->addStretch();
    KeepPlaced(panel, parts.widget, [](QSize size) {
        const int left = kPanelRightPart;
        return QRect(left, kMapTop, std::max(0, size.width() - left - 5),
                     std::max(0, size.height() - 2 * kMapTop));
    });
    return parts;
}

} // namespace trovell
