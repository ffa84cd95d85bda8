// File services with Windows semantics, on every OS.
//
// The tools were born on Windows and their users type Windows paths. This layer
// gives the same behaviour everywhere:
//   - `\` and `/` both separate path components;
//   - on POSIX every component is found without regard to letter case when no
//     exact match exists (a folder copied from Windows may say `Data\` where a
//     command says `data\`), for existing files and for the folder of a file
//     being created;
//   - directory search matches `*` and `?` as the Windows search does;
//   - a file without any write permission bit is read-only and refuses removal
//     and replacement with EACCES, also for root;
//   - renameFile never replaces an existing file.
// Paths are returned and printed as the caller spelled them; only the layer
// itself translates them for the OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Attribute bits as the Windows directory search reports them.
enum : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,   // POSIX: a name beginning with a dot
  kAttrSystem = 0x04,   // never on POSIX
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct DirEntry {
  std::string name;  // as the directory stores it, without folder
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
};

// Directory search: the folder part of `pattern` names one folder, its last
// component may hold `*` (any run, also none) and `?` (exactly one character),
// matched without regard to letter case; `*.*` matches every name. Entries come
// in the order the directory delivers them; `.` and `..` are never delivered on
// POSIX, and an entry that cannot be examined (a dangling link) is skipped.
// A pattern without wildcards finds the one entry of that name. Wildcards in
// the folder part find nothing. Directories report size 0. On Windows the
// system's own search runs, with its old DOS rules (8.3 short names match,
// a trailing `.*` also takes names without a dot); the POSIX search has none
// of them. Returns false, with `entries` empty, when nothing matches or the
// search cannot start.
bool findFiles(const std::string& pattern, std::vector<DirEntry>& entries);

// The name-matching rule of the search, on one name (POSIX rule; exposed so that
// tests can state it).
bool wildcardMatch(std::string_view pattern, std::string_view name);

// True when a directory entry (file or folder) of that path exists.
bool pathExists(const std::string& path);

// GetFullPathNameA semantics: absolute against the current folder, `.` and `..`
// folded, repeated separators merged, a trailing separator kept. No file system
// access. POSIX results use `/` throughout; "" gives "".
std::string fullPath(const std::string& path);

// DeleteFileA semantics: 0, or the errno of the failure (EACCES for a read-only
// or locked file and for a folder, which is never removed; ENOENT when there is
// none).
int removeFile(const std::string& path);

// MoveFileA semantics: 0, or an errno; fails (EEXIST) when `to` exists, also
// in another letter case, unless it is `from` itself under a new spelling.
int renameFile(const std::string& from, const std::string& to);

// Puts `from` in place of `to` in one atomic, durable step (POSIX rename over it
// and a sync of the folder; MoveFileExA with REPLACE_EXISTING | WRITE_THROUGH).
// The bytes of `from` are forced to the disk first. `to` need not exist.
// 0, or an errno: EACCES when `to` is read-only, a folder or locked (nothing is
// replaced then).
// With Durability::Atomic the step is still atomic but nothing is forced to the
// disk (for files whose bytes can be made again, such as extracted members).
enum class Durability { Durable, Atomic };
int replaceFile(const std::string& from, const std::string& to, Durability durability = Durability::Durable);

// _mkdir: creates one folder level. 0, or an errno.
int makeDirectory(const std::string& path);

// A file opened as raw bytes. Not copyable; closes on destruction.
class File {
 public:
  enum class Mode {
    Read,    // existing file, read only
    Create,  // created for writing, replacing any file of that name (not a
             // read-only one: that open fails with EACCES)
  };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // False on failure, with errno set; a folder cannot be opened.
  bool open(const std::string& path, Mode mode);

  // Creates a file for writing that has no name yet, in the folder of `path`
  // (which it does not name). False where the system or the file system has
  // no such files (the caller then writes under a temporary name) or the
  // folder cannot be written.
  bool openUnnamed(const std::string& path);
  // Gives a file made by openUnnamed the name `path`, which must be free: 0,
  // or an errno (EEXIST when a file of that name exists). The file stays open.
  // A file gets its name only once, complete: nobody sees it half written.
  int linkAs(const std::string& path);
  bool isOpen() const;

  // Absolute position from the start of the file; false on failure (also for a
  // negative offset).
  bool seek(std::int64_t offset);
  // Reads up to `size` bytes, retrying short reads; returns the number read
  // (less only at the end of the file or on an error).
  std::size_t read(void* buffer, std::size_t size);
  // Writes all bytes or returns false (also for a full disk or a file that
  // would pass the size limit).
  bool write(const void* data, std::size_t size);
  // Forces what was written to the disk.
  bool sync();
  // Closes; false when what was still pending could not be written.
  bool close();

  enum class CopyResult { Ok, ShortRead, WriteFailed };
  // Copies `size` bytes from the current position of `source` to the current
  // position of `target` with bounded memory (a fixed buffer or the kernel's
  // copy calls) and moves both positions on. ShortRead when the source ends or
  // fails first (what was read is written), WriteFailed when the target refuses.
  static CopyResult copy(File& source, File& target, std::uint64_t size);

 private:
  std::intptr_t handle_ = -1;
};

// An exclusive lock held by one run on one folder ("" is the current folder)
// while it reads and rewrites archives there. A second run waits for it.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Waits until the lock is held; false when the folder cannot be opened. Locks
  // taken through separate FolderLock objects exclude each other also within
  // one process. POSIX: flock on the folder itself; Windows: a lock file
  // tmpfile.lck in the folder, deleted when the last holder or waiter lets go.
  bool acquire(const std::string& folder);
  void release();
  bool held() const;

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace platform
