// Shared fixtures of the archive tool's tests: a temporary working folder, an
// archive builder that writes the format by hand (independent of the tool's
// writer), and a way to run the tool in-process and see what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_tool/format/format.h"

namespace drs::testing {

namespace fs = std::filesystem;

// A fresh folder that is the current folder for the test's duration.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  fs::path previous_;
};

struct TestMember {
  std::int32_t id;
  std::string bytes;
};

struct TestTable {
  std::string type;  // 4 bytes as they stand in the file, e.g. " pls"
  std::vector<TestMember> members;
};

// The bytes of a dense archive with these tables.
std::string archiveBytes(const std::vector<TestTable>& tables, const std::string& notice = "",
                         const std::string& version = "1.00");
void writeFile(const fs::path& path, const std::string& bytes);
std::string readFile(const fs::path& path);

struct RunResult {
  int status;
  std::string output;
};
RunResult runBracklen(const std::vector<std::string>& arguments);

// "\nError #N: text.\n" followed by the usage lines with the hint.
std::string errorOutput(int number, const std::string& text);

// Reads an archive with the tool's reader; fails the test if it is malformed or
// breaks the layout invariants, and checks that every member's bytes lie
// inside the file.
ArchiveImage readValidArchive(const fs::path& path);
// The bytes of every member in member order.
std::vector<std::string> memberBytes(const fs::path& path);

// A table type from its extension text, e.g. typeOf("slp").
TableType typeOf(const std::string& fourBytes);

}  // namespace drs::testing
