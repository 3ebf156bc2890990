// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PanelParts.h"

#include "controls/AccessKeys.h"
#include "platform/ControlId.h"
#include "view/MapControls.h"
#include "view/ModePanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace trovell {

namespace ui {

// Builds widgets and layouts that several panels share, and ties captions to fields for screen
// readers. Widgets get a Qt parent that owns them, so callers keep only plain pointers. Fields
// made by ReadOnlyField accept focus by click, which also lets BuddyGridCaptions pick them up, as
// it passes over widgets that take no focus.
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

// The returned layout has no parent yet: the caller must add it to a layout of its own. The
// stretch at the end keeps the fields together at the left.
QHBoxLayout *SeatPlaceRow(QWidget *parent, QLineEdit *floor, QLineEdit *row, QLineEdit *seat)
{
    auto *place = new QHBoxLayout;
    place->setSpacing(4);
    // Each field is named by the caption after it.
    const auto add = [&](QLineEdit *field, const QString &caption) {
        auto *label = new QLabel(caption, parent);
        label->setBuddy(field);
        place->addWidget(field);
        place->addWidget(label);
    };
    add(floor, QStringLiteral("階"));
    place->addSpacing(8);
    add(row, QStringLiteral("列"));
    place->addSpacing(8);
    add(seat, QStringLiteral("番"));
    place->addStretch();
    return place;
}

void BuddyGridCaptions(QGridLayout *grid)
{
    // Gives null for an empty cell, a nested layout, another caption, a widget without focus or
    // one already named, so names set before the call are kept.
    const auto fieldAt = [grid](int row, int col) -> QWidget * {
        QLayoutItem *item = grid->itemAtPosition(row, col);
        QWidget *w = item ? item->widget() : nullptr;
        if (!w || qobject_cast<QLabel *>(w) || w->focusPolicy() == Qt::NoFocus ||
            !w->accessibleName().isEmpty())
            return nullptr;
        return w;
    };
    for (int i = 0; i < grid->count(); ++i) {
        auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
        if (!label || label->buddy() || label->text().isEmpty())
            continue;
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(i, &row, &col, &rows, &cols);
        // The span is added to find the neighbour: a caption at column 0 that is two columns wide
        // looks at column 2, then at the row below its own start.
        QWidget *field = fieldAt(row, col + cols);
        if (!field)
            field = fieldAt(row + rows, col);
        if (!field)
            continue;
        label->setBuddy(field);
        // A drop-down list reads out its choice, not its caption, unless named.
        if (qobject_cast<QComboBox *>(field))
            field->setAccessibleName(WithoutAccessKey(label->text()));
    }
}

} // namespace ui

// The side widget must not have a layout yet, because the row is installed as its layout. It then
// owns the controls and the groups layout returned in the struct.
PanelSide InstallPanelSide(QWidget *side, SeatMapWnd *map, const QString &objectName)
{
    PanelSide parts;
    parts.widget = side;
    side->setObjectName(objectName);
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    parts.controls = new MapControls(map, side, MapControls::Look::Column);
    row->addWidget(parts.controls, 0, Qt::AlignTop);
    parts.groups = new QVBoxLayout;
    parts.groups->setSpacing(6);
    row->addLayout(parts.groups);
    return parts;
}

} // namespace trovell
