// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PgStore.h"

#include "store/PgRecords.h"
#include "store/PgSchema.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace trovell {

namespace {

using pg::Params;
using pg::Result;

// The transaction id that writes a row, as the rows' stamp; a reader fetches
// the rows stamped at or above the oldest transaction running at its last
// read, which covers every write it has not seen.
constexpr const char *kXid = "pg_current_xact_id()::text::bigint";
// Every transaction with a lower id has ended. If 90 is still running while 95 has committed, the
// reader keeps 90: its next read asks for stamps from 90 up, finds 90's rows once they are
// committed, and meets 95's again, which the version comparison then skips.
constexpr const char *kXmin = "pg_snapshot_xmin(pg_current_snapshot())::text::bigint";

// One hook for all stores of the process, created at the first call. While it is set, Save also
// leaves the single-seat path and goes through write.
PgStore::SaveStepHook &saveStepHook()
{
    static PgStore::SaveStepHook hook;
    return hook;
}

// A name as the server's text takes it: valid UTF-8, or its ASCII part.
std::string utf8Or(std::string text)
{
    // Walks the text one character at a time; i stands on a lead byte at the start of each round.
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xE3 >> 4 is 14, so three bytes. A
        // continuation byte in this place matches none of the cases and gives 0.
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // The sequence must end inside the text, which keeps the loop below within bounds. A NUL
        // is refused because PostgreSQL's text cannot hold one.
        bool ok = n > 0 && i + n <= text.size() && (c != 0);
        // Each following byte must have the form 10xxxxxx, which shifted right by six is 2.
        for (std::size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        // One bad place costs the whole text its non-ASCII characters, the good ones too. "caf"
        // followed by a lone 0xE9 asks for three bytes where one is left, and comes back as "caf".
        // The result can be empty; the journal trigger then uses the database's own names.
        if (!ok) {
            std::string ascii;
            for (char ch : text)
                if (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F)
                    ascii += ch;
            return ascii;
        }
        i += n;
    }
    return text;
}

std::string loginName()
{
    // An unset or empty USER falls through to the password database, and from there to "?".
    if (const char *user = std::getenv("USER"); user && *user)
        return user;
    if (const passwd *pw = ::getpwuid(::getuid()))
        return pw->pw_name;
    return "?";
}

std::string hostName()
{
    // Zeroed and offered one byte short, because gethostname may cut a long name without ending
    // it; the last byte stays NUL.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "?";
    return name;
}

// Copies the program's tables into one side of a three-way merge. The copy lets the merge compare
// while the tables stay untouched until ApplyMerge.
TableSide sideOfTables(const OpenTables &tables, bool withEntries)
{
    TableSide side;
    tables.seats.GetHeader(side.header);
    side.seats = tables.seats.Seats();
    // Entries take part when the caller asks for them and both tables are there; otherwise the two
    // arrays are left unfilled and the flag says so.
    side.hasEntries = withEntries && tables.seatTypes && tables.playGuides;
    if (side.hasEntries) {
        for (int i = 0; i < kSeatTypeCount; ++i)
            tables.seatTypes->GetSeatType(i, side.seatTypes[std::size_t(i)]);
        for (int i = 0; i < kPlayGuideCount; ++i)
            tables.playGuides->GetPlayGuide(i, side.playGuides[std::size_t(i)]);
    }
    return side;
}

// Hands CarryIntoUndo a lookup in the list of changed seats. The callers run it before rebase,
// since base must still hold the values from before the others' changes.
void carryIntoUndo(SeatTable &seats, const std::vector<int> &merged, const TableState &base,
                   const DiskSeats &changed)
{
    CarryIntoUndo(seats, merged, base,
                  [&changed](std::size_t i) { return ListedSeat(changed, i); });
}

} // namespace

// Affects all stores, those already made included. An empty function turns the hook off again.
void PgStore::SetSaveStepHook(SaveStepHook hook)
{
    saveStepHook() = std::move(hook);
}

// Sends nothing to the server. The key is a row's name or key in bytes and is looked up by Load;
// the two names are made fit for the server's text here, so that setIdentity can send them as they
// are.
PgStore::PgStore(pg::Connection &connection, PgKind kind, std::string sjisKey)
    : m_connection(connection), m_kind(kind), m_key(std::move(sjisKey)),
      m_user(utf8Or(loginName())), m_pc(utf8Or(hostName()))
{
}

// This name and the two below are spliced into SQL text, statement names and the channel name.
// They come from fixed literals; the key itself travels as a parameter.
const char *PgStore::ownerTable() const
{
    return m_kind == PgKind::Hall ? "hall" : "performance";
}

const char *PgStore::seatTable() const
{
    return m_kind == PgKind::Hall ? "hall_seat" : "performance_seat";
}

const char *PgStore::idColumn() const
{
    return m_kind == PgKind::Hall ? "hall_id" : "perf_id";
}

// Stores the names and sends nothing; the cleared flag makes the next setIdentity send them.
void PgStore::SetIdentity(std::string user, std::string pc)
{
    m_user = utf8Or(std::move(user));
    m_pc = utf8Or(std::move(pc));
    m_identitySet = false;
}

// Gives the server session the names that the journal trigger reads. It has to run before a seat
// is written, or the journal records the database login and the client's address in their place.
void PgStore::setIdentity()
{
    // Saves a round trip for each sale. SetIdentity, reconnect and Load clear the flag.
    if (m_identitySet)
        return;
    // The last argument, false, makes the settings last for the session and not just for the
    // current transaction.
    m_connection.Exec("SELECT set_config('trovell.user', $1, false), "
                      "set_config('trovell.pc', $2, false)",
                      Params().Text(m_user).Text(m_pc));
    m_identitySet = true;
}

// For performance 12 this is "trovell_performance_12". Stores open on the same row share it, and
// it is meaningful once Load has set m_id.
std::string PgStore::channel() const
{
    return std::string("trovell_") + ownerTable() + "_" + std::to_string(m_id);
}

void PgStore::reconnect()
{
    // With a live connection this costs nothing, so Save and PickUp call it every time.
    if (m_connection.Connected())
        return;
    if (!m_connection.Reconnect())
        throw pg::Error("データベースのサーバーに接続できません。変更はそのまま残っています。", "",
                        true);
    // A new session has neither the settings nor the LISTEN of the old one. The names follow at
    // the next setIdentity, the LISTEN right here. Notifications sent during the break are lost,
    // but the next readChanges finds those rows by their stamps.
    m_identitySet = false;
    listen();
}

void PgStore::listen()
{
    // LISTEN takes no parameters, so the channel goes into the text as a quoted identifier.
    m_connection.Run("LISTEN " + m_connection.QuoteIdentifier(channel()));
}

// The least time between two notifications of one store. A save 100 ms after a notification just
// leaves one owed, and a single notification later covers all saves of the interval.
constexpr std::chrono::milliseconds kNotifyGap(250);

void PgStore::notifySoon()
{
    // Set before the flush, so that the debt stands when the flush returns early or throws.
    m_notifyOwed = true;
    flushNotify();
}

// Sends the owed notification unless the last went out too recently; now skips that wait for
// callers that will not come back. PickUp and OthersSaved call it as well, so a held-back one goes
// out without another save.
void PgStore::flushNotify(bool now)
{
    if (!m_notifyOwed || !HasBase())
        return;
    // The steady clock, because a change of the system time must not stretch or skip the gap.
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - m_lastNotify < kNotifyGap)
        return;
    // The function and not the NOTIFY statement, because it accepts parameters.
    m_connection.Exec("SELECT pg_notify($1, $2)", Params().Text(channel()).Text("saved"));
    // Reached when the server took the notification; after a throw it stays owed.
    m_notifyOwed = false;
    m_lastNotify = time;
}

// Sends what is still owed without waiting for the gap, since no later call will.
PgStore::~PgStore()
{
    // An exception leaving a destructor would end the program.
    try {
        flushNotify(true);
    } catch (const pg::Error &) {
        // The connection is gone: the next pickup of the others finds the sales.
    }
}

// Builds the guarded UPDATE of one seat: $1 is the owner's id, $2 the index, $3 the version this
// side last saw, and the values start at $4. When somebody saved the seat in between, no row
// matches, RETURNING gives nothing, and the caller reads that as Moved.
std::string PgStore::seatUpdate(bool salesOnly, const char *returning) const
{
    const std::string head = "UPDATE " + std::string(seatTable()) + " SET ";
    // The short form names only columns that trovell_seller may update. The whole form, with
    // row_no and the layout among its columns, needs trovell_admin's grants, so a plain sale must
    // not use it. Ten values end at $13, twenty at $23.
    const std::string set =
        salesOnly ? "(seat_type, reservation_date, delivery_method, paid, payment_method, "
                    "reservation_method, play_guide, payment_date, memo, entered_by) = ($4, $5, "
                    "$6, $7, $8, $9, $10, $11, $12, $13)"
                  : "(" + std::string(pg::kSeatColumns) +
                        ") = ($4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, "
                        "$18, $19, $20, $21, $22, $23)";
    // version + 1 makes other sides' guards fail; the stamp brings the row into their next
    // readChanges.
    return head + set +
           ", version = version + 1, changed_at = now(), changed_by = session_user, stamp = " +
           kXid + " WHERE " + idColumn() + " = $1 AND seat_index = $2 AND version = $3 " +
           returning;
}

// Finds out whether a save can be one statement. Returns the index of the seat when it is the sole
// difference from the base, and -1 when nothing changed, when several things did, or when the
// header, an entry or the layout differs.
int PgStore::onlyChangedSeat(const OpenTables &mine) const
{
    const std::vector<SeatRecord> &now = mine.seats.Seats();
    HallHeader header;
    mine.seats.GetHeader(header);
    // The count is compared first because the loop below indexes both lists with the same i.
    if (now.size() != m_base.seats.size() || !SameHeader(m_base.header, header))
        return -1;
    // A changed seat type or play guide must be written together with the seats, in one
    // transaction, so it rules out the short path.
    if (m_base.hasEntries && mine.seatTypes && mine.playGuides) {
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry entry;
            mine.seatTypes->GetSeatType(i, entry);
            if (!SameSeatType(m_base.seatTypes[std::size_t(i)], entry))
                return -1;
        }
        for (int i = 0; i < kPlayGuideCount; ++i) {
            PlayGuideEntry entry;
            mine.playGuides->GetPlayGuide(i, entry);
            if (!SamePlayGuide(m_base.playGuides[std::size_t(i)], entry))
                return -1;
        }
    }
    int found = -1;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (SameSeat(m_base.seats[i], now[i]))
            continue;
        // With seats 3 and 7 changed, found is 3 when the loop reaches 7, and the answer becomes
        // -1. A single seat whose layout changed is refused as well, because write then replaces
        // all seats.
        if (found >= 0 || LayoutDiffers(std::span(&m_base.seats[i], 1), std::span(&now[i], 1)))
            return -1;
        found = int(i);
    }
    return found;
}

// Writes the seat at index and puts its new version into written; the store's own members stay as
// they are until Save has seen the result.
PgStore::Attempt PgStore::writeOneSeat(const OpenTables &mine, int index, Versions &written)
{
    // One statement is its own transaction. The notification follows in a
    // transaction of its own: the server lets one notifying transaction
    // commit at a time, so a sale that notified itself would wait for every
    // other window's sale.
    const auto i = std::size_t(index);
    const SeatRecord &seat = mine.seats.Seats()[i];
    Params p;
    // The first three parameters of seatUpdate; the values follow in one of two lengths.
    p.Int64(m_id).Int(index).Int64(m_versions.seats[i]);
    const bool salesOnly = pg::OnlySalesDiffer(m_base.seats[i], seat);
    if (salesOnly)
        pg::AddSalesParams(p, seat);
    else
        pg::AddSeatParams(p, seat);
    // A prepared statement's name stands for one text, so the name carries both the form and the
    // table. write uses the same names with the same texts.
    const Result u = m_connection.ExecPrepared(std::string("trovell_sell_") +
                                                   (salesOnly ? "sales_" : "whole_") + ownerTable(),
                                               seatUpdate(salesOnly, "RETURNING version"), p);
    // No row matched $3: the seat has a newer version, or it is gone. Nothing was changed.
    if (u.Rows() != 1)
        return Attempt::Moved;
    written.seats[i] = u.Int64(0, 0);
    return Attempt::Written;
}

// Makes the report for a save that did not happen, and keeps the same text in m_problem for later
// questions.
SaveReport PgStore::failed(const std::string &problem)
{
    SaveReport report;
    report.status = SaveStatus::Failed;
    report.problem = problem;
    report.explained = true;
    m_problem = problem;
    return report;
}

void PgStore::Forget()
{
    // Sent before m_id is cleared, since the channel name is made from it. A failure is dropped:
    // the others find the sales by their stamps at the next read.
    try {
        flushNotify(true);
    } catch (const pg::Error &) {
    }
    // Base, versions and the read mark go together; a version without its base record would let a
    // later save compare against the wrong values.
    m_id = 0;
    m_xmin = 0;
    m_versions = Versions();
    m_theirVersions = Versions();
    m_base = TableState();
    m_theirs = TableState();
}

// Reads everything into local variables first and touches the program's tables after the
// transaction, so a server error while reading leaves the open tables and the old base as they
// were. Returns 0, or -1 with the reason in m_problem.
int PgStore::Load(const OpenTables &tables)
{
    m_problem.clear();
    try {
        pg::RequireSchema(m_connection);
        const std::string owner = ownerTable();
        const std::string id = idColumn();
        const std::string keyColumn = m_kind == PgKind::Hall ? "name" : "key";
        HallHeader header{};
        std::vector<SeatRecord> seats;
        Versions versions;
        std::array<SeatTypeEntry, kSeatTypeCount> types{};
        std::array<PlayGuideEntry, kPlayGuideCount> guides{};
        bool withEntries = false;
        int64_t xmin = 0;
        int64_t ownerId = 0;
        {
            pg::Transaction transaction(m_connection);
            // All queries of the transaction share one snapshot, so the header, the seats, their
            // versions and xmin belong to the same moment. It must stand before the first query,
            // as the server refuses a change of level after it.
            m_connection.Run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
            // Five leading columns, then the header from column 5. A hall has no has_entries
            // column, and the literal false takes its place so that the offsets stay the same.
            const Result o =
                m_connection.Exec("SELECT " + id + ", version, layout, " + std::string(kXmin) +
                                      ", " + (hasEntries() ? "has_entries, " : "false, ") +
                                      pg::kHeaderColumns + " FROM " + owner + " WHERE " +
                                      keyColumn + " = $1",
                                  Params().Bytes(m_key));
            // The key column is unique, so this means no such row.
            if (o.Rows() != 1) {
                m_problem = m_kind == PgKind::Hall ? "データベースにこのホールはありません"
                                                   : "データベースにこの公演はありません";
                return -1;
            }
            ownerId = o.Int64(0, 0);
            versions.header = o.Int64(0, 1);
            versions.layout = o.Int64(0, 2);
            xmin = o.Int64(0, 3);
            withEntries = o.Bool(0, 4);
            pg::HeaderFromRow(o, 0, 5, header);
            const Result s =
                m_connection.Exec("SELECT seat_index, version, " + std::string(pg::kSeatColumns) +
                                      " FROM " + seatTable() + " WHERE " + id +
                                      " = $1 ORDER BY seat_index",
                                  Params().Int64(ownerId));
            seats.resize(std::size_t(s.Rows()));
            versions.seats.resize(seats.size());
            for (int r = 0; r < s.Rows(); ++r) {
                // Elsewhere a seat's place in the vector is its seat_index, so the numbers must
                // run from 0 without a gap. With rows 0, 1 and 3, r = 2 meets 3 and the load is
                // refused, naming 2.
                if (s.Int(r, 0) != r) {
                    m_problem =
                        "データベースの座席の番号が抜けています（" + std::to_string(r) + " 番目）";
                    return -1;
                }
                versions.seats[std::size_t(r)] = s.Int64(r, 1);
                pg::SeatFromRow(s, r, 2, seats[std::size_t(r)]);
            }
            // Rows are placed by their own index and not by r, so a missing one leaves its zeroed
            // entry in place. The tables' CHECKs hold the indexes to 0 to 9 and 0 to 19.
            if (withEntries) {
                const Result t =
                    m_connection.Exec("SELECT type_index, version, " +
                                          std::string(pg::kSeatTypeColumns) +
                                          " FROM seat_type WHERE perf_id = $1 ORDER BY type_index",
                                      Params().Int64(ownerId));
                const Result g = m_connection.Exec(
                    "SELECT guide_index, version, " + std::string(pg::kPlayGuideColumns) +
                        " FROM play_guide WHERE perf_id = $1 ORDER BY guide_index",
                    Params().Int64(ownerId));
                for (int r = 0; r < t.Rows(); ++r) {
                    const auto i = std::size_t(t.Int(r, 0));
                    versions.seatTypes[i] = t.Int64(r, 1);
                    pg::SeatTypeFromRow(t, r, 2, types[i]);
                }
                for (int r = 0; r < g.Rows(); ++r) {
                    const auto i = std::size_t(g.Int(r, 0));
                    versions.playGuides[i] = g.Int64(r, 1);
                    pg::PlayGuideFromRow(g, r, 2, guides[i]);
                }
            }
            transaction.Commit();
        }
        // From here on the open tables change; all that had to come from the server for them is
        // already in hand.
        tables.seats.RemoveAllSeats();
        tables.seats.ClearUndo();
        tables.seats.SetHeader(header);
        // Memory is asked for before the first seat, because the loop below does not look at what
        // AddSeat returns.
        if (!tables.seats.Reserve(seats.size())) {
            m_problem = "メモリが足りません";
            return -1;
        }
        for (const SeatRecord &seat : seats)
            tables.seats.AddSeat(&seat);
        // Cleared once more after the filling, so that undo cannot step back into a half-loaded
        // table.
        tables.seats.ClearUndo();
        if (withEntries && tables.seatTypes && tables.playGuides) {
            for (int i = 0; i < kSeatTypeCount; ++i)
                tables.seatTypes->SetSeatType(types[std::size_t(i)], i);
            for (int i = 0; i < kPlayGuideCount; ++i)
                tables.playGuides->SetPlayGuide(guides[std::size_t(i)], i);
        }
        m_id = ownerId;
        // -1 means not asked yet; MayChangeLayouts then asks the server again.
        m_mayChangeLayouts = -1;
        // The mark comes from the same snapshot as the seats, so the first readChanges misses
        // nothing written since.
        m_xmin = xmin;
        m_versions = std::move(versions);
        m_base.header = header;
        m_base.seats = std::move(seats);
        // True only when the program has both tables too. Save uses the two pointers on the
        // strength of this flag alone.
        m_base.hasEntries = withEntries && tables.seatTypes && tables.playGuides;
        m_base.seatTypes = types;
        m_base.playGuides = guides;
        m_theirs = TableState();
        m_identitySet = false;
        setIdentity();
        // After m_id is set, since the channel is named by it. A save that falls between the
        // snapshot and this LISTEN sends no notification here, but its stamp brings it in at the
        // next read.
        listen();
        return 0;
    } catch (const pg::Error &error) {
        m_problem = error.what();
        return -1;
    }
}

// Collects what others saved since m_xmin, without changing any member; the callers merge and then
// rebase. Versions and head start as copies of this side's, so that parts nobody touched compare
// as equal.
PgStore::Changes PgStore::readChanges()
{
    Changes changes;
    const std::string id = idColumn();
    // One statement, hence one snapshot for the mark, the owner's numbers and the seats. The LEFT
    // JOIN gives a row even when no seat moved, so no rows at all means that the owner was
    // deleted.
    const Result r = m_connection.ExecPrepared(
        std::string("trovell_changes_") + ownerTable(),
        "SELECT x.xmin, o.version, o.layout, o.entries_stamp >= $2, s.seat_index, s.version, " +
            std::string(pg::kSeatColumns) + " FROM (SELECT " + kXmin + " AS xmin) x JOIN " +
            ownerTable() + " o ON o." + id + " = $1 LEFT JOIN " + seatTable() + " s ON s." + id +
            " = o." + id + " AND s.stamp >= $2 ORDER BY s.seat_index",
        Params().Int64(m_id).Int64(m_xmin));
    if (r.Rows() == 0)
        throw pg::Error(m_kind == PgKind::Hall ? "ホールはデータベースから削除されました"
                                               : "公演はデータベースから削除されました",
                        "", false);
    changes.xmin = r.Int64(0, 0);
    changes.versions = m_versions;
    changes.layoutMoved = r.Int64(0, 2) != m_versions.layout;
    const bool entriesMoved = r.Bool(0, 3);
    changes.head.header = m_base.header;
    changes.head.hasEntries = m_base.hasEntries;
    changes.head.seatTypes = m_base.seatTypes;
    changes.head.playGuides = m_base.playGuides;
    // After a layout change an index may mean another seat, so nothing more is compared.
    if (changes.layoutMoved)
        return changes;
    for (int row = 0; row < r.Rows(); ++row) {
        // The row that the LEFT JOIN gives when no seat carries a recent stamp.
        if (r.IsNull(row, 4))
            continue;
        const int index = r.Int(row, 4);
        const int64_t version = r.Int64(row, 5);
        // An index the base does not know can only come from another layout.
        if (index < 0 || std::size_t(index) >= m_versions.seats.size()) {
            changes.layoutMoved = true;
            return changes;
        }
        // The stamp window is wide and returns rows already known, this store's own saves among
        // them. A seat just saved as version 5 comes back as 5, equals m_versions, and is skipped.
        if (version == m_versions.seats[std::size_t(index)])
            continue;
        SeatRecord seat;
        pg::SeatFromRow(r, row, 6, seat);
        changes.seats.indexes.push_back(index);
        changes.seats.seats.push_back(seat);
        changes.seatVersions.push_back(version);
        changes.versions.seats[std::size_t(index)] = version;
    }
    // A second statement may see a later state than the first, but the version and the header come
    // from the same row and so fit each other.
    if (r.Int64(0, 1) != m_versions.header) {
        const Result h = m_connection.Exec("SELECT version, " + std::string(pg::kHeaderColumns) +
                                               " FROM " + ownerTable() + " WHERE " + id + " = $1",
                                           Params().Int64(m_id));
        if (h.Rows() == 1) {
            changes.versions.header = h.Int64(0, 0);
            pg::HeaderFromRow(h, 0, 1, changes.head.header);
        }
    }
    // entries_stamp says that some entry moved, not which one. All rows are read, and those with a
    // changed version are taken.
    if (entriesMoved && m_base.hasEntries) {
        const Result t =
            m_connection.Exec("SELECT type_index, version, " + std::string(pg::kSeatTypeColumns) +
                                  " FROM seat_type WHERE perf_id = $1",
                              Params().Int64(m_id));
        for (int row = 0; row < t.Rows(); ++row) {
            const auto i = std::size_t(t.Int(row, 0));
            // An index outside the arrays is passed over.
            if (i < changes.versions.seatTypes.size() &&
                t.Int64(row, 1) != m_versions.seatTypes[i]) {
                changes.versions.seatTypes[i] = t.Int64(row, 1);
                pg::SeatTypeFromRow(t, row, 2, changes.head.seatTypes[i]);
            }
        }
        const Result g =
            m_connection.Exec("SELECT guide_index, version, " + std::string(pg::kPlayGuideColumns) +
                                  " FROM play_guide WHERE perf_id = $1",
                              Params().Int64(m_id));
        for (int row = 0; row < g.Rows(); ++row) {
            const auto i = std::size_t(g.Int(row, 0));
            if (i < changes.versions.playGuides.size() &&
                g.Int64(row, 1) != m_versions.playGuides[i]) {
                changes.versions.playGuides[i] = g.Int64(row, 1);
                pg::PlayGuideFromRow(g, row, 2, changes.head.playGuides[i]);
            }
        }
    }
    return changes;
}

// Writes every difference from the base, inside the caller's transaction. Any result but Written
// can leave earlier statements done, so the caller must then not commit. New versions go into
// written, not into m_versions.
PgStore::Attempt PgStore::write(const OpenTables &mine, Versions &written)
{
    const std::string owner = ownerTable();
    const std::string seats = seatTable();
    const std::string id = idColumn();
    const std::vector<SeatRecord> &now = mine.seats.Seats();
    HallHeader header;
    mine.seats.GetHeader(header);

    if (LayoutDiffers(m_base.seats, now)) {
        // The seats are replaced whole; only while nobody else saved since
        // this side read them.
        const Result o =
            m_connection.Exec("SELECT layout FROM " + owner + " WHERE " + id + " = $1 FOR UPDATE",
                              Params().Int64(m_id));
        // FOR UPDATE holds the owner's row to the end of the transaction. Of two layout saves the
        // second waits, then reads a layout one higher than it knows, and gives up.
        if (o.Rows() != 1 || o.Int64(0, 0) != m_versions.layout)
            return Attempt::LayoutMoved;
        // A sale does not touch the owner's row, so the layout number says nothing about it; the
        // seats' own stamps and versions do.
        const Result s = m_connection.Exec("SELECT seat_index, version FROM " + seats + " WHERE " +
                                               id + " = $1 AND stamp >= $2",
                                           Params().Int64(m_id).Int64(m_xmin));
        for (int r = 0; r < s.Rows(); ++r) {
            const auto i = std::size_t(s.Int(r, 0));
            if (i >= m_versions.seats.size() || s.Int64(r, 1) != m_versions.seats[i])
                return Attempt::LayoutMoved;
        }
        // The new seats take a version above every old one, so that a save
        // of any other side on the old layout finds its versions moved.
        const int64_t version = m_connection
                                    .Exec("SELECT coalesce(max(version), 0) + 1 FROM " + seats +
                                              " WHERE " + id + " = $1",
                                          Params().Int64(m_id))
                                    .Int64(0, 0);
        // Before the COPY, as the new rows reuse the same id and index, which are the primary key.
        m_connection.Exec("DELETE FROM " + seats + " WHERE " + id + " = $1", Params().Int64(m_id));
        pg::CopyRows rows;
        for (std::size_t i = 0; i < now.size(); ++i)
            pg::AddSeatCopyRow(rows, m_id, int32_t(i), now[i]);
        // Column order as in AddSeatCopyRow. version and stamp are not in the list and take their
        // defaults, 1 and 0.
        m_connection.CopyIn("COPY " + seats + " (" + id + ", seat_index, " + pg::kSeatColumns +
                                ") FROM STDIN (FORMAT binary)",
                            rows.Finish());
        // Replaces those defaults. With 9 as the highest old version, all new seats get 10, which
        // no guard from the old layout asks for. The journal trigger finds the same sales values
        // before and after and adds nothing.
        m_connection.Exec("UPDATE " + seats + " SET stamp = " + kXid + ", version = $2 WHERE " +
                              id + " = $1",
                          Params().Int64(m_id).Int64(version));
        Params p;
        // The id is $1 and the six header values are $2 to $7. The header is written even when it
        // did not change, because this row must carry the higher layout number.
        p.Int64(m_id);
        pg::AddHeaderParams(p, header);
        const Result u = m_connection.Exec(
            "UPDATE " + owner +
                " SET (hall_name, performance_name, performance_date, start_time, seating_kind, "
                "header_extra) = ($2, $3, $4, $5, $6, $7), version = version + 1, "
                "layout = layout + 1, changed_at = now(), changed_by = session_user WHERE " +
                id + " = $1 RETURNING version, layout",
            p);
        written.header = u.Int64(0, 0);
        written.layout = u.Int64(0, 1);
        written.seats.assign(now.size(), version);
    } else {
        // This branch indexes the base's seats with this side's positions, so it depends on
        // LayoutDiffers having reported a changed number of seats.
        if (!SameHeader(m_base.header, header)) {
            Params p;
            p.Int64(m_id).Int64(m_versions.header);
            pg::AddHeaderParams(p, header);
            const Result u = m_connection.Exec(
                "UPDATE " + owner +
                    " SET (hall_name, performance_name, performance_date, start_time, "
                    "seating_kind, header_extra) = ($3, $4, $5, $6, $7, $8), version = version + "
                    "1, changed_at = now(), changed_by = session_user WHERE " +
                    id + " = $1 AND version = $2 RETURNING version",
                p);
            // Somebody saved the header since this side read it; Save reads the changes and
            // merges.
            if (u.Rows() != 1)
                return Attempt::Moved;
            written.header = u.Int64(0, 0);
        }
        // Both texts are built once, ahead of the loop, as each seat needs one or the other.
        const std::string sales = seatUpdate(true, "RETURNING version");
        const std::string whole = seatUpdate(false, "RETURNING version");
        int seatsWritten = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (SameSeat(m_base.seats[i], now[i]))
                continue;
            Params p;
            p.Int64(m_id).Int(int32_t(i)).Int64(m_versions.seats[i]);
            const bool salesOnly = pg::OnlySalesDiffer(m_base.seats[i], now[i]);
            if (salesOnly)
                pg::AddSalesParams(p, now[i]);
            else
                pg::AddSeatParams(p, now[i]);
            const Result u =
                m_connection.ExecPrepared(std::string("trovell_sell_") +
                                              (salesOnly ? "sales_" : "whole_") + ownerTable(),
                                          salesOnly ? sales : whole, p);
            // One stale seat abandons the whole save. The seats written before it in this
            // transaction are not committed, and their new versions go no further than written.
            if (u.Rows() != 1)
                return Attempt::Moved;
            written.seats[i] = u.Int64(0, 0);
            // Called after each seat with 1, 2 and so on, while the transaction is still open.
            if (saveStepHook())
                saveStepHook()(++seatsWritten);
        }
    }
    if (m_base.hasEntries && mine.seatTypes && mine.playGuides) {
        // Remembers whether any entry was written, so that entries_stamp is moved once at the end
        // and not for each entry.
        bool entries = false;
        for (int i = 0; i < kSeatTypeCount; ++i) {
            SeatTypeEntry entry;
            mine.seatTypes->GetSeatType(i, entry);
            if (SameSeatType(m_base.seatTypes[std::size_t(i)], entry))
                continue;
            Params p;
            // Id, index and expected version, as for a seat; the five values of a seat type are $4
            // to $8.
            p.Int64(m_id).Int(i).Int64(m_versions.seatTypes[std::size_t(i)]);
            pg::AddSeatTypeParams(p, entry);
            const Result u = m_connection.Exec(
                "UPDATE seat_type SET (used, name, price, colour, extra) = ($4, $5, $6, $7, $8), "
                "version = version + 1, changed_at = now(), changed_by = session_user, stamp = " +
                    std::string(kXid) +
                    " WHERE perf_id = $1 AND type_index = $2 AND version = $3 RETURNING version",
                p);
            if (u.Rows() != 1)
                return Attempt::Moved;
            written.seatTypes[std::size_t(i)] = u.Int64(0, 0);
            entries = true;
        }
        for (int i = 0; i < kPlayGuideCount; ++i) {
            PlayGuideEntry entry;
            mine.playGuides->GetPlayGuide(i, entry);
            if (SamePlayGuide(m_base.playGuides[std::size_t(i)], entry))
                continue;
            Params p;
            // The same guard; a play guide has no price, so its values end at $7.
            p.Int64(m_id).Int(i).Int64(m_versions.playGuides[std::size_t(i)]);
            pg::AddPlayGuideParams(p, entry);
            const Result u = m_connection.Exec(
                "UPDATE play_guide SET (used, name, colour, extra) = ($4, $5, $6, $7), "
                "version = version + 1, changed_at = now(), changed_by = session_user, stamp = " +
                    std::string(kXid) +
                    " WHERE perf_id = $1 AND guide_index = $2 AND version = $3 RETURNING version",
                p);
            if (u.Rows() != 1)
                return Attempt::Moved;
            written.playGuides[std::size_t(i)] = u.Int64(0, 0);
            entries = true;
        }
        // Without this stamp the others' readChanges would not look into the two entry tables.
        if (entries)
            m_connection.Exec("UPDATE performance SET entries_stamp = " + std::string(kXid) +
                                  " WHERE perf_id = $1",
                              Params().Int64(m_id));
    }
    return Attempt::Written;
}

// Three sides: the base both started from, the tables as they are now, and the server's state. The
// server's seats are passed as a list of the changed ones, as head carries none. Nothing is
// applied here.
MergeResult PgStore::merge(const OpenTables &mine, const Changes &changes, bool keepMySelection)
{
    return MergeTables(SideOf(m_base), sideOfTables(mine, m_base.hasEntries), SideOf(changes.head),
                       changes.seats, keepMySelection);
}

// Makes the server's state the new base, after which this side's remaining edits are just the
// differences from it. A part in conflict keeps its old base and version, so a save of it still
// fails the version guard until Resolve settles it.
void PgStore::rebase(const Changes &changes, const std::vector<MergeItem> &conflicts)
{
    // The header is a single item and is looked up with index -1.
    auto inConflict = [&conflicts](MergePart part, int index) {
        return std::find(conflicts.begin(), conflicts.end(), MergeItem{part, index}) !=
               conflicts.end();
    };
    if (!inConflict(MergePart::Header, -1)) {
        m_base.header = changes.head.header;
        m_versions.header = changes.versions.header;
    }
    for (std::size_t i = 0; i < m_base.seatTypes.size(); ++i)
        if (!inConflict(MergePart::SeatType, int(i))) {
            m_base.seatTypes[i] = changes.head.seatTypes[i];
            m_versions.seatTypes[i] = changes.versions.seatTypes[i];
        }
    for (std::size_t i = 0; i < m_base.playGuides.size(); ++i)
        if (!inConflict(MergePart::PlayGuide, int(i))) {
            m_base.playGuides[i] = changes.head.playGuides[i];
            m_versions.playGuides[i] = changes.versions.playGuides[i];
        }
    // Runs over the changed seats alone; the others already have the right base and version.
    for (std::size_t k = 0; k < changes.seats.indexes.size(); ++k) {
        const int index = changes.seats.indexes[k];
        if (inConflict(MergePart::Seat, index))
            continue;
        m_base.seats[std::size_t(index)] = changes.seats.seats[k];
        m_versions.seats[std::size_t(index)] = changes.seatVersions[k];
    }
    // Items still in conflict are fetched again by the next read.
    if (conflicts.empty())
        m_xmin = changes.xmin;
}

// Keeps the server's full state and versions for Resolve, which may be called much later: the base
// with all the changes laid over it, those in conflict included.
void PgStore::keepTheirs(const Changes &changes)
{
    m_theirs = m_base;
    m_theirs.header = changes.head.header;
    m_theirs.seatTypes = changes.head.seatTypes;
    m_theirs.playGuides = changes.head.playGuides;
    for (std::size_t k = 0; k < changes.seats.indexes.size(); ++k)
        m_theirs.seats[std::size_t(changes.seats.indexes[k])] = changes.seats.seats[k];
    m_theirVersions = changes.versions;
}

// Tries to write; when a version has moved, it reads the others' changes, merges them into the
// open tables, takes them as the new base and tries again. It ends with a save, a refusal by
// check, a changed layout, conflicts for the user, or a failure.
SaveReport PgStore::Save(const OpenTables &mine, bool keepMySelection, const SaveCheck &check)
{
    if (!HasBase())
        return failed("保存先が開かれていません");
    SaveReport report;
    // A connection that broke is made again once; a save whose commit went
    // through before the break finds its own seats saved, the same on both
    // sides, and writes nothing twice.
    for (bool again = true;; again = false)
        try {
            reconnect();
            setIdentity();
            // Each round merges what others saved meanwhile; a few rounds settle
            // even a busy performance.
            for (int round = 0; round < 20; ++round) {
                // Runs in every round, because a merge or another's save may change the answer. A
                // refusal comes before anything is written in that round.
                if (check) {
                    // What the database holds now; a seat that moves after this
                    // look moves its version too, and the round is done again.
                    const Changes now = readChanges();
                    TableState disk = m_base;
                    disk.header = now.head.header;
                    for (std::size_t k = 0; k < now.seats.indexes.size(); ++k)
                        disk.seats[std::size_t(now.seats.indexes[k])] = now.seats.seats[k];
                    report.problem = check(disk);
                    if (!report.problem.empty()) {
                        report.status = SaveStatus::Refused;
                        m_problem = report.problem;
                        return report;
                    }
                }
                // A copy that the attempt fills with new versions. m_versions keeps the old ones
                // until the write is known to have succeeded.
                Versions written = m_versions;
                Attempt attempt;
                // A lone seat goes as one statement. The hook counts steps in write, so while it
                // is set the longer path is taken.
                if (const int one = onlyChangedSeat(mine); one >= 0 && !saveStepHook()) {
                    attempt = writeOneSeat(mine, one, written);
                } else {
                    // Anything but Written leaves this block without Commit, so a partly written
                    // save does not stay.
                    pg::Transaction transaction(m_connection);
                    attempt = write(mine, written);
                    if (attempt == Attempt::Written)
                        transaction.Commit();
                }
                if (attempt == Attempt::Written) {
                    notifySoon();
                    const std::vector<SeatRecord> &now = mine.seats.Seats();
                    // Copies just the seats that were written, or whose bytes differ in something
                    // SameSeat does not count. After a change in the number of seats the whole
                    // list is taken.
                    if (now.size() != m_base.seats.size())
                        m_base.seats = now;
                    else
                        for (std::size_t i = 0; i < now.size(); ++i)
                            if (written.seats[i] != m_versions.seats[i] ||
                                std::memcmp(&m_base.seats[i], &now[i], sizeof(SeatRecord)) != 0)
                                m_base.seats[i] = now[i];
                    mine.seats.GetHeader(m_base.header);
                    if (m_base.hasEntries) {
                        for (int i = 0; i < kSeatTypeCount; ++i)
                            mine.seatTypes->GetSeatType(i, m_base.seatTypes[std::size_t(i)]);
                        for (int i = 0; i < kPlayGuideCount; ++i)
                            mine.playGuides->GetPlayGuide(i, m_base.playGuides[std::size_t(i)]);
                    }
                    // Base and versions move on together; the next save's guards then ask for the
                    // versions just written.
                    m_versions = std::move(written);
                    mine.seats.ClearUndo();
                    report.status = SaveStatus::Saved;
                    m_problem.clear();
                    return report;
                }
                if (attempt == Attempt::LayoutMoved) {
                    report.status = SaveStatus::LayoutChanged;
                    return report;
                }
                // Moved: at least one row has a newer version than this side knew.
                const Changes changes = readChanges();
                if (changes.layoutMoved) {
                    report.status = SaveStatus::LayoutChanged;
                    return report;
                }
                MergeResult merged = merge(mine, changes, keepMySelection);
                if (merged.layoutChanged) {
                    report.status = SaveStatus::LayoutChanged;
                    return report;
                }
                // Nothing has been applied yet, and base and versions stay as they were. The user
                // settles each item through Resolve and saves again.
                if (!merged.conflicts.empty()) {
                    keepTheirs(changes);
                    report.status = SaveStatus::Conflicts;
                    report.conflicts = std::move(merged.conflicts);
                    return report;
                }
                // The order matters: undo is adjusted and the merge applied while m_base is still
                // the old state, and rebase follows. Say this side knew version 4 and another
                // window saved 5: the round ends with 5 in m_versions, and the next UPDATE matches
                // it and writes 6.
                carryIntoUndo(mine.seats, merged.seatIndexes, m_base, changes.seats);
                ApplyMerge(mine, merged);
                // Stays true over later rounds, so the caller learns that the open tables took in
                // others' changes.
                report.merged = report.merged || merged.HasChanges();
                rebase(changes, {});
            }
            return failed(
                "ほかの保存が続いているため保存できませんでした。もう一度保存してください。");
        } catch (const pg::Error &error) {
            // One more try, and only when the connection is really down. continue runs the loop's
            // step, which sets again to false, so a second break is reported.
            if (again && error.ConnectionLost() && !m_connection.Connected())
                continue;
            SaveReport out = failed(error.ConnectionLost()
                                        ? "データベースのサーバーに接続できません。変更はそのまま"
                                          "残っています。サーバーが戻ってから保存し直してください。"
                                        : error.what());
            // An earlier round may have merged into the open tables already, and the failure does
            // not undo that.
            out.merged = report.merged;
            return out;
        }
}

// Settles one conflict kept by keepTheirs. It changes the program's side and nothing on the
// server; that waits for the next Save.
void PgStore::Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs)
{
    if (!ResolveItem(mine, item, takeTheirs, m_base, m_theirs))
        return;
    // The next save writes over the version the other side saved.
    const auto i = static_cast<std::size_t>(item.index);
    // The header's case does not use i, which there comes from an index of -1.
    switch (item.part) {
    case MergePart::Header: m_versions.header = m_theirVersions.header; break;
    case MergePart::SeatType: m_versions.seatTypes[i] = m_theirVersions.seatTypes[i]; break;
    case MergePart::PlayGuide: m_versions.playGuides[i] = m_theirVersions.playGuides[i]; break;
    case MergePart::Seat:
        // The index is checked against the list it is read from; a seat outside it changes no
        // version.
        if (i < m_theirVersions.seats.size())
            m_versions.seats[i] = m_theirVersions.seats[i];
        break;
    }
}

// Brings others' saves into the open tables and writes none of this side's edits. Unlike Save, it
// applies what can be merged even when some items conflict, and reports the rest.
PickupReport PgStore::PickUp(const OpenTables &mine, bool keepMySelection)
{
    PickupReport report;
    if (!HasBase())
        return report;
    for (bool again = true;; again = false)
        try {
            reconnect();
            flushNotify();
            const Changes changes = readChanges();
            // Set once the server has answered, so the caller can tell "nothing new" from "could
            // not ask".
            report.read = true;
            if (changes.layoutMoved) {
                report.layoutChanged = true;
                return report;
            }
            // Seats in the list have a changed version by construction; the other parts are
            // compared by their numbers.
            const bool same = changes.seats.indexes.empty() &&
                              changes.versions.header == m_versions.header &&
                              changes.versions.seatTypes == m_versions.seatTypes &&
                              changes.versions.playGuides == m_versions.playGuides;
            if (same) {
                // Moves the mark forward even without news, so the next read has a shorter stretch
                // of stamps to go through.
                m_xmin = changes.xmin;
                return report;
            }
            MergeResult merged = merge(mine, changes, keepMySelection);
            if (merged.layoutChanged) {
                report.layoutChanged = true;
                return report;
            }
            // Same order as in Save: undo, apply, and rebase last.
            carryIntoUndo(mine.seats, merged.seatIndexes, m_base, changes.seats);
            ApplyMerge(mine, merged);
            report.changed = merged.HasChanges();
            report.conflicts = merged.conflicts;
            if (!merged.conflicts.empty())
                keepTheirs(changes);
            // With conflicts left, rebase skips those items and keeps m_xmin, so the next read
            // brings them again.
            rebase(changes, merged.conflicts);
            return report;
        } catch (const pg::Error &error) {
            if (again && error.ConnectionLost() && !m_connection.Connected())
                continue;
            m_problem = error.what();
            return report;
        }
}

// A cheap look that fetches no seats; on true the caller follows with PickUp. It also lets out a
// notification held back by the gap, and a failure of that does not stop the look.
bool PgStore::OthersSaved()
{
    if (!HasBase())
        return false;
    try {
        flushNotify();
    } catch (const pg::Error &error) {
        m_problem = error.what();
    }
    return !m_connection.Notifications().empty();
}

// Three cases: a sheet with raw bytes is parsed from them, a sheet with a NULL raw is read from
// its entries, and no sheet gives false with one blank entry in each list. An error gives the same
// blank sheet and false, with its text in m_problem.
bool PgStore::LoadTotals(TotalSheet &sheet)
{
    sheet = TotalSheet();
    try {
        // Thrown inside the try, so that it takes the same way to m_problem as a server error.
        // Halls have no totals.
        if (m_kind != PgKind::Performance || !HasBase())
            throw pg::Error("公演が開かれていません", "", false);
        const Result raw = m_connection.Exec("SELECT raw FROM total_sheet WHERE perf_id = $1",
                                             Params().Int64(m_id));
        if (raw.Rows() == 1 && !raw.IsNull(0, 0)) {
            sheet = ParseTotalText(raw.Bytes(0, 0));
            return true;
        }
        if (raw.Rows() == 1) {
            sheet = pg::ReadTotalEntries(m_connection, m_id);
            return true;
        }
    } catch (const pg::Error &error) {
        m_problem = error.what();
    }
    // Replaces whatever was read before a failure.
    sheet.income.assign(1, TotalEntry{});
    sheet.expense.assign(1, TotalEntry{});
    return false;
}

// Replaces the stored totals without looking at what others saved; SaveTotalsMerged is the one
// that compares.
bool PgStore::SaveTotals(const TotalSheet &sheet)
{
    try {
        if (m_kind != PgKind::Performance || !HasBase())
            throw pg::Error("公演が開かれていません", "", false);
        setIdentity();
        pg::Transaction transaction(m_connection);
        // The sheet's row comes before its entries, which refer to it. raw is set to NULL because
        // LoadTotals prefers it, and would go on showing the old text over the new entries.
        m_connection.Exec("INSERT INTO total_sheet (perf_id, raw) VALUES ($1, NULL) "
                          "ON CONFLICT (perf_id) DO UPDATE SET raw = NULL, "
                          "version = total_sheet.version + 1, changed_at = now(), "
                          "changed_by = session_user",
                          Params().Int64(m_id));
        pg::WriteTotalEntries(m_connection, m_id, sheet);
        transaction.Commit();
        return true;
    } catch (const pg::Error &error) {
        m_problem = error.what();
        return false;
    }
}

// Merges mine with the stored totals, taking base as the state the user's edits began from, and
// stores the result in one transaction. On conflicts nothing is stored, and the report carries the
// items and the other side's sheet.
TotalSaveReport PgStore::SaveTotalsMerged(const TotalSheet &base, const TotalSheet &mine)
{
    TotalSaveReport report;
    for (bool again = true;; again = false)
        try {
            if (m_kind != PgKind::Performance || !HasBase())
                throw pg::Error("公演が開かれていません", "", false);
            reconnect();
            setIdentity();
            pg::Transaction transaction(m_connection);
            // The sheet's row stays locked to the commit: two saves of the
            // entries merge one after the other.
            m_connection.Exec("INSERT INTO total_sheet (perf_id, raw) VALUES ($1, NULL) "
                              "ON CONFLICT (perf_id) DO NOTHING",
                              Params().Int64(m_id));
            // The INSERT above makes sure there is a row to lock, even at the first save of a
            // performance's totals. It does not lock a row that was there already, so this query
            // does.
            const Result raw =
                m_connection.Exec("SELECT raw FROM total_sheet WHERE perf_id = $1 FOR UPDATE",
                                  Params().Int64(m_id));
            // The same preference as in LoadTotals: raw while it is there, else the entries.
            report.theirs = raw.Rows() == 1 && !raw.IsNull(0, 0)
                                ? ParseTotalText(raw.Bytes(0, 0))
                                : pg::ReadTotalEntries(m_connection, m_id);
            TotalMerge merge = MergeTotalSheets(base, mine, report.theirs);
            // Leaves without Commit, so a sheet row inserted just above is not kept either.
            if (!merge.conflicts.empty()) {
                report.status = TotalSaveStatus::Conflicts;
                report.conflicts = std::move(merge.conflicts);
                return report;
            }
            // Tells the caller that somebody else's changes are part of what is saved, because the
            // stored sheet no longer equals the base.
            report.merged = StoredSheet(report.theirs) != StoredSheet(base);
            m_connection.Exec("UPDATE total_sheet SET raw = NULL, version = version + 1, "
                              "changed_at = now(), changed_by = session_user WHERE perf_id = $1",
                              Params().Int64(m_id));
            pg::WriteTotalEntries(m_connection, m_id, merge.sheet);
            transaction.Commit();
            // The sheet as stored, which differs from mine when others' entries were merged in.
            report.written = std::move(merge.sheet);
            report.status = TotalSaveStatus::Saved;
            return report;
        } catch (const pg::Error &error) {
            // The same single retry as in Save. It starts over with a fresh transaction and reads
            // the stored totals again.
            if (again && error.ConnectionLost() && !m_connection.Connected())
                continue;
            // Drops what an unfinished attempt had put in, such as theirs, so that a failed report
            // carries just its problem.
            report = TotalSaveReport();
            report.status = TotalSaveStatus::Failed;
            report.problem =
                error.ConnectionLost()
                    ? "データベースのサーバーに接続できません。入力はそのまま残っています。"
                    : error.what();
            m_problem = report.problem;
            return report;
        }
}

// The public form of reconnect: it turns the exception into false and keeps the text in m_problem.
// With a live connection it is true at once.
bool PgStore::Reconnect()
{
    try {
        reconnect();
        return true;
    } catch (const pg::Error &error) {
        m_problem = error.what();
        return false;
    }
}

bool PgStore::MayChangeLayouts()
{
    // The answer is kept as 0 or 1 until the next Load. A failed question is not kept.
    if (m_mayChangeLayouts < 0) {
        try {
            m_mayChangeLayouts = pg::MayChangeLayouts(m_connection) ? 1 : 0;
        } catch (const pg::Error &error) {
            m_problem = error.what();
            return true; // asked again at the next look; the server decides anyway
        }
    }
    return m_mayChangeLayouts == 1;
}

} // namespace trovell
