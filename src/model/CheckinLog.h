// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The record of a performance's tickets at the door, in "CHECKIN.CSV" beside
// its seats: each ticket printed (its serial) and each entry, with the time and
// the PC. The seats' own file keeps its layout. Shift-JIS, CR LF, one line an
// entry:
//
//   種別,座席,券番号,日時,端末
//   発券,12,3,2027/04/18 18:01:02,box-office
//   入場,12,3,2027/04/18 19:02:11,door-1
//
// A seat's valid ticket is the one of its last serial; a reprint gives it a new
// serial and so voids the old ticket. The first entry of a serial is the one
// that counts. The file is only ever added to: it is read, new lines are put
// after what it held and the whole is written to a temporary file that is
// renamed over it, all under the performance folder's lock, so that two doors
// or a door and a box office never lose each other's lines. The file is made
// whole through a temporary file; later lines are added at its end in one
// write each and synced before the update counts as done, so that an entry
// shown at the door is on the disk. A line cut short by a crash is never
// joined to the next (that one starts on a line of its own) and, like any
// line that cannot be read, is kept as it is and counts for nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovell {

constexpr const char *kCheckinFileName = "CHECKIN.CSV";

enum class CheckinKind { Issued, Entered };

struct CheckinEntry
{
    CheckinKind kind = CheckinKind::Issued;
    int32_t seat = -1;   // the seat's index in the performance, from 0
    uint32_t serial = 0; // from 1
    std::string time;    // "YYYY/MM/DD HH:MM:SS", local time
    std::string pc;      // the PC's name: letters, digits, "-", "_" and "."
};

class CheckinLog
{
public:
    // The entries of the file's bytes, in their order.
    static CheckinLog Parse(std::string_view bytes);

    // Takes an entry as the file would list it next.
    void Add(const CheckinEntry &entry);
    // Takes the entries of more lines of the file (after the title line).
    void AddLines(std::string_view bytes);

    const std::vector<CheckinEntry> &Entries() const { return m_entries; }
    // The serial of the seat's valid ticket; 0 when none was printed.
    uint32_t CurrentSerial(int32_t seat) const;
    // Whether the seat ever had a ticket of that serial.
    bool WasIssued(int32_t seat, uint32_t serial) const;
    // The first entry of a serial of a seat, or nullptr.
    const CheckinEntry *EntryOf(int32_t seat, uint32_t serial) const;
    // The first entry of the seat's valid ticket, or nullptr.
    const CheckinEntry *CurrentEntry(int32_t seat) const;
    // The number of seats let in on their valid ticket.
    int EnteredCount() const { return m_enteredCount; }
    // Lines of the file that were not entries (the title line aside).
    int UnreadLines() const { return m_unread; }

private:
    struct SeatState
    {
        uint32_t serial = 0;
        int entry = -1; // the first entry of that serial
    };
    static uint64_t keyOf(int32_t seat, uint32_t serial)
    {
        return (uint64_t(uint32_t(seat)) << 32) | serial;
    }

    std::vector<CheckinEntry> m_entries;
    std::unordered_map<int32_t, SeatState> m_seats;
    std::unordered_map<uint64_t, int> m_issued;  // (seat, serial) -> its Issued entry
    std::unordered_map<uint64_t, int> m_entered; // (seat, serial) -> its first entry
    int m_enteredCount = 0;
    int m_unread = 0;
};

// The file's title line and one entry's line, each with its CR LF.
std::string CheckinTitleLine();
std::string CheckinLineText(const CheckinEntry &entry);

// The time now as the file writes it, and this PC's name.
std::string CheckinTimeNow();
std::string ThisPcName();
// "19:02" of a time the file wrote ("" when it is not one).
std::string CheckinClockText(const std::string &time);

// Reads the check-ins of a performance folder (UTF-8 path); a folder without
// the file has none. false when the file is there but cannot be read.
bool ReadCheckins(const std::string &folder, CheckinLog &out);

// What a reader knew of the file when it last read or wrote it, so that the
// next update reads only the lines added since. Empty: read it whole.
struct CheckinCache
{
    bool valid = false;
    unsigned long long device = 0, inode = 0, size = 0;
    CheckinLog log;
};

struct CheckinUpdate
{
    bool done = false;   // the file holds the new lines (or none were asked for)
    bool busy = false;   // another save held the folder's lock too long
    std::string problem; // UTF-8, when not done
};

// Under the folder's lock: reads the file, asks change which entries to add
// (given what the file holds now) and writes the file with them after the old
// lines. Nothing is written when change adds nothing.
// With a cache, only the lines added since it was filled are read, and the
// cache ends holding the file as written.
CheckinUpdate UpdateCheckins(
    const std::string &folder,
    const std::function<void(const CheckinLog &now, std::vector<CheckinEntry> &add)> &change,
    CheckinCache *cache = nullptr);

} // namespace trovell
