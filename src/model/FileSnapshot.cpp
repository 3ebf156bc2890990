// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FileSnapshot.h"

#include "model/FileIo.h"

#include <filesystem>
#include <system_error>

namespace trovell {

// Keeps each file's bytes in memory from construction, so that Restore can later write them back,
// or remove a file that was absent then.
FileSnapshot::FileSnapshot(std::vector<std::string> paths)
{
    for (std::string &path : paths) {
        Kept kept;
        std::error_code ec;
        kept.existed = std::filesystem::exists(path, ec);
        kept.read = kept.existed && ReadWholeFile(path, kept.bytes);
        kept.path = std::move(path);
        m_files.push_back(std::move(kept));
    }
}

bool FileSnapshot::Restore() const
{
    bool ok = true;
    for (const Kept &kept : m_files) {
        std::error_code ec;
        if (kept.existed) {
            // The test of kept.read comes first so unread bytes never overwrite a file; ok comes
            // last so an earlier failure does not skip this write.
            ok = kept.read && WriteFileAtomically(kept.path, kept.bytes) && ok;
        } else if (std::filesystem::exists(kept.path, ec)) {
            ok = std::filesystem::remove(kept.path, ec) && ok;
        }
    }
    return ok;
}

} // namespace trovell
