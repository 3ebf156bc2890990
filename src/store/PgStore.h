// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A hall or performance kept in a PostgreSQL database (PgSchema.h). Every seat
// is a row with a version: a save writes the seats this side changed, each
// "UPDATE ... WHERE version = the version read", in one transaction. A seat
// whose version moved was saved by someone else: the transaction is rolled
// back, what others saved is merged as with files (field by field; the same
// field changed differently is a conflict the user settles) and the save is
// tried again with the merged seats. Nothing is written until every conflict
// is settled. A layout change (seats added, removed, moved) replaces the
// seats and is refused once another side has saved anything since this side
// read them.
//
// A pickup fetches only the rows written since the last read (every row keeps
// the id of the transaction that wrote it, and the reader the oldest
// transaction still running when it read), and a save notifies the other
// connections listening on the performance.

#include "store/PgConnection.h"
#include "store/TableStore.h"

#include <array>
#include <chrono>
#include <functional>

namespace trovell {

enum class PgKind { Hall, Performance };

class PgStore : public TableStore
{
public:
    // The hall (by its name) or performance (by its key), Shift-JIS, on an
    // open connection that outlives the store.
    PgStore(pg::Connection &connection, PgKind kind, std::string sjisKey);
    ~PgStore() override; // sends a notification still owed to the other windows

    int Load(const OpenTables &tables) override;
    void Forget() override;
    bool HasBase() const override { return m_id != 0; }
    const TableState &Base() const override { return m_base; }
    const TableState &Theirs() const override { return m_theirs; }
    using TableStore::Save;
    SaveReport Save(const OpenTables &mine, bool keepMySelection, const SaveCheck &check) override;
    void Resolve(const OpenTables &mine, const MergeItem &item, bool takeTheirs) override;
    PickupReport PickUp(const OpenTables &mine, bool keepMySelection) override;
    bool OthersSaved() override;
    bool LoadTotals(TotalSheet &sheet) override;
    bool SaveTotals(const TotalSheet &sheet) override;
    TotalSaveReport SaveTotalsMerged(const TotalSheet &base, const TotalSheet &mine) override;
    // Notifications arrive at once; a look costs no round trip.
    std::chrono::milliseconds LookInterval() const override
    {
        return std::chrono::milliseconds(200);
    }
    bool Reachable() const override { return m_connection.Connected(); }
    bool Reconnect() override;
    // What the login's grants allow (asked of the server once per load).
    bool MayChangeLayouts() override;

    // Called inside a save's transaction after each seat it wrote, with the
    // number written so far; tests stop a client there. Empty = nothing.
    using SaveStepHook = std::function<void(int seatsWritten)>;
    static void SetSaveStepHook(SaveStepHook hook);

    // The user name and the PC the journal records for this side's sales
    // (the login name and host name unless set).
    void SetIdentity(std::string user, std::string pc);

private:
    struct Versions
    {
        int64_t header = 0;
        int64_t layout = 0;
        std::vector<int64_t> seats;
        std::array<int64_t, kSeatTypeCount> seatTypes{};
        std::array<int64_t, kPlayGuideCount> playGuides{};
    };
    // What others wrote since the last read: the header and entries (with
    // their versions), the seats whose versions differ from this side's.
    struct Changes
    {
        TableState head;
        Versions versions;
        DiskSeats seats;
        std::vector<int64_t> seatVersions; // parallel to seats.indexes
        int64_t xmin = 0;
        bool layoutMoved = false;
    };
    enum class Attempt { Written, Moved, LayoutMoved };

    const char *ownerTable() const;
    const char *seatTable() const;
    const char *idColumn() const;
    bool hasEntries() const { return m_kind == PgKind::Performance; }
    void setIdentity();
    // Makes a broken connection again (listening again); throws pg::Error while
    // the server cannot be reached.
    void reconnect();
    void listen();
    Changes readChanges();
    Attempt write(const OpenTables &mine, Versions &written);
    // The seat that alone differs from the base (header and entries the
    // same), or -1: such a save is one statement.
    int onlyChangedSeat(const OpenTables &mine) const;
    Attempt writeOneSeat(const OpenTables &mine, int index, Versions &written);
    std::string seatUpdate(bool salesOnly, const char *returning) const;
    std::string channel() const;
    // Tells the listening windows that this side saved: at once, or when the
    // last notification went out less than kNotifyGap ago, at the next call
    // of the store after that gap (the server lets one notifying transaction
    // commit at a time; a window selling seat after seat would keep every
    // other window's sale waiting).
    void notifySoon();
    void flushNotify(bool now = false);
    // Takes what others wrote into the tables; the conflicts stay this side's.
    MergeResult merge(const OpenTables &mine, const Changes &changes, bool keepMySelection);
    void rebase(const Changes &changes, const std::vector<MergeItem> &conflicts);
    void keepTheirs(const Changes &changes);
    SaveReport failed(const std::string &problem);

    pg::Connection &m_connection;
    PgKind m_kind;
    std::string m_key;
    std::string m_user;
    std::string m_pc;
    bool m_identitySet = false;
    bool m_notifyOwed = false;
    int m_mayChangeLayouts = -1; // -1: not asked yet
    std::chrono::steady_clock::time_point m_lastNotify{};
    int64_t m_id = 0;
    int64_t m_xmin = 0; // the oldest transaction running at the last read
    Versions m_versions;
    Versions m_theirVersions; // of the items of m_theirs in conflict
    TableState m_base;
    TableState m_theirs;
};

} // namespace trovell
