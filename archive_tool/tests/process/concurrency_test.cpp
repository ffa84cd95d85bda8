// Several bracklen processes let go at the same moment on the archives of one
// folder, each changing a different member: every run succeeds, every archive
// stays valid, and no run's change is lost.
#include <map>
#include <optional>

#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

using drs::testing::TempFolder;
using drs::testing::writeFile;

constexpr int kRuns = 6;
constexpr int kRounds = 4;
constexpr std::size_t kMemberSize = 1024 * 1024;

// slp members of each archive: id -> bytes.
using Contents = std::map<std::string, std::map<std::int32_t, std::string>>;

struct PlannedRun {
  std::vector<std::string> arguments;
  std::vector<std::string> archives;  // the archives it changes
  std::int32_t id;                    // the slp member it changes
  std::optional<std::string> bytes;   // its new bytes; none when it is deleted
};

struct Scenario {
  Contents initial;
  std::vector<PlannedRun> runs;
};

Contents twoArchives(std::uint64_t seed) {
  Contents contents;
  for (const std::string archive : {"graphics.drs", "terrain.drs"}) {
    for (std::int32_t id = 1; id <= kRuns; ++id) {
      contents[archive][id] = patternBytes(seed++, kMemberSize + static_cast<std::size_t>(id));
    }
  }
  return contents;
}

// Half of the runs replace a member in every archive of the folder, the other
// half add a new one to every archive.
Scenario replaceAndAdd(std::uint64_t seed) {
  Scenario scenario{twoArchives(seed), {}};
  for (int run = 0; run < kRuns; ++run) {
    const bool replace = run < kRuns / 2;
    const std::int32_t id = replace ? run + 1 : 100 + run;
    const std::string folder = "mod" + std::to_string(run);
    const std::string file = "gra" + std::string(5 - std::to_string(id).size(), '0') + std::to_string(id) + ".slp";
    std::string bytes = patternBytes(seed * 100 + static_cast<std::uint64_t>(run), kMemberSize / 2 + 17 * run);
    writeFile(fs::path(folder) / file, bytes);
    scenario.runs.push_back(PlannedRun{{replace ? "/r" : "/a", "data\\*.drs", folder + "\\" + file, "/s"},
                                       {"graphics.drs", "terrain.drs"},
                                       id,
                                       bytes});
  }
  return scenario;
}

// Every run deletes another member of one archive named without wildcards.
Scenario deleteMembers(std::uint64_t seed) {
  Scenario scenario{twoArchives(seed), {}};
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "gra0000" + std::to_string(run + 1) + ".slp";
    scenario.runs.push_back(PlannedRun{{"/d", "data\\graphics.drs", name, "/s"}, {"graphics.drs"}, run + 1, {}});
  }
  return scenario;
}

// No archive yet: every run adds its member to the same new archive, which the
// first run to get there creates.
Scenario createTogether(std::uint64_t seed) {
  Scenario scenario;
  for (int run = 0; run < kRuns; ++run) {
    const std::string folder = "mod" + std::to_string(run);
    const std::string file = "new0001" + std::to_string(run) + ".slp";
    std::string bytes = patternBytes(seed * 100 + static_cast<std::uint64_t>(run), kMemberSize + 3 * run);
    writeFile(fs::path(folder) / file, bytes);
    scenario.runs.push_back(PlannedRun{{"/a", "data\\new", folder + "\\" + file, "/s"}, {"new.drs"}, 10 + run, bytes});
  }
  fs::create_directories("data");
  return scenario;
}

struct ConcurrencyCase {
  const char* name;
  Scenario (*make)(std::uint64_t seed);
};

void PrintTo(const ConcurrencyCase& value, std::ostream* out) { *out << value.name; }

class ConcurrentRunsTest : public ::testing::TestWithParam<ConcurrencyCase> {};

TEST_P(ConcurrentRunsTest, EveryRunSucceedsAndNoChangeIsLost) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder folder;
    const Scenario scenario = GetParam().make(static_cast<std::uint64_t>(round + 1));
    for (const auto& [archive, members] : scenario.initial) {
      std::vector<TestMember> sprites;
      for (const auto& [id, bytes] : members) sprites.push_back(TestMember{id, bytes});
      putArchive(fs::path("data") / archive, {{"anib", {seededMember(1, 5, 100)}}, {" pls", sprites}});
    }

    std::vector<ToolRun> runs(scenario.runs.size());
    {
      StartGate gate;
      for (std::size_t i = 0; i < runs.size(); ++i) runs[i].start(scenario.runs[i].arguments, {}, &gate);
      gate.open();
    }

    Contents expected = scenario.initial;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const ChildOutcome outcome = runs[i].wait();
      const PlannedRun& planned = scenario.runs[i];
      EXPECT_TRUE(outcome.exited && outcome.status == 0)
          << "run " << i << " (" << planned.arguments[0] << " " << planned.arguments[2] << ") ended with "
          << outcome.status << ", signal " << outcome.signal << ":" << outcome.output;
      EXPECT_EQ(outcome.output, "") << "run " << i;
      for (const auto& archive : planned.archives) {
        if (planned.bytes) {
          expected[archive][planned.id] = *planned.bytes;
        } else {
          expected[archive].erase(planned.id);
        }
      }
    }

    for (const auto& [archive, members] : expected) {
      SCOPED_TRACE(archive);
      std::map<std::int32_t, std::string> found;
      for (auto& member : tableMembers(fs::path("data") / archive, " pls")) found[member.id] = std::move(member.bytes);
      EXPECT_EQ(found.size(), members.size());
      for (const auto& [id, bytes] : members) {
        EXPECT_TRUE(found.count(id) == 1 && found[id] == bytes) << "slp member " << id << " lost or wrong";
      }
    }
    // Nothing but the archives is left, and the file through which Windows
    // runs lock the folder.
    for (const auto& entry : fs::directory_iterator("data")) {
      const std::string name = entry.path().filename().string();
      if (name == "tmpfile.lck") continue;
      EXPECT_EQ(expected.count(name), 1u) << entry.path() << " was left in the folder";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ConcurrentRunsTest,
                         ::testing::Values(ConcurrencyCase{"ReplaceAndAddInEveryArchive", replaceAndAdd},
                                           ConcurrencyCase{"DeleteDifferentMembers", deleteMembers},
                                           ConcurrencyCase{"CreateOneArchiveTogether", createTogether}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace drs::process_testing
