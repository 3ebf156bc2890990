// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's command line, trovell [--help] [--version] [FOLDER], and the
// start folder it names: FOLDER, else $TROVELL_HOME, else ~/Trovell. Read
// before any window is made, so that --help and --version need no display.

#include <QString>
#include <QStringList>

namespace trovell {

struct StartRequest
{
    enum class Action {
        Run,     // start the program in folder
        Help,    // print text to stdout, exit 0
        Version, // print text to stdout, exit 0
        Error    // print text to stderr, exit 2
    };
    Action action = Action::Run;
    QString folder; // absolute; for Run
    QString text;   // the help, the version line or the error line
};

// arguments: the program's name, then its arguments. trovellHome and home are
// the values of TROVELL_HOME and of the user's home folder; a relative FOLDER is
// taken from workingFolder.
StartRequest ReadStartArguments(const QStringList &arguments, const QString &trovellHome,
                                const QString &home, const QString &workingFolder);

// "trovell 0.1".
QString StartVersionLine();

} // namespace trovell
