// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/TicketDoor.h"

#include "model/SeatTable.h"
#include "render/TicketToken.h"

#include <QRandomGenerator>

#include <unordered_set>

namespace trovell {

// Issues tickets for sold seats and decides at the door whether a scanned one may come in.
// Planning draws a serial for each seat and makes a token from it with the performance's secret;
// recording then writes those serials to the folder's check-ins. At the door a token is first
// judged on its own, then against the check-ins, where its serial must be the seat's current one.
// Recording has to come after planning, because the door refuses a serial the log does not hold.
IssueResult PlanTickets(const std::string &folder, std::string_view sjisKey, const SeatTable &seats,
                        const std::vector<int> &indices)
{
    IssueResult result;
    QByteArray secret;
    if (!LoadTicketSecret(folder, true, secret, result.problem))
        return result;
    std::unordered_set<int> seen;
    for (const int index : indices) {
        // Out-of-range and repeated indices are dropped silently and do not count as unsold: {5,
        // 5, -1} gives one ticket at most. A repeat would otherwise draw a second serial for the
        // same seat.
        if (index < 0 || index >= seats.GetCount() || !seen.insert(index).second)
            continue;
        const SeatRecord &seat = seats.Seats()[std::size_t(index)];
        if (!IsSold(seat)) {
            ++result.unsold;
            continue;
        }
        TicketClaim claim;
        claim.seatIndex = index;
        claim.floor = seat.floor;
        claim.rowNo = seat.rowNo;
        claim.seatNo = seat.seatNo;
        // Zero is drawn again because it stands for "no serial", and values above 0x7fffffff
        // because judgeToken passes the serial on as an int.
        while (claim.serial == 0 || claim.serial > 0x7fffffffu)
            claim.serial = QRandomGenerator::system()->generate();
        result.tickets.push_back({index, claim.serial, MakeTicketToken(sjisKey, claim, secret)});
    }
    // Zeroed only after the last token is made, since the loop needs it for every ticket.
    secret.fill('\0');
    // Done even when no ticket was made, for example when all the seats asked for are unsold.
    result.done = true;
    return result;
}

bool RecordTickets(const std::string &folder, const IssueResult &plan, std::string &problem)
{
    // An empty plan succeeds without touching the folder.
    if (plan.tickets.empty())
        return true;
    // Taken once, so that all the tickets of a batch carry the same time.
    const std::string time = CheckinTimeNow();
    const std::string pc = ThisPcName();
    const CheckinUpdate update =
        UpdateCheckins(folder, [&](const CheckinLog &, std::vector<CheckinEntry> &add) {
            for (const IssuedTicket &ticket : plan.tickets)
                add.push_back({CheckinKind::Issued, ticket.seat, ticket.serial, time, pc});
        });
    if (!update.done)
        problem = update.problem.empty() ? "入場記録を書き込めません" : update.problem;
    return update.done;
}

IssueResult IssueTickets(const std::string &folder, std::string_view sjisKey,
                         const SeatTable &seats, const std::vector<int> &indices)
{
    IssueResult result = PlanTickets(folder, sjisKey, seats, indices);
    // result is both the plan and, through its problem, the output. That works because
    // RecordTickets writes problem only after it has finished with the tickets.
    if (result.done && !RecordTickets(folder, result, result.problem)) {
        result.done = false;
        // Tokens that were not recorded are withheld, so the caller has none to print; unsold
        // keeps its count.
        result.tickets.clear();
    }
    return result;
}

std::string InvalidReasonText(InvalidReason reason)
{
    switch (reason) {
    case InvalidReason::None: return std::string();
    case InvalidReason::Malformed: return "チケットの形式ではありません";
    case InvalidReason::OtherPerformance: return "ほかの公演のチケットです";
    case InvalidReason::BadSignature: return "署名が合いません（偽造か書き換え）";
    case InvalidReason::NoSecret: return "この公演のチケットは印刷されていません";
    case InvalidReason::SeatChanged: return "チケットの座席がこの公演の座席と合いません";
    case InvalidReason::NotSold: return "販売されていない座席です";
    case InvalidReason::Voided: return "再発行で無効になったチケットです";
    }
    return std::string();
}

TicketDoor::TicketDoor(std::string folder, std::string sjisKey)
    : m_folder(std::move(folder)), m_key(std::move(sjisKey))
{
}

bool TicketDoor::loadSecret()
{
    // A loaded secret is kept for the door's lifetime. While it is empty each scan tries again, so
    // a door opened before the first print can still pick it up.
    if (!m_secret.isEmpty())
        return true;
    std::string problem;
    return LoadTicketSecret(m_folder, false, m_secret, problem);
}

// Runs from the cheapest check to the seat, and relies on the claim only once the signature holds.
// Its Admitted is provisional, as the check-ins are not consulted, and serial is set only in that
// case.
DoorResult TicketDoor::judgeToken(std::string_view scanned, const SeatTable &seats, int &serial)
{
    DoorResult result;
    const std::optional<ScannedToken> token = ReadTicketToken(scanned);
    if (!token) {
        result.reason = InvalidReason::Malformed;
        return result;
    }
    if (!TokenNamesPerformance(*token, m_key)) {
        result.reason = InvalidReason::OtherPerformance;
        return result;
    }
    if (!loadSecret()) {
        result.reason = InvalidReason::NoSecret;
        return result;
    }
    if (!TokenSignatureHolds(*token, m_key, m_secret)) {
        result.reason = InvalidReason::BadSignature;
        return result;
    }
    const TicketClaim &claim = token->claim;
    if (claim.seatIndex >= seats.GetCount()) {
        result.reason = InvalidReason::SeatChanged;
        return result;
    }
    const SeatRecord &seat = seats.Seats()[std::size_t(claim.seatIndex)];
    // The index may still exist but hold another seat: a ticket for seat 7 is refused if its index
    // now holds seat 8.
    if (seat.floor != claim.floor || seat.rowNo != claim.rowNo || seat.seatNo != claim.seatNo) {
        result.reason = InvalidReason::SeatChanged;
        return result;
    }
    // Set before the sold check, so that a NotSold result still names its seat.
    result.seat = claim.seatIndex;
    if (!IsSold(seat)) {
        result.reason = InvalidReason::NotSold;
        return result;
    }
    serial = int(claim.serial);
    result.verdict = DoorVerdict::Admitted;
    return result;
}

DoorResult TicketDoor::Judge(std::string_view scanned, const SeatTable &seats,
                             const CheckinLog &log)
{
    int serial = 0;
    DoorResult result = judgeToken(scanned, seats, serial);
    if (result.verdict != DoorVerdict::Admitted)
        return result;
    // Comes before the entry check, so a ticket that was let in and later reissued reads as
    // Voided, not AlreadyIn.
    if (log.CurrentSerial(result.seat) != uint32_t(serial)) {
        result.verdict = DoorVerdict::Invalid;
        result.reason = InvalidReason::Voided;
        return result;
    }
    if (const CheckinEntry *entry = log.EntryOf(result.seat, uint32_t(serial))) {
        result.verdict = DoorVerdict::AlreadyIn;
        result.firstTime = entry->time;
        result.firstPc = entry->pc;
    }
    return result;
}

DoorResult TicketDoor::CheckIn(std::string_view scanned, const SeatTable &seats)
{
    int serial = 0;
    DoorResult result = judgeToken(scanned, seats, serial);
    if (result.verdict != DoorVerdict::Admitted)
        return result; // nothing is read or written for a text that is no ticket
    const CheckinUpdate update = UpdateCheckins(
        m_folder,
        [&](const CheckinLog &now, std::vector<CheckinEntry> &add) {
            // Judged again on the log handed over for this update, because another door may have
            // admitted the ticket meanwhile. The same text gives the same serial, so the one read
            // above still applies.
            result = Judge(scanned, seats, now);
            if (result.verdict == DoorVerdict::Admitted)
                add.push_back({CheckinKind::Entered, result.seat, uint32_t(serial),
                               CheckinTimeNow(), ThisPcName()});
        },
        &m_cache);
    // Replaces even an Admitted set in the callback: an entry that was not written must not let
    // anyone in. Only the seat is kept.
    if (!update.done) {
        const int seat = result.seat;
        result = DoorResult();
        result.verdict = DoorVerdict::Failed;
        result.seat = seat;
        result.problem = update.problem.empty() ? "入場記録を書き込めません" : update.problem;
    }
    return result;
}

} // namespace trovell
