// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SeatExtract.h"

#include "model/SeatTable.h"
#include "model/ShiftJis.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace trovell {

namespace {

template <std::size_t N>
bool codeTicked(const std::array<bool, N> &boxes, int32_t code)
{
    // With no box ticked the condition is off and even a code outside the array passes; once one
    // is ticked, a code such as -1 fails.
    bool any = false;
    for (bool b : boxes)
        any = any || b;
    if (!any)
        return true;
    return code >= 0 && static_cast<std::size_t>(code) < N && boxes[static_cast<std::size_t>(code)];
}

template <std::size_t N>
std::string_view fieldText(const char (&field)[N])
{
    // A text that fills the field has no NUL, so the search stops at N. The view points into the
    // seat record and must not outlive it.
    const void *nul = std::memchr(field, '\0', N);
    return std::string_view(field, nul ? static_cast<const char *>(nul) - field : N);
}

auto dayKey(const CalendarDate &d)
{
    return std::make_tuple(d.year, d.month, d.day);
}

} // namespace

bool ContainsSjis(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return true;
    for (std::size_t i = 0; i + needle.size() <= text.size();) {
        if (text.compare(i, needle.size(), needle) == 0)
            return true;
        // Stepping over whole characters keeps a match from starting at a trail byte: in 0x83 0x5C
        // the second byte equals an ASCII backslash but is not one.
        i += sjis::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return false;
}

bool DateInRange(int32_t salesDate, const DateRange &range)
{
    if (salesDate <= 0)
        return false;
    // The year is in the last four digits, so the raw numbers do not sort by date: 3152024 is
    // split into 2024, 3 and 15, and dayKey compares them in that order. Both ends of the range
    // count as inside.
    const CalendarDate date{salesDate % 10000, salesDate / 1000000, (salesDate / 10000) % 100};
    return dayKey(range.from) <= dayKey(date) && dayKey(date) <= dayKey(range.to);
}

bool PaymentDue(const SeatRecord &seat)
{
    return seat.reservationMethod > 0 && seat.paid == 0;
}

namespace {

// The payment boxes: "未入金" stands for the seats whose payment method is 未入金
// and for every seat whose payment is still due, whatever its method (a seat to
// be paid at the box office is such); the other boxes for their methods.
bool paymentTicked(const std::array<bool, kPaymentMethodCount> &boxes, const SeatRecord &seat)
{
    if (std::none_of(boxes.begin(), boxes.end(), [](bool b) { return b; }))
        return true;
    // The code is checked before it is used as an index into boxes.
    const int code = seat.paymentMethod;
    if (code < PaymentNone || code >= kPaymentMethodCount)
        return false;
    return boxes[std::size_t(code)] || (boxes[PaymentNone] && PaymentDue(seat));
}

} // namespace

bool PassesConditions(const SeatRecord &seat, const ExtractConditions &c)
{
    if (!codeTicked(c.seatTypes, seat.seatType))
        return false;
    if (c.playGuide == HasPlayGuide && seat.playGuide < 0)
        return false;
    if (c.playGuide == NoPlayGuide && seat.playGuide >= 0)
        return false;
    if (!codeTicked(c.reservation, seat.reservationMethod))
        return false;
    // A set range also drops seats with no date, since DateInRange refuses values of 0 or less.
    if (c.reservationRange && !DateInRange(seat.reservationDate, *c.reservationRange))
        return false;
    if (!paymentTicked(c.payment, seat))
        return false;
    if (c.paymentRange && !DateInRange(seat.paymentDate, *c.paymentRange))
        return false;
    if (!codeTicked(c.delivery, seat.deliveryMethod))
        return false;
    if (!c.enteredBy.empty() && !ContainsSjis(fieldText(seat.enteredBy), c.enteredBy))
        return false;
    if (!c.memo.empty() && !ContainsSjis(fieldText(seat.memo), c.memo))
        return false;
    return true;
}

std::vector<int> ExtractSeatIndexes(const SeatTable &seats, const ExtractConditions &conditions)
{
    // This callback never cancels, so the optional always holds a list and can be dereferenced.
    return *ExtractSeatIndexes(seats, conditions, [](int, int) { return true; });
}

std::optional<std::vector<int>> ExtractSeatIndexes(const SeatTable &seats,
                                                   const ExtractConditions &conditions,
                                                   const ExtractProgress &progress)
{
    constexpr std::size_t kSteps = 100;
    std::vector<int> passed;
    const auto &all = seats.Seats();
    // Rounded up, so there are at most 100 slices: 250 seats give slices of 3 and 84 steps, the
    // last with one seat. The minimum of 1 keeps the divisions below valid.
    std::size_t slice = std::max<std::size_t>(1, (all.size() + kSteps - 1) / kSteps);
    uint64_t revision = seats.GetRevision();
    for (std::size_t from = 0; from < all.size();) {
        const int steps = static_cast<int>((all.size() + slice - 1) / slice);
        if (!progress(static_cast<int>(from / slice), steps))
            return std::nullopt;
        // Checked after each callback and before any seat is read, so all returned indexes belong
        // to one state of the list.
        if (seats.GetRevision() != revision) {
            // The seats changed while the progress was shown: the pass starts over.
            revision = seats.GetRevision();
            passed.clear();
            slice = std::max<std::size_t>(1, (all.size() + kSteps - 1) / kSteps);
            from = 0;
            continue;
        }
        // The list size is read again here, as a restart may have changed it; the last slice is
        // cut to fit.
        const std::size_t to = std::min(all.size(), from + slice);
        for (std::size_t i = from; i < to; ++i)
            if (PassesConditions(all[i], conditions))
                passed.push_back(static_cast<int>(i));
        from = to;
    }
    return passed;
}

} // namespace trovell
