// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile hall and performance names and texts at the core: a name that could
// lead a file outside the data folders, or that the disk cannot take, gives no
// path and every save with it fails without writing anything anywhere; names
// whose double-byte characters end in the byte of "\" are ordinary names; texts
// are cut at whole characters; texts that are not Shift-JIS read and convert
// without a crash.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "model/FileCheck.h"
#include "model/FileIo.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace trovell {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::Tree;

SeatTable HallNamed(const std::string &sjisName)
{
    SeatTable t;
    HallHeader h;
    t.GetHeader(h);
    SetText(h.hallName, sjisName);
    t.SetHeader(h);
    const SeatRecord s = test::Seat(1, 1, 1, 0, 0);
    t.AddSeat(&s);
    return t;
}

const std::string kA = sjis::Text("あ");

using test::Raw;

// Names refused as a hall name and as a performance key (Shift-JIS bytes).
const std::vector<std::pair<std::string, const char *>> &HostileNames()
{
    static const std::vector<std::pair<std::string, const char *>> names = {
        {"", "empty"},
        {"a/b", "slash"},
        {"/etc/passwd", "absolute path"},
        {"a\\b", "backslash"},
        {"..", "parent"},
        {"../x", "up and into another folder"},
        {"..\\x", "up with a backslash"},
        {".", "the folder itself"},
        {std::string("a\0b", 3), "NUL"},
        {"a\tb", "tab"},
        {"a\nb", "line feed"},
        {"\x1b[31m", "escape"},
        {"a\x7f", "delete"},
        {std::string(256, 'a'), "longer than 255 bytes"},
        {"\x81", "lone lead byte"},
        {"a\xff", "not Shift-JIS"},
        {"\x81\x20", "lead byte without its second byte"},
    };
    return names;
}

TEST(HostileNames, NamesThatCouldLeaveTheDataFoldersGiveNoPathAndNoFile)
{
    TempFolder root;
    const std::string data = root.File("start") + "/";
    CFileUtil files;
    ASSERT_EQ(files.MakeFolders(HallFolderPath(data)), 0);
    ASSERT_EQ(files.MakeFolders(PerformancesFolderPath(data)), 0);
    const auto before = Tree(root.Path());

    for (const auto &[name, what] : HostileNames()) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(IsSafeName(name));
        EXPECT_EQ(HallFilePath(data, name), "");
        EXPECT_EQ(PerformanceFolderPath(data, name), "");
        EXPECT_EQ(PerformanceFilePath(data, name), "");
        // Every save along these paths fails and writes nothing.
        SeatTable t = HallNamed(name);
        t.RecordUndo(0, UndoGroup::None, UndoKind::Modified);
        EXPECT_EQ(t.SaveFile(HallFilePath(data, name)), -1);
        EXPECT_EQ(t.SaveFile(PerformanceFilePath(data, name)), -1);
        EXPECT_EQ(t.GetUndoCount(), 1);
        EXPECT_EQ(SeatTypeTable().SaveSeatTypes(PerformanceFolderPath(data, name)), -1);
        EXPECT_EQ(PlayGuideTable().SavePlayGuides(PerformanceFolderPath(data, name)), -1);
        EXPECT_EQ(files.MakeFolders(PerformanceFolderPath(data, name)), -1);
        // A performance key made of the name: name, "_", date, time.
        HallHeader h;
        t.GetHeader(h);
        SetText(h.performanceName, name);
        SetText(h.performanceDate, "20040518");
        SetText(h.startTime, "1830");
        // What the field kept of the name (cut, or ended at a NUL) may make a
        // good key; then the file lies in a folder right inside "PLAYSYS".
        const std::string file = PerformanceFilePath(data, PerformanceKey(h));
        if (!file.empty()) {
            EXPECT_EQ(fs::path(file).parent_path().parent_path(),
                      fs::path(PerformancesFolderPath(data)).parent_path());
        }
    }
    EXPECT_EQ(Tree(root.Path()), before);
}

TEST(HostileNames, NamesTooLongForTheDiskAreRefusedAndTheLongestThatFitSave)
{
    TempFolder tmp;
    const std::string data = tmp.Path();
    CFileUtil files;
    ASSERT_EQ(files.MakeFolders(HallFolderPath(data)), 0);
    ASSERT_EQ(files.MakeFolders(PerformancesFolderPath(data)), 0);

    // ".HAL" after the UTF-8 name: 251 bytes fit, 252 do not; あ takes 3 bytes
    // on disk and 2 in the file.
    std::string longest;
    for (int i = 0; i < 83; ++i)
        longest += kA;
    for (const std::string &name : {std::string(251, 'a'), longest}) {
        ASSERT_TRUE(IsSafeName(name));
        ASSERT_TRUE(FitsOnDisk(name, kHallExtension));
        const std::string path = HallFilePath(data, name);
        ASSERT_FALSE(path.empty());
        // The temporary file beside a target of the longest name fits too.
        EXPECT_EQ(HallNamed(name).SaveFile(path), 0);
        EXPECT_TRUE(fs::exists(path));
    }
    for (const std::string &name : {std::string(252, 'a'), longest + kA}) {
        EXPECT_TRUE(IsSafeName(name));
        EXPECT_FALSE(FitsOnDisk(name, kHallExtension));
        EXPECT_EQ(HallFilePath(data, name), "");
    }

    // A key names the folder and, with ".PLY", the file in it.
    const std::string key = std::string(238, 'p') + "_200405181830";
    ASSERT_EQ(key.size(), 251u);
    const std::string folder = PerformanceFolderPath(data, key);
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(files.MakeFolders(folder), 0);
    EXPECT_EQ(HallNamed("h").SaveFile(PerformanceFilePath(data, key)), 0);
    EXPECT_EQ(SeatTypeTable().SaveSeatTypes(folder), 0);
    const std::string longer = "p" + key;
    EXPECT_FALSE(PerformanceFolderPath(data, longer).empty()); // a folder of 252 bytes...
    EXPECT_EQ(PerformanceFilePath(data, longer), "");          // ...but no file in it
}

TEST(HostileNames, DoubleByteCharactersEndingInTheBackslashByteAreOrdinaryNames)
{
    TempFolder tmp;
    const std::string data = tmp.Path();
    ASSERT_EQ(CFileUtil().MakeFolders(HallFolderPath(data)), 0);
    // 表, ソ and 能 have 0x5C, the byte of "\", as their second byte.
    for (const char *utf8 : {"表示", "ソファ席", "能楽堂"}) {
        const std::string name = sjis::Text(utf8);
        ASSERT_NE(name.find('\\'), std::string::npos);
        EXPECT_TRUE(IsSafeName(name)) << utf8;
        std::string sanitized = name;
        EXPECT_EQ(CFileUtil().SanitizeFileName(sanitized), 0) << utf8;
        EXPECT_EQ(sanitized, name);
        const std::string path = HallFilePath(data, name);
        EXPECT_EQ(path, HallFolderPath(data) + utf8 + ".HAL");
        EXPECT_EQ(HallNamed(name).SaveFile(path), 0);
    }
    EXPECT_EQ(Tree(HallFolderPath(data)),
              (std::vector<std::string>{"ソファ席.HAL", "能楽堂.HAL", "表示.HAL"}));
}

// A name whose 255th byte is the first byte of a double-byte character is cut
// before that character: the header never holds half of one.
TEST(HostileNames, AFieldCutsBeforeADoubleByteCharacterItCannotHoldWhole)
{
    std::string kanji;
    for (int i = 0; i < 127; ++i)
        kanji += kA;
    const struct Case
    {
        std::string name;
        std::size_t kept;
    } cases[] = {
        {std::string(254, 'a') + kA, 254}, // its lead byte at 255: cut before it
        {std::string(253, 'a') + kA, 255}, // fits exactly
        {kanji + sjis::Text("い"), 254},   // 127 whole characters, the 128th cut
        {kanji + "b", 255},
    };
    for (const Case &c : cases) {
        HallHeader h;
        std::memset(&h, 0, sizeof h);
        SetText(h.hallName, c.name);
        const std::string kept = GetText(h.hallName);
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_TRUE(sjis::IsValid(kept));
        EXPECT_EQ(kept, c.name.substr(0, c.kept));
        EXPECT_EQ(sjis::CutLength(c.name, 255), c.kept);
    }
}

// Bytes that are not Shift-JIS in every text of a file: the file reads, the
// check finds nothing wrong with it (the texts end inside their fields), every
// text converts with U+FFFD in place of the bad bytes, and a round trip keeps
// the bytes as they were.
TEST(HostileTexts, InvalidShiftJisInEveryTextFieldReadsAndConverts)
{
    TempFolder tmp;
    const std::string bad[] = {"\x81",     "\xff\xfe", "\x80",    "\xa0",
                               "\x81\x20", "\xfd\xfc", "\x85\x40"};
    SeatTable t;
    HallHeader h;
    t.GetHeader(h);
    Raw(h.hallName, "A" + bad[4] + "B" + bad[1]);
    Raw(h.performanceName, bad[2] + "x" + bad[3]);
    Raw(h.performanceDate, "2004" + bad[0]);
    Raw(h.startTime, bad[5]);
    t.SetHeader(h);
    for (int i = 0; i < 7; ++i) {
        SeatRecord s = test::Seat(1, 1, i + 1, 0, 0);
        Raw(s.rowLabel, bad[i]);
        Raw(s.seatLabel, "1" + bad[(i + 1) % 7]);
        Raw(s.memo, sjis::Text("メモ") + bad[(i + 2) % 7]);
        Raw(s.enteredBy, bad[(i + 3) % 7] + " " + sjis::Text("係"));
        t.AddSeat(&s);
    }
    const std::string path = tmp.File("bad.PLY");
    ASSERT_EQ(t.SaveFile(path), 0);

    SeatTable read;
    ASSERT_EQ(read.LoadFile(path), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_TRUE(CheckFileBytes(bytes).problems.empty());
    HallHeader rh;
    read.GetHeader(rh);
    const std::string fffd = "\xEF\xBF\xBD";
    for (const std::string &text : {GetText(rh.hallName), GetText(rh.performanceName),
                                    GetText(rh.performanceDate), GetText(rh.startTime)}) {
        EXPECT_FALSE(sjis::IsValid(text));
        EXPECT_NE(sjis::ToUtf8(text).find(fffd), std::string::npos) << text;
    }
    EXPECT_EQ(sjis::ToUtf8(GetText(rh.hallName)), "A" + fffd + " B" + fffd + fffd);
    for (int i = 0; i < read.GetCount(); ++i) {
        const SeatRecord &s = read.SeatAt(i);
        for (const std::string &text :
             {GetText(s.rowLabel), GetText(s.seatLabel), GetText(s.memo), GetText(s.enteredBy)})
            EXPECT_NE(sjis::ToUtf8(text).find(fffd), std::string::npos) << i << " " << text;
        EXPECT_EQ(std::memcmp(&s, &t.SeatAt(i), sizeof s), 0);
    }
    // The row labels and the layout work on them; the bad names give no path.
    read.BuildRowLabels();
    EXPECT_GT(read.GetRowLabelCount(), 0);
    EXPECT_EQ(HallFilePath(tmp.Path(), GetText(rh.hallName)), "");
    EXPECT_EQ(PerformanceFolderPath(tmp.Path(), PerformanceKey(rh)), "");

    // Seat-type and play-guide names too.
    SeatTypeTable types;
    PlayGuideTable guides;
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry g{};
        Raw(g.name, bad[i % 7] + " g");
        guides.SetPlayGuide(g, i);
        if (i < kSeatTypeCount) {
            SeatTypeEntry e{};
            Raw(e.name, "t" + bad[i % 7]);
            types.SetSeatType(e, i);
        }
    }
    ASSERT_EQ(types.SaveSeatTypes(tmp.Path()), 0);
    ASSERT_EQ(guides.SavePlayGuides(tmp.Path()), 0);
    SeatTypeTable typesRead;
    PlayGuideTable guidesRead;
    ASSERT_EQ(typesRead.LoadSeatTypes(tmp.Path()), 0);
    ASSERT_EQ(guidesRead.LoadPlayGuides(tmp.Path()), 0);
    for (int i = 0; i < kPlayGuideCount; ++i) {
        PlayGuideEntry g;
        guidesRead.GetPlayGuide(i, g);
        EXPECT_EQ(sjis::ToUtf8(GetText(g.name)).find(fffd), 0u) << i;
        if (i < kSeatTypeCount) {
            SeatTypeEntry e;
            typesRead.GetSeatType(i, e);
            EXPECT_EQ(sjis::ToUtf8(GetText(e.name)).find(fffd), 1u) << i;
        }
    }
}

} // namespace
} // namespace trovell
