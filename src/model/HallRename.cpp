// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HallRename.h"

#include "model/CFileUtil.h"
#include "model/DataPaths.h"
#include "model/ShiftJis.h"

#include <filesystem>
#include <system_error>

namespace trovell {

// Moves a hall to a new name in stages: look for the name in the hall folder, ask the caller when
// it is in use, put the name into the table's header, save, then remove the former file. The
// shorter RenameHallFile only works out the old path from the old name and hands over to the
// longer one.
bool HallNameTaken(const std::string &dataFolder, const std::string &sjisName)
{
    // Names in the folder are compared as UTF-8, so the Shift-JIS name is converted once before
    // the loop.
    const std::string wanted = sjis::ToUtf8(sjisName);
    std::error_code ec;
    std::filesystem::directory_iterator it(HallFolderPath(dataFolder), ec);
    // A folder that cannot be opened counts as holding no such name, so the rename goes on without
    // a question.
    if (ec)
        return false;
    for (const std::filesystem::directory_entry &entry : it) {
        std::string name = entry.path().filename().string();
        // Only the last extension is cut: "A.B.dat" is compared as "A.B".
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
        if (name == wanted)
            return true;
    }
    return false;
}

HallRenameResult RenameHallFile(SeatTable &table, const std::string &dataFolder,
                                const std::string &oldName, const std::string &newName,
                                const std::function<bool()> &confirmOverwrite)
{
    return RenameHallFile(table, dataFolder, oldName, HallFilePath(dataFolder, oldName), newName,
                          confirmOverwrite);
}

HallRenameResult RenameHallFile(SeatTable &table, const std::string &dataFolder,
                                const std::string &oldName, const std::string &oldPath,
                                const std::string &newName,
                                const std::function<bool()> &confirmOverwrite)
{
    if (oldName.empty())
        return HallRenameResult::NoHall;
    const std::string newPath = HallFilePath(dataFolder, newName);

    // The callback runs only for a name in use, and before the table is touched, so declining
    // leaves the header as it was.
    if (HallNameTaken(dataFolder, newName) && !confirmOverwrite())
        return HallRenameResult::Declined;

    HallHeader header;
    table.GetHeader(header);
    SetText(header.hallName, newName);
    table.SetHeader(header);

    // The save replaces a hall file of the new name in one step; the old file
    // goes only once the hall is safely under its new name.
    if (newPath.empty() || table.SaveFile(newPath) != 0)
        return HallRenameResult::SaveFailed;
    // With equal paths the save has just rewritten this very file, and removing it would delete
    // the hall.
    if (!oldPath.empty() && oldPath != newPath) {
        CFileUtil util;
        util.RemoveFile(oldPath);
    }
    return HallRenameResult::Renamed;
}

} // namespace trovell
