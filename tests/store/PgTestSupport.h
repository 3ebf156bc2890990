// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A database of its own for each test, on the throw-away server that
// scripts/test (through scripts/pg-server) starts and names in TROVELL_TEST_PG.
// Without that server every database test fails, saying so: none is skipped.

#include "store/PgConnection.h"
#include "store/PgSchema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace trovell::test {

// A database made for one test and dropped after it, with the login roles the
// test made. Fixtures that are not PgTest (the widget tests) hold one.
class ScratchDatabase
{
public:
    // Makes the database; a failed assertion when there is no server.
    void Create()
    {
        const char *server = std::getenv("TROVELL_TEST_PG");
        ASSERT_TRUE(server && *server)
            << "The database tests need a PostgreSQL server: run them through scripts/test, "
               "or as scripts/pg-server ctest ... (TROVELL_TEST_PG is not set)";
        m_server = server;
        pg::Connection admin;
        ASSERT_TRUE(admin.Connect(m_server)) << admin.Problem();
        std::random_device random;
        m_name = "trovell_t" + std::to_string(::getpid()) + "_" + std::to_string(random() % 100000);
        admin.Run("CREATE DATABASE " + admin.QuoteIdentifier(m_name));
        m_created = true;
    }

    void Drop()
    {
        if (!m_created)
            return;
        m_created = false;
        pg::Connection admin;
        if (!admin.Connect(m_server))
            return;
        admin.Run("DROP DATABASE IF EXISTS " + admin.QuoteIdentifier(m_name) + " WITH (FORCE)");
        for (const std::string &role : m_roles)
            admin.Run("DROP ROLE IF EXISTS " + admin.QuoteIdentifier(role));
        m_roles.clear();
    }

    // The test's database, as a connection string; a later keyword of a
    // connection string wins over an earlier one.
    std::string Url() const { return m_server + " dbname=" + m_name; }
    std::string UrlAs(const std::string &role) const { return Url() + " user=" + role; }
    const std::string &Server() const { return m_server; }

    void Connect(pg::Connection &connection, const std::string &url = std::string()) const
    {
        ASSERT_TRUE(connection.Connect(url.empty() ? Url() : url)) << connection.Problem();
    }

    // Creates the schema.
    void Init()
    {
        pg::Connection connection;
        Connect(connection);
        pg::InitSchema(connection);
    }

    // A login role of this test that is a member of group (a Trovell role);
    // the server trusts local logins, so it needs no password.
    std::string LoginRole(const std::string &suffix, const std::string &group)
    {
        pg::Connection admin;
        Connect(admin, m_server);
        const std::string role = m_name + "_" + suffix;
        admin.Run("CREATE ROLE " + admin.QuoteIdentifier(role) + " LOGIN IN ROLE " +
                  admin.QuoteIdentifier(group));
        m_roles.push_back(role);
        return role;
    }

private:
    std::string m_server;
    std::string m_name;
    std::vector<std::string> m_roles;
    bool m_created = false;
};

// A socket where a server would listen that takes connections into its queue
// and never answers: a server that hangs, or a host that drops the packets.
class SilentServer
{
public:
    // folder: where the socket lies (a folder of the test's own).
    explicit SilentServer(const std::string &folder)
    {
        const std::string path = folder + "/.s.PGSQL.5432";
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(path.size(), sizeof(address.sun_path));
        path.copy(address.sun_path, std::min(path.size(), sizeof(address.sun_path) - 1));
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        m_text = "host=" + folder + " port=5432";
    }
    ~SilentServer() { Close(); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    // The connection text that reaches it.
    const std::string &Text() const { return m_text; }
    // Stops listening: whatever waits on it is reset.
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    std::string m_text;
};

class PgTest : public ::testing::Test
{
protected:
    void SetUp() override { m_database.Create(); }
    void TearDown() override { m_database.Drop(); }

    std::string Url() const { return m_database.Url(); }
    std::string UrlAs(const std::string &role) const { return m_database.UrlAs(role); }
    void Connect(pg::Connection &connection, const std::string &url = std::string()) const
    {
        m_database.Connect(connection, url);
    }
    void Init() { m_database.Init(); }
    std::string LoginRole(const std::string &suffix, const std::string &group)
    {
        return m_database.LoginRole(suffix, group);
    }

private:
    ScratchDatabase m_database;
};

} // namespace trovell::test
