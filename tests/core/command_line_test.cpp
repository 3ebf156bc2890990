// SPDX-License-Identifier: GPL-3.0-or-later
// trovell-cli's argument parser by itself, on a command that has every kind of
// option: the commands' own rules are tested through the program (cli_test).

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace trovell {
namespace {

using cli::Args;
using cli::CommandSpec;
using cli::ParseArgs;
using cli::UsageError;

// Checks how ParseArgs splits an argument list into options and positionals, against one fixed
// spec that both tests share. The first test reads the result back through Values, Value, Has and
// Positionals. The second passes lists that must be refused, looks for a fragment of the message
// in the UsageError thrown, and then checks the usage text built from the same spec.
const CommandSpec &Sample()
{
    static const CommandSpec def{
        "sample",
        "FILE [ITEM]... [--db URL KEY] [--tag T]... [--all]",
        "A command to parse.\n",
        {{"--db", "URL KEY", "where"}, {"--tag", "T", "a tag", true}, {"--all", "", "everything"}},
        {"FILE", "ITEM..."},
        1,
        nullptr};
    return def;
}

TEST(CommandLine, ReadsOptionsOfOneOrSeveralValuesFlagsAndPositionals)
{
    // --db takes two values, so it consumes the URL and k1, and x falls through to the
    // positionals. After the bare -- nothing is read as an option, which is why the last --tag and
    // -y end up as positionals.
    const cli::ParsedArgs a =
        ParseArgs(Sample(), {"f", "--db", "postgres://h/d", "k1", "x", "--tag=a", "--tag", "b",
                             "--all", "--", "--tag", "-y"});
    EXPECT_EQ(a.Values("--db"), (std::vector<std::string>{"postgres://h/d", "k1"}));
    EXPECT_EQ(a.Values("--tag"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(a.Has("--all"));
    EXPECT_EQ(a.Positionals(), (std::vector<std::string>{"f", "x", "--tag", "-y"}));
    // The = form gives just the first value; the second still comes from the next argument, so f
    // is left as the positional FILE.
    EXPECT_EQ(ParseArgs(Sample(), {"--db=u", "k", "f"}).Values("--db"),
              (std::vector<std::string>{"u", "k"}));
    EXPECT_FALSE(ParseArgs(Sample(), {"f"}).Has("--db"));
    EXPECT_FALSE(ParseArgs(Sample(), {"f"}).Value("--tag"));
}

TEST(CommandLine, RefusesWhatDoesNotFitTheCommand)
{
    struct Case
    {
        Args args;
        const char *message;
    };
    const Case cases[] = {
        {{"f", "--db", "u"}, "--db の後に KEY がありません"},
        {{"f", "--db", "u", ""}, "--db の KEY が空です"},
        {{"f", "--db", "u", "k", "--db", "v", "l"}, "--db は一度だけ"},
        {{"f", "--all", "--all"}, "--all は一度だけ"},
        {{"f", "--all=1"}, "値を取りません"},
        {{"f", "--tag"}, "--tag の後に T がありません"},
        {{"f", "--tags", "a"}, "不明なオプションです: --tags"},
        {{"--all"}, "FILE がありません"},
        {{"", "x"}, "FILE が空です"},
        {{"f", ""}, "ITEM が空です"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        try {
            ParseArgs(Sample(), c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    const std::string usage = cli::CommandUsage(Sample());
    // rfind with position 0 can match nowhere but at the start, so this is a prefix test.
    EXPECT_EQ(usage.rfind("使い方: trovell-cli sample FILE", 0), 0u) << usage;
    EXPECT_NE(usage.find("--db URL KEY"), std::string::npos) << usage;
}

} // namespace
} // namespace trovell
