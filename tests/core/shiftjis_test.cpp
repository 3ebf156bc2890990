// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

namespace trovell {
namespace {

// These tests fix how text passes between UTF-8 and code page 932, and where a Shift-JIS string
// may be cut. Good text must survive the round trip, bad bytes turn into replacement characters,
// and text that the code page lacks is refused, replaced or thrown on, depending on the function
// called.
TEST(ShiftJis, RoundTripsJapaneseAndAscii)
{
    const std::string utf8 = "小ホール ABC 表示 ｱｲｳ";
    const std::string sjisText = sjis::Text(utf8);
    EXPECT_EQ(sjisText.substr(0, 2), "\x8F\xAC"); // 小
    EXPECT_EQ(sjis::ToUtf8(sjisText), utf8);
    EXPECT_TRUE(sjis::IsValid(sjisText));
    EXPECT_EQ(sjis::ByteLength(utf8), sjisText.size());
}

TEST(ShiftJis, InvalidBytesNeverCrashAndBecomeReplacementCharacters)
{
    // The third string gets its length explicitly, because the literal alone would end at the NUL.
    const std::string bad[] = {"\x82", "\xFF\xFE", std::string("\x81\x00", 2), "a\x82",
                               "\x80\xA0\xFD"};
    for (const std::string &b : bad) {
        EXPECT_FALSE(sjis::IsValid(b));
        EXPECT_NE(sjis::ToUtf8(b).find("\xEF\xBF\xBD"), std::string::npos);
    }
    // Every byte value alone and in pairs converts without failing.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; c += 15)
            (void)sjis::ToUtf8(std::string{static_cast<char>(a), static_cast<char>(c)});
}

TEST(ShiftJis, FromUtf8RefusesWhatCodePage932Lacks)
{
    EXPECT_FALSE(sjis::FromUtf8("emoji \xF0\x9F\x98\x80").has_value());
    EXPECT_FALSE(sjis::FromUtf8("\xC3").has_value()); // cut UTF-8
    // The four bytes of the emoji become a single "?". The literal is split so that the b is not
    // read as another hex digit.
    EXPECT_EQ(sjis::FromUtf8Lossy("a\xF0\x9F\x98\x80"
                                  "b"),
              "a?b");
    EXPECT_THROW(sjis::Text("\xF0\x9F\x98\x80"), std::logic_error);
}

TEST(ShiftJis, CutNeverSplitsADoubleByteCharacter)
{
    const std::string s = "a" + sjis::Text("表示"); // a 95 5C 8E A6
    EXPECT_EQ(sjis::CutLength(s, 0), 0u);
    // Offset 2 falls inside 表 (95 5C), so the cut moves back to 1, before its lead byte.
    EXPECT_EQ(sjis::CutLength(s, 2), 1u);
    EXPECT_EQ(sjis::CutLength(s, 3), 3u);
    EXPECT_EQ(sjis::CutLength(s, 4), 3u);
    EXPECT_EQ(sjis::CutLength(s, 5), 5u);
    EXPECT_EQ(sjis::CutLength(s, 99), 5u);
    EXPECT_EQ(sjis::Cut(s, 4), s.substr(0, 3));
    EXPECT_TRUE(sjis::IsLeadByte(0x81));
    EXPECT_TRUE(sjis::IsLeadByte(0xFC));
    EXPECT_FALSE(sjis::IsLeadByte(0xA1)); // half-width katakana stands alone
    EXPECT_FALSE(sjis::IsLeadByte(0x5C));
}

} // namespace
} // namespace trovell
