// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DataListing.h"

#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/FolderLock.h"

#include <dirent.h>
#include <sys/stat.h>

namespace trovell {

namespace {

// Turns directory entries into stems for the choice lists, and a chosen stem back into the paths
// to open, lock or delete. ListedStems reads names as raw bytes; the two path builders put those
// bytes back unchanged, after refusing a stem that could lead out of its folder. A refused stem
// gives a TableFiles with nothing filled in.
bool isPlainStem(const std::string &stem)
{
    return !stem.empty() && stem != "." && stem != ".." && stem.find('/') == std::string::npos &&
           stem.find('\0') == std::string::npos;
}

bool isFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// A folder that can't be opened gives an empty list. Stems aren't merged, so "A.HAL" and "A.BAK"
// list "A" twice.
std::vector<std::string> ListedStems(const std::string &folder, bool performances)
{
    std::vector<std::string> stems;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return stems;
    const std::string in = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || IsTemporaryFileName(name) ||
            name == FolderLock::kFileName)
            continue;
        std::string stem = name;
        // Without this test a folder "Vol.2_X" holding "Vol.2_X.PLY" would be cut at its dot to
        // "Vol", and its files would not be found again.
        const bool ownFolder = performances && isFolder(in + name) &&
                               isFile(in + name + "/" + name + kPerformanceExtension);
        if (!ownFolder) {
            const std::size_t dot = name.rfind('.');
            if (dot != std::string::npos)
                stem.erase(dot);
        }
        // Cutting ".HAL" at its only dot leaves nothing to list.
        if (!stem.empty())
            stems.push_back(stem);
    }
    ::closedir(dir);
    return stems;
}

TableFiles HallFilesOfStem(const std::string &dataFolder, const std::string &stem)
{
    TableFiles files;
    if (!isPlainStem(stem))
        return files;
    files.lockFolder = HallFolderPath(dataFolder);
    files.lockFolder.pop_back(); // no trailing "/", as HallFiles gives it
    files.tableFile = HallFolderPath(dataFolder) + stem + kHallExtension;
    return files;
}

TableFiles PerformanceFilesOfStem(const std::string &dataFolder, const std::string &stem)
{
    TableFiles files;
    if (!isPlainStem(stem))
        return files;
    files.entriesFolder = PerformancesFolderPath(dataFolder) + stem;
    files.lockFolder = files.entriesFolder;
    // The stem appears twice, as folder and as file name, which is the same layout ListedStems
    // tests for.
    files.tableFile = files.entriesFolder + "/" + stem + kPerformanceExtension;
    return files;
}

} // namespace trovell
