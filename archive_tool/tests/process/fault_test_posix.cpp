// Faults met by a real bracklen process while it rewrites an archive: a file
// system that refuses more bytes (RLIMIT_FSIZE) and an archive that is
// read-only. In every case the old archive must survive byte for byte.
#include <sys/stat.h>

#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

using drs::testing::readFile;
using drs::testing::TempFolder;
using drs::testing::writeFile;

constexpr std::size_t kMemberSize = 256 * 1024;
constexpr std::size_t kNewMemberSize = 100 * 1000;

// data\graphics.drs (about 2 MB: eight slp members and a bin table) and two
// modpack files: one replacing slp member 3 with other bytes of the same size,
// one that is a new slp member 100.
class RewriteFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TestMember> sprites;
    for (std::int32_t id = 1; id <= 8; ++id) sprites.push_back(seededMember(id, 100 + id, kMemberSize));
    oldArchive_ = putArchive(archive_, {{"anib", {seededMember(7, 7, 1000)}}, {" pls", sprites}});
    writeFile("modpack/gra00003.slp", patternBytes(903, kMemberSize));
    writeFile("modpack/gra00100.slp", patternBytes(9100, kNewMemberSize));
    oldTime_ = fs::last_write_time(archive_);
  }

  void expectOldArchive() {
    EXPECT_EQ(validArchiveBytes(archive_), oldArchive_) << "the old archive changed";
    EXPECT_EQ(fs::last_write_time(archive_), oldTime_);
  }

  TempFolder folder_;
  const fs::path archive_ = "data/graphics.drs";
  const fs::path temporary_ = "data/tmpfile.drs";
  std::string oldArchive_;
  fs::file_time_type oldTime_;
};

struct Command {
  const char* name;
  std::vector<std::string> arguments;
  std::int64_t growth;  // new archive size minus old
};

const Command kReplace{"replace", {"/r", "data\\*.drs", "modpack\\gra00003.slp", "/s"}, 0};
const Command kAdd{"add", {"/a", "data\\*.drs", "modpack\\gra00100.slp", "/s"},
                   12 + static_cast<std::int64_t>(kNewMemberSize)};
const Command kDelete{"delete", {"/d", "data\\graphics.drs", "gra00003.slp", "/s"},
                      -12 - static_cast<std::int64_t>(kMemberSize)};

void PrintTo(const Command& value, std::ostream* out) { *out << value.name; }

// Where the file size limit cuts the temporary archive off.
enum class Cut { BeforeDirectory, InsideMembers, LastByte };

struct DiskFullCase {
  const char* name;
  Command command;
  Cut cut;
};

void PrintTo(const DiskFullCase& value, std::ostream* out) { *out << value.name; }

class DiskFullTest : public RewriteFaultTest, public ::testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFullTest, FailsWithError6NamingTheTemporaryArchiveAndKeepsTheOldOne) {
  const DiskFullCase& param = GetParam();
  const auto newSize = static_cast<std::uint64_t>(static_cast<std::int64_t>(oldArchive_.size()) + param.command.growth);
  std::uint64_t limit = 0;
  switch (param.cut) {
    case Cut::BeforeDirectory:
      limit = 0;
      break;
    case Cut::InsideMembers:
      limit = newSize / 2 + 1;
      break;
    case Cut::LastByte:
      limit = newSize - 1;
      break;
  }

  const ChildOutcome outcome = runChild(param.command.arguments, ChildOptions{limit});

  ASSERT_TRUE(outcome.exited) << "the tool was killed by signal " << outcome.signal;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, expectedError(6, "Can't write to file 'data\\tmpfile.drs'"));
  EXPECT_EQ(outcome.errors, "");
  expectOldArchive();
  EXPECT_FALSE(fs::exists("data/tmpfile.tmp"));

  // The partial temporary archive left behind stands neither in the way of the
  // next run over the same pattern, which has room again, nor becomes one of
  // its targets.
  const ChildOutcome retry = runChild(param.command.arguments);
  EXPECT_EQ(retry.status, 0) << retry.output;
  EXPECT_EQ(retry.output, "");
  EXPECT_EQ(validArchiveBytes(archive_).size(), newSize);
}

INSTANTIATE_TEST_SUITE_P(Limits, DiskFullTest,
                         ::testing::Values(DiskFullCase{"ReplaceNoRoomForTheDirectory", kReplace, Cut::BeforeDirectory},
                                           DiskFullCase{"ReplaceFullHalfway", kReplace, Cut::InsideMembers},
                                           DiskFullCase{"ReplaceOneByteShort", kReplace, Cut::LastByte},
                                           DiskFullCase{"AddNoRoomForTheDirectory", kAdd, Cut::BeforeDirectory},
                                           DiskFullCase{"AddFullHalfway", kAdd, Cut::InsideMembers},
                                           DiskFullCase{"AddOneByteShort", kAdd, Cut::LastByte},
                                           DiskFullCase{"DeleteFullHalfway", kDelete, Cut::InsideMembers},
                                           DiskFullCase{"DeleteOneByteShort", kDelete, Cut::LastByte}),
                         [](const auto& instance) { return std::string(instance.param.name); });

class ReadOnlyArchiveTest : public RewriteFaultTest, public ::testing::WithParamInterface<Command> {};

TEST_P(ReadOnlyArchiveTest, FailsWithError9AndLeavesTheCompleteNewArchiveBeside) {
  fs::permissions(archive_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const ChildOutcome outcome = runChild(GetParam().arguments);

  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, expectedError(9, "Can't remove file 'data\\graphics.drs'"));
  EXPECT_EQ(outcome.errors, "");
  expectOldArchive();
  ASSERT_TRUE(fs::exists(temporary_));
  const std::string leftBehind = validArchiveBytes(temporary_);
  EXPECT_EQ(static_cast<std::int64_t>(leftBehind.size()),
            static_cast<std::int64_t>(oldArchive_.size()) + GetParam().growth);

  // Once the archive may be written, the same command writes exactly what was
  // left in the temporary archive.
  fs::permissions(archive_, fs::perms::owner_write, fs::perm_options::add);
  const ChildOutcome retry = runChild(GetParam().arguments);
  EXPECT_EQ(retry.status, 0) << retry.output;
  EXPECT_EQ(validArchiveBytes(archive_), leftBehind);
  EXPECT_FALSE(fs::exists(temporary_));
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadOnlyArchiveTest, ::testing::Values(kReplace, kAdd, kDelete),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace drs::process_testing
