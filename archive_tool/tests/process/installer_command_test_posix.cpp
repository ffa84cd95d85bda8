// The command line the installer starts the tool with, run by a real process
// in a game folder:  bracklen /r data\*.drs modpack\Castle\<kind>?????.* /s
// for the five kinds in the installer's order.
#include <algorithm>
#include <map>
#include <tuple>

#include "archive_tool/format/format.h"
#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

using drs::testing::readFile;
using drs::testing::TempFolder;
using drs::testing::writeFile;

const char* const kKinds[] = {"sou", "gam", "int", "ter", "gra"};

std::string specFor(const std::string& kind) { return "modpack\\Castle\\" + kind + "?????.*"; }

// A member of an archive: table type, id and bytes, in member order.
using Member = std::tuple<TableType, std::int32_t, std::string>;

std::vector<Member> membersOf(const fs::path& archive) {
  const ArchiveImage image = drs::testing::readValidArchive(archive);
  const std::string bytes = readFile(archive);
  std::vector<Member> members;
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    for (const auto& entry : image.entries[t]) {
      members.emplace_back(image.tables[t].type, entry.id,
                           bytes.substr(static_cast<std::size_t>(entry.dataOffset),
                                        static_cast<std::size_t>(entry.size)));
    }
  }
  return members;
}

struct ArchiveState {
  std::string bytes;
  fs::file_time_type time;
};

std::map<std::string, ArchiveState> snapshot() {
  std::map<std::string, ArchiveState> state;
  for (const auto& entry : fs::directory_iterator("data")) {
    if (entry.is_regular_file()) state[entry.path().filename().string()] = {readFile(entry.path()), entry.last_write_time()};
  }
  return state;
}

// The modpack files of one kind: (table type, member number) -> bytes.
std::map<std::pair<TableType, std::int32_t>, std::string> modpackFiles(const std::string& kind) {
  std::map<std::pair<TableType, std::int32_t>, std::string> files;
  for (const auto& entry : fs::directory_iterator("modpack/Castle")) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 9 || name[8] != '.' || lowerAscii(name.substr(0, 3)) != kind) continue;
    const PathParts parts = splitPath(name);
    files[{typeFromExtension(parts.extension), memberNumberFromName(parts.baseName, name)}] = readFile(entry.path());
  }
  return files;
}

// The game folder of the sample (when the tree has one) or one made here.
enum class GameFolder { Sample, Made };

void PrintTo(GameFolder value, std::ostream* out) { *out << (value == GameFolder::Sample ? "sample" : "made here"); }

void makeGameFolder() {
  // slp member 2 is in three archives: gra00002.slp replaces it in all of them,
  // since a member file's prefix is not compared with the archive's.
  putArchive("data/graphics.drs", {{" pls", {seededMember(1, 11, 300), seededMember(2, 12, 5000),
                                             seededMember(3, 13, 70)}}});
  putArchive("data/terrain.drs", {{" pls", {seededMember(2, 22, 900), seededMember(15001, 23, 4000)}}});
  putArchive("data/gamedata.drs", {{"anib", {seededMember(1, 31, 64)}}, {" pls", {seededMember(2, 32, 128)}}});
  putArchive("data/interfac.drs", {{"anib", {seededMember(50, 41, 512)}}, {" pls", {seededMember(50100, 42, 64)}}});
  putArchive("data/sounds.drs", {{" vaw", {seededMember(5000, 51, 2000), seededMember(5001, 52, 100)}}});
  writeFile("modpack/Castle/gra00002.slp", patternBytes(61, 4321));
  writeFile("modpack/Castle/gra00099.slp", patternBytes(62, 77));  // no archive holds slp 99
  writeFile("modpack/Castle/ter15001.slp", patternBytes(63, 10));
  writeFile("modpack/Castle/sou05001.wav", patternBytes(64, 3000));
  writeFile("modpack/Castle/GAM00001.BIN", patternBytes(65, 64));
  fs::create_directories("modpackx/Castle");
  // int: no file of that kind.
}

class InstallerCommandTest : public ::testing::TestWithParam<GameFolder> {
 protected:
  void SetUp() override {
    const fs::path sample = fs::path(PROJECT_SOURCE_FOLDER) / "sample" / "game";
    if (GetParam() == GameFolder::Sample) {
      if (!fs::exists(sample / "data")) GTEST_SKIP() << "the tree holds no sample game folder";
      fs::copy(sample, ".", fs::copy_options::recursive);
    } else {
      makeGameFolder();
    }
  }

  TempFolder folder_;
};

TEST_P(InstallerCommandTest, ChangesOnlyArchivesHoldingTheSameMembersAndPrintsNothing) {
  int kindsWithFiles = 0;
  int kindsWithout = 0;
  for (const std::string kind : kKinds) {
    SCOPED_TRACE("kind " + kind);
    const auto files = modpackFiles(kind);
    const auto before = snapshot();

    // What each archive should hold afterwards: its own members, those with a
    // modpack file of the same table and number taking the file's bytes.
    std::map<std::string, std::vector<Member>> expected;
    std::map<std::string, bool> changes;
    for (const auto& [name, state] : before) {
      for (auto [type, id, bytes] : membersOf(fs::path("data") / name)) {
        const auto file = files.find({type, id});
        if (file != files.end()) {
          bytes = file->second;
          changes[name] = true;
        }
        expected[name].emplace_back(type, id, bytes);
      }
    }

    const ChildOutcome outcome = runChild({"/r", "data\\*.drs", specFor(kind), "/s"});

    const auto after = snapshot();
    if (files.empty()) {
      ++kindsWithout;
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.output, expectedError(13, "The file '" + specFor(kind) + "' was not found"));
      EXPECT_EQ(after.size(), before.size()) << "a file appeared in data";
      for (const auto& [name, state] : before) {
        EXPECT_EQ(after.at(name).bytes, state.bytes) << name;
        EXPECT_EQ(after.at(name).time, state.time) << name;
      }
      continue;
    }
    ++kindsWithFiles;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(after.size(), before.size()) << "a file was left in data";
    for (const auto& [name, state] : before) {
      SCOPED_TRACE(name);
      const fs::path archive = fs::path("data") / name;
      if (!changes[name]) {
        EXPECT_EQ(after.at(name).bytes, state.bytes) << "an archive without such members changed";
        EXPECT_EQ(after.at(name).time, state.time);
        continue;
      }
      EXPECT_EQ(membersOf(archive), expected[name]);
      // The rewrite keeps the header texts of the archive.
      EXPECT_EQ(after.at(name).bytes.substr(0, 56), state.bytes.substr(0, 56));
    }
  }
  EXPECT_GT(kindsWithFiles, 0);
  EXPECT_GT(kindsWithout, 0);
}

INSTANTIATE_TEST_SUITE_P(GameFolders, InstallerCommandTest, ::testing::Values(GameFolder::Sample, GameFolder::Made),
                         [](const auto& instance) { return instance.param == GameFolder::Sample ? "Sample" : "Made"; });

}  // namespace
}  // namespace drs::process_testing
