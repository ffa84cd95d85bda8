// The file layer on Windows: the system's own calls, with their failures
// reduced to the C library's errno values.
#include <windows.h>

#include <direct.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/fs.h"
#include "platform/fs_common.h"

namespace platform {

namespace {

// Largest single ReadFile/WriteFile request.
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

HANDLE toHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t fromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// The C library's reduction of Windows error codes, for the codes these calls
// produce.
int errnoFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_NO_MORE_FILES:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EINVAL;
  }
}

int lastErrno() {
  int error = errnoFromWin32(GetLastError());
  errno = error;
  return error;
}

// Brings the bytes of a file to the disk before its name is made to point at
// them. Best effort: a file that cannot be opened for writing is left as it is.
void flushFile(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(handle);
  CloseHandle(handle);
}

// A read-only file or a folder in the place of a file about to be replaced.
// Windows refuses to replace either; the check is made here as well because
// not every implementation of these calls does (Wine running as root replaces
// a read-only file).
bool refusesReplacement(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

bool hasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

bool findFiles(const std::string& pattern, std::vector<DirEntry>& entries) {
  entries.clear();
  std::size_t sep = pattern.find_last_of("/\\");
  if (sep != std::string::npos && hasWildcard(std::string_view(pattern).substr(0, sep))) {
    return false;
  }
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    DirEntry entry;
    entry.name = data.cFileName;
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.attributes = data.dwFileAttributes;
    entries.push_back(std::move(entry));
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return !entries.empty();
}

bool pathExists(const std::string& path) {
  if (path.empty()) return false;
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string fullPath(const std::string& path) {
  if (path.empty()) return std::string();
  DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::string();
  std::string result(needed, '\0');
  DWORD written = GetFullPathNameA(path.c_str(), needed, result.data(), nullptr);
  if (written == 0 || written >= needed) return std::string();
  result.resize(written);
  return result;
}

int removeFile(const std::string& path) {
  return DeleteFileA(path.c_str()) ? 0 : lastErrno();
}

int renameFile(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) ? 0 : lastErrno();
}

int replaceFile(const std::string& from, const std::string& to, Durability durability) {
  if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) return lastErrno();
  if (refusesReplacement(to)) {
    errno = EACCES;
    return EACCES;
  }
  DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (durability == Durability::Durable) {
    flushFile(from);
    flags |= MOVEFILE_WRITE_THROUGH;
  }
  if (MoveFileExA(from.c_str(), to.c_str(), flags)) return 0;
  return lastErrno();
}

int makeDirectory(const std::string& path) { return _mkdir(path.c_str()) == 0 ? 0 : errno; }

// File ---------------------------------------------------------------------

File::~File() {
  if (handle_ != -1) CloseHandle(toHandle(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) CloseHandle(toHandle(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

bool File::open(const std::string& path, Mode mode) {
  if (handle_ != -1) close();
  if (mode == Mode::Create && refusesReplacement(path)) {
    errno = EACCES;
    return false;
  }
  HANDLE handle =
      mode == Mode::Read
          ? CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
          : CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    lastErrno();
    return false;
  }
  handle_ = fromHandle(handle);
  return true;
}

bool File::isOpen() const { return handle_ != -1; }

// Windows has no files without a name: callers write under a temporary name.
bool File::openUnnamed(const std::string&) { return false; }

int File::linkAs(const std::string&) { return ENOSYS; }

bool File::seek(std::int64_t offset) {
  if (handle_ == -1 || offset < 0) return false;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  return SetFilePointerEx(toHandle(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::size_t File::read(void* buffer, std::size_t size) {
  if (handle_ == -1) return 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    DWORD want = static_cast<DWORD>(std::min(size - done, kMaxRequest));
    DWORD got = 0;
    if (!ReadFile(toHandle(handle_), bytes + done, want, &got, nullptr)) {
      lastErrno();
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool File::write(const void* data, std::size_t size) {
  if (handle_ == -1) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DWORD want = static_cast<DWORD>(std::min(size - done, kMaxRequest));
    DWORD put = 0;
    if (!WriteFile(toHandle(handle_), bytes + done, want, &put, nullptr)) {
      lastErrno();
      return false;
    }
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    done += put;
  }
  return true;
}

bool File::sync() { return handle_ != -1 && FlushFileBuffers(toHandle(handle_)) != 0; }

bool File::close() {
  if (handle_ == -1) return false;
  HANDLE handle = toHandle(handle_);
  handle_ = -1;
  return CloseHandle(handle) != 0;
}

File::CopyResult File::copy(File& source, File& target, std::uint64_t size) {
  if (!source.isOpen()) return CopyResult::ShortRead;
  if (!target.isOpen()) return CopyResult::WriteFailed;
  if (size == 0) return CopyResult::Ok;
  return common::copyThroughBuffer(source, target, size);
}

// FolderLock ---------------------------------------------------------------

FolderLock::~FolderLock() { release(); }

bool FolderLock::acquire(const std::string& folder) {
  release();
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += "tmpfile.lck";

  // The lock file goes away with the last handle to it. Until then a new open
  // of it is refused with "access denied" (its deletion is pending), so a run
  // that comes just as the previous holders leave tries again; a folder that
  // exists but keeps refusing is given up after a while.
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0;; ++attempt) {
    handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED || attempt >= 3000) {
      errno = errnoFromWin32(error);
      return false;
    }
    Sleep(10);
  }

  OVERLAPPED whole = {};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    lastErrno();
    CloseHandle(handle);
    return false;
  }
  handle_ = fromHandle(handle);
  return true;
}

void FolderLock::release() {
  if (handle_ == -1) return;
  HANDLE handle = toHandle(handle_);
  handle_ = -1;
  OVERLAPPED whole = {};
  UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(handle);
}

bool FolderLock::held() const { return handle_ != -1; }

}  // namespace platform
