// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <algorithm>

namespace trovell::cli {

namespace {

const OptionSpec *FindOption(const CommandSpec &def, std::string_view name)
{
    for (const OptionSpec &option : def.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool TakesAny(const CommandSpec &def)
{
    return !def.positionals.empty() && def.positionals.back().ends_with("...");
}

// The name of positional argument index, without the "..." of the last.
std::string PositionalName(const CommandSpec &def, std::size_t index)
{
    if (def.positionals.empty())
        return std::string();
    std::string name = def.positionals[std::min(index, def.positionals.size() - 1)];
    if (name.ends_with("..."))
        name.resize(name.size() - 3);
    return name;
}

} // namespace

bool ParsedArgs::Has(std::string_view option) const
{
    return m_options.find(option) != m_options.end();
}

std::optional<std::string> ParsedArgs::Value(std::string_view option) const
{
    const auto it = m_options.find(option);
    if (it == m_options.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

const std::vector<std::string> &ParsedArgs::Values(std::string_view option) const
{
    static const std::vector<std::string> none;
    const auto it = m_options.find(option);
    return it == m_options.end() ? none : it->second;
}

std::string ParsedArgs::Positional(std::size_t index) const
{
    return index < m_positionals.size() ? m_positionals[index] : std::string();
}

bool HelpAsked(const Args &args)
{
    for (const std::string &arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

ParsedArgs ParseArgs(const CommandSpec &def, const Args &args)
{
    ParsedArgs parsed;
    parsed.m_command = def.name;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            const OptionSpec *option = FindOption(def, name);
            if (!option)
                throw UsageError("不明なオプションです: " + name);
            const std::vector<std::string> valueNames = Words(option->valueName);
            if (valueNames.empty() && eq != std::string::npos)
                throw UsageError(name + " は値を取りません: " + arg);
            std::vector<std::string> &values = parsed.m_options[name];
            if (!values.empty() && !option->repeatable)
                throw UsageError(name + " は一度だけ指定できます");
            if (valueNames.empty())
                values.emplace_back();
            for (std::size_t k = 0; k < valueNames.size(); ++k) {
                std::string value;
                if (k == 0 && eq != std::string::npos)
                    value = arg.substr(eq + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    throw UsageError(name + " の後に " + valueNames[k] + " がありません");
                if (value.empty())
                    throw UsageError(name + " の " + valueNames[k] + " が空です");
                values.push_back(value);
            }
            continue;
        }
        if (parsed.m_positionals.size() >= def.positionals.size() && !TakesAny(def))
            throw UsageError("余分な引数があります: " + arg);
        if (arg.empty())
            throw UsageError(PositionalName(def, parsed.m_positionals.size()) + " が空です");
        parsed.m_positionals.push_back(arg);
    }
    if (parsed.m_positionals.size() < def.required)
        throw UsageError(PositionalName(def, parsed.m_positionals.size()) + " がありません");
    return parsed;
}

std::string CommandUsage(const CommandSpec &def)
{
    std::string text = "使い方: trovell-cli " + def.name;
    if (!def.synopsis.empty())
        text += " " + def.synopsis;
    text += "\n" + def.description;
    if (!text.ends_with('\n'))
        text += '\n';
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSpec &option : def.options)
        rows.emplace_back(option.name + (option.valueName.empty() ? "" : " " + option.valueName),
                          option.help + (option.repeatable ? "（繰り返し指定できます）" : ""));
    rows.emplace_back("-h, --help", "この使い方を表示します");
    std::size_t width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    text += "オプション:\n";
    for (const auto &[left, help] : rows)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    return text;
}

} // namespace trovell::cli
