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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Fail(
            "コマンドがありません（generate, dump, rowlabels, check, totals, "
            "extract, set, demo, list, chart, tickets, checkin, checkins。--help で使い方）");
    const std::string command = argv[1];
    const Args args(argv + 2, argv + argc);
    try {
        if (command == "generate")
            return RunGenerate(args);
        if (command == "dump")
            return RunDump(args);
        if (command == "rowlabels")
            return RunRowLabels(args);
        if (command == "check")
            return RunCheck(args);
        if (command == "totals")
            return RunTotals(args);
        if (command == "extract")
            return RunExtract(args);
        if (command == "set")
            return RunSet(args);
        if (command == "demo")
            return RunDemo(args);
        if (command == "list")
            return RunList(args);
        if (command == "chart")
            return RunChart(args);
        if (command == "tickets")
            return RunTickets(args);
        if (command == "checkin")
            return RunCheckin(args);
        if (command == "checkins")
            return RunCheckins(args);
        if (command == "--help" || command == "-h" || command == "help") {
            if (!WriteOut(UsageText()))
                return Fail("出力を書き込めません");
            return kExitOk;
        }
        return Fail("不明なコマンドです: " + command + "（--help で使い方）");
    } catch (const CliError &error) {
        return Fail(error.what());
    } catch (const std::bad_alloc &) {
        return Fail("メモリが足りません");
    } catch (const std::exception &error) {
        return Fail(error.what());
    }
}
