// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arguments of trovell-cli set, read and checked before any file is
// opened: which seat, the sales fields to write (FIELD=VALUE), and the
// conditions under which the save may go on (--if-unsold, --expect).

#include "cli/CommandLine.h"
#include "model/SeatRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovell::cli {

// The sales fields of a seat that set writes or --expect compares, as dump names
// them. paid is only compared: the payment method decides it.
enum class SalesField {
    ReservationMethod,
    ReservationDate,
    PaymentMethod,
    PaymentDate,
    DeliveryMethod,
    SeatType,
    PlayGuide,
    EnteredBy,
    Memo,
    Paid,
};

struct FieldValue
{
    SalesField field = SalesField::ReservationMethod;
    int32_t number = 0; // a code, a SalesDate (0: no date, for --expect), a flag
    std::string text;   // Shift-JIS, for the texts
};

struct SetRequest
{
    std::string path;
    int seat = 0;
    std::vector<FieldValue> changes; // each field at most once, in the order given
    std::vector<FieldValue> expected;
    bool ifUnsold = false;
};

// The command, its handler and usage.
const CommandSpec &SetCommand();

// Reads the parsed arguments of set; throws UsageError naming what is wrong.
SetRequest ReadSetRequest(const ParsedArgs &args);

// The seat after the changes, by the sales input's rules: the fields named, and
// those the rules tie to them (a reservation method its date, a payment method
// its date and the paid flag), take their new values; every other field keeps
// what the seat holds, even where the sales dialog would tidy it.
SeatRecord ChangedSeat(const SeatRecord &seat, const HallHeader &header,
                       const std::vector<FieldValue> &changes, int32_t today);

// Whether the seat holds the expected value.
bool HoldsValue(const SeatRecord &seat, const FieldValue &expected);
// "reservationMethod" for SalesField::ReservationMethod.
const char *FieldName(SalesField field);

} // namespace trovell::cli
