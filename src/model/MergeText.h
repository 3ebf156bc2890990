// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words a merge's conflicts are told in, by the window's conflict dialog and
// by trovell-cli: where a seat is and what each side holds, in the labels of the
// sales screens. UTF-8.

#include "model/TableMerge.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovell {

// "1階 A列 5番".
std::string SeatPlaceText(const SeatRecord &seat);

// The sales fields of a seat as label and value: 席種, プレイガイド, 予約方法,
// 予約日, 入金方法, 入金日, 受渡方法, 入力者名, メモ. Seat types and play
// guides are named from the side's own tables when it has them.
std::vector<std::pair<std::string, std::string>> SeatSalesFields(const SeatRecord &seat,
                                                                 const TableState &side);
// The same as one text: "予約方法: 電話、予約日: 2026/12/18、…", the fields
// joined by separator.
std::string SeatSalesText(const SeatRecord &seat, const TableState &side,
                          std::string_view separator = "、");

// The seat was not sold in the base and both sides sold it.
bool SoldOnBothSides(const SeatRecord &base, const SeatRecord &mine, const SeatRecord &theirs);

// What the item is: a seat's place, "公演の見出し", "席種 3", "プレイガイド 12"
// (entries counted from 1).
std::string ItemName(const MergeItem &item, const TableState &side);
// What one side holds for the item, its fields joined by separator.
std::string ItemText(const MergeItem &item, const TableState &side,
                     std::string_view separator = "、");

} // namespace trovell
