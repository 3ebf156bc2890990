// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of trovell-cli set (the input's NUL-separated parts, after
// "set"): anything is either refused as a usage error or read into a request
// that the sales fields can hold, and applying it changes only what it names.

#include "FuzzSupport.h"
#include "cli/SetArgs.h"
#include "model/SalesInput.h"
#include "model/SeatTable.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace trovell;
using namespace trovell::cli;

namespace {

// Works on raw bytes. The second byte of a double-byte Shift-JIS character is 0x40 or above and
// never 0x7F, so no half of a character is taken for a control code. The cast matters where char
// is signed: a lead byte such as 0x82 would otherwise be negative and fail the 0x20 test.
void RequireText(const std::string &sjis, std::size_t maxBytes)
{
    fuzz::Require(sjis.size() <= maxBytes, "a text longer than its field");
    for (const char c : sjis)
        fuzz::Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                      "a control character in a text");
}

// The fields of the seat that a request may change at all.
void ClearSalesFields(SeatRecord &seat)
{
    seat.reservationMethod = seat.reservationDate = seat.paymentMethod = seat.paymentDate = 0;
    seat.paid = seat.deliveryMethod = seat.seatType = seat.playGuide = 0;
    // The whole array is zeroed, so bytes behind the text's end cannot make the later memcmp
    // differ.
    std::memset(seat.memo, 0, sizeof seat.memo);
    std::memset(seat.enteredBy, 0, sizeof seat.enteredBy);
}

// Blanks the sales fields in copies of the seat before and after the change, so any byte that
// still differs lies outside them. The untouched originals then serve the checks field by field.
void CheckApplied(const SeatRecord &seat, const SetRequest &request)
{
    const SeatRecord changed = ChangedSeat(seat, HallHeader{}, request.changes, 1012027);
    SeatRecord a = seat, b = changed;
    ClearSalesFields(a);
    ClearSalesFields(b);
    fuzz::Require(std::memcmp(&a, &b, sizeof a) == 0, "a field outside the sales changed");
    // Indexed by the enum's value, so every SalesField that a request can carry must stay below
    // 10.
    bool named[10] = {};
    for (const FieldValue &change : request.changes)
        named[static_cast<int>(change.field)] = true;
    auto unnamed = [&named](SalesField f) { return !named[static_cast<int>(f)]; };
    if (unnamed(SalesField::Memo))
        fuzz::Require(std::memcmp(seat.memo, changed.memo, sizeof seat.memo) == 0,
                      "the memo changed unasked");
    // Naming the method alone frees the date to change too, so the date is compared only when
    // neither is named.
    if (unnamed(SalesField::ReservationMethod) && unnamed(SalesField::ReservationDate))
        fuzz::Require(seat.reservationDate == changed.reservationDate,
                      "the reservation date changed unasked");
    if (unnamed(SalesField::PlayGuide))
        fuzz::Require(seat.playGuide == changed.playGuide, "the play guide changed unasked");
    // Relies on each field being given once, which the caller checks first: of two memos only one
    // could match.
    for (const FieldValue &change : request.changes)
        if (change.field == SalesField::Memo)
            fuzz::Require(GetText(changed.memo) == change.text, "the memo was not written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Args args;
    std::string part;
    // The bytes "a", NUL, "b" give two arguments, and a trailing NUL gives an empty last one. The
    // loop stops at 64 arguments, and the push after it can add a 65th.
    for (std::size_t k = 0; k < size && args.size() < 64; ++k) {
        if (data[k] == 0) {
            args.push_back(part);
            part.clear();
        } else {
            part += static_cast<char>(data[k]);
        }
    }
    args.push_back(part);

    SetRequest request;
    bool inDatabase = false;
    try {
        const ParsedArgs parsed = ParseArgs(SetCommand(), args);
        inDatabase = parsed.Has("--db");
        request = ReadSetRequest(parsed);
    } catch (const UsageError &) {
        return 0; // refused, as the tool refuses it (exit 2)
    } catch (const std::exception &) {
        // Fail does not return, so the code below sees only a request that was read to its end.
        fuzz::Fail("set's arguments threw something else than a usage error");
    }
    // A database's performance is named by --db; a file by the first argument.
    fuzz::Require(inDatabase || !request.path.empty(), "no file");
    fuzz::Require(request.seat >= 0, "a negative seat");
    fuzz::Require(!request.changes.empty(), "nothing to change");
    for (const std::vector<FieldValue> *values : {&request.changes, &request.expected})
        for (std::size_t i = 0; i < values->size(); ++i) {
            const FieldValue &v = (*values)[i];
            // Compares with the earlier entries of the same list only; a field may stand in both
            // changes and expected.
            for (std::size_t j = 0; j < i; ++j)
                fuzz::Require((*values)[j].field != v.field, "a field given twice");
            if (v.field == SalesField::Memo)
                RequireText(v.text, std::size_t(kMemoMaxBytes));
            if (v.field == SalesField::EnteredBy)
                RequireText(v.text, std::size_t(kEnteredByMaxBytes));
            // A number of 0 is accepted without being decoded; any other must decode as a date.
            if ((v.field == SalesField::ReservationDate || v.field == SalesField::PaymentDate) &&
                v.number != 0)
                fuzz::Require(DecodeSalesDate(v.number).has_value(), "a date that is none");
        }

    SeatRecord seat;
    SeatTable::InitSeat(seat); // unsold, without a reservation date
    CheckApplied(seat, request);
    // The second run starts from filled fields, so that one cleared without being named shows up
    // as a difference.
    seat.reservationMethod = ReservationPhone;
    seat.reservationDate = 12182026;
    seat.paymentMethod = 1;
    seat.paid = 1;
    seat.paymentDate = 12202026;
    seat.playGuide = 1;
    SetText(seat.memo, "memo");
    CheckApplied(seat, request);
    return 0;
}
