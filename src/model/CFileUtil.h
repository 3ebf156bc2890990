// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Folder and file-name helpers of the application shell. Paths are UTF-8 with
// "/" separators; names given to SanitizeFileName are Shift-JIS.

#include <string>

namespace trovell {

class CFileUtil
{
public:
    // 0 when every folder along path exists afterwards, -1 when creating one failed.
    int MakeFolders(const std::string &path);
    // Replaces each of \ ? , / * " : ; < > | by "-", on whole Shift-JIS characters.
    // -1 when anything was replaced, else 0.
    int SanitizeFileName(std::string &sjisName);
    // -1 empty path or failure, 1 no such file, 0 deleted.
    int RemoveFile(const std::string &path);
    // Deletes every file directly in the folder, then the folder; a link to a
    // folder is left alone. Always 0.
    int RemoveFolder(const std::string &path);
};

} // namespace trovell
