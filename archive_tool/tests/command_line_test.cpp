/*
 * Checks how an argument list becomes either parsed options or a console message with an exit
 * status. Some tests run the whole tool through runBracklen and compare status and output exactly,
 * others call parseCommandLine directly to look at the fields it fills. A help switch met before a
 * fault wins, and the reverse holds too.
 */
#include <gtest/gtest.h>

#include "archive_tool/console/driver.h"
#include "archive_tool/console/messages.h"
#include "tool_test_support.h"

namespace drs {
namespace {

using namespace drs::testing;

const std::string kHelpScreen =
    "\nBRACKLEN Version 1.1 - Age of Empires Data Resource (.DRS) Builder Utility\n"
    "\nUsage: BRACKLEN {/a | /r | /d | /e | /l | /h} <drs_file>[.DRS]\n"
    "                [<file> ...] [/o <out_dir>] [/s]\n"
    "Commands:\n"
    "    /a  Add/replace files in <drs_file>\n"
    "    /r  Replace files in <drs_file>\n"
    "    /d  Delete files from <drs_file>\n"
    "    /e  Extract files from <drs_file>\n"
    "    /l  List files in <drs_file>\n"
    "    /h  Print this help screen\n"
    "Switches:\n"
    "    /o  Extract files to <out_dir> folder, default is current folder\n"
    "    /s  Silent mode\n"
    "Please refer to the file BRACKLEN.TXT for more information.\n";

TEST(CommandLine, HelpScreens) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // An empty argument list shows the same screen as a request for help, but with status 1 instead
  // of 0.
  const Case cases[] = {
      {{}, 1},
      {{"/h"}, 0},
      {{"/?"}, 0},
      {{"-h"}, 0},
      {{"/s", "/h", "/x"}, 0},        // arguments after the help switch are not looked at
      {{"/l", "x.drs", "/h"}, 0},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const RunResult result = runBracklen(c.arguments);
    EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.output, kHelpScreen) << ::testing::PrintToString(c.arguments);
  }
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int error;
    std::string text;
  };
  // Switches are case-sensitive and matched whole, so '/A' and '/ab' are unknown although '/a'
  // exists. The last case needs its percent signs back unchanged, which fails if the text is used
  // as a format string.
  const Case cases[] = {
      {{"/x"}, 3, "Unknown switch '/x'"},
      {{"/A", "x"}, 3, "Unknown switch '/A'"},
      {{"/ab"}, 3, "Unknown switch '/ab'"},
      {{"/"}, 3, "Unknown switch '/'"},
      {{"-x"}, 3, "Unknown switch '-x'"},
      {{"/x", "/h"}, 3, "Unknown switch '/x'"},  // a fault before the help switch comes first
      {{"/l", "a", "/o"}, 2, "Wrong usage"},
      {{"/a", "a", "/a", "b"}, 2, "Wrong usage"},
      {{"/a", "a", "/l", "b"}, 2, "Wrong usage"},
      {{"file", "/a", "x"}, 2, "Wrong usage"},
      {{"/s"}, 2, "Wrong usage"},
      {{"/o", "out"}, 2, "Wrong usage"},
      {{"/l"}, 2, "Wrong usage"},
      {{"/l", "100%d.drs", "%s.slp", "/z%s"}, 3, "Unknown switch '/z%s'"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const RunResult result = runBracklen(c.arguments);
    EXPECT_EQ(result.status, 1) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.output, errorOutput(c.error, c.text)) << ::testing::PrintToString(c.arguments);
  }
}

TEST(CommandLine, OptionsAsParsed) {
  // The second '/s' is the target, so silent comes from the first one. The second '/o' replaces
  // 'out' and takes '/h' as its folder, so no help screen appears.
  RunOptions options = parseCommandLine({"/s", "-a", "/s", "/o", "out", "x", "/o", "/h"});
  EXPECT_EQ(options.command, Command::Add);
  EXPECT_EQ(options.targetSpec, "/s");  // the argument after the command is the target, whatever it looks like
  EXPECT_TRUE(options.silent);
  EXPECT_EQ(options.outputFolder, "/h");
  EXPECT_EQ(options.specs, std::vector<std::string>{"x"});

  // '/b' selects Add just as '/a' does, though the help screen does not list it.
  options = parseCommandLine({"/b", "t"});
  EXPECT_EQ(options.command, Command::Add);
  EXPECT_FALSE(options.silent);
  EXPECT_EQ(parseCommandLine({"/r", "t"}).command, Command::Replace);
  EXPECT_EQ(parseCommandLine({"/d", "t"}).command, Command::Delete);
  EXPECT_EQ(parseCommandLine({"/e", "t"}).command, Command::Extract);
  EXPECT_EQ(parseCommandLine({"/l", "t"}).command, Command::List);
}

TEST(CommandLine, AtMostSixteenSpecifications) {
  std::vector<std::string> arguments{"/l", "t"};
  // The target 't' is not counted: sixteen specifications after it pass and the seventeenth is
  // refused.
  for (int i = 0; i < 16; ++i) arguments.push_back("s" + std::to_string(i));
  EXPECT_EQ(parseCommandLine(arguments).specs.size(), 16u);
  arguments.push_back("one-too-many");
  // Must exist before the call, which prints its message as well as throwing.
  ConsoleCapture capture;
  EXPECT_THROW(parseCommandLine(arguments), RunEnded);
  EXPECT_EQ(capture.text(), errorOutput(18, "Too many command-line specifications (max. 16)"));
}

TEST(CommandLine, LongTextsAreUsedWhole) {
  TempFolder folder;
  // With the added '.drs' the message must carry all 304 characters of the name, and '/s' does not
  // hold an error back.
  const std::string longName(300, 'n');
  const RunResult result = runBracklen({"/d", longName, "/s"});
  EXPECT_EQ(result.output, errorOutput(13, "The file '" + longName + ".drs' was not found"));
}

}  // namespace
}  // namespace drs
