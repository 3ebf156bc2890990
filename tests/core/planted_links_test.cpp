// SPDX-License-Identifier: GPL-3.0-or-later
// Links planted in a data folder that several users share: at the names where
// the program makes its temporary files, and in place of the file trovell-cli
// set is told to change. Nothing is ever written through a link to a file
// outside the folder, and set changes the file the link leads to, not a copy.

#include "model/FileIo.h"
#include "model/FolderLock.h"
#include "model/SharedFile.h"

#include "CliProcess.h"
#include "MergeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace trovell {
namespace {

using test::TempFolder;

// The host and process as the lock's temporary names carry them.
std::string HostAndProcess()
{
    std::string owner = FolderLock::OwnerText();
    const std::size_t space = owner.rfind(' ');
    std::string host = owner.substr(0, space).substr(0, 64);
    for (char &c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '_';
    return host + "-" + owner.substr(space + 1);
}

struct Writer
{
    const char *name;
    // The names (in the folder) whose temporary files the writer makes.
    std::vector<std::string> stems;
    std::function<bool(const TableFiles &files)> write;
};

TEST(PlantedLinks, ALinkAtEveryTemporaryNameIsNeverFollowed)
{
    const std::string lockStem = std::string(kTemporaryPrefix) + "lock-" + HostAndProcess();
    const std::string save = std::string(kTemporaryPrefix);
    const Writer writers[] = {
        {"the folder lock",
         {lockStem},
         [](const TableFiles &files) {
             FolderLock lock;
             return lock.Acquire(files.lockFolder, std::chrono::milliseconds(2000));
         }},
        {"the folder lock without advisory locks",
         {lockStem},
         [](const TableFiles &files) {
             FolderLock::SetAdvisoryLocking(false);
             FolderLock lock;
             const bool taken = lock.Acquire(files.lockFolder, std::chrono::milliseconds(2000));
             FolderLock::SetAdvisoryLocking(true);
             return taken;
         }},
        {"a performance's save",
         {lockStem, save + "SHOW.PLY", save + kSeatTypeFileName, save + kPlayGuideFileName},
         [](const TableFiles &files) {
             test::Window w;
             w.Open(files);
             w.Sell(0);
             return w.Save().status == SaveStatus::Saved;
         }},
        {"an export", {save + "TICKET.CSV"}, [](const TableFiles &files) {
             return WriteFileAtomically(files.entriesFolder + "/TICKET.CSV", "a,b\r\n");
         }}};

    for (const Writer &writer : writers) {
        SCOPED_TRACE(writer.name);
        TempFolder tmp;
        const TableFiles files = test::MakePerformance(tmp.File("show"), 2, 3);
        const std::string victim = tmp.File("victim.txt");
        test::WriteBytes(victim, "outside the folder");
        // The first tails a temporary file tries are the planted ones.
        SetUniqueTailHook([](int attempt) {
            return attempt < 2 ? "planted" + std::to_string(attempt)
                               : "free" + std::to_string(attempt);
        });
        std::vector<std::string> planted = {files.lockFolder + "/.trovell-lock-" +
                                            HostAndProcess() + ".new"};
        for (const std::string &stem : writer.stems)
            for (int attempt = 0; attempt < 2; ++attempt)
                planted.push_back(files.lockFolder + "/" + stem + ".planted" +
                                  std::to_string(attempt));
        for (const std::string &link : planted)
            ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0) << link;

        EXPECT_TRUE(writer.write(files));
        SetUniqueTailHook({});
        EXPECT_EQ(test::ReadBytes(victim), "outside the folder");
        for (const std::string &link : planted) {
            struct stat st;
            EXPECT_TRUE(::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link;
        }
        EXPECT_FALSE(std::filesystem::exists(files.lockFolder + "/" + FolderLock::kFileName));
    }
}

class SetThroughALinkTest : public ::testing::Test
{
protected:
    test::CliRun Set(const std::vector<std::string> &args)
    {
        return test::FinishCli(test::StartCli(args, tmp.File("out.txt"), tmp.File("err.txt")),
                               tmp.File("out.txt"), tmp.File("err.txt"));
    }
    TempFolder tmp;
};

// A script that names the current show through a link changes the show
// itself, under the lock of the folder it lies in, so that a window saving
// the show is kept out meanwhile.
TEST_F(SetThroughALinkTest, SetThroughALinkChangesTheFileItLeadsTo)
{
    const TableFiles files = test::MakePerformance(tmp.File("show"), 2, 3);
    const std::string link = tmp.File("cur.PLY");
    ASSERT_EQ(::symlink(files.tableFile.c_str(), link.c_str()), 0);

    // The lock is the show folder's, not the link's: one held in the link's
    // folder does not keep set out.
    FolderLock linksFolder;
    ASSERT_TRUE(linksFolder.Acquire(tmp.Path()));
    const test::CliRun run = Set({"set", link, "--seat", "0", "memo=a", "reservationMethod=2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a copy";
    const std::vector<SeatRecord> seats = test::SeatsOnDisk(files);
    EXPECT_EQ(GetText(seats[0].memo), "a");
    EXPECT_EQ(seats[0].reservationMethod, ReservationPhone);
}

// A link that leads nowhere where the lock goes: set removes it and sells.
TEST_F(SetThroughALinkTest, ADanglingLinkWhereTheLockGoesNeitherCrashesNorBlocksASale)
{
    const TableFiles files = test::MakePerformance(tmp.File("show"), 2, 3);
    const std::string lock = files.lockFolder + "/" + FolderLock::kFileName;
    ASSERT_EQ(::symlink("nowhere", lock.c_str()), 0);
    const test::CliRun run = Set({"set", files.tableFile, "--seat", "0", "memo=a"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(GetText(test::SeatsOnDisk(files)[0].memo), "a");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(lock)));

    // A folder there stays, and set says where it is and what to do.
    ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0);
    const test::CliRun refused = Set({"set", files.tableFile, "--seat", "1", "memo=b"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(lock), std::string::npos) << refused.err;
    EXPECT_TRUE(std::filesystem::is_directory(lock));
}

} // namespace
} // namespace trovell
