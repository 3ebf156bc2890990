#pragma once

// The commands of trovell-cli. Each takes the arguments after the command name,
// writes its result to stdout (UTF-8) and returns the exit code; a usage error or
// a file that cannot be opened throws CliError, which main reports on one line.

#include <stdexcept>
#include <string>
#include <vector>

namespace trovell::cli {

constexpr int kExitOk = 0;
constexpr int kExitDamaged = 1;
constexpr int kExitUsage = 2;

class CliError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

int RunGenerate(const Args &args);
int RunDump(const Args &args);
int RunRowLabels(const Args &args);
int RunCheck(const Args &args);

// The usage text, several lines.
const char *UsageText();

// Writes bytes to stdout; false when that failed.
bool WriteOut(const std::string &text);

} // namespace trovell::cli
