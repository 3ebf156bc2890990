// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file records as rows of the database: every field a typed column (texts
// as bytea holding their Shift-JIS bytes up to the field's NUL, so that any
// byte sequence an old file holds comes back exactly), and one "extra" column
// that is NULL for a record whose remaining bytes are all zero, else the whole
// record as it was read: written back under the typed columns, it gives the
// file's bytes again.

#include "model/SalesTotals.h"
#include "model/SeatRecord.h"
#include "model/SeatTypeTable.h"
#include "store/PgConnection.h"

#include <optional>
#include <string>

namespace trovell::pg {

// The seat columns after seat_index, in the order of every SELECT, COPY and
// INSERT of a seat row; kSeatColumnCount of them.
extern const char *const kSeatColumns;
constexpr int kSeatColumnCount = 20;
// The sales fields: what a seller may change, and what the journal records.
extern const char *const kSalesColumns[];
constexpr int kSalesColumnCount = 10;

// A seat from a row whose columns kSeatColumns start at first.
void SeatFromRow(const Result &result, int row, int first, SeatRecord &out);
// The seat's columns as parameters (kSeatColumns order).
void AddSeatParams(Params &params, const SeatRecord &seat);
// One COPY row: the owner's id, the index, then kSeatColumns.
void AddSeatCopyRow(CopyRows &rows, int64_t owner, int32_t index, const SeatRecord &seat);
// The sales columns as parameters (kSalesColumns order).
void AddSalesParams(Params &params, const SeatRecord &seat);
// True when the two seats differ only in their sales fields (and selection).
bool OnlySalesDiffer(const SeatRecord &a, const SeatRecord &b);

// The header columns, in order: hall_name, performance_name, performance_date,
// start_time, seating_kind, header_extra.
extern const char *const kHeaderColumns;
void HeaderFromRow(const Result &result, int row, int first, HallHeader &out);
void AddHeaderParams(Params &params, const HallHeader &header);

// Seat types: used, name, price, colour, extra. Play guides: used, name,
// colour, extra.
extern const char *const kSeatTypeColumns;
extern const char *const kPlayGuideColumns;
void SeatTypeFromRow(const Result &result, int row, int first, SeatTypeEntry &out);
void PlayGuideFromRow(const Result &result, int row, int first, PlayGuideEntry &out);
void AddSeatTypeParams(Params &params, const SeatTypeEntry &entry);
void AddPlayGuideParams(Params &params, const PlayGuideEntry &entry);

// The totals' income and expense entries of a performance (total_entry).
// Writing replaces them; reading gives one empty entry for a list with none.
TotalSheet ReadTotalEntries(Connection &connection, int64_t perfId);
void WriteTotalEntries(Connection &connection, int64_t perfId, const TotalSheet &sheet);

// The text of a fixed field as the database keeps it: its bytes up to the NUL
// (all of them when it has none).
template <std::size_t N>
std::string_view FieldBytes(const char (&field)[N])
{
    const void *nul = std::memchr(field, 0, N);
    return std::string_view(field, nul ? static_cast<const char *>(nul) - field : N);
}

} // namespace trovell::pg
