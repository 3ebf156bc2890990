// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tickets of a performance from printing to the door: giving seats their
// tickets (a new serial each time, which voids the seat's earlier ticket) and
// letting a scanned ticket in once. Both work under the performance folder's
// lock on its "CHECKIN.CSV", so that box offices and doors on one folder take
// turns and the first entry of a ticket is the only one admitted.

#include "model/CheckinLog.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace trovell {

class SeatTable;

struct IssuedTicket
{
    int seat = -1;
    uint32_t serial = 0;
    std::string token;
};

struct IssueResult
{
    bool done = false;
    std::vector<IssuedTicket> tickets; // in the order of the seats asked for
    int unsold = 0;                    // seats asked for that are not sold: no ticket
    std::string problem;               // UTF-8, when not done
};

// Makes the tickets of the sold seats of indices, each with a new serial
// drawn at random, without recording them: the performance's secret is made at
// the first print. sjisKey is the performance's key. The tickets are printed
// (or written) next, then recorded: until then the door refuses them, and the
// seats' earlier tickets stay valid.
IssueResult PlanTickets(const std::string &folder, std::string_view sjisKey, const SeatTable &seats,
                        const std::vector<int> &indices);
// Records the tickets of a plan in the folder's check-ins under its lock; from
// then on they are the seats' valid tickets and the earlier ones void. false,
// with problem, when the check-ins could not be written.
bool RecordTickets(const std::string &folder, const IssueResult &plan, std::string &problem);
// Both.
IssueResult IssueTickets(const std::string &folder, std::string_view sjisKey,
                         const SeatTable &seats, const std::vector<int> &indices);

enum class DoorVerdict {
    Admitted,  // let in now; the entry is recorded
    AlreadyIn, // this ticket was let in before
    Invalid,   // not a ticket of this performance that may come in
    Failed,    // the check-ins could not be read or written: nothing recorded
};

enum class InvalidReason {
    None,
    Malformed,        // not a token at all
    OtherPerformance, // a token of another performance
    BadSignature,     // forged or altered
    NoSecret,         // this performance never printed tickets
    SeatChanged,      // the seat is no longer the one the ticket names
    NotSold,          // the seat is not sold
    Voided,           // a reprint replaced this ticket
};

struct DoorResult
{
    DoorVerdict verdict = DoorVerdict::Invalid;
    InvalidReason reason = InvalidReason::None;
    int seat = -1;         // the ticket's seat, when the token was genuine
    std::string firstTime; // AlreadyIn: when it was let in ("YYYY/MM/DD HH:MM:SS")
    std::string firstPc;   // ... and at which PC
    std::string problem;   // Failed: why, UTF-8
};

// Why a ticket is refused, in plain words (UTF-8).
std::string InvalidReasonText(InvalidReason reason);

// The door of one performance: its folder (UTF-8 path), key and the seats as
// the door has them open.
class TicketDoor
{
public:
    TicketDoor(std::string folder, std::string sjisKey);

    // Judges the scanned text against the check-ins as they are now, without
    // recording anything.
    DoorResult Judge(std::string_view scanned, const SeatTable &seats, const CheckinLog &log);
    // Judges and, when the ticket may come in, records its entry, all under
    // the folder's lock. Any text that is not a valid ticket changes nothing.
    DoorResult CheckIn(std::string_view scanned, const SeatTable &seats);

    const std::string &Folder() const { return m_folder; }
    // The door's record as the last check-in left it (read again only where
    // it grew since).
    const CheckinLog &Log() const { return m_cache.log; }
    bool HasLog() const { return m_cache.valid; }

private:
    // The checks that need no check-ins: shape, performance, signature, seat.
    DoorResult judgeToken(std::string_view scanned, const SeatTable &seats, int &serial);
    bool loadSecret();

    std::string m_folder;
    std::string m_key;
    QByteArray m_secret;
    CheckinCache m_cache;
};

} // namespace trovell
