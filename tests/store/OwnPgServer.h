// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PostgreSQL server of one test's own, which the test stops and starts again
// (the shared test server cannot be stopped: other tests use it). Made as
// scripts/pg-server makes its server: initdb and pg_ctl in a temporary folder,
// reachable only through a Unix socket there, run as the user postgres when
// the test runs as root. Every step that fails fails the test, saying why.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace trovell::test {

class OwnPgServer
{
public:
    OwnPgServer() = default;
    OwnPgServer(const OwnPgServer &) = delete;
    OwnPgServer &operator=(const OwnPgServer &) = delete;
    ~OwnPgServer()
    {
        if (m_dir.empty())
            return;
        run(m_asServer + "'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -m immediate -w stop");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Makes the cluster and starts it.
    void Create()
    {
        for (const auto &entry : std::filesystem::directory_iterator("/usr/lib/postgresql")) {
            const std::string bin = entry.path().string() + "/bin";
            if (std::filesystem::exists(bin + "/initdb") && bin > m_bin)
                m_bin = bin;
        }
        ASSERT_FALSE(m_bin.empty()) << "no PostgreSQL server is installed (scripts/setup)";
        char folder[] = "/tmp/trovell-own-pg.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_dir = folder;
        std::filesystem::permissions(m_dir, std::filesystem::perms(0755));
        if (::geteuid() == 0) {
            m_asServer = "runuser -u postgres -- ";
            ASSERT_EQ(run("chown postgres '" + m_dir + "'"), 0);
        }
        ASSERT_EQ(run(m_asServer + "'" + m_bin + "/initdb' -D '" + m_dir +
                      "/data' -U postgres -A trust -E UTF8 --locale=C --no-sync"),
                  0)
            << "initdb failed";
        Start();
    }

    void Start()
    {
        ASSERT_EQ(run(m_asServer + "'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -l '" + m_dir +
                      "/server.log' -o \"-k " + m_dir +
                      " -c listen_addresses= -c fsync=off\" -w -t 60 start"),
                  0)
            << "the server did not start";
    }
    // Stops the server as an administrator would: the sessions are ended.
    void Stop()
    {
        ASSERT_EQ(
            run(m_asServer + "'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -m fast -w stop"), 0)
            << "the server did not stop";
    }

    std::string Url() const { return "host=" + m_dir + " port=5432 user=postgres dbname=postgres"; }

private:
    static int run(const std::string &command)
    {
        return std::system((command + " >/dev/null 2>&1").c_str());
    }

    std::string m_bin;
    std::string m_dir;
    std::string m_asServer;
};

} // namespace trovell::test
