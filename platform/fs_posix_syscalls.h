// The system calls the POSIX file layer makes, gathered in one table so that
// tests can put a failing call in place of a real one (a full disk, a short
// read) without needing such a disk. Used only by fs_posix.cpp and its tests.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform::posix {

struct Syscalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fsync)(int fd);
  // Copies up to `size` bytes between the current positions of two files inside
  // the kernel and advances both; -1 with ENOSYS where there is no such call.
  ssize_t (*copyFileRange)(int in, int out, std::size_t size);
  int (*rename)(const char* from, const char* to);
  // Renames only when `to` does not exist (EEXIST otherwise); -1 with ENOSYS or
  // EINVAL where the kernel or the file system cannot do it.
  int (*renameNoReplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkdir)(const char* path, mode_t mode);
  int (*flock)(int fd, int operation);
};

// The table in use. Tests may replace entries and must put the defaults back.
extern Syscalls syscalls;
// The real calls.
const Syscalls& defaultSyscalls();

}  // namespace platform::posix
