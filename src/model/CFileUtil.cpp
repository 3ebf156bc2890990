// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CFileUtil.h"

#include "model/FileIo.h"
#include "model/ShiftJis.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {

namespace {

bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int CFileUtil::MakeFolders(const std::string &path)
{
    if (path.empty())
        return -1;
    // Every prefix ending before a "/" and the whole path, in order. The root
    // and empty prefixes ("//" inside a path) are never created.
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        std::string prefix = path.substr(0, at);
        if (prefix.empty() || prefix.back() == '/' || exists(prefix))
            continue;
        if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && isFolder(prefix)))
            return -1;
    }
    return isFolder(path) ? 0 : -1;
}

int CFileUtil::SanitizeFileName(std::string &name)
{
    static const char forbidden[] = "\\?,/*\":;<>|";
    int result = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (sjis::IsLeadByte(c)) {
            ++i; // a double-byte character is never changed
            continue;
        }
        for (const char *f = forbidden; *f; ++f) {
            if (name[i] == *f) {
                name[i] = '-';
                result = -1;
                break;
            }
        }
    }
    return result;
}

int CFileUtil::RemoveFile(const std::string &path)
{
    if (path.empty())
        return -1;
    if (!exists(path))
        return 1;
    return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int CFileUtil::RemoveFolder(const std::string &path)
{
    // A link to a folder would lead the deletion to the files wherever it
    // points: it is left as it is.
    if (path.empty() || !IsRealFolder(path))
        return 0;
    const std::string folder = path.back() == '/' ? path : path + "/";
    if (DIR *dir = ::opendir(path.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string full = folder + name;
            struct stat st;
            if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            RemoveFile(full);
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str()); // fails while subfolders remain; that is left as it is
    return 0;
}

} // namespace trovell
