// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "座席検索" field that the reservation panel and the reservation list
// share: the user types a floor, a row label and a seat label ("2階 B列 12番"
// or "2 B 12") and presses Enter.

#include <QString>

class QLineEdit;
class QWidget;

namespace trovell {

class SeatTable;

// The field, named "seatSearch", with its example text and tip.
QLineEdit *MakeSeatSearchField(QWidget *parent);

// The seat a typed text names, or -1; message then gets the status-bar text
// that says why (a text that names no seat, or a seat the hall does not have).
int SearchedSeat(const SeatTable &seats, const QString &text, QString &message);

} // namespace trovell
