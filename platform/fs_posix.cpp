// The file layer on POSIX systems: Windows path conventions on top of a file
// system that tells letter case apart.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/fs.h"
#include "platform/fs_common.h"
#include "platform/fs_posix_syscalls.h"

namespace platform {

namespace posix {

namespace {

int sysOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int sysClose(int fd) { return ::close(fd); }
ssize_t sysRead(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t sysWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
off_t sysLseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int sysFsync(int fd) { return ::fsync(fd); }

ssize_t sysCopyFileRange(int in, int out, std::size_t size) {
#if defined(SYS_copy_file_range)
  return static_cast<ssize_t>(::syscall(SYS_copy_file_range, in, nullptr, out, nullptr, size, 0u));
#else
  (void)in, (void)out, (void)size;
  errno = ENOSYS;
  return -1;
#endif
}

int sysRename(const char* from, const char* to) { return ::rename(from, to); }

int sysRenameNoReplace(const char* from, const char* to) {
#if defined(SYS_renameat2)
  constexpr unsigned kRenameNoReplace = 1;  // RENAME_NOREPLACE
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kRenameNoReplace));
#else
  (void)from, (void)to;
  errno = ENOSYS;
  return -1;
#endif
}

int sysLink(const char* from, const char* to) { return ::link(from, to); }
int sysUnlink(const char* path) { return ::unlink(path); }
int sysMkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int sysFlock(int fd, int operation) { return ::flock(fd, operation); }

constexpr Syscalls kDefaults = {
    sysOpen,  sysClose,  sysRead,           sysWrite, sysLseek,  sysFsync, sysCopyFileRange,
    sysRename, sysRenameNoReplace, sysLink, sysUnlink, sysMkdir, sysFlock,
};

}  // namespace

Syscalls syscalls = kDefaults;

const Syscalls& defaultSyscalls() { return kDefaults; }

}  // namespace posix

namespace {

using posix::syscalls;


bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool hasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::string joinComponent(const std::string& folder, std::string_view name) {
  std::string result = folder;
  if (!result.empty() && result.back() != '/') result += '/';
  result += name;
  return result;
}

std::string lowered(std::string_view name) {
  std::string text(name);
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The names of a folder by their lower-case spelling, so that a name that
// exists in no case is known missing without reading the whole folder again.
// An index is trusted while the folder's identity and modification time are
// those it was made from; the layer's own creations, renames and removals
// update it in place, so that writing many files into one folder stays linear.
struct FolderIndex {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  std::unordered_map<std::string, std::set<std::string>> names;
};

std::unordered_map<std::string, FolderIndex>& folderIndexes() {
  static std::unordered_map<std::string, FolderIndex> indexes;
  return indexes;
}

std::string indexKey(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

bool sameStamp(const FolderIndex& index, const struct stat& info) {
  return index.device == info.st_dev && index.inode == info.st_ino &&
         index.modified.tv_sec == info.st_mtim.tv_sec && index.modified.tv_nsec == info.st_mtim.tv_nsec;
}

void stamp(FolderIndex& index, const struct stat& info) {
  index.device = info.st_dev;
  index.inode = info.st_ino;
  index.modified = info.st_mtim;
}

// `known`, when given, is the folder's stat just taken by the caller.
const FolderIndex* currentIndex(const std::string& folder, const struct stat* known = nullptr) {
  const std::string key = indexKey(folder);
  auto& indexes = folderIndexes();
  struct stat info;
  if (known != nullptr) {
    info = *known;
  } else if (::stat(key.c_str(), &info) != 0) {
    indexes.erase(key);
    return nullptr;
  }
  auto found = indexes.find(key);
  if (found != indexes.end() && sameStamp(found->second, info)) return &found->second;
  DIR* dir = ::opendir(key.c_str());
  if (dir == nullptr) {
    indexes.erase(key);
    return nullptr;
  }
  FolderIndex index;
  stamp(index, info);
  while (const dirent* entry = ::readdir(dir)) index.names[lowered(entry->d_name)].insert(entry->d_name);
  ::closedir(dir);
  if (indexes.size() > 64) indexes.clear();
  return &(indexes[key] = std::move(index));
}

void splitResolved(const std::string& resolved, std::string& folder, std::string& name) {
  const std::size_t slash = resolved.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : resolved.substr(0, slash);
  name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
}

// Keeps an existing index of a folder in step with changes the layer has just
// made there: a name added and a name removed.
void noteChanges(const std::string& folder, const std::string& added, const std::string& removed) {
  auto& indexes = folderIndexes();
  auto found = indexes.find(folder);
  if (found == indexes.end()) return;
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) {
    indexes.erase(found);
    return;
  }
  auto& names = found->second.names;
  if (!removed.empty()) {
    auto spellings = names.find(lowered(removed));
    if (spellings != names.end()) {
      spellings->second.erase(removed);
      if (spellings->second.empty()) names.erase(spellings);
    }
  }
  if (!added.empty()) names[lowered(added)].insert(added);
  stamp(found->second, info);
}

void noteChange(const std::string& resolved, bool added) {
  std::string folder;
  std::string name;
  splitResolved(resolved, folder, name);
  if (name.empty()) {
    folderIndexes().erase(folder);
    return;
  }
  noteChanges(folder, added ? name : std::string(), added ? std::string() : name);
}

void noteMove(const std::string& from, const std::string& to) {
  std::string fromFolder;
  std::string fromName;
  std::string toFolder;
  std::string toName;
  splitResolved(from, fromFolder, fromName);
  splitResolved(to, toFolder, toName);
  if (fromFolder == toFolder && !fromName.empty() && !toName.empty()) {
    noteChanges(toFolder, toName, fromName);
    return;
  }
  noteChange(from, false);
  noteChange(to, true);
}

// Looks in `folder` for an entry whose name equals `name` without regard to
// letter case. Several such entries can only exist on a case-sensitive file
// system; the smallest name (byte order) is taken so that the choice does not
// depend on the order of the directory.
bool findNoCase(const std::string& folder, std::string_view name, std::string& found,
                const struct stat* folderInfo = nullptr) {
  const FolderIndex* index = currentIndex(folder, folderInfo);
  if (index == nullptr) return false;
  auto spellings = index->names.find(lowered(name));
  if (spellings == index->names.end() || spellings->second.empty()) return false;
  found = *spellings->second.begin();
  return true;
}

// Translates a path as the user typed it (either separator, any letter case)
// into the path of the entry the OS knows. A component that exists as typed is
// taken as it is; otherwise an entry of that name in another letter case is
// taken; a component that exists in no case is kept as typed, and so is all
// that follows it (nothing can exist below it). This also covers the folder and
// the name of a file about to be created.
std::string resolvePath(const std::string& path) {
  {
    std::string direct = path;
    std::replace(direct.begin(), direct.end(), '\\', '/');
    // A name in a folder that exists as typed is looked up in the folder's
    // index: the exact spelling when the folder holds it, else another letter
    // case of it, else the name as typed. A name that does not exist is then
    // known without a search of the folder on disk.
    const std::size_t slash = direct.find_last_of('/');
    const bool inFolder = slash != std::string::npos && slash > 0;
    if ((slash == std::string::npos || inFolder) && slash + 1 < direct.size()) {
      const std::string folder = inFolder ? direct.substr(0, slash) : std::string();
      const std::string name = inFolder ? direct.substr(slash + 1) : direct;
      struct stat info;
      if (name != "." && name != ".." && ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 &&
          S_ISDIR(info.st_mode)) {
        if (const FolderIndex* index = currentIndex(folder, &info)) {
          auto spellings = index->names.find(lowered(name));
          if (spellings == index->names.end() || spellings->second.empty() || spellings->second.count(name) != 0) {
            return direct;
          }
          return joinComponent(folder, *spellings->second.begin());
        }
      }
    }
    // Most other paths exist as typed: then every component is taken as it is.
    struct stat info;
    if (!direct.empty() && ::lstat(direct.c_str(), &info) == 0) return direct;
  }
  std::string out;
  std::size_t i = 0;
  if (!path.empty() && isSeparator(path[0])) out = "/";
  bool searching = true;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) ++i;
    std::size_t end = i;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (end == i) break;
    std::string_view component(path.data() + i, end - i);
    std::string candidate = joinComponent(out, component);
    if (searching && component != "." && component != "..") {
      struct stat info;
      if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) {
        std::string found;
        if (findNoCase(out, component, found)) {
          candidate = joinComponent(out, found);
        } else {
          searching = false;
        }
      }
    }
    out = std::move(candidate);
    i = end;
  }
  if (!path.empty() && isSeparator(path.back()) && (out.empty() || out.back() != '/')) {
    out += '/';
  }
  return out;
}

bool readOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

std::uint32_t attributesOf(std::string_view name, const struct stat& info) {
  std::uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  if (readOnlyMode(info.st_mode)) attributes |= kAttrReadOnly;
  return attributes;
}

DirEntry makeEntry(std::string_view name, const struct stat& info) {
  DirEntry entry;
  entry.name.assign(name);
  entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
  entry.attributes = attributesOf(name, info);
  return entry;
}

std::string folderOf(const std::string& resolved) {
  std::size_t slash = resolved.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return resolved.substr(0, slash);
}

int syncFolder(const std::string& folder) {
  int fd = syscalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  int result = syscalls.fsync(fd) == 0 ? 0 : errno;
  syscalls.close(fd);
  return result;
}

// Brings the bytes of a file to the disk before its name is made to point at
// them, so that a crash cannot leave the new name on an empty file.
int syncFile(const std::string& path) {
  int fd = syscalls.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  int result = syscalls.fsync(fd) == 0 ? 0 : errno;
  syscalls.close(fd);
  return result;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat x;
  struct stat y;
  return ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

// The resolved folder of `path` joined with its last component as typed.
std::string resolveFolderOnly(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return path;
  return joinComponent(resolvePath(path.substr(0, sep + 1)), path.substr(sep + 1));
}

}  // namespace

bool findFiles(const std::string& pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  std::size_t sep = pattern.find_last_of("/\\");
  std::string folder = sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);
  std::string name = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
  if (name.empty() || hasWildcard(folder)) return false;

  if (!hasWildcard(name)) {
    if (name == "." || name == "..") return false;
    std::string resolved = resolvePath(pattern);
    struct stat info;
    if (::stat(resolved.c_str(), &info) != 0) return false;
    std::size_t slash = resolved.find_last_of('/');
    entries.push_back(makeEntry(
        slash == std::string::npos ? std::string_view(resolved)
                                   : std::string_view(resolved).substr(slash + 1),
        info));
    return true;
  }

  std::string resolvedFolder = folder.empty() ? std::string(".") : resolvePath(folder);
  DIR* dir = ::opendir(resolvedFolder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* item = ::readdir(dir)) {
    std::string_view entryName(item->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (!wildcardMatch(name, entryName)) continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), item->d_name, &info, 0) != 0) continue;
    entries.push_back(makeEntry(entryName, info));
  }
  ::closedir(dir);
  return !entries.empty();
}

bool pathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info;
  return ::lstat(resolvePath(path).c_str(), &info) == 0;
}

std::string fullPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::vector<std::string> parts;
  if (!isSeparator(path[0])) {
    std::string cwd;
    std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (current) cwd = current.get();
    std::size_t i = 0;
    while (i < cwd.size()) {
      std::size_t end = cwd.find('/', i);
      if (end == std::string::npos) end = cwd.size();
      if (end > i) parts.emplace_back(cwd.substr(i, end - i));
      i = end + 1;
    }
  }
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = i;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view component(path.data() + i, end - i);
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!component.empty() && component != ".") {
      parts.emplace_back(component);
    }
    i = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) {
    result += '/';
    result += part;
  }
  if (result.empty() || isSeparator(path.back())) result += '/';
  return result;
}

int removeFile(const std::string& path) {
  std::string resolved = resolvePath(path);
  struct stat info;
  if (::lstat(resolved.c_str(), &info) != 0) return errno;
  // DeleteFile refuses folders and read-only files alike with "access denied".
  if (S_ISDIR(info.st_mode) || readOnlyMode(info.st_mode)) return EACCES;
  if (syscalls.unlink(resolved.c_str()) != 0) return errno;
  noteChange(resolved, false);
  return 0;
}

namespace {

// Renames without ever replacing an existing entry: 0, or an errno (EEXIST
// when `target` exists).
int renameNoReplace(const std::string& source, const std::string& target) {
  if (syscalls.renameNoReplace(source.c_str(), target.c_str()) == 0) {
    noteMove(source, target);
    return 0;
  }
  if (errno != ENOSYS && errno != EINVAL) return errno;
  // No atomic no-replace rename here: a hard link fails on an existing name
  // just as well, and the old name is dropped afterwards.
  if (syscalls.link(source.c_str(), target.c_str()) != 0) return errno;
  if (syscalls.unlink(source.c_str()) != 0) {
    int error = errno;
    syscalls.unlink(target.c_str());
    return error;
  }
  noteMove(source, target);
  return 0;
}

}  // namespace

int renameFile(const std::string& from, const std::string& to) {
  const std::string source = resolvePath(from);
  std::string target = resolvePath(to);
  const int error = renameNoReplace(source, target);
  if (error != EEXIST || !sameFile(source, target)) return error;
  // A new spelling of the same file's name (a change of letter case) is a
  // rename to itself on a case-insensitive file system, not a clash.
  target = resolveFolderOnly(to);
  if (target == source) return 0;
  return renameNoReplace(source, target);
}

int replaceFile(const std::string& from, const std::string& to, Durability durability) {
  std::string source = resolvePath(from);
  std::string target = resolvePath(to);
  struct stat info;
  if (::lstat(source.c_str(), &info) != 0) return errno;
  if (::lstat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || readOnlyMode(info.st_mode)) return EACCES;
  } else if (errno != ENOENT) {
    return errno;
  }
  if (durability == Durability::Durable) {
    if (int error = syncFile(source)) return error;
  }
  if (syscalls.rename(source.c_str(), target.c_str()) != 0) return errno;
  noteMove(source, target);
  return durability == Durability::Durable ? syncFolder(folderOf(target)) : 0;
}

int makeDirectory(const std::string& path) {
  const std::string resolved = resolvePath(path);
  if (syscalls.mkdir(resolved.c_str(), 0777) != 0) return errno;
  noteChange(resolved, true);
  return 0;
}

// File ---------------------------------------------------------------------

File::~File() {
  if (handle_ >= 0) syscalls.close(static_cast<int>(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) syscalls.close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

bool File::open(const std::string& path, Mode mode) {
  if (handle_ >= 0) close();
  std::string resolved = resolvePath(path);
  struct stat info;
  int fd = -1;
  if (mode == Mode::Read) {
    fd = syscalls.open(resolved.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    int error = ::fstat(fd, &info) != 0 ? errno : (S_ISDIR(info.st_mode) ? EISDIR : 0);
    if (error != 0) {
      syscalls.close(fd);
      errno = error;
      return false;
    }
  } else {
    // A new file needs no further look; an existing one is replaced only when
    // it is not read-only, whoever runs the program.
    fd = syscalls.open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      if (::stat(resolved.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && readOnlyMode(info.st_mode)) {
        errno = EACCES;
        return false;
      }
      fd = syscalls.open(resolved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (fd < 0) return false;
    noteChange(resolved, true);
  }
  handle_ = fd;
  return true;
}

bool File::isOpen() const { return handle_ >= 0; }

bool File::openUnnamed(const std::string& path) {
  if (handle_ >= 0) close();
#if defined(O_TMPFILE)
  // The name is given through /proc, which must be there.
  static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
  if (!canLink) return false;
  std::string resolved = resolvePath(path);
  int fd = syscalls.open(folderOf(resolved).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
#else
  (void)path;
  return false;
#endif
}

int File::linkAs(const std::string& path) {
  if (handle_ < 0) return EBADF;
  const std::string resolved = resolvePath(path);
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", static_cast<int>(handle_));
  if (::linkat(AT_FDCWD, self, AT_FDCWD, resolved.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  noteChange(resolved, true);
  return 0;
}

bool File::seek(std::int64_t offset) {
  if (handle_ < 0 || offset < 0) return false;
  return syscalls.lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) ==
         static_cast<off_t>(offset);
}

std::size_t File::read(void* buffer, std::size_t size) {
  if (handle_ < 0) return 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = syscalls.read(static_cast<int>(handle_), bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool File::write(const void* data, std::size_t size) {
  if (handle_ < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t put = syscalls.write(static_cast<int>(handle_), bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool File::sync() {
  return handle_ >= 0 && syscalls.fsync(static_cast<int>(handle_)) == 0;
}

bool File::close() {
  if (handle_ < 0) return false;
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  return syscalls.close(fd) == 0;
}

File::CopyResult File::copy(File& source, File& target, std::uint64_t size) {
  if (!source.isOpen()) return CopyResult::ShortRead;
  if (!target.isOpen()) return CopyResult::WriteFailed;
  const int in = static_cast<int>(source.handle_);
  const int out = static_cast<int>(target.handle_);

  // First inside the kernel. Any answer other than progress or a full target
  // hands the rest to the buffered copy below, which tells a failed read from a
  // failed write and confirms a seeming end of the source.
  constexpr std::uint64_t kKernelChunk = std::uint64_t{1} << 30;
  while (size > 0) {
    ssize_t moved = syscalls.copyFileRange(in, out, static_cast<std::size_t>(std::min(size, kKernelChunk)));
    if (moved > 0) {
      size -= static_cast<std::uint64_t>(moved);
      continue;
    }
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
      return CopyResult::WriteFailed;
    }
    break;
  }
  if (size == 0) return CopyResult::Ok;

  return common::copyThroughBuffer(source, target, size);
}

// FolderLock ---------------------------------------------------------------

FolderLock::~FolderLock() { release(); }

bool FolderLock::acquire(const std::string& folder) {
  release();
  std::string resolved = folder.empty() ? std::string(".") : resolvePath(folder);
  int fd = syscalls.open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  while (syscalls.flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int error = errno;
      syscalls.close(fd);
      errno = error;
      return false;
    }
  }
  handle_ = fd;
  return true;
}

void FolderLock::release() {
  if (handle_ < 0) return;
  int fd = static_cast<int>(handle_);
  handle_ = -1;
  syscalls.flock(fd, LOCK_UN);
  syscalls.close(fd);
}

bool FolderLock::held() const { return handle_ >= 0; }

}  // namespace platform
