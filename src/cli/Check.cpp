// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli check: whether a hall or performance file is sound, one line per
// problem. The check itself is the core's.

#include "cli/Commands.h"

#include "model/FileCheck.h"
#include "model/FileIo.h"

#include <cstdio>
#include <unistd.h>

namespace trovell::cli {

namespace {

int RunCheck(const ParsedArgs &args)
{
    const std::string path = args.Positional(0);
    // Only a regular file, opened without waiting on a FIFO.
    const int fd = OpenRegularFile(path);
    std::FILE *file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        throw CliError("ファイルを開けません: " + path);
    }
    const FileReport report = CheckFile(file);
    std::fclose(file);

    std::string text;
    for (const std::string &line : report.problems)
        text += line + "\n";
    if (text.empty())
        text = "問題はありません。\n";
    if (!WriteOut(text))
        throw CliError("出力を書き込めません");
    return report.problems.empty() ? kExitOk : kExitDamaged;
}

} // namespace

const CommandSpec &CheckCommand()
{
    static const CommandSpec def{
        "check",
        "FILE",
        "ファイルが壊れていないか調べ、問題を一行ずつ書きます（問題があれば終了コード 1）。\n",
        {},
        {"FILE"},
        1,
        RunCheck};
    return def;
}

} // namespace trovell::cli
