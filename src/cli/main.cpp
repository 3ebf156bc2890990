// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli: hall files from the command line, for organisers' scripts and for
// testing. Output is UTF-8; exit 0 on success, 1 for a damaged file, 2 for a
// usage error or a file that cannot be opened (with one line on stderr).

#include "cli/Commands.h"

#include <cstdio>
#include <exception>
#include <string>

using namespace trovell::cli;

namespace {

int Fail(const std::string &message)
{
    const std::string line = "trovell-cli: " + message + "\n";
    std::fputs(line.c_str(), stderr);
    return kExitUsage;
}

int Print(const std::string &text)
{
    if (!WriteOut(text))
        return Fail("出力を書き込めません");
    return kExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    const Args all(argv + 1, argv + argc);
    if (all.empty())
        return Fail("コマンドがありません（trovell-cli --help で使い方）");
    const std::string &name = all[0];
    if (name == "--help" || name == "-h")
        return Print(UsageText());
    if (name == "--version")
        return Print(VersionText());
    if (name == "help") {
        if (all.size() == 1)
            return Print(UsageText());
        const CommandSpec *command = all.size() == 2 ? FindCommand(all[1]) : nullptr;
        if (!command)
            return Fail("help の後にはコマンドを一つ指定してください（trovell-cli --help で一覧）");
        return Print(CommandUsage(*command));
    }
    const CommandSpec *command = FindCommand(name);
    if (!command)
        return Fail("不明なコマンドです: " + name + "（trovell-cli --help で使い方）");
    const Args args(all.begin() + 1, all.end());
    if (HelpAsked(args))
        return Print(CommandUsage(*command));
    try {
        return command->run(ParseArgs(*command, args));
    } catch (const UsageError &error) {
        return Fail(name + ": " + error.what() + "（trovell-cli " + name + " --help で使い方）");
    } catch (const CliError &error) {
        return Fail(name + ": " + error.what());
    } catch (const std::bad_alloc &) {
        return Fail(name + ": メモリが足りません");
    } catch (const std::exception &error) {
        return Fail(name + ": " + error.what());
    }
}
