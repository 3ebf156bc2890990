// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DataPaths.h"

#include "model/ShiftJis.h"

namespace trovell {

namespace {

// Builds the paths of halls and performances from a data folder and a Shift-JIS name. Each folder
// function extends the one above it, and the slash added here keeps the parts from running
// together. The functions that take a name check it first and return an empty path when it fails,
// so callers must test for that before using the result.
std::string withSlash(const std::string &folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

} // namespace

bool IsSafeName(std::string_view name)
{
    // "." and ".." alone name a folder itself or its parent; dots anywhere else
    // ("Vol..2", "公演...") are part of an ordinary name, since neither "/" nor
    // "\" can follow them out of the folder.
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || !sjis::IsValid(name))
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (sjis::IsLeadByte(c)) {
            // The validity check above guarantees that a lead byte has its second byte, so this
            // step can't run past the end.
            i += 2; // the second byte may be 0x5C without being a "\"
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
        ++i;
    }
    return true;
}

bool FitsOnDisk(std::string_view sjisName, std::string_view extension)
{
    // Measured after conversion because UTF-8 can be longer: 100 half-width kana take 100 bytes in
    // Shift-JIS but 300 in UTF-8, which is over the limit.
    return sjis::ToUtf8(sjisName).size() + extension.size() <= kMaxDiskNameBytes;
}

std::string PerformanceKey(const HallHeader &header)
{
    // Date and time follow each other without a separator: "A", "B" and "C" give "A_BC".
    return GetText(header.performanceName) + "_" + GetText(header.performanceDate) +
           GetText(header.startTime);
}

std::string DataFolderPath(const std::string &dataFolder)
{
    return withSlash(dataFolder) + kDataFolderName + "/";
}

std::string HallFolderPath(const std::string &dataFolder)
{
    return DataFolderPath(dataFolder) + kHallFolderName + "/";
}

std::string PerformancesFolderPath(const std::string &dataFolder)
{
    return DataFolderPath(dataFolder) + kPerformanceFolderName + "/";
}

std::string HallFilePath(const std::string &dataFolder, std::string_view sjisHallName)
{
    if (!IsSafeName(sjisHallName) || !FitsOnDisk(sjisHallName, kHallExtension))
        return std::string();
    return HallFolderPath(dataFolder) + sjis::ToUtf8(sjisHallName) + kHallExtension;
}

std::string PerformanceFolderPath(const std::string &dataFolder, std::string_view sjisKey)
{
    if (!IsSafeName(sjisKey) || !FitsOnDisk(sjisKey, ""))
        return std::string();
    return PerformancesFolderPath(dataFolder) + sjis::ToUtf8(sjisKey);
}

std::string PerformanceFilePath(const std::string &dataFolder, std::string_view sjisKey)
{
    std::string folder = PerformanceFolderPath(dataFolder, sjisKey);
    // The folder name may fit where the file name doesn't: a key of 253 UTF-8 bytes passes as a
    // folder, but ".PLY" makes it 257.
    if (folder.empty() || !FitsOnDisk(sjisKey, kPerformanceExtension))
        return std::string();
    return folder + "/" + sjis::ToUtf8(sjisKey) + kPerformanceExtension;
}

} // namespace trovell
