// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one argument parser of trovell-cli. Every command describes its options
// and positional arguments in a CommandSpec; the parser reads the arguments
// after the command name by that description, and the usage texts (the
// overview of --help and each command's own --help) are made from the same
// descriptions. Adding a command is one CommandSpec with its handler, and one
// entry in the command table (CommandTable.cpp).
//
// The rules are the same for every command: "--name VALUE" or "--name=VALUE",
// a flag without a value, "--" ends the options, an option that takes one value
// may be given once, an option of several values ("--db URL KEY") takes that
// many arguments after it, and "--help" (or "-h") anywhere prints the command's
// usage.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trovell::cli {

using Args = std::vector<std::string>;

// A usage error: the arguments do not fit the command. Reported on one line
// with a pointer to the command's --help, exit code 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec
{
    std::string name; // "--seat"
    // "INDEX"; empty for a flag, which takes no value. Several words ("URL KEY")
    // make an option of that many values, the arguments that follow it.
    std::string valueName;
    std::string help; // one line
    bool repeatable = false;
};

class ParsedArgs;

struct CommandSpec
{
    std::string name;        // "set"
    std::string synopsis;    // what follows the name in the usage line
    std::string description; // lines of the command's own --help
    std::vector<OptionSpec> options;
    // The positional arguments by name; the first `required` must be there.
    // A last name ending in "..." takes any number.
    std::vector<std::string> positionals;
    std::size_t required = 0;
    int (*run)(const ParsedArgs &) = nullptr;
};

class ParsedArgs
{
public:
    const std::string &Command() const { return m_command; }
    bool Has(std::string_view option) const;
    // The value of an option given once (the parser refuses it twice).
    std::optional<std::string> Value(std::string_view option) const;
    // Every value of a repeatable option, in order; the values of an option of
    // several values (all of them, in order, for each time it is given).
    const std::vector<std::string> &Values(std::string_view option) const;
    const std::vector<std::string> &Positionals() const { return m_positionals; }
    // The positional argument at index, "" when not given.
    std::string Positional(std::size_t index) const;

private:
    friend ParsedArgs ParseArgs(const CommandSpec &def, const Args &args);
    std::string m_command;
    std::map<std::string, std::vector<std::string>, std::less<>> m_options;
    std::vector<std::string> m_positionals;
};

// Reads args (the arguments after the command name) by the definition; throws
// UsageError. A "--help" among them is reported by HelpAsked, not parsed.
ParsedArgs ParseArgs(const CommandSpec &def, const Args &args);
// Whether the arguments ask for the command's usage ("--help" or "-h" before
// any "--").
bool HelpAsked(const Args &args);

// "trovell-cli NAME SYNOPSIS" and the description, then one line per option.
std::string CommandUsage(const CommandSpec &def);

} // namespace trovell::cli
