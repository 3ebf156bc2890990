// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing files safely: every save goes to a temporary file beside the target,
// is flushed and synced, and is renamed over the target only when every step
// succeeded. The first error is kept; a failed save leaves the old file as it was
// and no temporary file behind.
//
// A temporary file is named ".trovell-save." + the target's name + a random
// tail, so that no listing takes it for data, and it is locked while its save
// runs. A save that was killed leaves its temporary file unlocked; the next
// save into that folder removes it, and never one that another running save
// still holds.
//
// Readers open only regular files (after following links), and open them
// without waiting: a FIFO or a device is refused at once, like a missing file.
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
// fail as if the system had refused it, with the errno the hook left (EIO when
// it left none). Empty = no faults.
using WriteFaultHook = std::function<bool(FileStep step, const std::string &targetPath)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Making files. Every file the program creates is made by one of these two:
// never one that exists already and never through a link planted where it
// goes (O_CREAT | O_EXCL | O_NOFOLLOW), so that a link or a special file in a
// shared data folder cannot make a save write elsewhere. A whole new version
// of a file that may exist is written through AtomicFile, whose temporary
// file CreateUniqueFile makes.
//
// Creates path as a new file open for reading and writing. The descriptor
// (closed on exec), or -1 with errno set (EEXIST when anything is there, a
// dangling link included).
int CreateNewFile(const std::string &path, unsigned mode = 0644);
// Creates a new file named stemPath + "." + six random letters and digits, as
// CreateNewFile does, trying other tails while a name is taken. The
// descriptor, with the name in madePath, or -1 with errno set.
int CreateUniqueFile(const std::string &stemPath, std::string &madePath, unsigned mode = 0600);
// Tests choose the tails CreateUniqueFile tries (attempt 0, 1, ...), to plant
// something where a temporary file goes. Empty = random tails.
using UniqueTailHook = std::function<std::string(int attempt)>;
void SetUniqueTailHook(UniqueTailHook hook);

// The prefix of every temporary file a save makes.
constexpr std::string_view kTemporaryPrefix = ".trovell-save.";
// True when a file or folder name is that of a save's temporary file (the
// folder lock's included).
bool IsTemporaryFileName(std::string_view name);
// Removes the temporary files in folder that no running save holds: those left
// by saves that were killed. Every save calls it for its target's folder.
void RemoveStaleTemporaryFiles(const std::string &folder);

// The error of an export refused because its target exists and is not a
// regular file (a folder, a device, a FIFO, a socket).
inline constexpr int kErrorNotRegularFile = 0x10000;

// Why a write failed, in words a user can act on (UTF-8): the disk is full, the
// folder is read-only, and so on. error is a system error number or
// kErrorNotRegularFile; 0 gives a general text.
std::string WriteErrorText(int error);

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
    bool Commit() { return Finish() && Publish(); }
    // The two halves of Commit, for saves of several files that rename only once
    // every file is complete. Finish: flush, sync, close; the temporary file
    // stays locked. Publish: rename over the target.
    bool Finish();
    bool Publish();
    void Discard();
    bool Failed() const { return m_failed; }
    // Why the first failed step failed: a system error number, or
    // kErrorNotRegularFile; 0 while nothing failed.
    int Error() const { return m_error; }

private:
    bool fault(FileStep step);
    void noteError(int error);
    bool makeTemporary(const std::string &stem);

    std::string m_target;
    std::string m_temp;
    std::FILE *m_file = nullptr;
    int m_lock = -1; // holds the temporary file's lock until it is renamed or removed
    bool m_finished = false;
    bool m_failed = false;
    bool m_committed = false;
    int m_error = 0;
};

// Commits the files together: each is finished first, and only when all are
// complete are they renamed, in the order given. When one fails, those not yet
// renamed are discarded. True when every target holds what was written.
bool CommitTogether(AtomicFile *const *files, std::size_t count);

// Writes bytes to path atomically; true on success. On failure *error, when
// given, is set as AtomicFile::Error() says.
bool WriteFileAtomically(const std::string &path, std::string_view bytes, int *error = nullptr);

// Exports (CSV and PDF files at a place the user names) never replace what
// is not a regular file: a device, a FIFO, a socket or a folder at the target
// (links followed) is refused. kErrorNotRegularFile for such a target, else 0.
int ExportTargetError(const std::string &path);
// WriteFileAtomically for an export: refuses such a target first.
bool WriteExportFile(const std::string &path, std::string_view bytes, int *error = nullptr);

// Opens path for reading when it is a regular file (links followed) without
// ever waiting on it. The descriptor, or -1 for a missing file, a folder, a
// FIFO, a device or a socket.
int OpenRegularFile(const std::string &path);

// True when path is a folder itself, not a link to one. A save into a
// performance's folder refuses a link, as deleting it does: the files would
// land wherever the link leads.
bool IsRealFolder(const std::string &path);

// The path with every link in it followed (realpath), or path itself when it
// cannot be followed (it names nothing). A file named by a path that a user
// gives is locked, read and written where it really is, never replaced by a
// copy in a link's place.
std::string RealPathOf(const std::string &path);

// Reads a regular file, at most maxBytes of it (the rest is left unread); false
// when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::string &out,
                   std::size_t maxBytes = std::size_t(-1));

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

    // false when the file cannot be opened or is not a regular file.
    bool Open();
    // The length of the file when it was opened: a hint only, since the file
    // may change while it is read.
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
