// A replace run on a large archive killed (SIGKILL) at random moments: the
// archive must afterwards always be exactly the old or exactly the new one.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

using drs::testing::readFile;
using drs::testing::TempFolder;
using drs::testing::writeFile;

constexpr int kIterations = 36;

TEST(KilledReplaceTest, ArchiveIsAlwaysTheOldOrTheNewOne) {
  TempFolder folder;
  // About 24 MB: a small bin table, then 48 slp members of 500 KB. The first
  // slp member is replaced by one of another size, so every later member
  // moves in the new archive.
  std::vector<TestMember> sprites;
  for (std::int32_t id = 1; id <= 48; ++id) sprites.push_back(seededMember(id, 1000 + id, 500 * 1000));
  const fs::path archive = "data/graphics.drs";
  const std::string oldArchive = putArchive(archive, {{"anib", {seededMember(1, 1, 4096)}}, {" pls", sprites}});
  writeFile("modpack/gra00001.slp", patternBytes(77, 333 * 1000));
  const std::vector<std::string> command{"/r", "data\\*.drs", "modpack\\gra00001.slp", "/s"};

  // Undisturbed runs, each on a freshly written old archive as in the loop
  // below, give the new archive and the span over which the kills are spread
  // (used only to place them, never checked).
  std::vector<std::chrono::steady_clock::duration> spans;
  for (int calibration = 0; calibration < 3; ++calibration) {
    writeFile(archive, oldArchive);
    const auto started = std::chrono::steady_clock::now();
    const ChildOutcome full = runChild(command);
    spans.push_back(std::chrono::steady_clock::now() - started);
    ASSERT_EQ(full.status, 0) << full.output;
  }
  std::sort(spans.begin(), spans.end());
  const auto span = spans[1];
  const std::string newArchive = validArchiveBytes(archive);
  ASSERT_NE(newArchive, oldArchive);
  ASSERT_EQ(tableMembers(archive, " pls").front().bytes, patternBytes(77, 333 * 1000));

  std::mt19937_64 random(20240601);
  const auto spanMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(span).count();
  std::uniform_int_distribution<std::int64_t> delay(0, spanMicroseconds + spanMicroseconds / 4);
  int foundOld = 0;
  int foundNew = 0;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    SCOPED_TRACE("iteration " + std::to_string(iteration));
    writeFile(archive, oldArchive);
    ToolRun run;
    run.start(command);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    run.kill();
    const ChildOutcome outcome = run.wait();
    EXPECT_TRUE(outcome.signal == SIGKILL || (outcome.exited && outcome.status == 0))
        << "status " << outcome.status << ": " << outcome.output;

    ASSERT_TRUE(fs::exists(archive)) << "the archive is missing";
    const std::string found = readFile(archive);
    if (found == oldArchive) {
      ++foundOld;
    } else if (found == newArchive) {
      ++foundNew;
    } else {
      FAIL() << "the archive is neither the old nor the new one (" << found.size() << " bytes)";
    }
    validArchiveBytes(archive);
    // Nothing but the archive and perhaps a temporary archive is in the folder.
    for (const auto& entry : fs::directory_iterator("data")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "graphics.drs" || name == "tmpfile.drs") << name;
    }
  }
  RecordProperty("old", foundOld);
  RecordProperty("new", foundNew);
  std::printf("after %d kills: %d old archives, %d new archives\n", kIterations, foundOld, foundNew);
}

}  // namespace
}  // namespace drs::process_testing
