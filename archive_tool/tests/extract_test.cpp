/*
 * Runs the extract command on small archives and checks the files left on disk, their bytes and
 * the messages. Each fixture test starts with data/graphics.drs in its own temporary folder, and
 * relative paths lead there. A member is first written as tmpfile with its own extension and then
 * takes its final name, so some tests look for that file to see how far a run got.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_tool/extract/extract.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using namespace drs::testing;
namespace fs = std::filesystem;

class Extract : public ::testing::Test {
 protected:
  TempFolder folder;
  void SetUp() override {
    // Table types hold the extension backwards: ' pls' yields .slp files and ' vaw' yields .wav
    // files.
    writeFile("data/graphics.drs",
              archiveBytes({{" pls", {{1, "one"}, {123, "member 123"}, {5, ""}}}, {" vaw", {{2, "wave"}}}}));
  }
};

TEST_F(Extract, IntoTheCurrentFolder) {
  const RunResult result = runBracklen({"/e", "data\\graphics.drs", "gra00123.slp"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "\nReading data\\graphics.drs ...\nExtracting to external files ...\n   gra00123.slp\n");
  EXPECT_EQ(readFile("gra00123.slp"), "member 123");
  EXPECT_FALSE(fs::exists("tmpfile.slp"));
}

TEST_F(Extract, IntoAnOutputFolderAnySpelling) {
  fs::create_directory("out");
  for (const char* output : {"out", "out\\", "out/"}) {
    // Emptied each time so that files from the previous spelling cannot satisfy the checks.
    fs::remove_all("out");
    fs::create_directory("out");
    const RunResult result = runBracklen({"/e", "data\\graphics", "/o", output, "*.*"});
    EXPECT_EQ(result.status, 0) << output;
    // Messages add a backslash unless the typed folder already ends in one, so 'out/' is shown as
    // 'out/\gra00001.slp' while the file still lands in out.
    const std::string shown = std::string(output) + (std::string(output).back() == '\\' ? "" : "\\");
    EXPECT_NE(result.output.find("   " + shown + "gra00001.slp\n"), std::string::npos) << result.output;
    EXPECT_EQ(readFile("out/gra00001.slp"), "one");
    EXPECT_EQ(readFile("out/gra00002.wav"), "wave");
    // A member of size 0 becomes an empty file.
    ASSERT_TRUE(fs::exists("out/gra00005.slp"));
    EXPECT_EQ(fs::file_size("out/gra00005.slp"), 0u);
  }
}

TEST_F(Extract, PrefixFollowsTheTypedArchivePath) {
  fs::create_directory("out");
  // The prefix copies the typed case, GRA, although the file on disk is graphics.drs; the
  // extension comes from the table type and stays lower case.
  ASSERT_EQ(runBracklen({"/e", "DATA\\GRAPHICS.DRS", "*123*", "/o", "out", "/s"}).status, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("out")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"GRA00123.slp"});
}

TEST_F(Extract, ExistingFilesAreReplacedUnlessReadOnly) {
  writeFile("gra00001.slp", "old bytes");
  ASSERT_EQ(runBracklen({"/e", "data\\graphics", "gra00001.slp", "/s"}).status, 0);
  EXPECT_EQ(readFile("gra00001.slp"), "one");

  writeFile("gra00001.slp", "kept");
  fs::permissions("gra00001.slp", fs::perms::owner_read);
  // The member is already complete in tmpfile.slp when removing the old file fails, so the old
  // bytes stay and the new ones remain beside them.
  EXPECT_EQ(runBracklen({"/e", "data\\graphics", "gra00001.slp", "/s"}).output,
            errorOutput(9, "Can't remove file 'gra00001.slp'"));
  EXPECT_EQ(readFile("gra00001.slp"), "kept");
  EXPECT_EQ(readFile("tmpfile.slp"), "one");
}

TEST_F(Extract, Failures) {
  EXPECT_EQ(runBracklen({"/e", "data\\graphics", "/o", "nowhere", "/s"}).output,
            errorOutput(4, "Can't open file 'nowhere\\tmpfile.slp'"));
  EXPECT_FALSE(fs::exists("nowhere"));

  std::string bytes = archiveBytes({{" pls", {{1, "one"}, {2, "two"}}}});
  // Cuts the last member from 'two' to 't' and leaves the directory whole, so the run fails only
  // when it reaches member 2.
  bytes.resize(bytes.size() - 2);
  writeFile("cut.drs", bytes);
  EXPECT_EQ(runBracklen({"/e", "cut", "/s"}).output, errorOutput(5, "Can't read from file 'cut.drs'"));
  EXPECT_EQ(readFile("cut00001.slp"), "one");  // members before the failure stay extracted
  EXPECT_EQ(runBracklen({"/e", "data\\graphics", "*.bmp"}).output,
            "\nNo matching files found in data\\graphics.drs.\n");
}

// Read back, ' /..' becomes '../', giving the listed name 'evi00001.../'; extraction turns the
// slash into '_'.
TEST_F(Extract, HostileTableTypesNeverLeaveTheOutputFolder) {
  // Table types whose read-back extensions hold separators, control bytes and
  // bytes above 127.
  writeFile("evil.drs", archiveBytes({{" /..", {{1, "a"}}}, {" \\..", {{2, "b"}}}, {" \x01:\xff", {{3, "c"}}},
                                      {" .*?", {{4, "d"}}}}));
  fs::create_directory("out");
  const RunResult listing = runBracklen({"/l", "evil", "/s"});
  EXPECT_NE(listing.output.find("evi00001.../"), std::string::npos);  // listing keeps the names as they are
  ASSERT_EQ(runBracklen({"/e", "evil", "/o", "out", "/s"}).status, 0);
  std::vector<std::string> names;
  // Walks the whole temporary folder, so a file written beside out would show up too.
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path()).generic_string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"data/graphics.drs", "evil.drs", "out/evi00001..._", "out/evi00002..._",
                                             "out/evi00003.___", "out/evi00004.___"}))
      << ::testing::PrintToString(names);
}

TEST(ExtractNames, UnsafeBytesAreReplaced) {
  EXPECT_EQ(safeOutputName("gra00001.slp"), "gra00001.slp");
  // A dot survives inside the name but not at its end, so './..' becomes '._._'.
  EXPECT_EQ(safeOutputName("gra00001./.."), "gra00001._._");
  EXPECT_EQ(safeOutputName(std::string("gra00001.\x7f\x80\t", 12)), "gra00001.___");
}

TEST(ExtractRoundTrip, ExtractedFilesBuildTheSameArchive) {
  TempFolder folder;
  // Tables stand in bin, slp, wav order with ascending ids, which the rebuilt archive must arrive
  // at for the byte comparison to hold.
  writeFile("graphics.drs", archiveBytes({{"anib", {{4, "bin four"}}},
                                          {" pls", {{0, "zero"}, {17, std::string(5000, 's')}, {99999, "big id"}}},
                                          {" vaw", {{3, std::string(70000, 'w')}}}}));
  fs::create_directory("out");
  ASSERT_EQ(runBracklen({"/e", "graphics", "/o", "out", "/s"}).status, 0);
  fs::create_directory("copy");
  // The copy keeps the base name graphics because listed member names carry the archive's prefix.
  ASSERT_EQ(runBracklen({"/a", "copy\\graphics", "out\\*.*", "/s"}).status, 0);
  EXPECT_EQ(runBracklen({"/l", "copy\\graphics", "/s"}).output, runBracklen({"/l", "graphics", "/s"}).output);
  EXPECT_EQ(memberBytes("copy/graphics.drs"), memberBytes("graphics.drs"));
  EXPECT_EQ(readFile("copy/graphics.drs"), readFile("graphics.drs"));
}

}  // namespace
}  // namespace drs
