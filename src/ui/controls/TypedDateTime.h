// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Date and time fields that take typing: when the field gets the focus (by the
// keyboard or by a click) its first section is selected, so that digits typed
// fill the sections in turn ("1400" gives 14:00, "20040518" gives 2004/05/18).
// A click into a field that already has the focus selects the section clicked.

class QDateTimeEdit;

namespace trovell::ui {

void TakeTyping(QDateTimeEdit *field);

} // namespace trovell::ui
