// SPDX-License-Identifier: GPL-3.0-or-later
// Income and expense entries that two windows or two processes change at once.

#include "TempFolder.h"

#include "model/ShiftJis.h"
#include "model/TotalsMerge.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace trovell {
namespace {

using test::TempFolder;

// These tests check a three-way merge of income and expense entries: the base a side started from,
// its own version (mine) and the other side's (theirs). They go from MergeTotalSheets on lists in
// memory to SaveTotalsMerged, which merges with what the file holds now and writes nothing on a
// conflict, and end with two processes saving to one file. After a conflict the caller settles it
// by choices and saves again, with the file's contents from the report as the new base. E builds
// an entry from UTF-8, with "1,000" as its amount unless another is given.
TotalEntry E(const char *utf8, const char *amount = "1,000", const char *note = "")
{
    return TotalEntry{sjis::Text(utf8), amount, sjis::Text(note)};
}

// Entries as the file keeps them (an empty amount reads back as "0").
TotalEntries Kept(TotalEntries entries)
{
    // The entries pass through StoredSheet as income with no expenses, so both sides of a
    // comparison take the form the file would give them.
    return StoredSheet(TotalSheet{std::move(entries), {}}).income;
}

TEST(TotalsMerge, EntriesMergeOneByOneAndOnlyAStretchChangedOnBothSidesConflicts)
{
    const TotalEntry a = E("A"), b = E("B"), c = E("C"), empty{};
    struct Case
    {
        const char *what;
        TotalEntries base, mine, theirs;
        TotalEntries merged; // with mine kept for conflicts
        std::size_t conflicts;
    };
    // An edit follows its entry when the other side moves it: with base A B C, mine B A C and B
    // changed to 9 in theirs, the result is B(9) A C without a conflict. Deleting an entry that
    // the other side edited is a conflict, but deleting its neighbour is not.
    const Case cases[] = {
        {"nothing changed", {a, empty}, {a, empty}, {a, empty}, {a, empty}, 0},
        {"only mine added", {a, empty}, {E("新"), a, empty}, {a, empty}, {E("新"), a, empty}, 0},
        {"only theirs deleted", {a, b, empty}, {a, b, empty}, {a, empty}, {a, empty}, 0},
        {"both added at the same place: both kept, theirs first",
         {empty},
         {E("B窓口収入"), empty},
         {E("A窓口収入"), empty},
         {E("A窓口収入"), E("B窓口収入"), empty},
         0},
        {"the same entry added on both sides is kept once",
         {empty},
         {E("X"), E("Y"), empty},
         {E("X"), empty},
         {E("X"), E("Y"), empty},
         0},
        {"different entries edited",
         {a, b, c},
         {E("A2"), b, c},
         {a, b, E("C2")},
         {E("A2"), b, E("C2")},
         0},
        {"neighbours edited",
         {a, b, c},
         {a, E("B2"), E("C")},
         {a, b, E("C", "5")},
         {a, E("B2"), E("C", "5")},
         0},
        {"the same edit on both sides",
         {a, b},
         {E("A", "2,000"), b},
         {E("A", "2,000"), b},
         {E("A", "2,000"), b},
         0},
        {"one entry edited differently",
         {a, b},
         {E("A", "2,000"), b},
         {E("A", "3,000"), b},
         {E("A", "2,000"), b},
         1},
        {"deleted here, edited there", {a, b}, {b}, {E("A", "3,000"), b}, {b}, 1},
        {"moved here, edited there",
         {a, b, c},
         {b, a, c},
         {a, E("B", "9"), c},
         {E("B", "9"), a, c},
         0},
        {"edited here, a neighbour deleted there",
         {a, b, c},
         {a, E("B", "7"), c},
         {a, b},
         {a, E("B", "7")},
         0},
        {"edited here, deleted there",
         {a, b, c},
         {a, E("B", "7"), c},
         {a, c},
         {a, E("B", "7"), c},
         1},
        {"edited on both sides, a neighbour deleted on one",
         {a, b, c},
         {E("A", "5"), c},
         {E("A", "6"), b, c},
         {E("A", "5"), c},
         1},
        {"deleted on both sides", {a, b}, {b}, {b}, {b}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No choices are passed, so conflicts keep mine. The expenses are equal on all three sides
        // and must add neither entries nor conflicts to the count.
        const TotalMerge m =
            MergeTotalSheets({c.base, {empty}}, {c.mine, {empty}}, {c.theirs, {empty}});
        EXPECT_EQ(Kept(m.sheet.income), Kept(c.merged));
        EXPECT_EQ(Kept(m.sheet.expense), Kept({empty}));
        EXPECT_EQ(m.conflicts.size(), c.conflicts);
    }
}

TEST(TotalsMerge, AConflictNamesBothVersionsAndIsSettledByTheChoices)
{
    const TotalEntry rent = E("会場費", "50,000");
    const TotalSheet base{{E("A")}, {rent}};
    const TotalSheet mine{{E("A", "1,500")}, {E("会場費", "55,000")}};
    const TotalSheet theirs{{E("A", "2,500")}, {E("会場費", "60,000")}};
    TotalMerge m = MergeTotalSheets(base, mine, theirs);
    // Income conflicts come before expense conflicts, and the choices are given in that same
    // order.
    ASSERT_EQ(m.conflicts.size(), 2u);
    EXPECT_FALSE(m.conflicts[0].expense);
    EXPECT_TRUE(m.conflicts[1].expense);
    EXPECT_EQ(m.conflicts[1].base, TotalEntries{rent});
    EXPECT_EQ(m.conflicts[1].mine, TotalEntries{E("会場費", "55,000")});
    EXPECT_EQ(m.conflicts[1].theirs, TotalEntries{E("会場費", "60,000")});

    // A choice of false takes mine and true takes theirs: income ends at 1,500 from mine, the
    // expense at 60,000 from theirs.
    m = MergeTotalSheets(base, mine, theirs, {false, true});
    EXPECT_EQ(m.sheet.income, TotalEntries{E("A", "1,500")});
    EXPECT_EQ(m.sheet.expense, TotalEntries{E("会場費", "60,000")});

    // Entries are written as each side holds them: an entry added without an
    // amount keeps its empty amount.
    const TotalEntry unpriced = E("物販", "");
    // Theirs is the base itself, so only mine changed and its entries must pass through as they
    // are.
    m = MergeTotalSheets(base, {{unpriced, E("A")}, {rent}}, base);
    EXPECT_EQ(m.sheet.income, (TotalEntries{unpriced, E("A")}));
}

TEST(TotalsMerge, ASaveMergesWhatTheFileGainedSinceItWasReadAndStopsAtAConflict)
{
    TempFolder folder;
    const std::string path = TotalFilePath(folder.Path());
    TotalSheet base;
    ReadTotalFile(path, base); // no file yet: one empty entry each

    // Window A saves its entry first.
    TotalSheet a = base;
    // New entries go in at the front, so that the empty entry stays last.
    a.income.insert(a.income.begin(), E("A窓口収入"));
    TotalSaveReport r = SaveTotalsMerged(folder.Path(), base, a);
    ASSERT_EQ(r.status, TotalSaveStatus::Saved);
    // The file still matched the base, so there was nothing to merge.
    EXPECT_FALSE(r.merged);

    // Window B read the file before A saved: A's entry stays.
    TotalSheet b = base;
    b.income.insert(b.income.begin(), E("B窓口収入"));
    // Here the base is older than the file. Both entries were added at the same place, so A's,
    // which the file already holds, comes first.
    r = SaveTotalsMerged(folder.Path(), base, b);
    ASSERT_EQ(r.status, TotalSaveStatus::Saved);
    EXPECT_TRUE(r.merged);
    TotalSheet onDisk;
    ASSERT_TRUE(ReadTotalFile(path, onDisk));
    EXPECT_EQ(onDisk.income, Kept({E("A窓口収入"), E("B窓口収入"), TotalEntry{}}));

    // Both change A's entry: nothing is written until it is settled.
    TotalSheet mine = onDisk, theirs = onDisk;
    mine.income[0].amount = "1,200";
    theirs.income[0].amount = "1,300";
    // Theirs is saved first, so the file has 1,300 when mine, still based on onDisk, tries to save
    // 1,200.
    ASSERT_EQ(SaveTotalsMerged(folder.Path(), onDisk, theirs).status, TotalSaveStatus::Saved);
    r = SaveTotalsMerged(folder.Path(), onDisk, mine);
    ASSERT_EQ(r.status, TotalSaveStatus::Conflicts);
    ASSERT_EQ(r.conflicts.size(), 1u);
    TotalSheet now;
    ReadTotalFile(path, now);
    // The file still has 1,300, so the conflict stopped the save before it wrote.
    EXPECT_EQ(now.income[0].amount, "1,300");
    // Settled for mine against what the file held, which becomes the base.
    const TotalSheet settled = MergeTotalSheets(onDisk, mine, r.theirs, {false}).sheet;
    // Using r.theirs as the base tells the save that 1,300 has been seen and settled. With onDisk
    // as the base the same conflict would come up again.
    ASSERT_EQ(SaveTotalsMerged(folder.Path(), r.theirs, settled).status, TotalSaveStatus::Saved);
    ReadTotalFile(path, now);
    EXPECT_EQ(now.income[0].amount, "1,200");
    // Two named entries and the empty one: settling replaced the amount and did not add a second
    // version of the entry.
    EXPECT_EQ(now.income.size(), 3u);
}

// Two processes add entries one save at a time, each from the file as it last
// read it: every entry of both arrives.
TEST(TotalsMerge, TwoProcessesSavingAtOnceKeepEveryEntry)
{
    TempFolder folder;
    constexpr int kRounds = 40;
    auto addEntries = [&folder](const std::string &who) {
        for (int i = 0; i < kRounds; ++i) {
            TotalSheet base;
            ReadTotalFile(TotalFilePath(folder.Path()), base);
            TotalSheet mine = base;
            // The name carries the process and the round, so no two entries are equal; equal ones
            // added on both sides would be merged into one.
            mine.expense.insert(mine.expense.begin(),
                                TotalEntry{who + std::to_string(i), "100", ""});
            // Let the other process save in between.
            ::usleep(200);
            // Both processes insert at the front, which the merge can resolve by keeping both, so
            // a conflict here counts as a failure just like a failed write.
            if (SaveTotalsMerged(folder.Path(), base, mine).status != TotalSaveStatus::Saved)
                return 1;
        }
        return 0;
    };
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs no destructors or exit handlers; the TempFolder
    // it shares with the parent and the test framework are left to the parent.
    if (child == 0)
        ::_exit(addEntries("child"));
    const int mine = addEntries("parent");
    int status = 0;
    ::waitpid(child, &status, 0);
    // The parent's result is checked only after the wait. An earlier failed ASSERT would leave the
    // test while the child was still saving into the folder.
    ASSERT_EQ(mine, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    TotalSheet sheet;
    ASSERT_TRUE(ReadTotalFile(TotalFilePath(folder.Path()), sheet));
    for (const char *who : {"child", "parent"})
        for (int i = 0; i < kRounds; ++i) {
            const std::string name = who + std::to_string(i);
            EXPECT_NE(std::find_if(sheet.expense.begin(), sheet.expense.end(),
                                   [&](const TotalEntry &e) { return e.description == name; }),
                      sheet.expense.end())
                << name;
        }
    // With 40 rounds on each side this is 81; the exact size also rules out entries that were
    // saved twice.
    EXPECT_EQ(sheet.expense.size(), 2u * kRounds + 1); // and the empty entry at the end
}

} // namespace
} // namespace trovell
