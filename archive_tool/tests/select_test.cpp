/*
 * Pins down how file specifications become archive targets, external files and an in-memory image,
 * mostly by comparing exact console output and error numbers. The lower-level tests call the
 * selection functions directly and catch RunEnded, while others go through runBracklen to see the
 * status and printed text. Tests that touch the disk first create a TempFolder, which changes the
 * current folder, so the relative paths in them resolve there. Image tests depend on a fixed
 * order: collect names, sort them, then build the image and attach its sources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using namespace drs::testing;

// A star stops at the first place where the next pattern character fits and is not retried further
// on. "*01.slp" against "gra00001.slp" stops at the first 0, finds another 0 where it needs 1, and
// fails, although a later 0 would fit. "*.slp" fails on "x.slp.slp" for the same reason: the first
// ".slp" uses up the pattern and text is left over. A trailing star needs at least one character,
// so "abc*" refuses "abc".
TEST(MatchPattern, RulesWithoutBacktracking) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "gra00001.slp", true},     {"gra?????.*", "gra00001.slp", true},
      {"gra?????.*", "gra0001.slp", false}, {"*.slp", "gra00001.slp", true},
      {"GRA00001.SLP", "gra00001.slp", true}, {"*1.slp", "gra00001.slp", true},
      {"*01.slp", "gra00001.slp", false}, {"*a.slp", "banana.slp", false},
      {"*.slp", "x.slp.slp", false},      {"abc*", "abc", false},
      {"abc*", "abcd", true},             {"*", "x", true},
      {"*", "", false},                   {"", "", true},
      {"", "a", false},                   {"*?", "a", true},
      {"*??", "a", false},                {"a?c", "ac", false},
      {"?*x", "abx", true},               {"*0*1.slp", "gra00001.slp", true},
      {"*.*", "nodot", false},            {"gra0000?.slp", "gra00010.slp", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST(NameList, StoresEachNameOnceWithoutRegardToCase) {
  NameList names;
  names.add("gra00001.slp");
  names.add("GRA00001.SLP");
  names.add("gra00002.slp");
  EXPECT_EQ(names.names(), (std::vector<std::string>{"gra00001.slp", "gra00002.slp"}));
  EXPECT_TRUE(names.contains("Gra00002.Slp"));
  // Two names are already stored, so n2 to n8191 add 8190 more and fill the list to exactly 8192.
  for (int i = 2; i < kMaxMembers; ++i) names.add("n" + std::to_string(i));
  EXPECT_EQ(names.size(), 8192u);
  names.add("N5");  // a duplicate is dropped even when the list is full
  // The capture has to exist before the failing call, because the message is printed before
  // RunEnded reaches the test.
  ConsoleCapture capture;
  EXPECT_THROW(names.add("one-more"), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(15, "Too many files (max. 8192)"));
}

TEST(Targets, SingleTargets) {
  TempFolder folder;
  writeFile("data/graphics.drs", "x");
  struct Case {
    const char* spec;
    const char* path;
    bool exists;
  };
  // The result keeps the stem as typed, but the extension comes out as lower-case ".drs" whether
  // it was missing or typed in another case. A missing file is no error at this stage: the path is
  // still returned and only the exists flag tells the difference.
  const Case cases[] = {
      {"data\\graphics", "data\\graphics.drs", true},
      {"data\\GRAPHICS.DRS", "data\\GRAPHICS.drs", true},
      {"data\\graphics.Drs", "data\\graphics.drs", true},
      {"data\\sounds", "data\\sounds.drs", false},
  };
  for (const auto& c : cases) {
    const TargetList list = expandTargets(c.spec);
    EXPECT_EQ(list.paths, std::vector<std::string>{c.path}) << c.spec;
    EXPECT_EQ(list.exists, c.exists) << c.spec;
    EXPECT_FALSE(list.fromPattern);
  }
  ConsoleCapture capture;
  EXPECT_THROW(expandTargets("data\\graphics.bak"), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(11, "The file 'data\\graphics.bak' is not a data resource (.DRS) file"));
}

TEST(Targets, Patterns) {
  TempFolder folder;
  for (const char* name : {"graphics", "gamedata", "terrain", "interfac", "sounds"}) {
    writeFile(std::string("data/") + name + ".drs", "x");
  }
  // The paths are sorted before comparing so that the test does not depend on the order in which
  // the folder is listed.
  TargetList list = expandTargets("data\\*.drs");
  std::vector<std::string> paths = list.paths;
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"data\\gamedata.drs", "data\\graphics.drs", "data\\interfac.drs",
                                             "data\\sounds.drs", "data\\terrain.drs"}));
  EXPECT_TRUE(list.fromPattern);
  // With a pattern the path carries the name found in the folder, not the typed case, unlike a
  // single target.
  EXPECT_EQ(expandTargets("data\\GRA*.DRS").paths, std::vector<std::string>{"data\\graphics.drs"});
  // A temporary archive left behind is not taken as a target; named alone it is.
  writeFile("data/TMPFILE.DRS", "partial");
  EXPECT_EQ(expandTargets("data\\*.drs").paths.size(), 5u);
  EXPECT_EQ(expandTargets("data\\tmpfile").paths, std::vector<std::string>{"data\\tmpfile.drs"});

  // Empty files and folders are skipped; anything else must be an archive.
  writeFile("data/empty.txt", "");
  std::filesystem::create_directory("data/backup");
  // The folder now also holds TMPFILE.DRS, an empty file and a subfolder, yet the count stays at
  // the five real archives.
  EXPECT_EQ(expandTargets("data\\*").paths.size(), 5u);
  writeFile("data/readme.txt", "hello");
  {
    // One non-empty file of another kind ends the whole expansion instead of being passed over.
    // The message gives the bare file name here, whereas a refused single target is quoted as
    // typed.
    ConsoleCapture capture;
    EXPECT_THROW(expandTargets("data\\*"), RunEnded);
    EXPECT_EQ(capture.text(), errorOutput(11, "The file 'readme.txt' is not a data resource (.DRS) file"));
  }
  {
    // Nothing in the folder fits this pattern, which is error 13. That differs from the case
    // below, where entries are found but skipped.
    ConsoleCapture capture;
    EXPECT_THROW(expandTargets("data\\*.xyz"), RunEnded);
    EXPECT_EQ(capture.text(), errorOutput(13, "The file 'data\\*.xyz' was not found"));
  }
  // A pattern that finds only skipped entries gives no targets and the run
  // ends quietly.
  EXPECT_TRUE(expandTargets("data\\e*.txt").paths.empty());
  const RunResult quiet = runBracklen({"/d", "data\\e*.txt"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output, "");
}

TEST(Targets, AtMost256) {
  TempFolder folder;
  for (int i = 0; i < 256; ++i) writeFile("many/a" + std::to_string(i) + ".drs", "x");
  EXPECT_EQ(expandTargets("many\\*.drs").paths.size(), 256u);
  // The limit is inclusive: a0 to a255 pass, and this 257th file triggers the error.
  writeFile("many/a256.drs", "x");
  ConsoleCapture capture;
  EXPECT_THROW(expandTargets("many\\*.drs"), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(17, "Too many data resource (.DRS) target files (max. 256)"));
}

struct Built {
  ArchiveImage image;
  std::vector<std::string> names;  // file names in list order
};

// Runs the same steps for the image tests. Sorting must come before building, since the tables and
// members follow the list order, and the same sorted list must then be used to attach the sources.
// The list holds paths, which are cut down to file names for comparison.
Built collectAndBuild(const std::vector<std::string>& specs) {
  NameList names;
  for (const auto& spec : specs) collectExternalFiles(spec, names);
  sortExternalFiles(names);
  Built built;
  buildImageFromFiles(names, built.image);
  attachMemberSources(built.image, names, true);
  for (const auto& path : names.names()) built.names.push_back(fileNameOf(path));
  return built;
}

TEST(ExternalFiles, OrderTablesAndMembers) {
  TempFolder folder;
  writeFile("in/a00002.SLP", "22");
  writeFile("in/a00001.slp", "1");
  writeFile("in/a00003.bin", "333");
  writeFile("in/b00010.xbin", "x");
  writeFile("in/zero00004.slp", "");  // empty files are left out
  writeFile("in/.hidden00005.slp", "h");
  std::filesystem::create_directory("in/sub00006.slp");
  // The second specification names a file the first one already found, in other letter case, and
  // it must still appear once. The dot file and the folder with a matching name are left out too.
  const Built built = collectAndBuild({"in\\*.*", "IN\\A00001.SLP"});
  EXPECT_EQ(built.names, (std::vector<std::string>{"b00010.xbin", "a00003.bin", "a00001.slp", "a00002.SLP"}));
  ASSERT_EQ(built.image.tables.size(), 3u);
  // Two types with one extension: the type bytes decide (space before a).
  EXPECT_EQ(built.image.tables[0].type, typeOf(" nib"));
  EXPECT_EQ(built.image.tables[1].type, typeOf("anib"));
  // Tables are ordered by extension before the first type byte counts. Comparing the four bytes
  // from the left would put " pls" ahead of "anib", because a space sorts before a.
  EXPECT_EQ(built.image.tables[2].type, typeOf(" pls"));
  EXPECT_EQ(built.image.entries[2][0].id, 1);
  EXPECT_EQ(built.image.entries[2][1].id, 2);
  EXPECT_EQ(built.image.entries[2][1].size, 2);
  EXPECT_EQ(checkLayout(built.image), "");
  EXPECT_EQ(built.image.sources[0].path, std::filesystem::absolute("in/b00010.xbin").string());
  // Building the string from a char pointer stops at the first zero byte, so only the text is
  // compared and not the padding after it.
  EXPECT_EQ(std::string(built.image.header.signature.data()), "tribe");
}

TEST(ExternalFiles, PrefixIsIgnoredAndSameNamesInTwoFolders) {
  TempFolder folder;
  writeFile("one/gra00001.slp", "a");
  writeFile("one/xyz00001.slp", "b");
  writeFile("two/gra00001.slp", "c");
  writeFile("one/gra.slp", "z");
  const Built built = collectAndBuild({"one\\*.slp", "two\\*.slp"});
  ASSERT_EQ(built.image.tables.size(), 1u);
  std::vector<std::int32_t> ids;
  for (const auto& entry : built.image.entries[0]) ids.push_back(entry.id);
  // The id comes from the digits alone, so gra00001 and xyz00001 both give 1, and gra.slp without
  // digits gives 0. Equal ids are kept as separate members, and the same file name in two folders
  // is not a duplicate.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 1, 1}));
}

TEST(ExternalFiles, Refusals) {
  struct Case {
    const char* file;
    int error;
  };
  const Case cases[] = {{"gra0001a.slp", 12}, {"gra-0001.slp", 12}, {"gra00001.x.slp", 12}, {"gra00001", 12},
                        {"ab.slp", 12}};
  for (const auto& c : cases) {
    // A new folder per case keeps the previous refused file from matching "in\*" again.
    TempFolder folder;
    writeFile(std::string("in/") + c.file, "data");
    const RunResult result = runBracklen({"/a", "new", "in\\*", "/s"});
    const std::string path = std::filesystem::absolute(std::string("in/") + c.file).string();
    EXPECT_EQ(result.output, errorOutput(c.error, "The file '" + path + "' is not a valid input file")) << c.file;
    // A refused input must leave no archive behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists("new.drs"));
  }
  TempFolder folder;
  EXPECT_EQ(runBracklen({"/a", "new", "nothing\\*.slp", "/s"}).output,
            errorOutput(13, "The file 'nothing\\*.slp' was not found"));
  // A folder named by a specification is skipped; its files come with \*.*.
  writeFile("pack/gra00001.slp", "x");
  // Skipping the only specification leaves nothing to add, which counts as success but creates no
  // archive.
  EXPECT_EQ(runBracklen({"/a", "new", "pack", "/s"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists("new.drs"));
  EXPECT_EQ(runBracklen({"/a", "new", "pack\\*.*", "/s"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists("new.drs"));
}

TEST(ExternalFiles, EightTablesButNotNine) {
  TempFolder folder;
  const char* extensions[] = {"aaa", "bbb", "ccc", "ddd", "eee", "fff", "ggg", "hhh", "iii"};
  // The eight different extensions give one table apiece, which is exactly the limit; the .iii
  // file below would need a ninth.
  for (int i = 0; i < 8; ++i) writeFile(std::string("in/f0000") + std::to_string(i) + "." + extensions[i], "x");
  EXPECT_EQ(collectAndBuild({"in\\*.*"}).image.tables.size(), 8u);
  writeFile("in/f00009.iii", "x");
  EXPECT_EQ(runBracklen({"/a", "new", "in\\*.*", "/s"}).output, errorOutput(16, "Too many tables (max. 8)"));
}

TEST(ExternalFiles, FileGoneBeforeTheImageIsBuilt) {
  TempFolder folder;
  writeFile("in/gra00001.slp", "x");
  writeFile("in/gra00002.slp", "y");
  NameList names;
  collectExternalFiles("in\\*.slp", names);
  sortExternalFiles(names);
  // Removing the file after collection shows that building goes back to the disk and reports a
  // vanished file with the ordinary error 13 and its absolute path.
  std::filesystem::remove("in/gra00002.slp");
  ArchiveImage image;
  ConsoleCapture capture;
  EXPECT_THROW(buildImageFromFiles(names, image), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(13, "The file '" + std::filesystem::absolute("in/gra00002.slp").string() +
                                                "' was not found"));
}

}  // namespace
}  // namespace drs
