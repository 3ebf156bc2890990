// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

namespace trovell {

// Turns the command line into a StartRequest without printing, exiting or touching the disk.
// Parsing errors are dealt with first, then help, then version, and only then the data folder, so
// the first that applies decides the result. Text to be shown travels in the request, and the
// caller acts on it.
QString StartVersionLine()
{
    return QStringLiteral("trovell ") + QStringLiteral(TROVELL_VERSION);
}

StartRequest ReadStartArguments(const QStringList &arguments, const QString &trovellHome,
                                const QString &home, const QString &workingFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Trovell: 会場の座席、公演、チケットの販売を管理します。\n"
                       "データ（DATA と TROVELL.INI）は FOLDER に置きます。FOLDER を省略すると\n"
                       "環境変数 TROVELL_HOME のフォルダー、それもなければ ~/Trovell に置きます。\n"
                       "フォルダーがなければ作ります。"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("この使い方を表示して終わります。"));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("バージョンを表示して終わります。"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("データを置くフォルダー（省略できます）。"),
                                 QStringLiteral("[FOLDER]"));

    StartRequest request;
    // Fills in the shared request and returns a copy, so each failing check can leave in one
    // statement.
    const auto usageError = [&request](const QString &what) {
        request.action = StartRequest::Action::Error;
        request.text =
            QStringLiteral("trovell: ") + what + QStringLiteral("（trovell --help で使い方）");
        return request;
    };
    // parse() reports failure to the caller, whereas process() would print a message and end the
    // program itself. It treats the first argument as the program name.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return usageError(parser.errorText());
        const QString &name = unknown.front();
        // The parser gives names without dashes, so they are put back: "x" is shown as "-x" and
        // "foo" as "--foo".
        return usageError(QStringLiteral("不明なオプションです: ") +
                          (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    if (parser.isSet(help)) {
        request.action = StartRequest::Action::Help;
        QString text = parser.helpText();
        // The usage line names the program as it is installed, whatever path
        // started it.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, lineEnd, QStringLiteral("Usage: trovell [options] [FOLDER]"));
        request.text = text;
        return request;
    }
    if (parser.isSet(version)) {
        request.action = StartRequest::Action::Version;
        request.text = StartVersionLine() + QLatin1Char('\n');
        return request;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usageError(QStringLiteral("フォルダーは一つだけ指定できます"));

    // The argument wins over trovellHome, which wins over "Trovell" under home. Relative paths
    // count from workingFolder and absolute ones are kept: "a/../b" in /w becomes /w/b after
    // cleaning.
    QString folder;
    if (!positional.isEmpty()) {
        if (positional.front().isEmpty())
            return usageError(QStringLiteral("フォルダーの名前が空です"));
        folder = QDir(workingFolder).absoluteFilePath(positional.front());
    } else if (!trovellHome.isEmpty())
        folder = QDir(workingFolder).absoluteFilePath(trovellHome);
    else
        folder = QDir(home).absoluteFilePath(QStringLiteral("Trovell"));
    request.folder = QDir::cleanPath(folder);
    return request;
}

} // namespace trovell
