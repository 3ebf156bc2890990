// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which seats of a performance meet the conditions of an extraction of the
// reservation list. A group of boxes with none ticked is no condition; every
// condition that is set must hold.

#include "model/SalesDate.h"
#include "model/SeatRecord.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovell {

class SeatTable;

enum PlayGuideCondition : int { HasPlayGuide = 0, NoPlayGuide = 1, AnyPlayGuide = 2 };

struct DateRange
{
    CalendarDate from;
    CalendarDate to;
};

struct ExtractConditions
{
    std::array<bool, 10> seatTypes{};
    std::array<bool, kReservationMethodCount> reservation{};
    std::array<bool, kPaymentMethodCount> payment{};
    std::array<bool, kDeliveryMethodCount> delivery{};
    int playGuide = AnyPlayGuide;
    std::optional<DateRange> reservationRange;
    std::optional<DateRange> paymentRange;
    std::string enteredBy; // Shift-JIS; empty = no condition
    std::string memo;
};

// True when the Shift-JIS needle occurs in the Shift-JIS text starting at a
// character of it (a match never starts on the second byte of a double-byte
// character). An empty needle occurs everywhere.
bool ContainsSjis(std::string_view text, std::string_view needle);

// True when the SalesDate is above 0 and its calendar day lies in the range,
// both ends included.
bool DateInRange(int32_t salesDate, const DateRange &range);

// A sold seat whose money is not in yet: not paid, whatever the payment method
// says (unpaid, or to be paid at the box office on the day).
bool PaymentDue(const SeatRecord &seat);

// The payment box "未入金" keeps the seats of that method and every seat whose
// payment is due; the other payment boxes keep the seats of their methods.
bool PassesConditions(const SeatRecord &seat, const ExtractConditions &conditions);

// The indexes of the seats that pass, in table order.
std::vector<int> ExtractSeatIndexes(const SeatTable &seats, const ExtractConditions &conditions);
// The same in steps of a hundredth of the seats (a seat each where there are
// fewer than a hundred): progress is told before each step how many are done
// and how many there are, and stops the pass by giving false (nothing then).
// Seats changed while progress was told (it may let the program's events
// through) start the pass over.
using ExtractProgress = std::function<bool(int done, int total)>;
std::optional<std::vector<int>> ExtractSeatIndexes(const SeatTable &seats,
                                                   const ExtractConditions &conditions,
                                                   const ExtractProgress &progress);

} // namespace trovell
