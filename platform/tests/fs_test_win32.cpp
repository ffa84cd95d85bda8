// Windows answers to fs_test_support.h.
#include <windows.h>

#include <filesystem>

#include "fs_test_support.h"

namespace fstest {

const char* perOs(const char* /*posix*/, const char* windows) { return windows; }

bool searchDeliversDotEntries() { return true; }

void markHidden(const std::string& path) {
  // SetFileAttributesA replaces the whole set, so the current bits are read first and kept.
  SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | FILE_ATTRIBUTE_HIDDEN);
}

char fullPathSeparator() { return '\\'; }

// Follows the current directory at call time: C:\work gives "C:", without the backslash.
std::string rootPrefix() { return std::filesystem::current_path().root_name().string(); }

}  // namespace fstest
