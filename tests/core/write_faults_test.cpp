// Every save of the core failing at every step it takes: the hall or
// performance file, the seat-type and play-guide files, the settings file. Each
// failure leaves the previous file byte for byte (or no file, when there was
// none), no temporary file, and is reported.

#include "SeatBuilders.h"
#include "TempFolder.h"
#include "WriteFaults.h"
#include "model/Settings.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"
#include "model/ShiftJis.h"

#include <gtest/gtest.h>

#include <cstdio>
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

} // namespace
} // namespace trovell
