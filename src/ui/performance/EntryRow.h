// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One row of the seat-type dialog (139) and of the play-guide dialog (143): the
// check box for "used", the name, the colour swatch and "変更", which asks for a
// new colour and shows it at once. Each dialog lays its rows out and keeps its
// own rules for them.

#include "model/SeatTypeTable.h"

#include <QString>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace trovell::ui {

class ColorSwatch;

// The Shift-JIS bytes a seat-type or play-guide name takes (its field less the end).
constexpr int kEntryNameBytes = sizeof(SeatTypeEntry::name) - 1;
static_assert(sizeof(PlayGuideEntry::name) == sizeof(SeatTypeEntry::name));

struct EntryRow
{
    QCheckBox *used = nullptr;
    QLineEdit *name = nullptr;
    ColorSwatch *swatch = nullptr;
    QPushButton *change = nullptr;
    ColorRef colour = 0;

    // Makes the controls of row i under parent, named used<i>, name<i>, swatch<i>
    // and change<i>, and wires "変更" to ChooseColor. The name edit keeps within
    // kEntryNameBytes. The row must stay where it is while its controls live.
    void Build(QWidget *parent, int i, bool isUsed, const QString &text, ColorRef rgb,
               int nameWidth);
    // The control IDs of the row's check box, name edit, swatch and "変更" button
    // (their context help topics).
    void SetControlIds(int usedId, int nameId, int swatchId, int changeId);
    // The colour chooser, opened on the row's colour; a colour chosen becomes the
    // row's and shows in its swatch.
    void ChooseColor(QWidget *dialog);
    // The name as its field takes it.
    std::string NameField() const;
};

} // namespace trovell::ui
