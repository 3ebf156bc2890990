// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plain write that the saves and exports are measured against: a
// temporary file beside the target written and synced, renamed over the
// target, the folder synced, as a save does it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace trovell::bench {

inline void SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "" when written, else what failed.
inline const char *WriteSynced(const std::string &target, const std::string &folder,
                               std::string_view bytes)
{
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    std::FILE *f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!f)
        return "cannot create";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        return "cannot rename";
    SyncFolder(folder);
    return "";
}

} // namespace trovell::bench
