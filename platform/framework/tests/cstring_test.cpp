/*
 * Checks the byte string through its public methods: removal, comparison, searching, slicing,
 * building, string resources and the raw buffer. The tests share no state. The resource test needs
 * string 5 to exist and string 6 to be absent in the module's resources.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/framework.h"

namespace {

TEST(CStringTest, RemoveDeletesEveryOccurrenceAndCountsThem) {
  struct Case {
    const char* text;
    char ch;
    const char* expected;
    int removed;
  };
  // The neighbouring brackets in "[a[1]]" and "[[[" catch a loop that skips one character after
  // each removal.
  const Case cases[] = {
      {"[Castle]", '[', "Castle]", 1}, {"[a[1]]", ']', "[a[1", 2}, {"none", 'x', "none", 0},
      {"", '[', "", 0},                {"[[[", '[', "", 3},
  };
  for (const Case& c : cases) {
    CString s(c.text);
    EXPECT_EQ(s.Remove(c.ch), c.removed) << c.text;
    EXPECT_STREQ(s, c.expected) << c.text;
  }
}

TEST(CStringTest, ComparesBytewiseOrFoldingOnlyAsciiLetters) {
  EXPECT_TRUE(CString("Castle") == "Castle");
  EXPECT_FALSE(CString("Castle") == "castle");
  EXPECT_TRUE(CString("Castle") != CString("castle"));
  EXPECT_EQ(CString("Castle").CompareNoCase("cASTLE"), 0);
  EXPECT_NE(CString("\xC4").CompareNoCase("\xE4"), 0);  // no folding beyond A-Z
  EXPECT_LT(CString("a").Compare("b"), 0);
  EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
}

TEST(CStringTest, SearchesAndSlices) {
  const CString s("modpack\\Castle\\sou?????.*");
  EXPECT_EQ(s.Find('\\'), 7);
  EXPECT_EQ(s.Find('\\', 8), 14);
  EXPECT_EQ(s.Find("Castle"), 8);
  EXPECT_EQ(s.Find('#'), -1);
  EXPECT_EQ(s.ReverseFind('\\'), 14);
  EXPECT_STREQ(s.Left(7), "modpack");
  EXPECT_STREQ(s.Mid(8, 6), "Castle");
  EXPECT_STREQ(s.Mid(15), "sou?????.*");
  EXPECT_STREQ(s.Right(2), ".*");
  // Positions and counts outside the 25 characters are clamped: a start of 99 or a count of -1
  // gives nothing, a count of 999 the whole string.
  EXPECT_STREQ(s.Mid(99), "");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Right(999), s);
}

TEST(CStringTest, BuildsText) {
  CString s = CString("modpack\\") + "Castle" + '\\';
  s += "gra";
  s += CString("?????.*");
  EXPECT_STREQ(s, "modpack\\Castle\\gra?????.*");
  EXPECT_EQ(s.GetLength(), 25);

  CString replaced("a-b-c");
  // Inserted text must not be searched again, or the new dashes would match without end.
  EXPECT_EQ(replaced.Replace("-", "--"), 2);
  EXPECT_STREQ(replaced, "a--b--c");
  EXPECT_EQ(replaced.Replace("", "x"), 0);

  CString formatted;
  formatted.Format("Installing %s.drs (%d of %d)", "sounds", 1, 5);
  EXPECT_STREQ(formatted, "Installing sounds.drs (1 of 5)");
  // Long enough to show that the result is not cut to a small fixed buffer.
  formatted.Format("%s", std::string(3000, 'x').c_str());
  EXPECT_EQ(formatted.GetLength(), 3000);
}

TEST(CStringTest, LoadsStringResources) {
  CString s("old");
  EXPECT_TRUE(s.LoadString(5));
  EXPECT_STREQ(s, "Loaded string");
  EXPECT_FALSE(s.LoadString(6));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringTest, BufferTakesLengthFromTerminator) {
  CString s;
  char* buffer = s.GetBuffer(16);
  std::strcpy(buffer, "abc");
  // The buffer was written behind the string's back; this call finds the terminator after "abc"
  // and sets the length to 3.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_STREQ(s, "abc");
}

}  // namespace
