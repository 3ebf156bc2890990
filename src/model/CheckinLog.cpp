// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CheckinLog.h"

#include "model/FileIo.h"
#include "model/FolderLock.h"
#include "model/ShiftJis.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {

namespace {

// Keeps the ticket log of one performance: lines of text become entries, entries update lookup
// tables by seat and serial, and new entries go back out as lines. ReadCheckins only loads the
// log. UpdateCheckins takes the folder lock, brings the log up to date, lets the caller's function
// choose entries from it, writes them and only then adds them to the log in memory. Parsing and
// updating both pass entries through CheckinLog::Add, so a log built line by line matches one read
// whole.
const std::string &IssuedWord()
{
    static const std::string word = sjis::Text("発券");
    return word;
}

const std::string &EnteredWord()
{
    static const std::string word = sjis::Text("入場");
    return word;
}

// An empty folder gives the bare name, which the system resolves against the current directory;
// UpdateCheckins checks "." in that case for the same reason.
std::string JoinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The allowed set has no comma, CR or LF, so an accepted name can't split a line into more cells.
bool PlainName(std::string_view text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// "YYYY/MM/DD HH:MM:SS" with digits where digits belong.
bool TimeShaped(std::string_view text)
{
    static constexpr std::string_view shape = "0000/00/00 00:00:00";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return false;
    }
    return true;
}

// Succeeds only when the number fills the whole cell: from_chars takes no leading space or "+",
// and the end check refuses "12a". Ten characters are enough for the largest uint32_t, 4294967295.
// On failure out may already be changed.
template <typename T>
bool ReadNumber(std::string_view text, T &out, T low)
{
    if (text.empty() || text.size() > 10)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= low;
}

// Fills entry piece by piece, so after false it can be half set and has to be dropped, as AddLines
// does.
bool ParseLine(std::string_view line, CheckinEntry &entry)
{
    std::string_view cells[5];
    std::size_t n = 0;
    while (true) {
        // Tested before storing, so a sixth cell never lands past the array: "a,b,c,d,e,f" fills
        // five cells and fails on the next round.
        if (n == 5)
            return false; // more cells than an entry has
        const std::size_t comma = line.find(',');
        cells[n++] = line.substr(0, comma);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    if (n != 5)
        return false;
    if (cells[0] == IssuedWord())
        entry.kind = CheckinKind::Issued;
    else if (cells[0] == EnteredWord())
        entry.kind = CheckinKind::Entered;
    else
        return false;
    if (!ReadNumber<int32_t>(cells[1], entry.seat, 0) ||
        !ReadNumber<uint32_t>(cells[2], entry.serial, 1) || !TimeShaped(cells[3]) ||
        !PlainName(cells[4]))
        return false;
    entry.time = std::string(cells[3]);
    entry.pc = std::string(cells[4]);
    return true;
}

} // namespace

CheckinLog CheckinLog::Parse(std::string_view bytes)
{
    CheckinLog log;
    const std::string title = CheckinTitleLine();
    // Drops the title's CR LF, because the first line is compared after its own line end is gone.
    const std::string_view titleText = std::string_view(title).substr(0, title.size() - 2);
    const std::size_t end = bytes.find('\n');
    std::string_view first = bytes.substr(0, end);
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    // Only an exact title is skipped. A first line that differs stays in bytes and is read like
    // any other, as an entry or as an unread line.
    if (first == titleText)
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    log.AddLines(bytes);
    return log;
}

// A last line without LF is still read as a line. Blank lines are skipped without counting as
// unread, so the extra CR LF that can follow a cut line does no harm.
void CheckinLog::AddLines(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        CheckinEntry entry;
        if (ParseLine(line, entry))
            Add(entry);
        else
            ++m_unread;
    }
}

// Keeps the list, both maps and the seat's state in step. The position is taken before the push,
// and duplicates return before it, so a stored index matches the entry's place in m_entries.
void CheckinLog::Add(const CheckinEntry &entry)
{
    const int position = static_cast<int>(m_entries.size());
    const uint64_t key = keyOf(entry.seat, entry.serial);
    SeatState &state = m_seats[entry.seat];
    if (entry.kind == CheckinKind::Issued) {
        if (m_issued.count(key))
            return; // a serial is printed once
        m_issued.emplace(key, position);
        // The old ticket no longer counts once a new serial is printed. If seat 12 came in on
        // serial 3, the count is 1; issuing serial 4 takes it back to 0 until serial 4 enters.
        if (state.entry >= 0)
            --m_enteredCount;
        state.serial = entry.serial;
        state.entry = -1;
    } else {
        if (!m_entered.emplace(key, position).second)
            return; // the first entry counts; a later one adds nothing
        // An entry on a voided serial is still listed and found by EntryOf, but leaves the count
        // alone. A seat with no ticket printed has serial 0, which no parsed entry carries.
        if (entry.serial == state.serial && state.entry < 0) {
            state.entry = position;
            ++m_enteredCount;
        }
    }
    m_entries.push_back(entry);
}

uint32_t CheckinLog::CurrentSerial(int32_t seat) const
{
    const auto it = m_seats.find(seat);
    return it == m_seats.end() ? 0 : it->second.serial;
}

bool CheckinLog::WasIssued(int32_t seat, uint32_t serial) const
{
    return m_issued.count(keyOf(seat, serial)) != 0;
}

// The pointer leads into m_entries, so a later Add or AddLines can leave it dangling; copy the
// entry if it has to outlive the next change.
const CheckinEntry *CheckinLog::EntryOf(int32_t seat, uint32_t serial) const
{
    const auto it = m_entered.find(keyOf(seat, serial));
    return it == m_entered.end() ? nullptr : &m_entries[static_cast<std::size_t>(it->second)];
}

const CheckinEntry *CheckinLog::CurrentEntry(int32_t seat) const
{
    const auto it = m_seats.find(seat);
    if (it == m_seats.end() || it->second.entry < 0)
        return nullptr;
    return &m_entries[static_cast<std::size_t>(it->second.entry)];
}

std::string CheckinTitleLine()
{
    return sjis::Text("種別,座席,券番号,日時,端末") + "\r\n";
}

// Cells are joined without quoting, so time and pc must already have the forms ParseLine accepts,
// or the line will count as unread when it is read back.
std::string CheckinLineText(const CheckinEntry &entry)
{
    return (entry.kind == CheckinKind::Issued ? IssuedWord() : EnteredWord()) + "," +
           std::to_string(entry.seat) + "," + std::to_string(entry.serial) + "," + entry.time +
           "," + entry.pc + "\r\n";
}

std::string CheckinTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Even six ints of 11 characters with five separators and the NUL need 72 bytes, so the text
    // can't be truncated.
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string ThisPcName()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the zero at the end survives even when a long
    // host name is truncated.
    if (::gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    std::string out;
    // Other bytes become "_" and the length stops at 64, so the result passes PlainName. An empty
    // result becomes "pc", since PlainName refuses an empty cell.
    for (const char *c = name; *c != '\0' && out.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-' || *c == '_' || *c == '.';
        out += plain ? *c : '_';
    }
    return out.empty() ? std::string("pc") : out;
}

std::string CheckinClockText(const std::string &time)
{
    // In "2027/04/18 19:02:11" the hour starts at index 11, so five characters give "19:02".
    return TimeShaped(time) ? time.substr(11, 5) : std::string();
}

bool ReadCheckins(const std::string &folder, CheckinLog &out)
{
    const std::string path = JoinPath(folder, kCheckinFileName);
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        // A file that isn't there counts as an empty log; one that exists but can't be read leaves
        // out untouched.
        if (::access(path.c_str(), F_OK) != 0) {
            out = CheckinLog();
            return true;
        }
        return false;
    }
    out = CheckinLog::Parse(bytes);
    return true;
}

namespace {

// Reads the file of the open descriptor from offset to its end.
bool ReadFrom(int fd, unsigned long long offset, unsigned long long size, std::string &out)
{
    // Offset must not exceed size, or the unsigned difference wraps to a huge length. The caller
    // passes either 0 or a cached size it has checked.
    out.resize(std::size_t(size - offset));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero read means the file ended before the size seen by fstat, so the read fails
        // instead of returning zero bytes as content.
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

// A single write may take only part of the bytes, so the rest is offered again. After false, some
// of them may already be in the file.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

CheckinUpdate UpdateCheckins(
    const std::string &folder,
    const std::function<void(const CheckinLog &now, std::vector<CheckinEntry> &add)> &change,
    CheckinCache *cache)
{
    CheckinUpdate result;
    // A performance folder that is a link is refused, as saves refuse it.
    if (!IsRealFolder(folder.empty() ? std::string(".") : folder)) {
        result.problem = "公演のフォルダがないか、リンクです";
        return result;
    }
    CheckinCache local;
    // Without a cache, the local one starts invalid, which forces a whole read.
    CheckinCache &known = cache ? *cache : local;
    FolderLock lock;
    if (!lock.Acquire(folder)) {
        result.busy = lock.TimedOut();
        result.problem = lock.Problem();
        return result;
    }
    const std::string path = JoinPath(folder, kCheckinFileName);
    const std::string unreadable = "入場記録 (CHECKIN.CSV) を読めません";
    const std::string unwritable = "入場記録 (CHECKIN.CSV) を書き込めません";
    // Never through a link, never waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
        result.problem = unreadable;
        return result;
    }
    if (fd < 0) {
        // No file yet: it is made whole.
        known = CheckinCache();
        std::vector<CheckinEntry> add;
        change(known.log, add);
        if (add.empty()) {
            result.done = true;
            return result;
        }
        std::string bytes = CheckinTitleLine();
        for (const CheckinEntry &entry : add)
            bytes += CheckinLineText(entry);
        RemoveStaleTemporaryFiles(folder);
        if (!WriteFileAtomically(path, bytes)) {
            result.problem = unwritable;
            return result;
        }
        // Added only after the write succeeded, so the log never holds entries that the file
        // lacks.
        for (const CheckinEntry &entry : add)
            known.log.Add(entry);
        struct stat st
        {
        };
        // The cache is trusted next time only if the file found at the path has exactly the size
        // just written.
        known.valid = ::stat(path.c_str(), &st) == 0 && st.st_size == off_t(bytes.size());
        known.device = st.st_dev;
        known.inode = st.st_ino;
        known.size = bytes.size();
        result.done = true;
        return result;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.problem = unreadable;
        return result;
    }
    const unsigned long long size = (unsigned long long)st.st_size;
    // Reading on from the cached size needs the same file, not one renamed over it, and one that
    // hasn't shrunk. With 120 bytes known and 180 now, only the last 60 are read.
    const bool tail =
        known.valid && known.device == st.st_dev && known.inode == st.st_ino && known.size <= size;
    std::string bytes;
    if (!ReadFrom(fd, tail ? known.size : 0, size, bytes)) {
        ::close(fd);
        result.problem = unreadable;
        return result;
    }
    if (tail) {
        known.log.AddLines(bytes);
    } else {
        known.log = CheckinLog::Parse(bytes);
        known.device = st.st_dev;
        known.inode = st.st_ino;
    }
    // Where the file ends now: on a whole line, or inside one cut short.
    const bool endsLine = size == 0 || (!bytes.empty() ? bytes.back() == '\n' : known.valid);
    known.size = size;
    // After a cut line the cache is invalid, because a later read from this size could start in
    // the middle of a line.
    known.valid = endsLine;

    std::vector<CheckinEntry> add;
    change(known.log, add);
    if (add.empty()) {
        ::close(fd);
        result.done = true;
        return result;
    }
    // An empty file gets its title first, a cut line is ended with CR LF, and a file ending on a
    // whole line needs nothing in front.
    std::string lines = size == 0 ? CheckinTitleLine() : endsLine ? std::string() : "\r\n";
    for (const CheckinEntry &entry : add)
        lines += CheckinLineText(entry);
    const bool written = WriteAll(fd, lines) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!written) {
        known.valid = false; // read it whole next time
        result.problem = unwritable;
        return result;
    }
    for (const CheckinEntry &entry : add)
        known.log.Add(entry);
    known.size = size + lines.size();
    known.valid = true;
    result.done = true;
    return result;
}

} // namespace trovell
