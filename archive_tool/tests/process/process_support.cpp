/*
 * Makes repeatable archives for the process tests, runs the tool to its end and reads back what it
 * left. Archives are assembled in memory, written to disk and also returned, so a test can compare
 * bytes later. Reading back goes through a validity check first, then takes the raw file bytes.
 */
#include "archive_tool/tests/process/process_support.h"

#include <random>

#include "archive_tool/format/format.h"

namespace drs::process_testing {

const std::string& toolPath() {
  static const std::string path = BRACKLEN_EXECUTABLE;
  return path;
}

ChildOutcome runChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
  ToolRun run;
  run.start(arguments, options);
  return run.wait();
}

// Each 64-bit word gives eight bytes, lowest first, and the last word is cut short: size 12 takes
// all of word one and four bytes of word two. The standard fixes this generator's sequence, so a
// seed gives equal bytes everywhere.
std::string patternBytes(std::uint64_t seed, std::size_t size) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  std::size_t at = 0;
  while (at < size) {
    std::uint64_t word = random();
    for (int i = 0; i < 8 && at < size; ++i, word >>= 8) bytes[at++] = static_cast<char>(word & 0xff);
  }
  return bytes;
}

TestMember seededMember(std::int32_t id, std::uint64_t seed, std::size_t size) {
  return TestMember{id, patternBytes(seed, size)};
}

std::string putArchive(const fs::path& path, const std::vector<TestTable>& tables) {
  std::string bytes = drs::testing::archiveBytes(tables);
  drs::testing::writeFile(path, bytes);
  return bytes;
}

std::string validArchiveBytes(const fs::path& path) {
  drs::testing::readValidArchive(path);
  return drs::testing::readFile(path);
}

std::vector<TestMember> tableMembers(const fs::path& archive, const std::string& type) {
  const ArchiveImage image = drs::testing::readValidArchive(archive);
  const std::string bytes = drs::testing::readFile(archive);
  std::vector<TestMember> members;
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    // No break after a match: tables sharing a type all contribute, in directory order.
    if (image.tables[t].type != drs::testing::typeOf(type)) continue;
    for (const auto& entry : image.entries[t]) {
      members.push_back(TestMember{
          entry.id, bytes.substr(static_cast<std::size_t>(entry.dataOffset), static_cast<std::size_t>(entry.size))});
    }
  }
  return members;
}

std::string expectedError(int number, const std::string& text) { return drs::testing::errorOutput(number, text); }

}  // namespace drs::process_testing
