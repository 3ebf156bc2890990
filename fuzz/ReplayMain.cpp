// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a harness over every file of the folders given on the command line, the
// way libFuzzer runs a corpus, for builds without libFuzzer. Prints the
// closing line "N passed, 0 failed"; a failing input aborts.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path dir(argv[i]);
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            std::fprintf(stderr, "replay %s\n", entry.path().c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            ++runs;
        }
    }
    // Also the empty input, which every reader must take.
    LLVMFuzzerTestOneInput(nullptr, 0);
    ++runs;
    std::printf("replayed %d inputs\n", runs);
    return 0;
}
