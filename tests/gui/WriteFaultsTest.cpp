// SPDX-License-Identifier: GPL-3.0-or-later
// The Save command when the disk fails at any step of any of its files: the
// user is told "保存できませんでした。", the changes stay undoable, the file
// that failed keeps its previous bytes and no temporary file is left behind.

#include "AppTestSupport.h"
#include "doc/DocumentTestAccess.h"

#include "../core/WriteFaults.h"
#include "doc/CommandIds.h"
#include "model/FolderLock.h"
#include "model/SeatTypeTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path &folder)
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class WriteFaultsTest : public AppTest
{
protected:
    const std::string m_key = sjis::Text("春の会_200405181830");

    fs::path PerformanceFolder() const { return PerformanceFolderPath(StartFolder(), m_key); }

    // A performance of three seats with its two table files, as a save of the
    // program would leave them.
    void WritePerformanceWithTables()
    {
        WritePerformance("春の会", 3);
        ASSERT_EQ(SeatTypeTable().SaveSeatTypes(PerformanceFolder().string()), 0);
        ASSERT_EQ(PlayGuideTable().SavePlayGuides(PerformanceFolder().string()), 0);
    }
};

TEST_F(WriteFaultsTest, AHallSaveFailingAtAnyStepIsReportedAndKeepsFileAndUndo)
{
    Start();
    const fs::path file = HallFilePath(StartFolder(), sjis::Text("大ホール"));
    int faults = 0;
    for (int k = 1;; ++k) {
        WriteHall("大ホール", 2, 3);
        const std::string before = Bytes(file);
        Doc()->OpenHall(sjis::Text("大ホール"));
        MakeChange();
        const int undo = Doc()->Seats().GetUndoCount();
        StepFault fault(k);
        SaveAnsweringYes();
        if (!fault.Injected()) {
            // Every step passed: the save went through.
            EXPECT_FALSE(Doc()->IsModified());
            EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
            break;
        }
        ++faults;
        SCOPED_TRACE(fault.What());
        EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("保存できませんでした。"));
        EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
        EXPECT_EQ(Bytes(file), before);
        EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{file.filename().string()});
    }
    EXPECT_GE(faults, 6);
    std::printf("[ figures  ] %d write faults injected into the hall save\n", faults);

    // The changes kept by a failed save are still undone by Undo.
    WriteHall("大ホール", 2, 3);
    Doc()->OpenHall(sjis::Text("大ホール"));
    MakeChange();
    {
        StepFault fault(1);
        SaveAnsweringYes();
    }
    ASSERT_EQ(Doc()->Seats().GetCount(), 7);
    CommandTable::Instance().Run(cmd::EditUndo);
    EXPECT_EQ(Doc()->Seats().GetCount(), 6);
}

TEST_F(WriteFaultsTest, APerformanceSaveFailingAtAnyStepOfItsThreeFilesIsReported)
{
    Start();
    View()->SetMode(PerformanceCreation);
    const fs::path folder = PerformanceFolder();
    const std::vector<std::string> files = {
        kPlayGuideFileName, kSeatTypeFileName,
        fs::path(PerformanceFilePath(StartFolder(), m_key)).filename().string()};
    std::vector<std::string> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    int faults = 0;
    std::map<std::string, int> faultsPerFile;
    for (int k = 1;; ++k) {
        WritePerformanceWithTables();
        std::map<std::string, std::string> before;
        for (const std::string &f : files)
            before[f] = Bytes(folder / f);
        DocumentTestAccess::Seats(*Doc()).RemoveAllSeats();
        DocumentTestAccess::Seats(*Doc()).ResetHeader();
        ASSERT_EQ(Doc()->OpenPerformance(m_key), 0);
        // Changes to every file: a seat, a play guide, a seat type.
        MakeChange();
        PlayGuideEntry guide{};
        guide.used = 1;
        SetText(guide.name, sjis::Text("駅前窓口"));
        DocumentTestAccess::PlayGuides(*Doc()).SetPlayGuide(guide, 0);
        DocumentTestAccess::SeatTypes(*Doc()).ResetSeatTypes(FreeSeating);
        const int undo = Doc()->Seats().GetUndoCount();

        StepFault fault(k);
        SaveAnsweringYes();
        if (!fault.Injected()) {
            EXPECT_FALSE(Doc()->IsModified());
            for (const std::string &f : files)
                EXPECT_NE(Bytes(folder / f), before[f]) << f;
            break;
        }
        ++faults;
        const std::string failed = fs::path(fault.FailedTarget()).filename().string();
        ++faultsPerFile[failed];
        SCOPED_TRACE(fault.What());
        // Reported, whichever file failed and whatever was written before it.
        EXPECT_EQ(Dialogs().MessageTexts().last(), QStringLiteral("保存できませんでした。"));
        EXPECT_EQ(Doc()->Seats().GetUndoCount(), undo);
        EXPECT_EQ(Bytes(folder / failed), before[failed]);
        EXPECT_EQ(Names(folder), sorted);
        // The files after the one that failed were not touched.
        const auto at = std::find(files.begin(), files.end(), failed);
        ASSERT_NE(at, files.end());
        for (auto later = at + 1; later != files.end(); ++later)
            EXPECT_EQ(Bytes(folder / *later), before[*later]) << *later;
    }
    for (const std::string &f : files)
        EXPECT_GE(faultsPerFile[f], 6) << f;
    std::printf("[ figures  ] %d write faults injected into the performance save\n", faults);
}

// Whatever is where the hall folder's lock goes, the Save command ends at once:
// what holds nothing is removed and the hall saved; what may be the user's
// stays, and the message names it and says what to do, with the changes kept.
TEST_F(WriteFaultsTest, WhateverIsWhereTheLockGoesTheSaveEndsAtOnceAndSaysWhy)
{
    struct Case
    {
        const char *name;
        std::function<bool(const std::string &lockPath)> make;
        bool saved;
    };
    const Case cases[] = {
        {"dangling link", [](const std::string &p) { return ::symlink("nowhere", p.c_str()) == 0; },
         true},
        {"FIFO", [](const std::string &p) { return ::mkfifo(p.c_str(), 0600) == 0; }, true},
        {"folder", [](const std::string &p) { return ::mkdir(p.c_str(), 0700) == 0; }, false},
        {"empty lock file dated in the future",
         [](const std::string &p) {
             std::ofstream(p).flush();
             const time_t later = std::time(nullptr) + 86400;
             const struct timespec times[2] = {{later, 0}, {later, 0}};
             return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
         },
         false},
    };
    Start();
    const fs::path file = HallFilePath(StartFolder(), sjis::Text("大ホール"));
    const std::string lockPath = (file.parent_path() / FolderLock::kFileName).string();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteHall("大ホール", 2, 3);
        Doc()->OpenHall(sjis::Text("大ホール"));
        MakeChange();
        ASSERT_TRUE(c.make(lockPath));
        const auto start = std::chrono::steady_clock::now();
        SaveAnsweringYes();
        // Far below the lock's wait for a save that holds it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(Doc()->IsModified(), !c.saved);
        if (c.saved) {
            // The question alone: nothing went wrong.
            EXPECT_EQ(Dialogs().MessageTexts().size(), 1);
            EXPECT_FALSE(fs::exists(fs::symlink_status(lockPath)));
            continue;
        }
        ASSERT_EQ(Dialogs().MessageTexts().size(), 2);
        const QString message = Dialogs().MessageTexts().last();
        EXPECT_TRUE(message.startsWith(QStringLiteral("保存できませんでした。")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromStdString(lockPath))) << message.toStdString();
        fs::remove(lockPath);
    }
}

} // namespace
} // namespace trovell::test
