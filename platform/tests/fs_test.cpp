// Behaviour of the file layer that every OS shares. The same source runs on
// the native build and, under Wine, on the Windows build.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fs_test_support.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;
using fstest::readBytes;
using fstest::writeBytes;
using platform::DirEntry;
using platform::File;

// Splits at white space, so a name in the tables cannot contain a blank. An empty string gives an
// empty set, and a name given twice counts once.
std::set<std::string> splitNames(const char* names) {
  std::set<std::string> result;
  std::istringstream in(names);
  std::string name;
  while (in >> name) result.insert(name);
  return result;
}


// Takes away the write bits of owner, group and others and leaves the remaining permissions as
// they were.
void makeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Every test works in a fresh folder of its own, which is also the current
// folder while the test runs.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("fs_test-" + std::to_string(seed()));
      // create_directory returns false when the folder already exists, so a number used by another
      // run leads to a new attempt instead of a shared folder.
      if (fs::create_directory(candidate)) {
        root_ = candidate;
        break;
      }
    }
    // Stops the test before it changes folder; TearDown still runs in that case, which is why it
    // checks root_ again.
    ASSERT_FALSE(root_.empty());
    fs::current_path(root_);
  }

  void TearDown() override {
    // Windows does not delete a folder that is some process's current one, so the test steps out
    // first.
    fs::current_path(previous_);
    if (root_.empty()) return;
    std::error_code ignored;
    // Tests leave read-only files behind, and Windows refuses to delete those. Giving the owner
    // full rights first lets remove_all clear the folder; errors are ignored because clean-up must
    // not fail a test.
    for (const auto& item : fs::recursive_directory_iterator(root_, ignored)) {
      fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  fs::path previous_;
  fs::path root_;
};

// Directory search -------------------------------------------------------

struct SearchCase {
  // Also becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* label;
  const char* pattern;
  const char* names;     // entries to create; a trailing '/' makes a folder
  const char* expected;  // names found, on every build unless `windows` says otherwise
  // Null means the same result as elsewhere, while an empty string would mean that Windows finds
  // nothing.
  const char* windows = nullptr;  // what the Windows search finds where it differs
};

// Lets a failure message show the label; without it gtest would print the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.label; }

const SearchCase kSearchCases[] = {
    {"StarTakesEverything", "*", "a.txt B.TXT noext .hidden sub/", "a.txt B.TXT noext .hidden sub"},
    {"StarDotStarTakesNamesWithoutDot", "*.*", "a.txt noext x.y.z .hidden", "a.txt noext x.y.z .hidden"},
    {"ExtensionIgnoresCase", "*.txt", "a.txt B.TXT a.txt.bak atxt", "a.txt B.TXT"},
    // Windows also matches the 8.3 short name X~1.DRS of x.drsx.
    {"UpperCasePatternFindsLowerCaseNames", "*.DRS", "graphics.drs Sounds.Drs x.drsx", "graphics.drs Sounds.Drs",
     "graphics.drs Sounds.Drs x.drsx"},
    {"StarBacktracks", "*s.drs", "sounds.drs s.drs graphics.drs terrain.drs", "sounds.drs s.drs graphics.drs"},
    {"StarInTheMiddle", "a*b", "ab axxb abx xab", "ab axxb"},
    {"DoubleStar", "**x", "x ax xa", "x ax"},
    {"QuestionMarkIsOneCharacter", "?.txt", "a.txt ab.txt .txt", "a.txt"},
    {"QuestionMarksAtTheEnd", "a??", "a ab abc abcd", "abc"},
    // Windows: `.*` at the end also matches a name without a dot, and the
    // short name GRA000~1.SLP of gra000001.slp matches.
    {"MemberPattern", "gra?????.*", "gra00001.slp GRA00002.SLP gra0001.slp gra000001.slp gra00001 sou00001.wav",
     "gra00001.slp GRA00002.SLP", "gra00001.slp GRA00002.SLP gra000001.slp gra00001"},
    // Windows: `.*` at the end also matches the end of the name.
    {"DotsInsideThePattern", "a.b.*", "a.b.c a.b a.bc", "a.b.c", "a.b.c a.b"},
    // Windows drops the trailing dot of the pattern (under Wine `*.` is `*`).
    {"StarDotFindsOnlyNamesEndingInDot", "*.", "noext a.txt", "", "noext a.txt"},
    {"DotStar", ".*", ".hidden a.txt", ".hidden"},
    // Windows matches the short name LONGFI~1.TEX.
    {"LongExtensionIsNotShortened", "*.tex", "longfilename.texture short.tex", "short.tex",
     "longfilename.texture short.tex"},
    {"PlainNameIgnoresCase", "README.TXT", "readme.txt other.txt", "readme.txt"},
    {"PlainNameFindsFolder", "SUB", "sub/ subx", "sub"},
    // Windows drops trailing dots of a name.
    {"PlainNameWithTrailingDot", "NOEXT.", "noext", "", "noext"},
    {"NoMatch", "x*", "a b", ""},
};

class FsSearchTable : public FsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FsSearchTable, FindsExactlyTheMatchingNames) {
  const SearchCase& c = GetParam();
  fs::create_directory("case");
  for (const std::string& name : splitNames(c.names)) {
    // splitNames yields no empty names, so back() has a character to look at. The slash is cut off
    // again, so "sub/" creates and expects "sub".
    if (name.back() == '/') {
      fs::create_directory(fs::path("case") / name.substr(0, name.size() - 1));
    } else {
      writeBytes(fs::path("case") / name, "x");
    }
  }
  // A null windows text is not handed on; the common expectation then holds for both systems.
  const char* expectedText = c.windows ? fstest::perOs(c.expected, c.windows) : c.expected;
  const std::set<std::string> expected = splitNames(expectedText);

  std::vector<DirEntry> entries;
  bool found = platform::findFiles(std::string("case\\") + c.pattern, entries);
  std::set<std::string> names;
  // Counted beside the set, because a set would hide a name that the search returned twice.
  std::size_t delivered = 0;
  for (const DirEntry& entry : entries) {
    // Whether a search returns these two depends on the system, so they are kept out of the
    // comparison here.
    if (entry.name == "." || entry.name == "..") continue;
    names.insert(entry.name);
    ++delivered;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(delivered, names.size()) << "a name was delivered twice";
  // Compares with the raw list, dot entries included: the return value has to say whether anything
  // at all was delivered.
  EXPECT_EQ(found, !entries.empty());
  // Stricter than the set comparison above, which skips the dot entries: when nothing matches, the
  // search may not succeed on those alone.
  if (expected.empty()) {
    EXPECT_FALSE(found);
  }
}

// Names each case after its label, so a single row can be picked with a test filter instead of by
// its index.
INSTANTIATE_TEST_SUITE_P(Patterns, FsSearchTable, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& param) {
                           return std::string(param.param.label);
                         });

// The POSIX rule as a function on one name; the table above checks that the
// search applies it. These are the rule's own corner cases.
TEST(FsWildcardMatch, CornerCases) {
  EXPECT_TRUE(platform::wildcardMatch("*", ""));
  EXPECT_FALSE(platform::wildcardMatch("?", ""));
  EXPECT_TRUE(platform::wildcardMatch("", ""));
  EXPECT_FALSE(platform::wildcardMatch("", "a"));
  EXPECT_TRUE(platform::wildcardMatch("*.*", "noext"));
  // Three letters are required and four are there, so one star has to absorb the extra a. In "aab"
  // there are two, and the name does not end in a.
  EXPECT_TRUE(platform::wildcardMatch("*a*a*a", "aaaa"));
  EXPECT_FALSE(platform::wildcardMatch("*a*a*a", "aab"));
  EXPECT_TRUE(platform::wildcardMatch("GRA*.DRS", "graphics.drs"));
  // Only A to Z fold; other bytes compare as they are.
  EXPECT_FALSE(platform::wildcardMatch("\xC4", "\xE4"));
  // These two differ by 0x20, just like A and a, so folding by that one bit without checking the
  // range would make them equal.
  EXPECT_FALSE(platform::wildcardMatch("[", "{"));
}

TEST_F(FsTest, SearchInTheCurrentFolderAndWithEitherSeparator) {
  fs::create_directories("a/b");
  writeBytes("top.txt", "1");
  writeBytes("a/b/deep.txt", "22");
  std::vector<DirEntry> entries;
  ASSERT_TRUE(platform::findFiles("*.txt", entries));
  // One entry shows that the search stays in its folder and does not go down to deep.txt.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "top.txt");
  // The same vector is used again and must hold just the new result; appending would make the size
  // 2.
  ASSERT_TRUE(platform::findFiles("a/b\\*.txt", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "deep.txt");
  EXPECT_EQ(entries[0].size, 2u);
}

TEST_F(FsTest, SearchFailsForWildcardsInTheFolderOrAMissingFolder) {
  fs::create_directory("data");
  writeBytes("data/a.drs", "1");
  std::vector<DirEntry> entries;
  // The folder data exists and would match d*, so the failure shows that wildcards count in the
  // last component alone.
  EXPECT_FALSE(platform::findFiles("d*\\a.drs", entries));
  EXPECT_FALSE(platform::findFiles("da?a\\*.drs", entries));
  EXPECT_FALSE(platform::findFiles("missing\\*.drs", entries));
  EXPECT_TRUE(entries.empty());
  // The same folder and file are found once the folder is spelled out, so the failures above are
  // due to the wildcards.
  EXPECT_TRUE(platform::findFiles("data\\*.drs", entries));
}

TEST_F(FsTest, SearchDeliversDotEntriesOnlyWhereTheOsDoes) {
  fs::create_directory("f");
  writeBytes("f/a", "1");
  std::vector<DirEntry> entries;
  ASSERT_TRUE(platform::findFiles("f\\*", entries));
  std::set<std::string> names;
  for (const DirEntry& entry : entries) names.insert(entry.name);
  // The set starts with the one real entry; the dot entries join it where the system's own search
  // returns them.
  std::set<std::string> expected = {"a"};
  if (fstest::searchDeliversDotEntries()) expected.insert({".", ".."});
  EXPECT_EQ(names, expected);
}

TEST_F(FsTest, SearchReportsSizesAndAttributes) {
  fs::create_directory("f");
  writeBytes("f/data.bin", std::string(1234, 'd'));
  writeBytes("f/.hidden", "hh");
  fstest::markHidden("f/.hidden");
  writeBytes("f/locked.txt", "lll");
  makeReadOnly("f/locked.txt");
  fs::create_directory("f/sub");
  writeBytes("f/empty", "");

  std::vector<DirEntry> entries;
  ASSERT_TRUE(platform::findFiles("f\\*", entries));
  std::map<std::string, DirEntry> byName;
  for (const DirEntry& entry : entries) byName[entry.name] = entry;
  // Limits the comparison to the four attributes the table speaks about. Windows, for one, sets an
  // archive bit on new files, which would otherwise break the rows that expect 0.
  constexpr std::uint32_t kChecked = platform::kAttrReadOnly | platform::kAttrHidden |
                                     platform::kAttrSystem | platform::kAttrDirectory;
  struct Expect {
    const char* name;
    std::uint64_t size;
    std::uint32_t attributes;
  };
  // The folder is expected with size 0, although stat on POSIX often gives a folder a size of its
  // own. It has the same size as the empty file and differs from it by the directory attribute.
  const Expect expected[] = {
      {"data.bin", 1234, 0},
      {".hidden", 2, platform::kAttrHidden},
      {"locked.txt", 3, platform::kAttrReadOnly},
      {"sub", 0, platform::kAttrDirectory},
      {"empty", 0, 0},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    auto it = byName.find(e.name);
    ASSERT_NE(it, byName.end());
    EXPECT_EQ(it->second.size, e.size);
    EXPECT_EQ(it->second.attributes & kChecked, e.attributes);
  }
}

TEST_F(FsTest, SearchWithoutWildcardsFindsTheOneEntry) {
  fs::create_directory("Data");
  writeBytes("Data/Graphics.drs", "12345");
  std::vector<DirEntry> entries;
  ASSERT_TRUE(platform::findFiles("data\\GRAPHICS.DRS", entries));
  ASSERT_EQ(entries.size(), 1u);
  // The entry carries the spelling on disk, not the one in the pattern.
  EXPECT_EQ(entries[0].name, "Graphics.drs");
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_FALSE(platform::findFiles("data\\graphics.bak", entries));
  // The list still held Graphics.drs from the search before, so a failed search has to empty it.
  EXPECT_TRUE(entries.empty());
}

// Letter case and separators -------------------------------------------------

TEST_F(FsTest, EveryComponentIsFoundWithoutRegardToCase) {
  fs::create_directories("Data/Sub");
  writeBytes("Data/Graphics.drs", "graphics");
  writeBytes("Data/Sub/Deep.Bin", "deep");

  File file;
  ASSERT_TRUE(file.open("data\\graphics.drs", File::Mode::Read));
  char buffer[16] = {};
  // Asks for 16 bytes of an 8-byte file: the count returned is what was there, and reaching the
  // end is no failure.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 8u);
  EXPECT_EQ(std::string(buffer, 8), "graphics");
  EXPECT_TRUE(file.close());

  // Three components, each in another case and with both separators, so resolving the last name
  // alone would not be enough.
  ASSERT_TRUE(file.open("DATA/SUB\\deep.bin", File::Mode::Read));
  EXPECT_EQ(file.read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "deep");
  file.close();

  EXPECT_TRUE(platform::pathExists("DATA\\graphics.DRS"));
  EXPECT_TRUE(platform::pathExists("dAtA\\sUb"));
  EXPECT_FALSE(platform::pathExists("data\\missing.drs"));
  // An empty path does not stand for the current folder here, although FolderLock accepts it as
  // such.
  EXPECT_FALSE(platform::pathExists(""));
}

TEST_F(FsTest, NewFilesLandInTheFolderOfAnyCase) {
  fs::create_directory("Data");
  writeBytes("Data/Graphics.drs", "old");

  File file;
  // The folder part has to be resolved to Data even though the file is new; taken literally, DATA
  // would not exist on a case-sensitive system and the open would fail.
  ASSERT_TRUE(file.open("DATA\\new.txt", File::Mode::Create));
  EXPECT_TRUE(file.write("new", 3));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readBytes("Data/new.txt"), "new");

  // A name that exists in another case is that file, as on a file system that
  // ignores case: it is replaced, not joined by a second one.
  ASSERT_TRUE(file.open("data\\GRAPHICS.DRS", File::Mode::Create));
  EXPECT_TRUE(file.write("replaced", 8));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readBytes("Data/Graphics.drs"), "replaced");

  EXPECT_EQ(platform::makeDirectory("DATA\\Backup"), 0);
  EXPECT_TRUE(fs::is_directory("Data/Backup"));
  EXPECT_EQ(platform::makeDirectory("data\\BACKUP"), EEXIST);
  // Just the last folder is created; a missing parent is an error and is not made along the way.
  EXPECT_EQ(platform::makeDirectory("nowhere\\sub"), ENOENT);

  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(root_)) names.insert(item.path().filename().string());
  // A single entry proves that none of the spellings DATA or data became a second folder beside
  // Data.
  EXPECT_EQ(names, std::set<std::string>{"Data"});
  names.clear();
  for (const auto& item : fs::directory_iterator("Data")) names.insert(item.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Backup", "Graphics.drs", "new.txt"}));
}

TEST_F(FsTest, NamesFollowChangesMadeInsideAndOutsideTheLayer) {
  fs::create_directory("Out");
  // Many names written through the layer, each found again in another case.
  for (int i = 0; i < 50; ++i) {
    File file;
    const std::string name = "out\\tmp" + std::to_string(i) + ".bin";
    ASSERT_TRUE(file.open(name, File::Mode::Create));
    EXPECT_TRUE(file.close());
    // Each round creates, renames and looks up again, so a remembered list of names that missed
    // one of these changes would give a wrong answer in one of the two checks below.
    ASSERT_EQ(platform::renameFile(name, "OUT\\Member" + std::to_string(i) + ".BIN"), 0);
    EXPECT_TRUE(platform::pathExists("out\\member" + std::to_string(i) + ".bin")) << i;
    EXPECT_FALSE(platform::pathExists("out\\TMP" + std::to_string(i) + ".BIN")) << i;
  }
  // Changes made by others are seen as well.
  writeBytes("Out/Other.txt", "x");
  EXPECT_TRUE(platform::pathExists("out\\OTHER.TXT"));
  ASSERT_TRUE(fs::remove("Out/Member7.BIN"));
  EXPECT_FALSE(platform::pathExists("out\\member7.bin"));
  // Done behind the layer's back, so the old name must be gone and the new one found without any
  // call that tells the layer about it.
  fs::rename("Out/Member8.BIN", "Out/Renamed.bin");
  EXPECT_FALSE(platform::pathExists("OUT\\MEMBER8.BIN"));
  EXPECT_TRUE(platform::pathExists("OUT\\renamed.BIN"));
  EXPECT_EQ(platform::removeFile("out\\member9.BIN"), 0);
  EXPECT_FALSE(platform::pathExists("out\\Member9.bin"));
  EXPECT_FALSE(fs::exists("Out/Member9.BIN"));
}

// fullPath -------------------------------------------------------------------

TEST_F(FsTest, FullPathFoldsDotsAgainstTheCurrentFolder) {
  const char sep = fstest::fullPathSeparator();
  // The expected texts are written with '/' and turned into the separator that fullPath uses on
  // this system; the text is taken by value, so the caller's string stays as it was.
  auto native = [sep](std::string text) {
    for (char& c : text) {
      if (c == '/') c = sep;
    }
    return text;
  };
  const std::string cwd = fs::current_path().string();
  const std::string parent = fs::current_path().parent_path().string();
  struct Case {
    const char* input;
    std::string expected;
  };
  // Results are built from the text alone, so none of these paths has to exist. In a/b/../c the
  // two dots cancel b and leave /a/c. A separator at the end is kept, but a/.. gives the folder
  // without one. At the root, further .. steps have no effect, so \..\..\z ends as /z.
  const Case cases[] = {
      {"a.txt", cwd + native("/a.txt")},
      {"a/b/../c", cwd + native("/a/c")},
      {".\\a\\.\\b", cwd + native("/a/b")},
      {"a\\\\b", cwd + native("/a/b")},
      {"a\\b\\", cwd + native("/a/b/")},
      {"a/..", cwd},
      {"..\\x.drs", parent + native("/x.drs")},
      {"does\\not\\exist.drs", cwd + native("/does/not/exist.drs")},
      {"\\x/../y", fstest::rootPrefix() + native("/y")},
      {"\\..\\..\\z", fstest::rootPrefix() + native("/z")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::fullPath(c.input), c.expected) << c.input;
  }
}

// Removal, rename, replacement --------------------------------------------

TEST_F(FsTest, RemoveFileRefusesReadOnlyFilesAndFolders) {
  writeBytes("plain.txt", "p");
  writeBytes("locked.txt", "l");
  makeReadOnly("locked.txt");
  fs::create_directory("folder");

  EXPECT_EQ(platform::removeFile("locked.txt"), EACCES);
  EXPECT_EQ(readBytes("locked.txt"), "l");
  // Just a nonzero result is asked for, because no particular error code is promised for a folder.
  EXPECT_NE(platform::removeFile("folder"), 0);
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_EQ(platform::removeFile("missing.txt"), ENOENT);
  EXPECT_EQ(platform::removeFile("PLAIN.TXT"), 0);
  EXPECT_FALSE(fs::exists("plain.txt"));
}

TEST_F(FsTest, RenameFileNeverReplaces) {
  writeBytes("from.txt", "from");
  writeBytes("to.txt", "to");

  EXPECT_EQ(platform::renameFile("from.txt", "to.txt"), EEXIST);
  // Another case of a different file's name is still a clash; on a case-sensitive system a plain
  // rename would have made a second file here.
  EXPECT_EQ(platform::renameFile("from.txt", "TO.TXT"), EEXIST);
  EXPECT_EQ(readBytes("from.txt"), "from");
  EXPECT_EQ(readBytes("to.txt"), "to");

  EXPECT_EQ(platform::renameFile("missing.txt", "other.txt"), ENOENT);
  EXPECT_EQ(platform::renameFile("FROM.txt", "new.txt"), 0);
  EXPECT_FALSE(fs::exists("from.txt"));
  EXPECT_EQ(readBytes("new.txt"), "from");
}

// A new spelling of the same name is no clash (the new letter case itself is
// checked by the POSIX tests; Wine keeps the old one).
TEST_F(FsTest, RenameFileToAnotherCaseOfItsNameSucceeds) {
  writeBytes("name.txt", "n");
  EXPECT_EQ(platform::renameFile("name.txt", "NAME.TXT"), 0);
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(root_)) names.push_back(item.path().filename().string());
  // Either spelling may remain, so the test counts the entries and reads whichever name is left.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(readBytes(names[0]), "n");
}

TEST_F(FsTest, ReplaceFilePutsTheNewFileInPlace) {
  writeBytes("tmpfile.drs", "new archive");
  writeBytes("graphics.drs", "old archive");
  // The target is given in another case, yet the existing graphics.drs must be the file that
  // changes.
  EXPECT_EQ(platform::replaceFile("tmpfile.drs", "GRAPHICS.DRS"), 0);
  EXPECT_FALSE(fs::exists("tmpfile.drs"));
  EXPECT_EQ(readBytes("graphics.drs"), "new archive");

  writeBytes("tmpfile.drs", "created");
  // No sounds.drs exists yet, so the replacement has to work as a simple move too.
  EXPECT_EQ(platform::replaceFile("tmpfile.drs", "sounds.drs"), 0);
  EXPECT_EQ(readBytes("sounds.drs"), "created");
  EXPECT_FALSE(fs::exists("tmpfile.drs"));

  EXPECT_EQ(platform::replaceFile("missing.drs", "sounds.drs"), ENOENT);
  EXPECT_EQ(readBytes("sounds.drs"), "created");
}

TEST_F(FsTest, ReplaceFileRefusesAReadOnlyTarget) {
  writeBytes("tmpfile.drs", "new");
  writeBytes("graphics.drs", "old");
  makeReadOnly("graphics.drs");
  // On POSIX, rename() asks for rights on the folder and not on the target, so the layer has to
  // check the target itself, and before it moves anything: both files keep their contents.
  EXPECT_EQ(platform::replaceFile("tmpfile.drs", "graphics.drs"), EACCES);
  EXPECT_EQ(readBytes("tmpfile.drs"), "new");
  EXPECT_EQ(readBytes("graphics.drs"), "old");
}

// File ---------------------------------------------------------------------

std::string pseudoRandomBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST_F(FsTest, FileReadSeekWrite) {
  writeBytes("in.bin", "0123456789");
  File file;
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.open("missing.bin", File::Mode::Read));
  // POSIX lets a folder be opened for reading, so the layer has to turn this down itself.
  EXPECT_FALSE(file.open(".", File::Mode::Read));
  ASSERT_TRUE(file.open("in.bin", File::Mode::Read));
  EXPECT_TRUE(file.isOpen());
  char buffer[8] = {};
  EXPECT_FALSE(file.seek(-1));
  ASSERT_TRUE(file.seek(6));
  // From position 6 of ten bytes, 4 are left although 8 are asked for.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // Going past the end is allowed; the read there delivers 0 bytes rather than failing the seek.
  ASSERT_TRUE(file.seek(20));
  EXPECT_EQ(file.read(buffer, 1), 0u);
  EXPECT_FALSE(file.write("x", 1));

  File moved(std::move(file));
  // Looks at the moved-from object on purpose: it must count as closed, or two objects would own
  // one handle.
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(moved.isOpen());
  EXPECT_TRUE(moved.close());
  // A second close has nothing to close and says so by returning false.
  EXPECT_FALSE(moved.close());

  File out;
  // Create empties the file: the ten bytes from before are gone and "ab" is all that remains.
  ASSERT_TRUE(out.open("in.bin", File::Mode::Create));
  EXPECT_TRUE(out.write("ab", 2));
  EXPECT_TRUE(out.sync());
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readBytes("in.bin"), "ab");
}

TEST_F(FsTest, CreateRefusesAReadOnlyFile) {
  writeBytes("locked.bin", "keep");
  makeReadOnly("locked.bin");
  File file;
  EXPECT_FALSE(file.open("locked.bin", File::Mode::Create));
  // The contents show that the refusal comes before the file is cut to zero length.
  EXPECT_EQ(readBytes("locked.bin"), "keep");
}

TEST_F(FsTest, CopyMovesAMultiMebibyteRangeBetweenPositions) {
  const std::string source = pseudoRandomBytes((5u << 20) + 777, 1);
  writeBytes("source.bin", source);
  File in;
  File out;
  ASSERT_TRUE(in.open("source.bin", File::Mode::Read));
  ASSERT_TRUE(out.open("target.bin", File::Mode::Create));
  // Puts the target at 3 and the source at 100, so a copy that worked from the start of either
  // file would produce different bytes.
  ASSERT_TRUE(out.write("HDR", 3));
  ASSERT_TRUE(in.seek(100));
  // 4206649 bytes from position 100 end at 4206749, and the second copy takes ten more. The source
  // has 5243657 bytes, so neither copy meets its end.
  const std::uint64_t size = (4u << 20) + 12345;
  EXPECT_EQ(File::copy(in, out, size), File::CopyResult::Ok);
  // Both positions have moved on: a second copy continues where the first ended.
  EXPECT_EQ(File::copy(in, out, 10), File::CopyResult::Ok);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readBytes("target.bin"), "HDR" + source.substr(100, size + 10));
}

TEST_F(FsTest, CopyReportsASourceThatEndsEarly) {
  const std::string source = pseudoRandomBytes(3000, 2);
  writeBytes("source.bin", source);
  File in;
  File out;
  ASSERT_TRUE(in.open("source.bin", File::Mode::Read));
  ASSERT_TRUE(out.open("target.bin", File::Mode::Create));
  ASSERT_TRUE(in.seek(1000));
  // From 1000 there are 2000 of the 5000 bytes left. They are still written before the copy
  // reports the short source, so a caller has to expect a partial target.
  EXPECT_EQ(File::copy(in, out, 5000), File::CopyResult::ShortRead);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readBytes("target.bin"), source.substr(1000));

  File closed;
  ASSERT_TRUE(out.open("target2.bin", File::Mode::Create));
  // A closed source counts as one that ends too early, and a closed target as one that cannot be
  // written.
  EXPECT_EQ(File::copy(closed, out, 1), File::CopyResult::ShortRead);
  // The source is at its end as well after the first copy, so this also shows that the closed
  // target decides the result.
  EXPECT_EQ(File::copy(in, closed, 1), File::CopyResult::WriteFailed);
}

// FolderLock ---------------------------------------------------------------

TEST_F(FsTest, FolderLockExcludesASecondHolderUntilReleased) {
  fs::create_directory("Data");
  platform::FolderLock first;
  ASSERT_TRUE(first.acquire("data"));
  EXPECT_TRUE(first.held());

  std::atomic<bool> secondHeld{false};
  // The second holder is a thread of the same process, so a lock owned by the process as a whole
  // would let it through. Its path ends in a separator and must still mean the same folder.
  std::thread waiter([&] {
    platform::FolderLock second;
    if (second.acquire("Data\\")) secondHeld = true;
    second.release();
  });
  // While the first lock is held the waiter must not get it. A short pause
  // gives a broken lock the chance to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // An expectation that does not leave the test: returning here with the thread unjoined would end
  // the whole program.
  EXPECT_FALSE(secondHeld.load());
  // Has to come before join, because the waiter cannot finish until it gets the lock.
  first.release();
  EXPECT_FALSE(first.held());
  waiter.join();
  EXPECT_TRUE(secondHeld.load());

  // Taken again after both have let go, and nothing is left in the folder.
  ASSERT_TRUE(first.acquire("Data"));
  first.release();
  // An empty folder shows that locking leaves no lock file behind for other code to trip over.
  EXPECT_TRUE(fs::is_empty("Data"));
}

// Several waiters: each gets the lock in turn, never two at once, also when a
// new one comes while the previous holder is just letting go.
TEST_F(FsTest, FolderLockPassesAlongAQueueOfWaiters) {
  fs::create_directory("data");
  std::atomic<int> holders{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<int> turns{0};
  auto run = [&] {
    for (int round = 0; round < 5; ++round) {
      platform::FolderLock lock;
      // A failed acquire ends this thread's rounds early and shows up below as fewer than 20
      // turns.
      if (!lock.acquire("data")) return;
      int now = ++holders;
      int seen = mostAtOnce.load();
      // Keeps the highest count seen: a failed exchange reloads seen, and the loop stops when
      // another thread has stored a value at least as large.
      while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
      }
      // Holds the lock for a moment, so that a second holder let in by mistake would overlap and
      // raise the count to 2.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // The count goes down while the lock is still held. It is released by the destructor at the
      // end of the round; the other order would let the next holder count this one too.
      --holders;
      ++turns;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(run);
  for (std::thread& thread : threads) thread.join();
  // Four threads with five rounds each make 20 turns, so no waiter was left out or gave up.
  EXPECT_EQ(turns.load(), 20);
  EXPECT_EQ(mostAtOnce.load(), 1);
  EXPECT_TRUE(fs::is_empty("data"));
}

TEST_F(FsTest, FolderLockOnTheCurrentFolderAndOnAMissingOne) {
  platform::FolderLock lock;
  EXPECT_FALSE(lock.acquire("missing"));
  EXPECT_FALSE(lock.held());
  // An empty path means the current folder. The same object is used after a failed acquire, which
  // must not spoil it, and its destructor lets go before TearDown deletes the folder.
  EXPECT_TRUE(lock.acquire(""));
  EXPECT_TRUE(lock.held());
}

}  // namespace
