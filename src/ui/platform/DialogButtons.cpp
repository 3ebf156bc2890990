// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DialogButtons.h"
#include "platform/ControlId.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace trovell::ui {

// Builds the button row that closes a dialog: the box becomes a child of the dialog, its buttons
// get their labels and control IDs, and its two signals lead to accept and reject.
QDialogButtonBox *AddOkCancel(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    // These buttons get no kind-plus-digits object name here, so ControlIdOf reads the ID from
    // this property.
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

} // namespace trovell::ui
