// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The document's tables as plain, writable tables, for tests, benchmarks and
// the screenshot tool to set up a hall or performance as a file would hold it.
// The program itself edits only through the document's operations and never
// includes this header (a test makes sure).

#include "doc/CTavikDoc.h"

namespace trovell {

class DocumentTestAccess
{
public:
    static SeatTable &Seats(CTavikDoc &doc) { return doc.m_seats; }
    static SeatTypeTable &SeatTypes(CTavikDoc &doc) { return doc.m_seatTypes; }
    static PlayGuideTable &PlayGuides(CTavikDoc &doc) { return doc.m_playGuides; }
};

} // namespace trovell
