// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fuzz {

// Gives the process one scratch folder, made at the first call, under which both helpers below put
// their names. It is removed at normal exit; Fail ends in abort, which runs no exit handlers, so
// the folder then stays on disk.
const std::string &ScratchFolder()
{
    // Never destroyed: the exit handler below still needs it.
    static const std::string &folder = *new std::string([] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // The process id keeps processes running side by side out of each other's files.
        std::filesystem::path dir = base / ("trovell-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // atexit takes a plain function pointer, so the lambda captures nothing and asks for the
        // folder again.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return dir.string() + "/";
    }());
    return folder;
}

std::string ScratchSubfolder(const std::string &name)
{
    const std::string path = ScratchFolder() + name;
    std::error_code ec;
    // A folder that already exists sets no error, so a name can be asked for repeatedly.
    std::filesystem::create_directories(path, ec);
    if (ec)
        Fail("cannot make the scratch folder");
    return path;
}

std::string WriteScratch(const std::string &name, const uint8_t *data, std::size_t size)
{
    std::string path = ScratchFolder() + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        Fail("cannot write the scratch file");
    // Size 0 skips fwrite, so data may be null and the file is left empty.
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        Fail("cannot write the scratch file");
    std::fclose(f);
    return path;
}

void Fail(const char *what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

} // namespace fuzz
