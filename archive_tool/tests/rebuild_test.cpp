// Adding, replacing and deleting members, and writing archives.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using namespace drs::testing;
namespace fs = std::filesystem;

// The checked at() throws for a table that does not exist, so a wrong table count fails the test
// instead of reading out of bounds.
std::vector<std::int32_t> idsOf(const ArchiveImage& image, std::size_t table) {
  std::vector<std::int32_t> ids;
  for (const auto& entry : image.entries.at(table)) ids.push_back(entry.id);
  return ids;
}

// A type holds the extension backwards behind one extra character: anib gives bin and " pls" gives
// slp.
std::vector<std::string> extensionsOf(const ArchiveImage& image) {
  std::vector<std::string> extensions;
  for (const auto& table : image.tables) extensions.push_back(extensionFromType(table.type));
  return extensions;
}

// Each test gets its own fixture and so a fresh folder. The ids 1, 3, 7 and 9 leave gaps, so a
// test can pick an id that exists, such as 3, or one that belongs in the middle, such as 5.
class Rebuild : public ::testing::Test {
 protected:
  TempFolder folder;
  void writeSlpArchive() {
    writeFile("data/graphics.drs",
              archiveBytes({{" pls", {{1, "one"}, {3, "three"}, {7, "seven"}, {9, "nine"}}}}));
  }
};

TEST_F(Rebuild, AddInsertsInOrderWithItsMessages) {
  writeSlpArchive();
  writeFile("in/gra00005.slp", "five!");
  const RunResult result = runBracklen({"/a", "data\\graphics", "in\\gra00005.slp"});
  // External files are reported by absolute path, but the member under its name in the archive, so
  // the expected text needs both forms.
  const std::string external = fs::absolute("in/gra00005.slp").string();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "\nReading data\\graphics.drs ...\nReading external files ...\n   " + external +
                "\nAdding/replacing files ...\n   gra00005.slp\nWriting data\\graphics.drs ...\n");
  const ArchiveImage image = readValidArchive("data/graphics.drs");
  EXPECT_EQ(idsOf(image, 0), (std::vector<std::int32_t>{1, 3, 5, 7, 9}));
  EXPECT_EQ(memberBytes("data/graphics.drs"), (std::vector<std::string>{"one", "three", "five!", "seven", "nine"}));
  EXPECT_FALSE(fs::exists("data/tmpfile.drs"));
}

TEST_F(Rebuild, AddInsertsTablesWhereTheirExtensionBelongs) {
  struct Case {
    const char* file;
    std::vector<std::string> tables;
  };
  // Tables are ordered by extension, not by the stored type: wav goes behind slp, dat between bin
  // and slp, and abc in front of bin.
  const Case cases[] = {
      {"a00001.wav", {"bin", "slp", "wav"}},
      {"a00001.dat", {"bin", "dat", "slp"}},
      {"a00001.abc", {"abc", "bin", "slp"}},
  };
  for (const auto& c : cases) {
    writeFile("t.drs", archiveBytes({{"anib", {{1, "b"}}}, {" pls", {{2, "s"}}}}));
    // Without this the previous case's file would still match in\*.* and add a second table.
    fs::remove_all("in");
    writeFile(std::string("in/") + c.file, "new");
    ASSERT_EQ(runBracklen({"/a", "t", "in\\*.*", "/s"}).status, 0);
    EXPECT_EQ(extensionsOf(readValidArchive("t.drs")), c.tables) << c.file;
  }
}

TEST_F(Rebuild, ReplaceOnlyOverwritesExistingMembers) {
  writeFile("graphics.drs", archiveBytes({{" pls", {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"},
                                                    {7, "7"}, {8, "8"}, {9, "9"}}},
                                          {" vaw", {{1, "w1"}, {2, "w2"}}}},
                                         "my own notice", "2.50"));
  // This member grows from 1 to 14 bytes, so the data behind it moves by 13 and the later members
  // must still read back correctly.
  writeFile("in/gra00005.slp", "FIVE-IS-LONGER");
  // Type and id alone pick the member: this file replaces id 2 of the wav table whatever its
  // prefix, and the tool reports it as gra00002.wav.
  writeFile("in/xyz00002.wav", "W");
  // Replace mode leaves out this id, which the slp table lacks, and the bmp file, which has no
  // table; neither makes the run fail.
  writeFile("in/gra00010.slp", "not in the archive");
  writeFile("in/gra00001.bmp", "no such table");
  const RunResult result = runBracklen({"/r", "graphics", "in\\*.*"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Replacing files ...\n   gra00005.slp\n   gra00002.wav\nWriting"), std::string::npos)
      << result.output;
  const ArchiveImage image = readValidArchive("graphics.drs");
  EXPECT_EQ(extensionsOf(image), (std::vector<std::string>{"slp", "wav"}));
  EXPECT_EQ(memberBytes("graphics.drs"),
            (std::vector<std::string>{"1", "2", "3", "4", "FIVE-IS-LONGER", "6", "7", "8", "9", "w1", "W"}));
  // A rewrite keeps the header's texts.
  EXPECT_EQ(readFile("graphics.drs").substr(0, 13), "my own notice");
  EXPECT_EQ(readFile("graphics.drs").substr(40, 4), "2.50");
}

TEST_F(Rebuild, NothingToDoLeavesTheArchiveAlone) {
  writeSlpArchive();
  writeFile("in/gra00005.slp", "five");
  // Equal bytes alone would not show that the file was left alone, since a rewrite could produce
  // the same ones; the unchanged time shows it too.
  const auto before = fs::last_write_time("data/graphics.drs");
  const std::string bytes = readFile("data/graphics.drs");
  const RunResult result = runBracklen({"/r", "data\\graphics.drs", "in\\*.slp"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Replacing files ...\n   (None)\n"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Writing"), std::string::npos);
  EXPECT_EQ(readFile("data/graphics.drs"), bytes);
  EXPECT_EQ(fs::last_write_time("data/graphics.drs"), before);
  EXPECT_FALSE(fs::exists("data/tmpfile.drs"));
}

TEST_F(Rebuild, ReplaceNeedsTheArchiveAddCreatesIt) {
  // Written in the order two, one, so that the result below shows the members sorted by id.
  writeFile("in/gra00002.slp", "two");
  writeFile("in/gra00001.slp", "one");
  EXPECT_EQ(runBracklen({"/r", "new", "in\\*.*", "/s"}).output, errorOutput(13, "The file 'new.drs' was not found"));
  const RunResult created = runBracklen({"/a", "new", "in\\*.*"});
  EXPECT_EQ(created.status, 0);
  EXPECT_TRUE(created.output.starts_with("\nCreating new.drs ...\nReading external files ...\n")) << created.output;
  EXPECT_EQ(created.output.find("Adding/replacing"), std::string::npos);
  EXPECT_EQ(memberBytes("new.drs"), (std::vector<std::string>{"one", "two"}));
  // The last eight bytes are the table count 1 and the first data offset 0x64, which is 100: 64
  // for the header, 12 for the table and 2 times 12 for the records. The explicit lengths keep the
  // NULs inside the literals.
  EXPECT_EQ(readFile("new.drs").substr(0, 64),
            std::string("Copyright (c) 1997 Ensemble Studios.\x1a\0\0\0", 40) + "1.00" +
                std::string("tribe\0\0\0\0\0\0\0", 12) + std::string("\1\0\0\0\x64\0\0\0", 8));
  // Silent mode prints nothing at all on success.
  EXPECT_EQ(runBracklen({"/a", "new", "in\\*.*", "/s"}).output, "");
}

TEST_F(Rebuild, NinthTableIsRefusedAndTheArchiveKept) {
  std::vector<TestTable> tables;
  // Eight types fill the directory, so the zzz file would need a ninth table. The run must fail
  // before the archive is touched.
  for (const char* type : {" aaa", " bbb", " ccc", " ddd", " eee", " fff", " ggg", " hhh"}) {
    tables.push_back({type, {{1, "x"}}});
  }
  writeFile("full.drs", archiveBytes(tables));
  const std::string bytes = readFile("full.drs");
  writeFile("in/a00001.zzz", "z");
  EXPECT_EQ(runBracklen({"/a", "full", "in\\*.*", "/s"}).output, errorOutput(16, "Too many tables (max. 8)"));
  EXPECT_EQ(readFile("full.drs"), bytes);
}

TEST_F(Rebuild, AtMost8192MembersAfterAdding) {
  std::vector<TestMember> members;
  // Even ids from 0 to 16380 leave the odd ones free, so ids 1 and 3 are real insertions. Both
  // together would make 8193 members; with one of them the archive is exactly full at 8192.
  for (int id = 0; id < 8191; ++id) members.push_back({id * 2, "m"});
  writeFile("full.drs", archiveBytes({{" pls", members}}));
  const std::string bytes = readFile("full.drs");
  writeFile("in/a00001.slp", "one");
  writeFile("in/a00003.slp", "three");
  EXPECT_EQ(runBracklen({"/a", "full", "in\\*.*", "/s"}).output, errorOutput(15, "Too many files (max. 8192)"));
  EXPECT_EQ(readFile("full.drs"), bytes);
  fs::remove("in/a00003.slp");
  ASSERT_EQ(runBracklen({"/a", "full", "in\\*.*", "/s"}).status, 0);
  EXPECT_EQ(readValidArchive("full.drs").sources.size(), 8192u);
  // Replacing needs no room.
  writeFile("in/a00002.slp", "two");
  EXPECT_EQ(runBracklen({"/r", "full", "in\\*.*", "/s"}).status, 0);
  // The ids now begin 0, 1, 2, so an id equals its index here. Both files in the folder replace
  // members of the full archive, which keeps its count.
  EXPECT_EQ(memberBytes("full.drs")[1], "one");
  EXPECT_EQ(memberBytes("full.drs")[2], "two");
}

TEST_F(Rebuild, TablesOutOfOrderAreWalkedOnceFromTheFront) {
  writeFile("odd.drs", archiveBytes({{" vaw", {{1, "w"}}}, {" pls", {{1, "s"}}}}));
  writeFile("in/a00001.slp", "S");
  ASSERT_EQ(runBracklen({"/r", "odd", "in\\*.*", "/s"}).status, 0);
  EXPECT_EQ(memberBytes("odd.drs"), (std::vector<std::string>{"w", "s"}));  // left out: slp lies before the cursor
  // Since slp sorts before wav, adding puts a new slp table in front. The older slp table behind
  // wav is not reached and stays as it was, which gives three tables.
  ASSERT_EQ(runBracklen({"/a", "odd", "in\\*.*", "/s"}).status, 0);
  EXPECT_EQ(extensionsOf(readValidArchive("odd.drs")), (std::vector<std::string>{"slp", "wav", "slp"}));
}

TEST_F(Rebuild, ReadOnlyArchiveIsRefusedBeforeAnythingIsReplaced) {
  writeSlpArchive();
  const std::string bytes = readFile("data/graphics.drs");
  // Without write permission the old archive cannot be removed. That step comes after the new
  // archive has been written in full, so the failure costs neither of them.
  fs::permissions("data/graphics.drs", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  writeFile("in/gra00003.slp", "THREE");
  EXPECT_EQ(runBracklen({"/r", "data\\graphics", "in\\*.*", "/s"}).output,
            errorOutput(9, "Can't remove file 'data\\graphics.drs'"));
  EXPECT_EQ(readFile("data/graphics.drs"), bytes);
  // The complete new archive waits beside it.
  EXPECT_EQ(memberBytes("data/tmpfile.drs"), (std::vector<std::string>{"one", "THREE", "seven", "nine"}));
}

TEST_F(Rebuild, SourcesThatDoNotHoldTheirBytes) {
  // A member reaching past the end of the old archive.
  std::string bytes = archiveBytes({{" pls", {{1, "one"}, {2, "two"}}}});
  // The last byte belongs to member 2, which now ends one byte past the file. Replacing member 1
  // forces member 2 to be copied from the old archive, and that read fails.
  bytes.resize(bytes.size() - 1);
  writeFile("cut.drs", bytes);
  writeFile("in/gra00001.slp", "ONE");
  EXPECT_EQ(runBracklen({"/r", "cut", "in\\*.*", "/s"}).output, errorOutput(5, "Can't read from file 'cut.drs'"));
  EXPECT_EQ(readFile("cut.drs"), bytes);

  // An external file that shrank after it was collected.
  writeSlpArchive();
  const std::string archive = readFile("data/graphics.drs");
  writeFile("in/gra00003.slp", "THREE");
  // These calls go through a replace run step by step, because the external file has to change
  // between being collected and being copied. The order matters: the names are collected first,
  // the source image is built from them, and its members need their sources attached before the
  // merge.
  NameList names;
  collectExternalFiles("in\\gra00003.slp", names);
  ArchiveImage target;
  ArchiveImage source;
  readArchive(target, "data\\graphics.drs");
  buildImageFromFiles(names, source);
  attachMemberSources(source, names, true);
  ASSERT_EQ(mergeSourceImage(target, source, "data\\graphics.drs", true, MergeMode::Replace), 1);
  // The file shrinks from 5 bytes to 2 after its size has gone into the image, so the write runs
  // out of bytes to copy. The error ends the run by an exception, and the old archive must still
  // be whole.
  writeFile("in/gra00003.slp", "TH");
  ConsoleCapture capture;
  EXPECT_THROW(writeArchive(target, "data\\graphics.drs"), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(5, "Can't read from file '" + fs::absolute("in/gra00003.slp").string() + "'"));
  EXPECT_EQ(readFile("data/graphics.drs"), archive);
}

TEST_F(Rebuild, ArchivesPastTwoGigabytesAreRefusedBeforeWriting) {
  ArchiveImage image;
  image.header = newArchiveHeader();
  image.tables.push_back(TableInfo{typeOf(" pls"), 0, 2});
  // The data alone adds up to INT32_MAX. The header, one table and two records take 64 + 12 + 24 =
  // 100 bytes more, so the second member starts at INT32_MAX, which still fits, but ends 100 past
  // it.
  image.entries.push_back({MemberEntry{1, 0, INT32_MAX - 100}, MemberEntry{2, 0, 100}});
  // Neither source exists, and nor does the folder big. An attempt to copy would fail on reading,
  // so the write error below shows that the size was checked first.
  image.sources = {MemberSource{"a", 0, INT32_MAX - 100}, MemberSource{"b", 0, 100}};
  establishLayout(image);
  ConsoleCapture capture;
  EXPECT_THROW(writeArchive(image, "big\\huge.drs"), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(6, "Can't write to file 'big\\tmpfile.drs'"));
  EXPECT_FALSE(fs::exists("big"));
}

TEST_F(Rebuild, AnArchiveNamedTmpfile) {
  writeFile("in/gra00001.slp", "one");
  // The temporary archive is normally tmpfile.drs in the archive's own folder. An archive with
  // that name, in whatever case, needs another one, or the rewrite would overwrite the file it is
  // still reading.
  EXPECT_EQ(temporaryArchivePath("data\\TMPFILE.DRS"), "data\\tmpfile.tmp");
  EXPECT_EQ(temporaryArchivePath("graphics.drs"), "tmpfile.drs");
  ASSERT_EQ(runBracklen({"/a", "tmpfile", "in\\*.*", "/s"}).status, 0);
  writeFile("in/gra00001.slp", "ONE");
  // The first run creates the archive; this one has an old tmpfile.drs to replace and so needs the
  // other temporary name.
  ASSERT_EQ(runBracklen({"/a", "tmpfile.drs", "in\\*.*", "/s"}).status, 0);
  EXPECT_EQ(memberBytes("tmpfile.drs"), std::vector<std::string>{"ONE"});
  EXPECT_FALSE(fs::exists("tmpfile.tmp"));
}

TEST_F(Rebuild, ZeroSizedMembersAreRewritten) {
  // An empty member takes no room in the data but still has its record, and must come through the
  // rewrite with size 0 and ahead of member 2.
  writeFile("z.drs", archiveBytes({{" pls", {{1, ""}, {2, "two"}}}}));
  writeFile("in/a00002.slp", "TWO");
  ASSERT_EQ(runBracklen({"/r", "z", "in\\*.*", "/s"}).status, 0);
  EXPECT_EQ(memberBytes("z.drs"), (std::vector<std::string>{"", "TWO"}));
}

TEST_F(Rebuild, DeleteRemovesMembersAndEmptyTables) {
  struct Case {
    std::vector<std::string> specs;
    std::vector<std::string> tables;
    std::vector<std::string> bytes;
  };
  // A table goes when its last member is deleted. In the third case two spellings name the same
  // member, which is removed once. The last case gives no names at all, and that selects
  // everything.
  const Case cases[] = {
      {{"gra00003.slp"}, {"bin", "slp", "wav"}, {"b1", "b2", "one", "seven", "w"}},
      {{"*.bin"}, {"slp", "wav"}, {"one", "three", "seven", "w"}},
      {{"*.bin", "gra00007.slp", "GRA00007.SLP"}, {"slp", "wav"}, {"one", "three", "w"}},
      {{"*.wav", "*.slp", "*.bin"}, {}, {}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    writeFile("graphics.drs", archiveBytes({{"anib", {{1, "b1"}, {2, "b2"}}},
                                            {" pls", {{1, "one"}, {3, "three"}, {7, "seven"}}},
                                            {" vaw", {{1, "w"}}}}));
    std::vector<std::string> arguments{"/d", "graphics.drs"};
    arguments.insert(arguments.end(), c.specs.begin(), c.specs.end());
    arguments.push_back("/s");
    ASSERT_EQ(runBracklen(arguments).status, 0) << ::testing::PrintToString(c.specs);
    EXPECT_EQ(extensionsOf(readValidArchive("graphics.drs")), c.tables) << ::testing::PrintToString(c.specs);
    EXPECT_EQ(memberBytes("graphics.drs"), c.bytes) << ::testing::PrintToString(c.specs);
  }
  // Everything deleted: a 64-byte archive that reads back empty.
  EXPECT_EQ(fs::file_size("graphics.drs"), 64u);
  // The table count is 0 and the first data offset 0x40, which is 64: the data would start right
  // behind the header.
  EXPECT_EQ(readFile("graphics.drs").substr(56, 8), std::string("\0\0\0\0\x40\0\0\0", 8));
}

TEST_F(Rebuild, DeleteReportsEachMemberOnceAndKeepsEmptyTablesItDidNotEmpty) {
  // The bin table is empty from the start, so the deletion did not empty it and it stays. Both
  // names given below match id 3, yet it is reported once.
  writeFile("graphics.drs", archiveBytes({{"anib", {}}, {" pls", {{-4, "neg"}, {3, "three"}, {7, "seven"}}}}));
  const RunResult result = runBracklen({"/d", "graphics.drs", "gra00003.slp", "*3.slp"});
  EXPECT_EQ(result.output,
            "\nReading graphics.drs ...\nDeleting files ...\n   gra00003.slp\nWriting graphics.drs ...\n");
  const ArchiveImage image = readValidArchive("graphics.drs");
  EXPECT_EQ(extensionsOf(image), (std::vector<std::string>{"bin", "slp"}));
  EXPECT_EQ(idsOf(image, 1), (std::vector<std::int32_t>{-4, 7}));
  EXPECT_EQ(memberBytes("graphics.drs"), (std::vector<std::string>{"neg", "seven"}));

  // A deletion that matches nothing must not rewrite the archive, and one on a missing archive
  // fails instead of creating it.
  const std::string bytes = readFile("graphics.drs");
  EXPECT_EQ(runBracklen({"/d", "graphics.drs", "*.wav"}).output, "\nNo matching files found in graphics.drs.\n");
  EXPECT_EQ(readFile("graphics.drs"), bytes);
  EXPECT_EQ(runBracklen({"/d", "nothing", "/s"}).output, errorOutput(13, "The file 'nothing.drs' was not found"));
}

}  // namespace
}  // namespace drs
