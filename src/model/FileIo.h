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

// Called before each read() of a FileReader with the file's path and the offset
// the reader has reached; returning true makes that read fail as a failing
// medium would (EIO). The hook may also change the file, as another program
// would while it is read. Empty = no faults.
using ReadFaultHook = std::function<bool(const std::string &path, std::size_t offset)>;
void SetReadFaultHook(ReadFaultHook hook);

// Reads a file forward with plain read() calls. A file cut short by another
// program while it is read ends early and a medium that fails makes Failed()
// true: neither ever raises a signal, as touching a mapping of the file would.
// Small reads go through a buffer inside the object (nothing on the heap);
// large ones go straight into the caller's memory.
class FileReader
{
public:
    explicit FileReader(std::string path);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // false when the file cannot be opened or is a folder.
    bool Open();
    // The length of a regular file when it was opened, 0 for anything else: a
    // hint only, since the file may change while it is read.
    std::size_t LengthHint() const { return m_lengthHint; }
    // Bytes read so far (skipped ones included).
    std::size_t Offset() const { return m_offset; }
    // Up to n bytes into out; fewer only at the end of the file or after a
    // read error.
    std::size_t Read(void *out, std::size_t n);
    // Passes over up to n bytes; fewer only at the end or after an error.
    std::size_t Skip(std::size_t n);
    bool Failed() const { return m_failed; }

private:
    std::size_t readSome(void *out, std::size_t n); // one read(), EINTR retried
    bool refill();

    std::string m_path;
    int m_fd = -1;
    std::size_t m_lengthHint = 0;
    std::size_t m_offset = 0;
    std::size_t m_fileOffset = 0; // where the next read() starts
    bool m_failed = false;
    bool m_ended = false;
    std::size_t m_begin = 0; // unread bytes of m_buffer: [m_begin, m_end)
    std::size_t m_end = 0;
    unsigned char m_buffer[8192];
};

} // namespace trovell
