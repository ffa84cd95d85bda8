/*
 * Checks how archives are read and listed, from damaged files through the exact limits to the
 * printed text. The tests build an archive in memory, sometimes overwrite or cut bytes at known
 * offsets, and write it to a temporary folder. Most then run the tool's list command and compare
 * its whole output; a few call readArchive directly to look at the image it fills. The offsets
 * used rest on one layout: a 64-byte header, 12 bytes per table, 12 bytes per member record, then
 * the data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using namespace drs::testing;

// Stores the value lowest byte first, so 0x7fffffff becomes ff ff ff 7f and -1 becomes four ff
// bytes. The string is a copy, which leaves the caller's archive intact for the next case.
std::string withInt(std::string bytes, std::size_t at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
  return bytes;
}

// Takes at most nine counts, one for each type below; nine is one table past the limit. Ids run
// from 0 in each table and each member holds one byte.
std::vector<TestTable> tablesWithMembers(const std::vector<int>& counts) {
  std::vector<TestTable> tables;
  const char* types[] = {"anib", " pls", " vaw", " xxx", " yyy", " zzz", " www", " vvv", " uuu"};
  for (std::size_t t = 0; t < counts.size(); ++t) {
    TestTable table{types[t], {}};
    for (int k = 0; k < counts[t]; ++k) table.members.push_back({k, "m"});
    tables.push_back(table);
  }
  return tables;
}

TEST(ReadArchive, MalformedArchivesEndWithTheirError) {
  // The table directory fills bytes 64 to 87, the three member records 88 to 123 and the data 124
  // to 129. In the header, the signature starts at 44 with its NUL at 49, and the table count is
  // at 56.
  const std::string good = archiveBytes({{" pls", {{1, "abc"}, {2, "de"}}}, {" vaw", {{3, "f"}}}});
  std::string badSignature = good;
  badSignature[48] = 'f';
  std::string capitalSignature = good;
  capitalSignature[44] = 'T';
  std::string noNul = good;
  noNul[49] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    int error;
    bool namesArchive;
  };
  // The cuts fall inside a record: 81 bytes end in the second table's entry, 104 in the second
  // member's. Announcing 5 members for the second table needs records up to byte 172, but the file
  // has 130. A negative member count ends as error 1, while a huge one meets the member limit and
  // gives 15.
  const Case cases[] = {
      {"empty file", "", 5, true},
      {"short header", good.substr(0, 63), 5, true},
      {"wrong signature", badSignature, 11, true},
      {"capital T", capitalSignature, 11, true},
      {"letter after tribe", noNul, 11, true},
      {"nine tables", withInt(good, 56, 9), 16, false},
      {"negative table count", withInt(good, 56, -1), 16, false},
      {"huge table count", withInt(good, 56, 0x7fffffff), 16, false},
      {"truncated table directory", good.substr(0, 64 + 12 + 5), 5, true},
      {"truncated member records", good.substr(0, 64 + 24 + 12 + 4), 5, true},
      {"more members announced than present", withInt(good, 64 + 12 + 8, 5), 5, true},
      {"negative member count", withInt(good, 64 + 8, -1), 1, false},
      {"huge member count", withInt(good, 64 + 8, 0x7fffffff), 15, false},
      {"8193 members in all", archiveBytes(tablesWithMembers({8000, 193})), 15, false},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    writeFile("bad.drs", c.bytes);
    const RunResult result = runBracklen({"/l", "bad.drs", "/s"});
    // Indexed by error number, so the position of each text matters; the empty ones are numbers
    // that no case here expects.
    const char* texts[] = {"", "Out of memory", "", "", "", "Can't read from file 'bad.drs'", "", "", "", "", "",
                           "The file 'bad.drs' is not a data resource (.DRS) file", "", "",
                           "", "Too many files (max. 8192)", "Too many tables (max. 8)"};
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.output, errorOutput(c.error, texts[c.error])) << c.what;
  }
}

TEST(ReadArchive, AcceptsWhatIsNotChecked) {
  TempFolder folder;
  std::string bytes = archiveBytes({{" pls", {{1, "abc"}}}}, "any notice at all", "9.99");
  // Six bytes without a NUL fill 50 to 55 exactly and stop short of the table count at 56.
  std::memcpy(&bytes[50], "junk!!", 6);  // after "tribe" and its NUL
  bytes = withInt(bytes, 60, 12345);     // firstDataOffset is not consulted
  bytes = withInt(bytes, 64 + 4, -7);    // nor entriesOffset
  writeFile("odd.drs", bytes);
  ArchiveImage image;
  readArchive(image, "odd.drs");
  ASSERT_EQ(image.tables.size(), 1u);
  EXPECT_EQ(image.sources.at(0).path, "odd.drs");
  // Header, one table entry and one member record: the data starts at 88. The image records where
  // a member's bytes lie, so the path, offset and size are what can be checked.
  EXPECT_EQ(image.sources.at(0).offset, 64 + 12 + 12);
  EXPECT_EQ(image.sources.at(0).size, 3);
  EXPECT_EQ(std::string(image.header.version.data(), 4), "9.99");
}

TEST(ReadArchive, LimitsOfEightTablesAnd8192Members) {
  TempFolder folder;
  // Eight tables of 1024 members reach both limits at once, and both must still be accepted.
  writeFile("eight.drs", archiveBytes(tablesWithMembers({1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024})));
  ArchiveImage image;
  readArchive(image, "eight.drs");
  EXPECT_EQ(image.tables.size(), 8u);
  EXPECT_EQ(image.sources.size(), 8192u);
  const RunResult listing = runBracklen({"/l", "eight.drs"});
  EXPECT_EQ(listing.status, 0);

  writeFile("nine.drs", archiveBytes(tablesWithMembers({1, 1, 1, 1, 1, 1, 1, 1, 1})));
  EXPECT_EQ(runBracklen({"/l", "nine.drs", "/s"}).output, errorOutput(16, "Too many tables (max. 8)"));
  // The limit counts members over all tables: neither 4096 nor 4097 exceeds it, but their sum is
  // 8193.
  writeFile("more.drs", archiveBytes(tablesWithMembers({4096, 4097})));
  EXPECT_EQ(runBracklen({"/l", "more.drs", "/s"}).output, errorOutput(15, "Too many files (max. 8192)"));
}

TEST(ListArchive, ExactListing) {
  TempFolder folder;
  writeFile("data/graphics.drs", archiveBytes({{" pls", {{1, std::string(100, 'a')}, {2, std::string(50, 'b')}}}}));
  const RunResult result = runBracklen({"/l", "data\\graphics.drs"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "\nReading data\\graphics.drs ...\n"
            "\nTable #1 - slp, 2 files\n"
            "-------------------------------\n"
            "Filename          Id      Size\n"
            "-------------------------------\n"
            "gra00001.slp       1       100\n"
            "gra00002.slp       2        50\n");
  // Silent mode prints the listing alone; the typed spelling of the folder
  // finds it, and the prefix keeps the letters as typed.
  const RunResult silent = runBracklen({"/l", "DATA\\GRAPHICS", "/s"});
  EXPECT_EQ(silent.status, 0);
  EXPECT_EQ(silent.output,
            "\nTable #1 - slp, 2 files\n"
            "-------------------------------\n"
            "Filename          Id      Size\n"
            "-------------------------------\n"
            "GRA00001.slp       1       100\n"
            "GRA00002.slp       2        50\n");
}

TEST(ListArchive, TablesNumberedAndHeadedWhateverIsSelected) {
  TempFolder folder;
  // The empty bin table is not printed but still takes number 1, so slp is table 2. The slp
  // heading gives the table's full count although its member is not selected. An id of six digits
  // simply makes the name longer.
  writeFile("graphics.drs",
            archiveBytes({{"anib", {}}, {" pls", {{3, "x"}}}, {" vaw", {{123456, std::string(1234567, 'w')}}}}));
  const RunResult result = runBracklen({"/l", "graphics.drs", "*.wav", "/s"});
  EXPECT_EQ(result.output,
            "\nTable #2 - slp, 1 files\n"
            "-------------------------------\n"
            "Filename          Id      Size\n"
            "-------------------------------\n"
            "\nTable #3 - wav, 1 files\n"
            "-------------------------------\n"
            "Filename          Id      Size\n"
            "-------------------------------\n"
            "gra123456.wav  123456   1234567\n");

  // With no tables at all, silent mode prints nothing, while a normal run reports that nothing
  // matched.
  writeFile("empty.drs", archiveBytes({}));
  EXPECT_EQ(runBracklen({"/l", "empty.drs", "/s"}).output, "");
  EXPECT_EQ(runBracklen({"/l", "empty.drs"}).output, "\nNo matching files found in empty.drs.\n");
}

TEST(ListArchive, SelectionAndItsMisses) {
  TempFolder folder;
  writeFile("graphics.drs", archiveBytes({{" pls", {{0, "a"}, {1, "b"}, {9, "c"}, {10, "d"}}}}));
  // The question mark stands for one character, so ids 0, 1 and 9 match but 10 does not. The
  // archive is found without its extension.
  const RunResult some = runBracklen({"/l", "graphics", "gra0000?.slp", "GRA00001.SLP", "/s"});
  EXPECT_NE(some.output.find("gra00000.slp"), std::string::npos);
  EXPECT_NE(some.output.find("gra00009.slp"), std::string::npos);
  EXPECT_EQ(some.output.find("gra00010.slp"), std::string::npos);

  // Three ways to miss: a type the archive lacks, a name with a folder in front, and the wrong
  // prefix. A miss is not an error, so the status stays 0.
  for (const char* spec : {"*.wav", "data\\gra00001.slp", "oth00001.slp"}) {
    const RunResult none = runBracklen({"/l", "graphics.drs", spec});
    EXPECT_EQ(none.status, 0) << spec;
    EXPECT_EQ(none.output, "\nNo matching files found in graphics.drs.\n") << spec;
  }
  // The names follow the archive's file name: a copy named other.drs calls
  // the same member oth00001.slp.
  writeFile("other.drs", readFile("graphics.drs"));
  EXPECT_NE(runBracklen({"/l", "other.drs", "oth00001.slp", "/s"}).output.find("oth00001.slp"), std::string::npos);
  EXPECT_EQ(runBracklen({"/l", "missing", "/s"}).output, errorOutput(13, "The file 'missing.drs' was not found"));
}

}  // namespace
}  // namespace drs
