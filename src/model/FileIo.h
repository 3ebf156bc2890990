#pragma once

// Writing files safely: every save goes to a temporary file beside the target,
// is flushed and synced, and is renamed over the target only when every step
// succeeded. The first error is kept; a failed save leaves the old file as it was
// and no temporary file behind.
//
// Tests make any step fail through the fault hook.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace trovell {

enum class FileStep { Open, Write, Flush, Sync, Close, Rename };

// Called before each step with the target path; returning true makes that step
// fail as if the system had refused it. Empty = no faults.
using WriteFaultHook = std::function<bool(FileStep step, const std::string &targetPath)>;
void SetWriteFaultHook(WriteFaultHook hook);

class AtomicFile
{
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile(); // discards an uncommitted file
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool Open();
    bool Write(const void *data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flush, sync, close, rename. True when the target now holds what was written.
    bool Commit();
    void Discard();
    bool Failed() const { return m_failed; }

private:
    bool fault(FileStep step);

    std::string m_target;
    std::string m_temp;
    std::FILE *m_file = nullptr;
    bool m_failed = false;
    bool m_committed = false;
};

// Writes bytes to path atomically; true on success.
bool WriteFileAtomically(const std::string &path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string &out);

} // namespace trovell
