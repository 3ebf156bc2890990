// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON reader that trovell-cli reads its conditions with and the tests their
// listings: Qt's structure, with JSON's own refusals kept.

#include "cli/JsonRead.h"

#include <gtest/gtest.h>

#include <string>

namespace trovell {
namespace {

using cli::JsonError;
using cli::JsonValue;
using cli::ReadJson;

// Each text must make ReadJson throw a JsonError whose message contains the given piece. Any other
// exception leaves the test body and fails it there, so the remaining cases do not run.
TEST(JsonRead, RefusesWhatIsNotJson)
{
    struct Case
    {
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"", "値がありません"},
        {"  ", "値がありません"},
        {"1", "オブジェクトか配列ではありません"},
        {"\"text\"", "オブジェクトか配列ではありません"},
        {std::string(65, '[') + std::string(65, ']'), "入れ子が深すぎます"},
        {std::string(100000, '['), "入れ子が深すぎます"},
        {R"(["\ud83c"])", "サロゲート"},
        {R"(["\udfb5"])", "サロゲート"},
        {R"(["\ud83c\u0041"])", "サロゲート"},
        {"[\"\xff\"]", "UTF-8"},
        {"[\"\xc0\xaf\"]", "UTF-8"},     // an overlong "/"
        {"[\"\xed\xa0\x80\"]", "UTF-8"}, // a surrogate written as UTF-8
        {"[\"a\tb\"]", "制御文字"},
        {"[\"a\nb\"]", "制御文字"},
        {R"(["\x"])", "\\ の後"},
        {R"(["\u12"])", "16 進"},
        {"[1e999]", "大きすぎ"},
        {"[0x1]", "数が正しくありません: 0x1"},
        {"[01]", "数が正しくありません"},
        {"[+1]", "数が正しくありません"},
        {"[.5]", "数が正しくありません"},
        {"[1.]", "数が正しくありません"},
        {"[1e]", "数が正しくありません"},
        {"[-]", "数が正しくありません"},
        {"[1,]", "値がありません"},
        {"[1 2]", "',' がありません"},
        {"{\"a\" 1}", "':' がありません"},
        {"{\"a\": []", "'}' がありません"},
        {"[1", "途中で終わって"},
        {"[[]", "']' がありません"},
        {"[\"abc", "閉じていません"},
        {"[nan]", "値が読めません"},
        {"{\"a\": 1} x", "余分な文字"},
    };
    // ADD_FAILURE neither throws nor returns, so one accepted text does not hide the cases after
    // it.
    for (const Case &c : cases) {
        // Cut to 40 bytes so that the text of 100000 brackets does not flood the output.
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            ReadJson(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const JsonError &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(JsonRead, ReadsWhatJsonAllows)
{
    // A valid number of 70 digits, the deepest nesting taken, a surrogate pair.
    const std::string digits(70, '7');
    EXPECT_DOUBLE_EQ(ReadJson("[" + digits + "]")[0].number, std::stod(digits));
    // 64 levels are taken and 65 refused above, which pins the limit from both sides. Size is 1
    // because the outermost array holds just the next one.
    EXPECT_EQ(ReadJson(std::string(64, '[') + std::string(64, ']')).Size(), 1u);
    // The pair joins to 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5, which is these four bytes in
    // UTF-8.
    EXPECT_EQ(ReadJson(R"(["\ud83c\udfb5", "\u56e3\/\"\\\n"])")[0].Str(), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(ReadJson(R"(["\u56e3\/\"\\\n"])")[0].Str(), "団/\"\\\n");

    const JsonValue v = ReadJson(R"( {"n": -0.5e+2, "t": true, "f": false, "z": null,
                                      "a": [1, "二"], "o": {}} )");
    // -0.5e+2 is exactly -50 as a double, so plain equality holds.
    EXPECT_EQ(v["n"].number, -50);
    EXPECT_TRUE(v["t"].boolean);
    EXPECT_EQ(v["f"].type, JsonValue::Type::Boolean);
    EXPECT_FALSE(v["f"].boolean);
    EXPECT_EQ(v["z"].type, JsonValue::Type::Null);
    EXPECT_EQ(v["a"][1].Str(), "二");
    EXPECT_EQ(v["o"].type, JsonValue::Type::Object);
    // Has asks without throwing. A missing key, an index past the end and a string read as a
    // number each throw instead of giving a default.
    EXPECT_FALSE(v.Has("q"));
    EXPECT_THROW(v["q"], JsonError);
    EXPECT_THROW(v["a"][2], JsonError);
    EXPECT_THROW(v["a"][1].Int(), JsonError);
}

} // namespace
} // namespace trovell
