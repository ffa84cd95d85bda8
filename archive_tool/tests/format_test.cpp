/*
 * Feeds worked inputs straight to the format helpers for table types, member names and numbers,
 * paths and binary records, without running the whole tool. In the record tests establishLayout
 * fills in counts and offsets from the member sizes, checkLayout confirms them, and the encoders
 * turn the result into bytes.
 */
#include <gtest/gtest.h>

#include "archive_tool/console/messages.h"
#include "archive_tool/format/format.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using testing::typeOf;

TEST(TableTypes, ExtensionToTypeAndBack) {
  struct Case {
    const char* extension;
    std::string type;
    const char* readBack;
  };
  // The last three letters are lower-cased and stored backwards, so '.jpeg' reads back as 'peg'.
  // '.bin' gets 'anib' but '.xbin' gets ' nib', though both read back as 'bin'. With fewer than
  // three letters the dot is stored too, and '.a' needs an explicit length to keep its closing
  // zero byte.
  const Case cases[] = {
      {".slp", " pls", "slp"},
      {".wav", " vaw", "wav"},
      {".bin", "anib", "bin"},
      {".BIN", "anib", "bin"},
      {".SLP", " pls", "slp"},
      {".jpeg", " gep", "peg"},
      {".xbin", " nib", "bin"},
      {".ab", " ba.", ".ab"},
      {".a", std::string(" a.\0", 4), ".a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typeFromExtension(c.extension), typeOf(c.type)) << c.extension;
    EXPECT_EQ(extensionFromType(typeOf(c.type)), c.readBack) << c.extension;
  }
}

TEST(MemberNames, PrefixNumberAndExtension) {
  struct Case {
    const char* archive;
    std::string type;
    std::int32_t id;
    const char* name;
  };
  // Names come out as if the number were padded with spaces to five places and every space then
  // became '0': -5 gives '000-5', and the prefix 'my ' gives 'my0'. Longer numbers are not cut.
  const Case cases[] = {
      {"graphics.drs", " pls", 123, "gra00123.slp"},
      {"graphics.drs", " pls", 0, "gra00000.slp"},
      {"graphics.drs", " pls", 123456, "gra123456.slp"},
      {"sounds.drs", " vaw", 99999, "sou99999.wav"},
      {"sounds.drs", " vaw", 100000, "sou100000.wav"},
      {"sounds.drs", " vaw", 5, "sou00005.wav"},
      {"my data.drs", " vaw", 7, "my000007.wav"},
      {"graphics.drs", " pls", -5, "gra000-5.slp"},
      {"interfac.drs", "anib", 50, "int00050.bin"},
      {"DATA\\SOUNDS.DRS", " vaw", 1, "SOU00001.wav"},
      {"data/x.drs", " pls", 1, "x00001.slp"},
      {"graphics.drs", std::string(" a.\0", 4), 1, "gra00001..a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(memberFileName(c.archive, typeOf(c.type), c.id), c.name) << c.archive << " " << c.id;
  }
  EXPECT_EQ(archivePrefix("data\\graphics.drs"), "gra");
  EXPECT_EQ(archivePrefix("C:ab.drs"), "ab");
}

TEST(MemberNumbers, ReadFromBaseNames) {
  struct Case {
    const char* base;
    std::int32_t number;
  };
  // The number is what follows the first three characters; nothing there counts as 0, and values
  // too large stop at 2147483647.
  const Case valid[] = {{"abc", 0},           {"abc+12", 12},         {"gra00042", 42},   {"xyz 7", 7},
                        {"gra-0", 0},         {"gra2147483647", 2147483647},
                        {"gra99999999999", 2147483647}};
  for (const auto& c : valid) EXPECT_EQ(memberNumberFromName(c.base, "p"), c.number) << c.base;

  // A negative value is refused although 'gra-0' passes, and so is a sign or space without digits,
  // unlike the bare 'abc'.
  const char* refused[] = {"abc12x", "abc-3", "gra0001a", "gra-0001", "gra00001.x", "ab", "", "gra+", "gra ",
                           "gra-99999999999"};
  for (const char* base : refused) {
    ConsoleCapture capture;
    EXPECT_THROW(memberNumberFromName(base, "in\\file.slp"), RunEnded) << base;
    EXPECT_EQ(capture.text(), testing::errorOutput(12, "The file 'in\\file.slp' is not a valid input file"));
  }
}

TEST(Paths, SplitAndJoin) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* base;
    const char* extension;
  };
  // Either slash ends a directory, only the last dot starts the extension, and a dot inside a
  // folder name does not count.
  const Case cases[] = {
      {"data\\graphics.drs", "", "data\\", "graphics", ".drs"},
      {"C:x/y\\z.tar.gz", "C:", "x/y\\", "z.tar", ".gz"},
      {"a.b\\c", "", "a.b\\", "c", ""},
      {"noext", "", "", "noext", ""},
      {".hidden", "", "", "", ".hidden"},
      {"dir/", "", "dir/", "", ""},
  };
  for (const auto& c : cases) {
    const PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive) << c.path;
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.baseName, c.base) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    // Joining restores the path because the directory keeps its separator and the extension its
    // dot.
    EXPECT_EQ(joinPath(parts.drive, parts.directory, parts.baseName, parts.extension), c.path);
  }
  // A missing backslash or dot is added, but none after a directory ending in a slash or for an
  // empty extension.
  EXPECT_EQ(joinPath("", "data", "tmpfile", "drs"), "data\\tmpfile.drs");
  EXPECT_EQ(joinPath("C:", "", "a", ".b"), "C:a.b");
  EXPECT_EQ(joinPath("", "out/", "x", ""), "out/x");
}

TEST(Records, LittleEndianWorkedExample) {
  // One slp table with member 1 (100 bytes) and member 2 (50 bytes).
  ArchiveImage image;
  image.header = newArchiveHeader();
  image.tables.push_back(TableInfo{typeOf(" pls"), 0, 2});
  image.entries.push_back({MemberEntry{1, 0, 100}, MemberEntry{2, 0, 50}});
  image.sources = {MemberSource{"a", 0, 100}, MemberSource{"b", 0, 50}};
  // 64 header bytes and one 12-byte table record put the entries at 76; two 12-byte entries put
  // the data at 100; members of 100 and 50 bytes then end at 250.
  EXPECT_EQ(establishLayout(image), 250);
  EXPECT_EQ(image.header.tableCount, 1);
  EXPECT_EQ(image.header.firstDataOffset, 100);
  EXPECT_EQ(image.tables[0].entriesOffset, 76);
  EXPECT_EQ(image.entries[0][0].dataOffset, 100);
  EXPECT_EQ(image.entries[0][1].dataOffset, 200);
  EXPECT_EQ(checkLayout(image), "");

  std::uint8_t header[kHeaderSize];
  encodeHeader(image.header, header);
  // Explicit lengths keep the zero bytes; the last eight bytes hold table count 1 and data offset
  // 100, which is 0x64.
  const std::string expected = std::string("Copyright (c) 1997 Ensemble Studios.\x1a\0\0\0", 40) + "1.00" +
                               std::string("tribe\0\0\0\0\0\0\0", 12) + std::string("\1\0\0\0\x64\0\0\0", 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), kHeaderSize), expected);

  std::uint8_t record[kRecordSize];
  // Four different bytes in the offset make a wrong byte order visible.
  encodeEntry(MemberEntry{-2, 0x01020304, 7}, record);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), kRecordSize),
            std::string("\xfe\xff\xff\xff\x04\x03\x02\x01\x07\0\0\0", 12));
  const MemberEntry back = decodeEntry(record);
  EXPECT_EQ(back.id, -2);
  EXPECT_EQ(back.dataOffset, 0x01020304);
  encodeTable(TableInfo{typeOf("anib"), 76, 3}, record);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), kRecordSize), std::string("anib\x4c\0\0\0\3\0\0\0", 12));
}

TEST(Records, LayoutCheckFindsBrokenOffsets) {
  ArchiveImage image;
  image.tables.push_back(TableInfo{typeOf(" pls"), 0, 1});
  image.entries.push_back({MemberEntry{1, 0, 10}});
  image.sources = {MemberSource{"a", 0, 10}};
  establishLayout(image);
  EXPECT_EQ(checkLayout(image), "");
  // Moves the only member from 88, right after the directory, to 89.
  image.entries[0][0].dataOffset += 1;
  EXPECT_NE(checkLayout(image), "");
}

}  // namespace
}  // namespace drs
