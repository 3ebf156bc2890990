// SPDX-License-Identifier: GPL-3.0-or-later
#include "performance/EntryRow.h"

#include "controls/ColorSwatch.h"
#include "platform/ControlId.h"
#include "doc/Dialogs.h"
#include "platform/SjisEdit.h"
#include "render/UiText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace trovell::ui {

void EntryRow::Build(QWidget *parent, int i, bool isUsed, const QString &text, ColorRef rgb,
                     int nameWidth)
{
    used = new QCheckBox(parent);
    used->setObjectName(QStringLiteral("used%1").arg(i));
    used->setChecked(isUsed);
    name = new QLineEdit(text, parent);
    name->setObjectName(QStringLiteral("name%1").arg(i));
    name->setMinimumWidth(nameWidth);
    KeepSjisBytes(name, kEntryNameBytes);
    colour = rgb;
    swatch = new ColorSwatch(ColorSwatch::Style::Fill, parent);
    swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
    swatch->setFixedSize(40, 18);
    swatch->SetColor(colour);
    // The rows' buttons take the keys 1 to 9 and 0 in turn, then A, B, C...
    const QChar key = i < 10 ? QChar(u'0' + (i + 1) % 10) : QChar(u'A' + (i - 10));
    change = new QPushButton(QStringLiteral("変更(&%1)").arg(key), parent);
    change->setObjectName(QStringLiteral("change%1").arg(i));
    // The rows look alike: each field is named with its row's number.
    used->setAccessibleName(QStringLiteral("%1 使用").arg(i + 1));
    name->setAccessibleName(QStringLiteral("%1 名前").arg(i + 1));
    change->setAccessibleName(QStringLiteral("%1 表示色の変更").arg(i + 1));
    // The dialogs keep their rows in fixed arrays: the row stays where it is.
    QObject::connect(change, &QPushButton::clicked, parent,
                     [this, parent] { ChooseColor(parent->window()); });
}

void EntryRow::SetControlIds(int usedId, int nameId, int swatchId, int changeId)
{
    SetControlId(used, usedId);
    SetControlId(name, nameId);
    SetControlId(swatch, swatchId);
    SetControlId(change, changeId);
}

void EntryRow::ChooseColor(QWidget *dialog)
{
    // The chooser gives no value when cancelled, and then the field and the swatch both keep the
    // old colour.
    auto chosen = Dialogs().ChooseColor(dialog, ColorSwatch::ToQColor(colour), true);
    if (!chosen)
        return;
    colour = ColorSwatch::FromQColor(*chosen);
    swatch->SetColor(colour);
    // repaint draws the new colour at once instead of waiting for the event loop.
    swatch->repaint();
}

std::string EntryRow::NameField() const
{
    // The limit is applied here too, so the result leaves room for the field's end byte.
    return ToSjisLimited(name->text(), kEntryNameBytes);
}

} // namespace trovell::ui
