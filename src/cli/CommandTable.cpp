// SPDX-License-Identifier: GPL-3.0-or-later
// The table of trovell-cli's commands. A new command is one entry here and a
// file of its own that defines its CommandSpec and handler.

#include "cli/Commands.h"
#include "cli/SetArgs.h"

namespace trovell::cli {

const CommandSpec &GenerateCommand();
const CommandSpec &DumpCommand();
const CommandSpec &RowLabelsCommand();
const CommandSpec &CheckCommand();
const CommandSpec &TotalsCommand();
const CommandSpec &ExtractCommand();
const CommandSpec &DemoCommand();
const CommandSpec &ListCommand();
const CommandSpec &ChartCommand();
const CommandSpec &TicketsCommand();
const CommandSpec &CheckinCommand();
const CommandSpec &CheckinsCommand();
const CommandSpec &DbCommand();

const std::vector<const CommandSpec *> &AllCommands()
{
    // In the order the overview lists them.
    static const std::vector<const CommandSpec *> commands = {
        &GenerateCommand(), &DumpCommand(),    &RowLabelsCommand(), &CheckCommand(),
        &TotalsCommand(),   &ExtractCommand(), &SetCommand(),       &DemoCommand(),
        &ListCommand(),     &ChartCommand(),   &TicketsCommand(),   &CheckinCommand(),
        &CheckinsCommand(), &DbCommand(),
    };
    return commands;
}

const CommandSpec *FindCommand(std::string_view name)
{
    for (const CommandSpec *command : AllCommands())
        if (command->name == name)
            return command;
    return nullptr;
}

std::string UsageText()
{
    std::string text = "使い方: trovell-cli COMMAND [引数]...\n"
                       "       trovell-cli COMMAND --help   コマンドの使い方\n"
                       "       trovell-cli --version        版\n"
                       "コマンド:\n";
    for (const CommandSpec *command : AllCommands()) {
        text += "  trovell-cli " + command->name;
        if (!command->synopsis.empty())
            text += " " + command->synopsis;
        text += "\n      " + command->description.substr(0, command->description.find('\n')) + "\n";
    }
    text +=
        "終了コード: 0 = 成功, 1 = ファイルが壊れている・ほかの変更と重なった・条件に合わない,\n"
        "            2 = 使い方の誤りまたは開けないファイル\n";
    return text;
}

std::string VersionText()
{
    return std::string("trovell-cli ") + TROVELL_VERSION + "\n";
}

} // namespace trovell::cli
