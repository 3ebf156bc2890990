// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PerformanceFiles.h"

#include "model/DataPaths.h"
#include "model/FileIo.h"
#include "model/FolderLock.h"
#include "model/SalesTotals.h"
#include "model/SeatTable.h"
#include "model/SeatTypeTable.h"

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

#include <vector>

namespace trovell {

// Saves the three files of a performance as a group and deletes a performance's folder. Saving
// fills three AtomicFiles and commits them together, so no target is replaced until all three have
// been written, and the undo history is cleared only after the commit. Deleting works from a list
// of file names and leaves other entries alone. Both refuse a path that IsRealFolder rejects.
int SavePerformanceFiles(const std::string &folder, const std::string &seatFile,
                         const PlayGuideTable &playGuides, const SeatTypeTable &seatTypes,
                         SeatTable &seats)
{
    if (folder.empty() || seatFile.empty() || !IsRealFolder(folder))
        return -1;
    const std::string in = folder.back() == '/' ? folder : folder + "/";
    AtomicFile guides(in + kPlayGuideFileName);
    AtomicFile types(in + kSeatTypeFileName);
    AtomicFile table(seatFile);
    const bool written = guides.Open() && playGuides.WriteFileTo(guides) && types.Open() &&
                         seatTypes.WriteFileTo(types) && table.Open() && seats.WriteFileTo(table);
    // The commit takes the files in this order, which puts the seats after the tables they refer
    // to.
    AtomicFile *const order[] = {&guides, &types, &table};
    if (!written || !CommitTogether(order, 3))
        return -1; // the files not yet renamed are discarded with the AtomicFiles
    seats.ClearUndo();
    return 0;
}

bool DeletePerformanceFolder(const std::string &folder)
{
    std::string bare = folder;
    // Trailing slashes go first so that the last path component can be taken as the key:
    // "/d/123//" gives "123".
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    if (bare.empty() || !IsRealFolder(bare))
        return false;
    const std::string key = bare.substr(bare.rfind('/') + 1);
    std::vector<std::string> ours = {key + kPerformanceExtension,
                                     kPlayGuideFileName,
                                     kSeatTypeFileName,
                                     kTotalFileName,
                                     kTicketFileName,
                                     FolderLock::kFileName};
    // Names are collected before anything is unlinked, so the folder does not change while it is
    // being read.
    if (DIR *dir = ::opendir(bare.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (IsTemporaryFileName(entry->d_name))
                ours.push_back(entry->d_name);
        ::closedir(dir);
    }
    bool removed = true;
    for (const std::string &name : ours) {
        const std::string path = bare + "/" + name;
        // A file that does not exist counts as removed; any other error makes the result false,
        // but the loop still tries the rest.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            removed = false;
    }
    ::rmdir(bare.c_str()); // stays while something of the user's is in it
    return removed;
}

} // namespace trovell
