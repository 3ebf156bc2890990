// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseShots.h"

#include "ShotSession.h"
#include "app/CTavikApp.h"
#include "doc/CTavikDoc.h"
#include "app/CMainFrame.h"
#include "performance/CFileChoiceDlg.h"
#include "store/PgSchema.h"
#include "store/PgTransfer.h"

#include <QString>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace trovell {

// Creates a temporary PostgreSQL database, fills it from the app's start folder and grabs the main
// window and both file choice dialogs while the document works on it. The admin connection stays
// outside the new database, because it has to create it and finally drop it. After the grabs, or
// on a pg::Error, the document returns to the folder before the drop.
void TakeDatabaseShots(ShotSession &s)
{
    const char *server = std::getenv("TROVELL_TEST_PG");
    if (!server || !*server) {
        s.Fail(QStringLiteral("the database's file choice needs a server: run the tool through "
                              "scripts/pg-server (TROVELL_TEST_PG is not set)"));
        return;
    }
    pg::Connection admin;
    if (!admin.Connect(server)) {
        s.Fail(QString::fromStdString(admin.Problem()));
        return;
    }
    // The process id keeps runs at the same time on one server from sharing a name.
    const std::string name = "trovell_shots_" + std::to_string(::getpid());
    // Appending dbname works only if TROVELL_TEST_PG is in the key=value form, not a URI.
    const std::string url = std::string(server) + " dbname=" + name;
    CTavikDoc *doc = s.App().Document();
    try {
        admin.Run("CREATE DATABASE " + admin.QuoteIdentifier(name));
        {
            pg::Connection connection;
            // Thrown so that a failed connection takes the same way out as a failed statement.
            if (!connection.Connect(url))
                throw pg::Error(connection.Problem(), "", true);
            pg::InitSchema(connection);
            pg::ImportFolder(connection, s.App().m_startFolder);
        }
        std::string problem;
        if (!doc->UseDatabase(url, &problem)) {
            s.Fail(QString::fromStdString(problem));
        } else {
            // The status bar names the database.
            s.Frame()->ShowDataPlace();
            s.Grab(s.Frame(), QStringLiteral("main-window-database"));
            // The dialogs the document's open shows over the database.
            for (int mode : {0, 1}) {
                CFileChoiceDlg choice(mode, *doc->Database(), QString(), s.Frame());
                choice.show();
                s.Grab(&choice, mode == 0 ? QStringLiteral("file-choice-database-halls")
                                          : QStringLiteral("file-choice-database-performances"));
            }
            doc->UseFolder();
            s.Frame()->ShowDataPlace();
        }
    } catch (const pg::Error &error) {
        s.Fail(QString::fromStdString(error.what()));
        doc->UseFolder();
        s.Frame()->ShowDataPlace();
    }
    try {
        // FORCE ends sessions still connected, which would otherwise block the drop; IF EXISTS
        // covers a CREATE DATABASE that failed.
        admin.Run("DROP DATABASE IF EXISTS " + admin.QuoteIdentifier(name) + " WITH (FORCE)");
    } catch (const pg::Error &) {
        // The server is thrown away with its databases.
    }
}

} // namespace trovell
