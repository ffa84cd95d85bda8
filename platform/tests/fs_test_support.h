// What the file-layer tests need to know about the OS they run on. Each OS has
// its own small file that defines these; the tests themselves are shared.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fstest {

// Whole files as bytes, written and read without the file layer under test.
inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Picks the expectation of this build: the Windows directory search keeps a
// few old DOS rules that the POSIX layer does not copy.
const char* perOs(const char* posix, const char* windows);

// Whether a search delivers the `.` and `..` entries of a folder.
bool searchDeliversDotEntries();

// Gives a file the hidden attribute (on POSIX the leading dot of its name is
// what makes it hidden, so nothing is done).
void markHidden(const std::string& path);

// The separator in the results of fullPath.
char fullPathSeparator();

// What fullPath puts in front of a path that starts at the root of the current
// drive: nothing on POSIX, the drive ("C:") on Windows.
std::string rootPrefix();

}  // namespace fstest
