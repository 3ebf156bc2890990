// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"
#include "model/CFileUtil.h"
#include "model/NumberText.h"
#include "model/Settings.h"
#include "model/FileIo.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <unistd.h>

namespace trovell {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// These tests pin the exact bytes and return codes of the settings file, the text forms of
// amounts, and the folder and file helpers. File tests work in a TempFolder of their own: they
// place raw bytes with WriteBytes or let the code save, then check what ReadBytes or a fresh
// object gives back. Files hold Shift-JIS while the loaded settings hold UTF-8, so Sjis turns the
// literals into file bytes before they are written or compared. The amount tests are plain tables
// of input and expected result.
std::string Sjis(const char *utf8)
{
    return sjis::Text(utf8);
}

TEST(Settings, MissingFileGivesDefaultsAndIsWritten)
{
    TempFolder tmp;
    AppSettings s;
    EXPECT_EQ(LoadSettings(tmp.Path(), s), 0);
    EXPECT_EQ(s.seatNameColor, 7895160);
    EXPECT_EQ(s.seatFrameColor, 7895160);
    EXPECT_EQ(s.selectColor, 14448760);
    EXPECT_EQ(s.multiSelectColor, 14464180);
    EXPECT_EQ(s.soldColor, 3289800);
    // Comparing raw bytes fixes the order of the lines, the CRLF ends and the encoding. The folder
    // line is written even while its value is empty.
    EXPECT_EQ(ReadBytes(tmp.File("TROVELL.INI")),
              Sjis("座席名色:7895160\r\n座席表示色:7895160\r\n選択表示色:14448760\r\n"
                   "複数表示色:14464180\r\n販売済み表示色:3289800\r\nデータ格納フォルダパス:\r\n"));

    // At exit the folder line holds the data folder.
    s.dataFolder = "/home/会場/";
    // A negative value shows that the sign survives both ways; an unsigned conversion would write
    // another number.
    s.soldColor = -1;
    ASSERT_EQ(SaveSettings(tmp.Path(), s), 0);
    const std::string text = ReadBytes(tmp.File("TROVELL.INI"));
    EXPECT_NE(text.find(Sjis("販売済み表示色:-1\r\n")), std::string::npos);
    EXPECT_NE(text.find(Sjis("データ格納フォルダパス:/home/会場/\r\n")), std::string::npos);
    AppSettings back;
    ASSERT_EQ(LoadSettings(tmp.Path(), back), 0);
    EXPECT_EQ(back.dataFolder, "/home/会場/");
    EXPECT_EQ(back.soldColor, -1);
    // This colour was not changed after the first load, so the default itself has to pass through
    // the file.
    EXPECT_EQ(back.selectColor, 14448760);
}

TEST(Settings, MissingFileThatCannotBeWrittenStillGivesDefaults)
{
    TempFolder tmp;
    AppSettings s;
    // The folder does not exist, so the default file cannot be created. The -1 reports that
    // failure, yet the defaults are already in s.
    EXPECT_EQ(LoadSettings(tmp.File("no/such/"), s), -1);
    EXPECT_EQ(s.soldColor, 3289800);
}

TEST(Settings, EmptyFileGivesBlackColours)
{
    TempFolder tmp;
    WriteBytes(tmp.File("TROVELL.INI"), "");
    AppSettings s;
    EXPECT_EQ(LoadSettings(tmp.Path(), s), 0);
    // An existing but empty file is not treated like a missing one: the same fields would be
    // 7895160 and 3289800 if there were no file.
    EXPECT_EQ(s.seatNameColor, 0);
    EXPECT_EQ(s.soldColor, 0);
    EXPECT_EQ(ReadBytes(tmp.File("TROVELL.INI")), ""); // not rewritten on reading
}

TEST(Settings, LineRules)
{
    struct Case
    {
        std::string line;
        ColorRef seatName;
        ColorRef select;
        std::string folder;
    };
    // No case line supplies 42 or "old", so a field that still holds them was left alone by the
    // load.
    const ColorRef keep = 42;
    // In the line with two keys, the seat name key comes first in the file's order and so picks
    // the field, but the text after the first ":" is 99, so seatName becomes 99 and select is
    // kept. The same rule gives the "a:" line a folder that begins with the key's own text.
    const Case cases[] = {
        {Sjis("座席名色:255"), 255, keep, "old"},
        {Sjis("xx座席名色:255yy"), 255, keep, "old"}, // key anywhere, rest ignored
        {Sjis("座席名色:abc"), keep, keep, "old"},    // no number: kept
        {Sjis("座席名色:  -17"), -17, keep, "old"},
        {Sjis("座席名色:+8"), 8, keep, "old"},
        {Sjis("選択表示色:99\r"), keep, 99, "old"},
        // The first key of the file's order that the line holds decides; its value
        // is what follows the line's first ":".
        {Sjis("選択表示色:99 座席名色:5"), 99, keep, "old"},
        {Sjis("座席名色"), keep, keep, "old"}, // no ":" key
        {Sjis("データ格納フォルダパス:C:\\Halls\\"), keep, keep, "C:\\Halls\\"},
        {Sjis("データ格納フォルダパス:"), keep, keep, ""},
        {Sjis("a:データ格納フォルダパス:x"), keep, keep, Sjis("データ格納フォルダパス:x")},
        {"", keep, keep, "old"},
        {"unknown:1", keep, keep, "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(sjis::ToUtf8(c.line));
        TempFolder tmp;
        // The junk line in front shows that an unknown line is skipped and does not end the
        // reading.
        WriteBytes(tmp.File("TROVELL.INI"), "junk\r\n" + c.line + "\r\n");
        AppSettings s;
        s.seatNameColor = keep;
        s.selectColor = keep;
        s.dataFolder = "old";
        ASSERT_EQ(LoadSettings(tmp.Path(), s), 0);
        EXPECT_EQ(s.seatNameColor, c.seatName);
        EXPECT_EQ(s.selectColor, c.select);
        // The folder in the table is in the file's encoding, so it is converted before it is
        // compared with the loaded UTF-8 text.
        EXPECT_EQ(s.dataFolder, sjis::ToUtf8(c.folder));
    }
}

TEST(Settings, KeyIsFoundOnWholeCharactersOnly)
{
    // 0x81 and the key's first byte make one character, so the key's bytes
    // that follow do not start on a character and are no key...
    const std::string key = Sjis("座席名色:");
    // A plain byte search would find the key at offset 1 and set the colour to 1; the search has
    // to step by whole characters.
    const std::string line = "\x81" + key + "1";
    TempFolder tmp;
    WriteBytes(tmp.File("TROVELL.INI"), line + "\r\n");
    AppSettings s;
    s.seatNameColor = 5;
    ASSERT_EQ(LoadSettings(tmp.Path(), s), 0);
    EXPECT_EQ(s.seatNameColor, 5);
    // ...while the same key after a whole character is.
    WriteBytes(tmp.File("TROVELL.INI"), Sjis("あ") + key + "1\r\n");
    // The same s is loaded again, so the 5 kept by the first load has to give way to 1 now.
    ASSERT_EQ(LoadSettings(tmp.Path(), s), 0);
    EXPECT_EQ(s.seatNameColor, 1);
}

TEST(Settings, DatabasePlaceRoundTripsAndAFolderFileKeepsItsSixLines)
{
    TempFolder tmp;
    AppSettings s;
    ASSERT_EQ(LoadSettings(tmp.Path(), s), 0);
    // The first load writes the default file. Its bytes are the prefix that each later save in
    // this test must begin with.
    const std::string folderOnly = ReadBytes(tmp.File("TROVELL.INI"));
    EXPECT_EQ(std::count(folderOnly.begin(), folderOnly.end(), '\n'), 6);
    EXPECT_FALSE(s.useDatabase);

    // A connection text holding a colour's key, ":" and "=" is read back whole,
    // and the colours are not touched by it.
    struct Case
    {
        bool useDatabase;
        std::string connection;
        std::string written; // what the file says of it
    };
    // The third case puts a colour's key inside the connection text. The line's own key has to win
    // there, or the load would set seatNameColor to 1. It also shows that both database lines are
    // written while folders are in use, as long as there is a connection text to keep.
    const Case cases[] = {
        {true, "service=box-office",
         "データの置き場所:データベース\r\nデータベース接続:service=box-office\r\n"},
        {true, "postgresql://yamada@db.example:5432/hall?sslmode=require",
         "データの置き場所:データベース\r\n"
         "データベース接続:postgresql://yamada@db.example:5432/hall?sslmode=require\r\n"},
        {false, "host=db dbname=座席名色:1", // kept for the next choice of the database
         "データの置き場所:フォルダー\r\nデータベース接続:host=db dbname=座席名色:1\r\n"},
        {true, "host=db\ndbname=x", // a line break would end the line: a blank, as libpq reads it
         "データの置き場所:データベース\r\nデータベース接続:host=db dbname=x\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection);
        // One s and one file serve all cases. The exact comparison of the tail below therefore
        // also shows that nothing of the previous case stays in the file.
        s.useDatabase = c.useDatabase;
        s.connection = c.connection;
        ASSERT_EQ(SaveSettings(tmp.Path(), s), 0);
        const std::string text = ReadBytes(tmp.File("TROVELL.INI"));
        EXPECT_EQ(text.substr(0, folderOnly.size()), folderOnly);
        EXPECT_EQ(text.substr(folderOnly.size()), Sjis(c.written.c_str()));
        AppSettings back;
        ASSERT_EQ(LoadSettings(tmp.Path(), back), 0);
        EXPECT_EQ(back.useDatabase, c.useDatabase);
        std::string expected = c.connection;
        // Only the case with a line break changes here: "host=db\ndbname=x" is expected back as
        // "host=db dbname=x".
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        EXPECT_EQ(back.connection, expected);
        EXPECT_EQ(back.seatNameColor, s.seatNameColor);
    }
}

TEST(Settings, FailedSaveKeepsTheOldFile)
{
    TempFolder tmp;
    WriteBytes(tmp.File("TROVELL.INI"), "old");
    // Returning true makes the named step fail, here the sync of the new contents.
    SetWriteFaultHook([](FileStep s, const std::string &) { return s == FileStep::Sync; });
    // EXPECT and not ASSERT, so that a failure still reaches the line that clears the hook; left
    // set, it would make later saves in this process fail too.
    EXPECT_EQ(SaveSettings(tmp.Path(), AppSettings()), -1);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(tmp.File("TROVELL.INI")), "old");
    // The single name shows that the failed save leaves no partly written file beside the old one.
    EXPECT_EQ(tmp.Names(), std::vector<std::string>{"TROVELL.INI"});
}

TEST(NumberText, FormatThousands)
{
    // The sign does not count as a digit, so -999 gets no comma, and inner groups keep their
    // zeros, as in -1,001,001. The lowest value has no positive counterpart in 32 bits, so simply
    // negating it would overflow.
    const std::pair<int32_t, const char *> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {-1001001, "-1,001,001"},
        {2147483647, "2,147,483,647"},
        {-2147483647 - 1, "-2,147,483,648"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FormatThousands(value), text) << value;
}

TEST(NumberText, ParseThousands)
{
    // The lenient reading drops commas wherever they stand, so "1,2,3" is 123. It skips a leading
    // blank, takes a sign, stops at the first other character and gives 0 when there are no
    // digits. Values out of range end at the nearest limit and do not wrap.
    const std::pair<const char *, int32_t> cases[] = {
        {"", 0},
        {",,,", 0},
        {"1,000", 1000},
        {"-1,234,567", -1234567},
        {" 12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"1,2,3", 123},
        {"+5", 5},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseThousands(text), value) << text;
}

TEST(NumberText, ParseThousands64KeepsWhatThirtyTwoBitsCannot)
{
    // The pairs around the limits differ by one: 9223372036854775807 fits exactly and the next
    // number is clamped. 2^64 * 10 has only zeros in its low 64 bits, so arithmetic that wrapped
    // would give 0 and not the maximum.
    const std::pair<const char *, int64_t> cases[] = {
        {"", 0},
        {"3,000,000,000", 3000000000},
        {"-12,345", -12345},
        {" 7日分", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<int64_t>::min()},
        {"184467440737095516160", std::numeric_limits<int64_t>::max()}, // 2^64 * 10
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseThousands64(text), value) << text;
}

// The strict reading of a typed amount: what the seat-type dialog accepts.
TEST(NumberText, ParseGroupedNumber)
{
    // Unlike ParseThousands, this reading gives no value where that one would clamp or stop early.
    // Blanks are allowed only around the number, and each group after the first needs exactly
    // three digits.
    const std::pair<const char *, std::optional<int32_t>> cases[] = {
        {" \t8000\n", 8000},
        {"1234,567", 1234567}, // the first group may be longer
        {"1,2345", std::nullopt},
        {"1,", std::nullopt},
        {",100", std::nullopt},
        {"1,,000", std::nullopt},
        {"+-1", std::nullopt},
        {"1 000", std::nullopt},
        {"-0", 0},
        {"2,147,483,647", 2147483647},
        {"-2,147,483,649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseGroupedNumber(text), value) << text;
}

TEST(FileUtil, MakeFoldersCreatesEveryMissingPrefix)
{
    TempFolder tmp;
    CFileUtil util;
    EXPECT_EQ(util.MakeFolders(tmp.File("A/B/C")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("A/B/C")));
    EXPECT_EQ(util.MakeFolders(tmp.File("A/B/C")), 0); // already there
    // A doubled or trailing slash adds no level of its own, and the existing A is reused.
    EXPECT_EQ(util.MakeFolders(tmp.File("A//D/")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.File("A/D")));
    EXPECT_EQ(util.MakeFolders(tmp.File("小ホール")), 0);
    WriteBytes(tmp.File("file"), "x");
    EXPECT_EQ(util.MakeFolders(tmp.File("file/sub")), -1);
    // An existing plain file does not count as a folder that is already there.
    EXPECT_EQ(util.MakeFolders(tmp.File("file")), -1);
    EXPECT_EQ(util.MakeFolders(""), -1);
}

TEST(FileUtil, SanitizeFileName)
{
    CFileUtil util;
    std::string name = "a/b:c";
    // The name is changed in place, and -1 says that at least one character was replaced; 0 means
    // the name was left as it was.
    EXPECT_EQ(util.SanitizeFileName(name), -1);
    EXPECT_EQ(name, "a-b-c");
    name = "\\?,/*\":;<>|";
    EXPECT_EQ(util.SanitizeFileName(name), -1);
    EXPECT_EQ(name, "-----------");
    name = Sjis("表示"); // second byte of 表 is 0x5C
    EXPECT_EQ(util.SanitizeFileName(name), 0);
    EXPECT_EQ(name, Sjis("表示"));
    // The bytes are 95 5C 5C. The first 5C belongs to 表 and must stay; only the second is a real
    // backslash.
    name = Sjis("表\\");
    EXPECT_EQ(util.SanitizeFileName(name), -1);
    EXPECT_EQ(name, Sjis("表-"));
}

TEST(FileUtil, RemoveFileAndFolder)
{
    TempFolder tmp;
    CFileUtil util;
    EXPECT_EQ(util.RemoveFile(""), -1);
    // A missing file gives 1, apart from the -1 for an empty path. RemoveFolder makes no such
    // difference and gives 0 for a missing folder.
    EXPECT_EQ(util.RemoveFile(tmp.File("none")), 1);
    WriteBytes(tmp.File("f"), "x");
    EXPECT_EQ(util.RemoveFile(tmp.File("f")), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("f")));

    util.MakeFolders(tmp.File("P"));
    WriteBytes(tmp.File("P/a.DAT"), "x");
    WriteBytes(tmp.File("P/b.PLY"), "x");
    EXPECT_EQ(util.RemoveFolder(tmp.File("P")), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("P")));

    // A folder with a subfolder keeps the subfolder and so stays.
    util.MakeFolders(tmp.File("Q/sub"));
    WriteBytes(tmp.File("Q/a"), "x");
    WriteBytes(tmp.File("Q/sub/b"), "x");
    // The 0 does not mean that the folder is gone: its own files are removed, but Q stays because
    // of the subfolder.
    EXPECT_EQ(util.RemoveFolder(tmp.File("Q")), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp.File("Q/a")));
    EXPECT_TRUE(std::filesystem::exists(tmp.File("Q/sub/b")));
    EXPECT_EQ(util.RemoveFolder(tmp.File("missing")), 0);

    // A link to a folder: neither the link nor anything it leads to goes.
    util.MakeFolders(tmp.File("elsewhere"));
    WriteBytes(tmp.File("elsewhere/keep.DAT"), "x");
    ASSERT_EQ(::symlink(tmp.File("elsewhere").c_str(), tmp.File("L").c_str()), 0);
    // With a trailing slash the system resolves the link to the folder it leads to, so a link
    // check on the path as given would miss it. Both spellings must leave everything in place.
    for (const std::string &link : {tmp.File("L"), tmp.File("L/")})
        EXPECT_EQ(util.RemoveFolder(link), 0);
    EXPECT_TRUE(std::filesystem::exists(tmp.File("elsewhere/keep.DAT")));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.File("L")));
}

} // namespace
} // namespace trovell
