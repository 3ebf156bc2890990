// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HallRename.h"

#include "SeatBuilders.h"
#include "TempFolder.h"

#include "model/DataPaths.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace trovell;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary data folder. WriteHall puts a hall on disk and Open loads it
// and adds one unsaved seat, so a hall written with 3 seats has 4 in memory. The seat count of a
// file then tells whether it was left alone or written from memory.
class HallRenameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = m_dir.Path();
        // The folder must exist before a test writes a hall or lists the files, as the directory
        // iterator throws on a missing one.
        fs::create_directories(HallFolderPath(m_data));
    }

    std::string HallPath(const char *utf8) { return HallFilePath(m_data, sjis::Text(utf8)); }

    // A hall file of n seats with the hall name in its header.
    void WriteHall(const char *utf8, int n)
    {
        SeatTable t;
        HallHeader h;
        // The header is read first so that only the name changes and its other fields keep their
        // defaults.
        t.GetHeader(h);
        SetText(h.hallName, sjis::Text(utf8));
        t.SetHeader(h);
        for (int i = 0; i < n; ++i) {
            const SeatRecord s = test::Seat(1, 1, i + 1, 10 * i);
            t.AddSeat(&s);
        }
        ASSERT_EQ(t.SaveFile(HallPath(utf8)), 0);
    }

    // A set, because the directory iterator returns entries in no fixed order.
    std::set<std::string> Files()
    {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(HallFolderPath(m_data)))
            names.insert(e.path().filename().string());
        return names;
    }

    // The hall open in memory: the file's seats plus one unsaved seat.
    void Open(SeatTable &t, const char *utf8)
    {
        ASSERT_EQ(t.LoadFile(HallPath(utf8)), 0);
        const SeatRecord s = test::Seat(1, 2, 1, 0);
        t.AddSeat(&s);
        // Marks the added seat as an unsaved edit, so the undo count is 1 until a save clears it.
        // The seat must already be in the table, since its index is taken from the count.
        t.RecordUndo(t.GetCount() - 1, UndoGroup::None, UndoKind::Inserted);
    }

    int SeatsIn(const char *utf8)
    {
        SeatTable t;
        EXPECT_EQ(t.LoadFile(HallPath(utf8)), 0) << utf8;
        HallHeader h;
        t.GetHeader(h);
        // Every count also checks that the name in the header matches the file name, so a file
        // moved without a rewritten header fails.
        EXPECT_EQ(GetText(h.hallName), sjis::Text(utf8));
        return t.GetCount();
    }

    test::TempFolder m_dir;
    std::string m_data;
};

TEST_F(HallRenameTest, ToAFreeNameMovesTheFileAndRewritesItFromMemory)
{
    WriteHall("大ホール", 3);
    SeatTable t;
    Open(t, "大ホール");
    int asked = 0;
    // The comma operator counts the question and then answers yes.
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("小ホール"),
                             [&] { return ++asked, true; }),
              HallRenameResult::Renamed);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Files(), std::set<std::string>{"小ホール.HAL"});
    // Three seats from the file plus the unsaved one: the new file comes from memory and is not a
    // copy of the old one.
    EXPECT_EQ(SeatsIn("小ホール"), 4);
    EXPECT_EQ(t.GetUndoCount(), 0);
    HallHeader h;
    t.GetHeader(h);
    EXPECT_EQ(GetText(h.hallName), sjis::Text("小ホール"));
}

TEST_F(HallRenameTest, ToATakenNameAsksAndNoKeepsEverything)
{
    WriteHall("大ホール", 3);
    WriteHall("中ホール", 5);
    SeatTable t;
    Open(t, "大ホール");
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("中ホール"),
                             [] { return false; }),
              HallRenameResult::Declined);
    EXPECT_EQ(Files(), (std::set<std::string>{"大ホール.HAL", "中ホール.HAL"}));
    EXPECT_EQ(SeatsIn("中ホール"), 5);
    HallHeader h;
    t.GetHeader(h);
    EXPECT_EQ(GetText(h.hallName), sjis::Text("大ホール"));
    // Declining leaves the edit unsaved and the open hall under its old name.
    EXPECT_EQ(t.GetUndoCount(), 1);
}

TEST_F(HallRenameTest, ToATakenNameWithYesReplacesOnlyThatHallsFile)
{
    WriteHall("大ホール", 3);
    WriteHall("中ホール", 5);
    // Shares the name but not the extension of the hall being replaced, so it must survive.
    std::ofstream(HallFolderPath(m_data) + "中ホール.txt") << "memo";
    SeatTable t;
    Open(t, "大ホール");
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("中ホール"),
                             [] { return true; }),
              HallRenameResult::Renamed);
    EXPECT_EQ(Files(), (std::set<std::string>{"中ホール.HAL", "中ホール.txt"}));
    EXPECT_EQ(SeatsIn("中ホール"), 4);
}

TEST_F(HallRenameTest, AnotherExtensionAloneAlsoAsks)
{
    WriteHall("大ホール", 3);
    // No hall file has the new name here, yet a file with another extension is enough to make it
    // taken.
    std::ofstream(HallFolderPath(m_data) + "中ホール.bak") << "x";
    SeatTable t;
    Open(t, "大ホール");
    int asked = 0;
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("中ホール"),
                             [&] { return ++asked, false; }),
              HallRenameResult::Declined);
    EXPECT_EQ(asked, 1);
}

TEST_F(HallRenameTest, ToTheSameNameAsksAndYesRewritesTheUnsavedEdits)
{
    WriteHall("大ホール", 3);
    SeatTable t;
    Open(t, "大ホール");
    int asked = 0;
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("大ホール"),
                             [&] { return ++asked, true; }),
              HallRenameResult::Renamed);
    EXPECT_EQ(asked, 1);
    // Old and new path are the same here, so removing the old file after the save would delete the
    // hall just written.
    EXPECT_EQ(Files(), std::set<std::string>{"大ホール.HAL"});
    EXPECT_EQ(SeatsIn("大ホール"), 4);
}

TEST_F(HallRenameTest, WithNoHallOpenNothingIsRenamedOrWritten)
{
    WriteHall("大ホール", 3);
    SeatTable t;
    // An empty old name means that no hall is open. That is decided before the question, for a
    // free and a taken target alike.
    for (const char *target : {"新ホール", "大ホール"}) {
        int asked = 0;
        EXPECT_EQ(RenameHallFile(t, m_data, std::string(), sjis::Text(target),
                                 [&] { return ++asked, true; }),
                  HallRenameResult::NoHall)
            << target;
        EXPECT_EQ(asked, 0);
    }
    EXPECT_EQ(Files(), std::set<std::string>{"大ホール.HAL"});
    EXPECT_EQ(SeatsIn("大ホール"), 3);
}

TEST_F(HallRenameTest, AFailedSaveRemovesNoFile)
{
    WriteHall("大ホール", 3);
    SeatTable t;
    Open(t, "大ホール");
    // Make the new file impossible to write: a folder stands where it would go.
    fs::create_directories(HallPath("小ホール"));
    EXPECT_EQ(RenameHallFile(t, m_data, sjis::Text("大ホール"), sjis::Text("小ホール"),
                             [] { return true; }),
              HallRenameResult::SaveFailed);
    // The old file still has its 3 seats, so it may be removed only after the new one has been
    // saved.
    EXPECT_EQ(SeatsIn("大ホール"), 3);
    EXPECT_EQ(t.GetUndoCount(), 1); // still unsaved
}

} // namespace
