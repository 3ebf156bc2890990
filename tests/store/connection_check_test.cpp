// SPDX-License-Identifier: GPL-3.0-or-later
#include "PgTestSupport.h"
#include "../core/TempFolder.h"

#include "store/ConnectionCheck.h"

#include <gtest/gtest.h>

namespace trovell {
namespace {

using pg::ConnectionProbe;
using pg::TextVerdict;

TEST(ConnectionText, PasswordsAreRefusedAndNeverQuoted)
{
    struct Case
    {
        const char *text;
        TextVerdict verdict;
    };
    const Case cases[] = {
        {"", TextVerdict::Empty},
        {"   ", TextVerdict::Empty},
        {"service=box-office", TextVerdict::Usable},
        {"hall", TextVerdict::Usable}, // a database name
        {"host=db.example dbname=hall sslmode=verify-full", TextVerdict::Usable},
        {"postgresql://yamada@db.example:5432/hall", TextVerdict::Usable},
        {"passfile=/home/yamada/.pgpass host=db", TextVerdict::Usable},
        {"host=db password=''", TextVerdict::Usable}, // nothing secret in it
        {"host=db password=s3cret", TextVerdict::HoldsPassword},
        {"host=db PASSWORD=s3cret",
         TextVerdict::HoldsPassword}, // libpq: unknown key, still refused
        {"host=db sslkey=/k.pem sslpassword=s3cret", TextVerdict::HoldsPassword},
        {"postgresql://yamada:s3cret@db.example/hall", TextVerdict::HoldsPassword},
        {"postgresql://db.example/hall?password=s3cret", TextVerdict::HoldsPassword},
        {"host='db password=s3cret", TextVerdict::HoldsPassword}, // unreadable, but refused
        {"host='db", TextVerdict::Malformed},
        {"host=db bogus=1", TextVerdict::Malformed},
        {"host=db\ndbname=hall", TextVerdict::Malformed},
        {"host=db dbname=ホール😀", TextVerdict::NotShiftJis},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const pg::TextCheck check = pg::CheckConnectionText(c.text);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.message.empty(), c.verdict == TextVerdict::Usable);
        EXPECT_EQ(check.message.find("s3cret"), std::string::npos) << check.message;
        if (c.verdict == TextVerdict::HoldsPassword) {
            EXPECT_NE(check.message.find(".pgpass"), std::string::npos);
            EXPECT_NE(check.message.find("PGPASSWORD"), std::string::npos);
        }
    }
}

TEST(ConnectionText, ServiceNamesRoundTrip)
{
    for (const std::string name : {"box-office", "box office", "it's", "a\\b", "x=y"}) {
        SCOPED_TRACE(name);
        const std::string text = pg::ServiceText(name);
        EXPECT_EQ(pg::CheckConnectionText(text).verdict, TextVerdict::Usable);
        EXPECT_EQ(pg::ServiceOfText(text), name);
    }
    EXPECT_EQ(pg::ServiceText("box"), "service=box");
    // Texts that say more than a service, or none.
    for (const char *text : {"service=box host=db", "host=db", "hall", "postgresql://db/x", ""})
        EXPECT_EQ(pg::ServiceOfText(text), "") << text;
}

class ConnectionProbeTest : public test::PgTest
{
};

TEST_F(ConnectionProbeTest, SaysWhatItFound)
{
    // No schema yet.
    ConnectionProbe probe = pg::ProbeConnection(Url());
    EXPECT_EQ(probe.outcome, ConnectionProbe::NoSchema) << probe.Message();
    EXPECT_NE(probe.Message().find("db init"), std::string::npos);

    Init();
    probe = pg::ProbeConnection(Url());
    ASSERT_EQ(probe.outcome, ConnectionProbe::Connected) << probe.Message();
    EXPECT_EQ(probe.schemaVersion, pg::kSchemaVersion);
    EXPECT_EQ(probe.user, "postgres");
    EXPECT_EQ(probe.role, pg::DatabaseRole::Admin); // a superuser administers
    EXPECT_NE(probe.Message().find("スキーマの版: 1"), std::string::npos) << probe.Message();
    EXPECT_NE(probe.Message().find("管理"), std::string::npos);

    struct RoleCase
    {
        const char *group;
        const char *suffix;
        pg::DatabaseRole role;
        ConnectionProbe::Outcome outcome;
        const char *said;
    };
    const RoleCase roles[] = {
        {pg::kSellerRole, "sell", pg::DatabaseRole::Seller, ConnectionProbe::Connected, "販売"},
        {pg::kAdminRole, "admin", pg::DatabaseRole::Admin, ConnectionProbe::Connected, "管理"},
        {"pg_monitor", "none", pg::DatabaseRole::None, ConnectionProbe::NoRole, "役割もない"},
    };
    for (const RoleCase &r : roles) {
        SCOPED_TRACE(r.group);
        const std::string login = LoginRole(r.suffix, r.group);
        probe = pg::ProbeConnection(UrlAs(login));
        EXPECT_EQ(probe.outcome, r.outcome) << probe.Message();
        EXPECT_EQ(probe.role, r.role);
        EXPECT_EQ(probe.user, login);
        EXPECT_NE(probe.Message().find(r.said), std::string::npos) << probe.Message();
    }
}

TEST_F(ConnectionProbeTest, TellsWhyNot)
{
    test::TempFolder tmp;
    struct Case
    {
        std::string text;
        ConnectionProbe::Outcome outcome;
        const char *said;
    };
    const Case cases[] = {
        {Url() + "_missing", ConnectionProbe::NoDatabase, "データベースがありません"},
        {UrlAs("nobody_at_all"), ConnectionProbe::Authentication, "ログインを認めません"},
        {"host=" + tmp.Path() + " port=5432", ConnectionProbe::Unreachable, "接続できません"},
        {Url() + " password=s3cret", ConnectionProbe::BadText, ".pgpass"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionProbe probe = pg::ProbeConnection(c.text);
        EXPECT_EQ(probe.outcome, c.outcome) << probe.Message();
        EXPECT_NE(probe.Message().find(c.said), std::string::npos) << probe.Message();
        EXPECT_EQ(probe.Message().find("s3cret"), std::string::npos);
    }
}

TEST(ConnectionProbe, GivesUpOnAServerThatNeverAnswers)
{
    test::TempFolder tmp;
    test::SilentServer silent(tmp.Path());
    const ConnectionProbe probe = pg::ProbeConnection(silent.Text(), 1);
    EXPECT_EQ(probe.outcome, ConnectionProbe::Unreachable);
    EXPECT_NE(probe.detail.find("応えません"), std::string::npos) << probe.detail;
}

} // namespace
} // namespace trovell
