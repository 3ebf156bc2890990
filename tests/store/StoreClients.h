// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows of the program as the store tests play them: each a performance's
// tables loaded from one store (the folder of files, or a database on a
// connection of its own), changed and saved.

#include "PgTestSupport.h"

#include "../core/CliProcess.h"
#include "../core/TempFolder.h"
#include "model/DataListing.h"
#include "model/ShiftJis.h"
#include "store/FolderStore.h"
#include "store/PgStore.h"
#include "store/PgTransfer.h"

#include <filesystem>
#include <memory>

namespace trovell::test {

// The sales fixture's performance.
inline const std::string &FixtureStem()
{
    static const std::string stem = "冬の演奏会_202612241830";
    return stem;
}

// A start folder holding the fixture's performance.
inline void CopyFixtureInto(const std::string &startFolder)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(startFolder) / "DATA" / "PLAYSYS" / FixtureStem();
    fs::create_directories(target);
    fs::copy(fs::path(TROVELL_FIXTURES) / "sales" / FixtureStem(), target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(fs::path(startFolder) / "DATA" / "HALLSYS");
}

struct Client
{
    SeatTable seats;
    SeatTypeTable seatTypes;
    PlayGuideTable playGuides;
    std::unique_ptr<pg::Connection> connection;
    std::unique_ptr<TableStore> store;

    OpenTables Tables() { return OpenTables{seats, &seatTypes, &playGuides}; }
    SaveReport Save() { return store->Save(Tables(), true); }
    PickupReport PickUp() { return store->PickUp(Tables(), true); }

    // Sells seat index by phone with a memo.
    void Sell(int index, const std::string &memo, int method = ReservationPhone)
    {
        SeatRecord seat = seats.SeatAt(index);
        seat.reservationMethod = method;
        SetText(seat.memo, memo);
        seats.SetSeat(seat, index);
    }
    std::string Memo(int index) const { return GetText(seats.SeatAt(index).memo); }
};

// Where the clients of one test open the same performance.
class StoreKind
{
public:
    virtual ~StoreKind() = default;
    virtual std::unique_ptr<Client> Open() = 0;
};

class FolderKind : public StoreKind
{
public:
    FolderKind() { CopyFixtureInto(m_folder.Path()); }
    std::unique_ptr<Client> Open() override
    {
        auto client = std::make_unique<Client>();
        client->store =
            std::make_unique<FolderStore>(PerformanceFilesOfStem(m_folder.Path(), FixtureStem()));
        EXPECT_EQ(client->store->Load(client->Tables()), 0) << client->store->Problem();
        return client;
    }

private:
    TempFolder m_folder;
};

class DatabaseKind : public StoreKind
{
public:
    explicit DatabaseKind(std::string url) : m_url(std::move(url))
    {
        TempFolder folder;
        CopyFixtureInto(folder.Path());
        pg::Connection c;
        EXPECT_TRUE(c.Connect(m_url)) << c.Problem();
        pg::InitSchema(c);
        pg::ImportFolder(c, folder.Path());
    }
    std::unique_ptr<Client> Open() override
    {
        auto client = std::make_unique<Client>();
        client->connection = std::make_unique<pg::Connection>();
        EXPECT_TRUE(client->connection->Connect(m_url)) << client->connection->Problem();
        client->store = std::make_unique<PgStore>(*client->connection, PgKind::Performance,
                                                  *sjis::FromUtf8(FixtureStem()));
        EXPECT_EQ(client->store->Load(client->Tables()), 0) << client->store->Problem();
        return client;
    }

private:
    std::string m_url;
};

// A test on a database with the schema made, running trovell-cli.
class PgCliTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (!HasFatalFailure())
            Init();
    }
    CliRun Cli(const std::vector<std::string> &args)
    {
        return FinishCli(StartCli(args, m_temp.File("out"), m_temp.File("err")), m_temp.File("out"),
                         m_temp.File("err"));
    }
    TempFolder m_temp;
};

} // namespace trovell::test
