// SPDX-License-Identifier: GPL-3.0-or-later
// Every save of the core failing at every step it takes: the hall or
// performance file, the seat-type and play-guide files, the settings file. Each
// failure leaves the previous file byte for byte (or no file, when there was
// none), no temporary file, and is reported.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "WriteFaults.h"
#include "model/PerformanceFiles.h"
#include "model/Settings.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <functional>

namespace trovell {
namespace {

using test::CountSteps;
using test::ReadBytes;
using test::StepFault;
using test::TempFolder;

struct SaveCase
{
    const char *name;
    const char *file;
    // Writes the file into the folder; which is the old or the new content.
    std::function<int(const std::string &folder, bool newContent)> save;
};

SeatTable HallWith(int seats)
{
    SeatTable t;
    HallHeader h;
    t.GetHeader(h);
    SetText(h.hallName, sjis::Text("大ホール"));
    t.SetHeader(h);
    for (int i = 0; i < seats; ++i) {
        SeatRecord s = test::Seat(1, 1, i + 1, 10 * i, 0);
        SetText(s.memo, sjis::Text("メモ"));
        t.AddSeat(&s);
    }
    return t;
}

const SaveCase kCases[] = {
    {"hall file", "h.HAL",
     [](const std::string &folder, bool fresh) {
         SeatTable t = HallWith(fresh ? 3 : 1);
         t.RecordUndo(0, UndoGroup::None, UndoKind::Modified);
         const int r = t.SaveFile(folder + "h.HAL");
         // A failed save leaves the change unsaved; a good one forgets it.
         EXPECT_EQ(t.GetUndoCount(), r == 0 ? 0 : 1);
         return r;
     }},
    {"seat types", kSeatTypeFileName,
     [](const std::string &folder, bool fresh) {
         SeatTypeTable t;
         t.ResetSeatTypes(fresh ? FreeSeating : ReservedSeating);
         return t.SaveSeatTypes(folder);
     }},
    {"play guides", kPlayGuideFileName,
     [](const std::string &folder, bool fresh) {
         PlayGuideTable t;
         PlayGuideEntry e{};
         e.used = 1;
         SetText(e.name, sjis::Text(fresh ? "新しい窓口" : "窓口"));
         t.SetPlayGuide(e, 3);
         return t.SavePlayGuides(folder);
     }},
    {"settings file", kSettingsFileName,
     [](const std::string &folder, bool fresh) {
         AppSettings s;
         s.SetDefaultColors();
         s.dataFolder = fresh ? "/srv/新しい/" : "/srv/old/";
         return SaveSettings(folder, s);
     }},
};

TEST(WriteFaults, EverySaveFailingAtEveryStepKeepsThePreviousFile)
{
    int faults = 0;
    for (const SaveCase &c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder probe;
        const int steps = CountSteps([&] { EXPECT_EQ(c.save(probe.Path(), true), 0); });
        // Open, at least one write, flush, sync, close, rename.
        EXPECT_GE(steps, 6);
        const std::string expected = ReadBytes(probe.File(c.file));

        for (bool hadFile : {true, false}) {
            for (int k = 1; k <= steps; ++k) {
                TempFolder tmp;
                if (hadFile) {
                    ASSERT_EQ(c.save(tmp.Path(), false), 0);
                }
                const std::string before = ReadBytes(tmp.File(c.file));
                const auto namesBefore = tmp.Names();
                int result;
                std::string what;
                {
                    StepFault fault(k);
                    result = c.save(tmp.Path(), true);
                    ASSERT_TRUE(fault.Injected());
                    what = fault.What();
                }
                ++faults;
                SCOPED_TRACE(what);
                EXPECT_EQ(result, -1);
                EXPECT_EQ(tmp.Names(), namesBefore); // no temporary file, nothing new
                EXPECT_EQ(ReadBytes(tmp.File(c.file)), before);
                // The next save without a fault goes through.
                EXPECT_EQ(c.save(tmp.Path(), true), 0);
                EXPECT_EQ(ReadBytes(tmp.File(c.file)), expected);
                EXPECT_EQ(tmp.Names(), std::vector<std::string>{c.file});
            }
        }
    }
    RecordProperty("faultsInjected", faults);
    std::printf("[ figures  ] %d write faults injected into the core's saves\n", faults);
}

// The performance save writes all three temporary files before it renames any,
// and renames the tables before the performance file.
TEST(WriteFaults, APerformanceSaveWritesAllThreeFilesBeforeItRenamesAnyTablesFirst)
{
    const std::vector<std::string> order = {kPlayGuideFileName, kSeatTypeFileName, "A.PLY"};
    auto save = [](const std::string &folder, bool fresh) {
        PlayGuideTable guides;
        SeatTypeTable types;
        types.ResetSeatTypes(fresh ? FreeSeating : ReservedSeating);
        PlayGuideEntry e{};
        e.used = fresh ? 1 : 0;
        guides.SetPlayGuide(e, 0);
        SeatTable seats = HallWith(fresh ? 4 : 2);
        return SavePerformanceFiles(folder, folder + "A.PLY", guides, types, seats);
    };

    TempFolder probe;
    std::vector<std::pair<FileStep, std::string>> steps;
    SetWriteFaultHook([&](FileStep step, const std::string &target) {
        steps.emplace_back(step, std::filesystem::path(target).filename().string());
        return false;
    });
    ASSERT_EQ(save(probe.Path(), true), 0);
    SetWriteFaultHook(nullptr);
    std::vector<std::string> renamed;
    std::size_t firstRename = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].first != FileStep::Rename)
            continue;
        firstRename = std::min(firstRename, i);
        renamed.push_back(steps[i].second);
    }
    EXPECT_EQ(renamed, order);
    EXPECT_EQ(firstRename, steps.size() - 3) << "a rename came before every file was complete";
    std::map<std::string, std::string> fresh;
    for (const std::string &f : order)
        fresh[f] = ReadBytes(probe.File(f));

    // A fault at any step: the files renamed before it are new, the others old,
    // and no temporary file stays.
    const int count = static_cast<int>(steps.size());
    for (int k = 1; k <= count; ++k) {
        TempFolder tmp;
        ASSERT_EQ(save(tmp.Path(), false), 0);
        std::map<std::string, std::string> old;
        for (const std::string &f : order)
            old[f] = ReadBytes(tmp.File(f));
        int result;
        std::string what;
        {
            StepFault fault(k);
            result = save(tmp.Path(), true);
            what = fault.What();
        }
        SCOPED_TRACE(what);
        EXPECT_EQ(result, -1);
        const std::size_t at = static_cast<std::size_t>(k - 1);
        const std::size_t renamedBefore = at < firstRename ? 0 : at - firstRename;
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(ReadBytes(tmp.File(order[i])),
                      i < renamedBefore ? fresh[order[i]] : old[order[i]])
                << order[i];
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(tmp.Names(), sorted);
    }
}

TEST(WriteFaults, SavesRefuseAPerformanceFolderThatIsALink)
{
    TempFolder outside;
    TempFolder data;
    const std::string link = data.File("A_200405181830");
    ASSERT_EQ(::symlink(outside.File("").c_str(), link.c_str()), 0);
    PlayGuideTable guides;
    SeatTypeTable types;
    SeatTable seats = HallWith(2);
    for (const std::string &folder : {link, link + "/"}) {
        EXPECT_EQ(SavePerformanceFiles(folder, link + "/A_200405181830.PLY", guides, types, seats),
                  -1);
        EXPECT_EQ(types.SaveSeatTypes(folder), -1);
        EXPECT_EQ(guides.SavePlayGuides(folder), -1);
    }
    EXPECT_TRUE(outside.Names().empty()) << "a file was written through the link";
    // A folder that is missing is refused too: the save does not make it.
    EXPECT_EQ(SavePerformanceFiles(data.File("missing"), data.File("missing/x.PLY"), guides, types,
                                   seats),
              -1);
}

} // namespace
} // namespace trovell
