// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "OK" and "ｷｬﾝｾﾙ" row at the foot of the program's dialogs.

class QBoxLayout;
class QDialog;
class QDialogButtonBox;

namespace trovell::ui {

// Adds the "OK" and "ｷｬﾝｾﾙ" buttons to the layout, wired to the dialog's accept
// and reject (its own overrides when it has them).
QDialogButtonBox *AddOkCancel(QDialog *dialog, QBoxLayout *layout);

} // namespace trovell::ui
