// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the performance and reservation panels and the sales dialog show, apart
// from their widgets: the places of seat types and play guides in the drop-down
// lists, and the texts of the performance's details and of a seat's price.
//
// The lists hold "指定なし" first and then the defined (used) entries in table
// order, so a list position and a table index differ as soon as an entry in
// between is not used.

#include "model/SeatTypeTable.h"

#include <QString>

#include <optional>

namespace trovell::perf {

// The list position that shows the seat type (play guide) with table index
// index: 0 ("指定なし") for an index below 0, the entry's place among the defined
// entries counting from 1, or, for an entry no longer defined, the number of
// defined entries (the last item, such as "未使用席").
int SeatTypeListPosition(const SeatTypeTable &table, int index);
int PlayGuideListPosition(const PlayGuideTable &table, int index);

// The table index of the entry at a list position: -1 for position -1 or 0, the
// index of the position-th defined entry, or -1 when there are fewer.
int SeatTypeAtListPosition(const SeatTypeTable &table, int position);
int PlayGuideAtListPosition(const PlayGuideTable &table, int position);

// "2004/05/18" for "20040518"; a text of 7 characters or fewer is shown as it is.
QString DateText(const QString &date);
// "18:30" for "1830"; nothing for a text of 3 characters or fewer.
std::optional<QString> TimeText(const QString &time);
// "全席指定", "全席自由" or "席指定タイプ指定なし".
QString SeatingText(int seatingKind);
// The price of a seat type with "," every three digits; "0" without a seat type.
QString PriceText(const SeatTypeTable &table, int seatType);

} // namespace trovell::perf
