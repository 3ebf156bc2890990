// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts under which the sales screens show the codes of a seat's sales
// fields, and the other short texts that the reservation panel, the sales input
// dialog, the reservation list and the extraction filter share. All are
// Shift-JIS, made once from the program's own constants.
//
// The sales input dialog, the reservation list and the extraction filter label
// some payment and delivery codes differently (short forms where the space is
// small); the codes stored are the same, and each code means one thing.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovell {

enum class CodeTexts {
    SalesInput,      // the sales input dialog
    ReservationList, // the list's cells and drop-down lists
    Extraction,      // the extraction filter's check boxes
};

// Shift-JIS label of a code; empty for a code outside the list.
const std::string &ReservationMethodText(int code);
const std::string &PaymentMethodText(int code, CodeTexts screen);
const std::string &DeliveryMethodText(int code, CodeTexts screen);

// The code whose label is exactly the text, or -1.
int FindReservationMethod(std::string_view sjis);
int FindPaymentMethod(std::string_view sjis, CodeTexts screen);
int FindDeliveryMethod(std::string_view sjis, CodeTexts screen);

// Whether a payment method means the money is in: direct, transfer and other
// are paid (with a payment date); none and "pay at the box office on the day"
// are not (and carry no date). The sales input dialog and the list both keep
// to it.
bool IsPaidPaymentMethod(int code);

// "全席指定", "全席自由", or "席指定タイプ指定なし" for any other kind.
const std::string &SeatingKindText(int32_t seatingKind);

// What the panels show for a seat without a seat type or play guide, and the
// sales dialog's first seat-type choice.
const std::string &NoSeatTypeText();      // "席種指定なし"
const std::string &NoPlayGuideText();     // "プレイガイド指定なし"
const std::string &SeatTypeUnsetChoice(); // "指定なし"

} // namespace trovell
