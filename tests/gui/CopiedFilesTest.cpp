// SPDX-License-Identifier: GPL-3.0-or-later
// Halls and performances as users handle them in a file manager: a hall file
// copied under another name, a performance folder copied with its file renamed.
// The header inside still names the original; every save goes to the file
// that was opened, and only the rename and the performance's change of details
// move the document to other files.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"
#include "../core/TempFolder.h"

#include "model/SeatTypeTable.h"

#include <filesystem>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

class CopiedFilesTest : public AppTest
{
protected:
    std::string HallPath(const char *name) { return HallFilePath(StartFolder(), sjis::Text(name)); }
    std::string Folder(const char *key) { return PerformanceFolderPath(StartFolder(), key); }

    // The performance A_200405181830 with its tables, and a copy of its folder
    // as B_200405181830 whose file is renamed to match.
    void WriteOriginalAndCopy()
    {
        WritePerformance("A", 3);
        SeatTypeTable types;
        PlayGuideTable guides;
        ASSERT_EQ(types.SaveSeatTypes(Folder("A_200405181830")), 0);
        ASSERT_EQ(guides.SavePlayGuides(Folder("A_200405181830")), 0);
        fs::copy(Folder("A_200405181830"), Folder("B_200405181830"));
        fs::rename(Folder("B_200405181830") + "/A_200405181830.PLY",
                   Folder("B_200405181830") + "/B_200405181830.PLY");
    }

    // Every file of a folder with its bytes.
    static std::map<std::string, std::string> Contents(const std::string &folder)
    {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::directory_iterator(folder))
            out[e.path().filename().string()] = ReadBytes(e.path().string());
        return out;
    }
};

TEST_F(CopiedFilesTest, ACopiedHallIsSavedIntoItselfAndItsRenameRemovesTheCopyOnly)
{
    WriteHall("X", 2, 3);
    fs::copy_file(HallPath("X"), HallPath("Y"));
    const std::string original = ReadBytes(HallPath("X"));
    Start();
    View()->SetMode(SeatCreation);
    Doc()->OpenHall("Y");
    ASSERT_EQ(Doc()->Seats().GetCount(), 6);
    MakeChange();
    SaveAnsweringYes();
    EXPECT_FALSE(Dialogs().MessageTexts().contains(QStringLiteral("保存できませんでした。")));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ReadBytes(HallPath("X")), original);
    SeatTable copy;
    ASSERT_EQ(copy.LoadFile(HallPath("Y")), 0);
    EXPECT_EQ(copy.GetCount(), 7);

    // The rename moves the copy to its new name; the original stays.
    EXPECT_EQ(Doc()->RenameHall("Z", [] { return false; }), HallRenameResult::Renamed);
    EXPECT_FALSE(fs::exists(HallPath("Y")));
    EXPECT_EQ(ReadBytes(HallPath("X")), original);
    ASSERT_TRUE(fs::exists(HallPath("Z")));
    // Saved again, it goes to its new file.
    MakeChange();
    SaveAnsweringYes();
    SeatTable renamed;
    ASSERT_EQ(renamed.LoadFile(HallPath("Z")), 0);
    EXPECT_EQ(renamed.GetCount(), 8);
    EXPECT_EQ(ReadBytes(HallPath("X")), original);
    EXPECT_FALSE(fs::exists(HallPath("Y")));
}

TEST_F(CopiedFilesTest, ACopiedPerformanceIsSavedIntoItsOwnFolder)
{
    WriteOriginalAndCopy();
    const auto original = Contents(Folder("A_200405181830"));
    Start();
    for (int mode : {PerformanceCreation, Reservation, ReservationList}) {
        SCOPED_TRACE(mode);
        View()->SetMode(mode);
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        DocumentTestAccess::Seats(*Doc()).ResetHeader();
        ASSERT_EQ(Doc()->OpenPerformance("B_200405181830"), 0);
        MakeChange();
        PlayGuideEntry guide{};
        guide.used = 1;
        SetText(guide.name, sjis::Text("駅前窓口"));
        DocumentTestAccess::PlayGuides(*Doc()).SetPlayGuide(guide, 0);
        const auto before = Contents(Folder("B_200405181830"));
        SaveAnsweringYes();
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Contents(Folder("A_200405181830")), original);
        const auto after = Contents(Folder("B_200405181830"));
        EXPECT_NE(after.at("B_200405181830.PLY"), before.at("B_200405181830.PLY"));
        EXPECT_NE(after.at(kPlayGuideFileName), original.at(kPlayGuideFileName));
    }
}

TEST_F(CopiedFilesTest, ChangingTheDetailsOfACopyMovesItAndLeavesTheOriginal)
{
    WriteOriginalAndCopy();
    const auto original = Contents(Folder("A_200405181830"));
    Start();
    View()->SetMode(PerformanceCreation);
    ASSERT_EQ(Doc()->OpenPerformance("B_200405181830"), 0);
    MakeChange();
    HallHeader changed;
    Doc()->Seats().GetHeader(changed);
    SetText(changed.performanceName, "C");
    ASSERT_EQ(Doc()->RenamePerformance(changed), 0);
    EXPECT_EQ(Contents(Folder("A_200405181830")), original);
    // The copy was saved first and stays; the performance now lives under C.
    SeatTable copy;
    ASSERT_EQ(copy.LoadFile(Folder("B_200405181830") + "/B_200405181830.PLY"), 0);
    EXPECT_EQ(copy.GetCount(), 4);
    ASSERT_TRUE(fs::exists(Folder("C_200405181830") + "/C_200405181830.PLY"));
    MakeChange();
    SaveAnsweringYes();
    SeatTable moved;
    ASSERT_EQ(moved.LoadFile(Folder("C_200405181830") + "/C_200405181830.PLY"), 0);
    EXPECT_EQ(moved.GetCount(), 5);
    EXPECT_EQ(copy.LoadFile(Folder("B_200405181830") + "/B_200405181830.PLY"), 0);
    EXPECT_EQ(Contents(Folder("A_200405181830")), original);
}

} // namespace
} // namespace trovell::test
