// The start of the archive tool on its own: the command line as the started
// program's C runtime splits it, the way it is started, and where the tool is
// looked for.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer_flow.h"
#include "procedures/tool_runner.h"

namespace fs = std::filesystem;

namespace {

class ToolRunnerTest : public GameFolderTest {
 protected:
  std::string ReadBack(const char* file) const {
    std::ifstream in(root_ / file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The arguments the stand-in program received.
  std::vector<std::string> ReceivedArguments() const {
    std::vector<std::string> arguments;
    const std::string bytes = ReadBack("argv.txt");
    std::size_t start = 0;
    // Each argument ends in a zero byte, so empty ones survive: "/r" followed by two zero bytes
    // gives "/r" and "". Anything after the last zero byte is ignored.
    for (std::size_t at = bytes.find('\0'); at != std::string::npos; at = bytes.find('\0', start)) {
      arguments.push_back(bytes.substr(start, at - start));
      start = at + 1;
    }
    return arguments;
  }

  const std::string echo_ = WindowsPath(ARGV_ECHO_EXE);
};

TEST_F(ToolRunnerTest, EveryArgumentReachesTheProgramWholeAsTheCRuntimeSplitsIt) {
  const std::vector<std::string> texts = {
      "/r",
      "data\\*.drs",
      "modpack\\With Space\\sou?????.*",
      "",
      "say \"hi\"",
      "\"",
      "trailing\\",
      "trailing two\\\\",
      "back\\\"quote",
      "two back\\\\\"quote",
      "\\\\server\\share\\",
      "tab\there",
      "a\\b\\c",
      "end quote\"",
  };
  // The first pass leaves plain texts such as "/r" unquoted and quotes only where needsQuotes asks
  // for it; the second quotes all of them. Both must arrive the same.
  for (const bool alwaysQuote : {false, true}) {
    SCOPED_TRACE(alwaysQuote ? "every argument quoted" : "arguments quoted where needed");
    std::vector<CommandArgument> arguments;
    for (const std::string& text : texts) arguments.push_back({text, alwaysQuote});
    // Without this the second pass could succeed on the arguments left by the first.
    fs::remove(root_ / "argv.txt");

    const ToolRun run = RunTool(echo_, BuildCommandLine(echo_, arguments));
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, texts.size()) << "the exit status comes back";
    EXPECT_EQ(ReceivedArguments(), texts);
  }
}

TEST_F(ToolRunnerTest, QuotingDoublesOnlyTheBackslashesBeforeAQuotationMark) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  // In the fourth case one backslash stands before a mark, so it becomes 2 * 1 + 1 = 3 backslashes
  // and then the mark. In "end\" the closing mark follows, so the backslash is doubled. In "a\b"
  // no mark follows and it stays single.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\\b", "\"a\\b\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"end\\", "\"end\\\\\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.text), c.quoted) << c.text;
  // The modpack pattern has no space and is quoted only because its flag is set; the other
  // arguments stay as they are.
  EXPECT_EQ(BuildCommandLine("C:\\game\\bracklen.exe", {{"/r"}, {"data\\*.drs"}, {"modpack\\X\\gra?????.*", true}, {"/s"}}),
            "\"C:\\game\\bracklen.exe\" /r data\\*.drs \"modpack\\X\\gra?????.*\" /s");
}

TEST_F(ToolRunnerTest, ProgramRunsHiddenInTheCurrentFolderAndHasEndedOnReturn) {
  const ToolRun run = RunTool(echo_, BuildCommandLine(echo_, {{"one"}}));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 1u);
  // Written by the program as its last act: present means it has ended.
  std::istringstream started(ReadBack("started.txt"));
  std::string folder;
  unsigned long flags = 0;
  // SW_HIDE is 0, so the start value 99 makes the check below fail when started.txt is missing or
  // empty.
  unsigned show = 99;
  std::getline(started, folder);
  started >> flags >> show;
  EXPECT_EQ(fs::path(folder), root_);
  EXPECT_NE(flags & STARTF_USESHOWWINDOW, 0u);
  EXPECT_EQ(show, static_cast<unsigned>(SW_HIDE));
}

TEST_F(ToolRunnerTest, ProgramThatCannotBeStartedIsReportedAsNotStarted) {
  // The folder "nowhere" is not created, so the start itself fails and no exit status exists.
  const std::string missing = (root_ / "nowhere" / "bracklen.exe").string();
  EXPECT_FALSE(RunTool(missing, BuildCommandLine(missing, {{"/r"}})).started);
}

TEST_F(ToolRunnerTest, ToolIsLookedForInTheGameFolderFirstThenBesideTheProgram) {
  struct Case {
    const char* label;
    bool inGameFolder;
    bool besideProgram;
    const char* expected;  // relative to the game folder; "" for none
  };
  const Case cases[] = {
      {"in both places", true, true, "bracklen.exe"},
      {"only in the game folder", true, false, "bracklen.exe"},
      {"only beside the program", false, true, "program\\bracklen.exe"},
      {"nowhere", false, false, ""},
  };
  const std::string programFolder = (root_ / "program").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case starts with neither file present, so a tool placed by the case before cannot be
    // found.
    fs::remove_all(root_ / "program");
    fs::remove_all(root_ / "bracklen.exe");
    MakeFolders({"program"});
    // LocateTool looks only at file attributes, so a placeholder file is enough and nothing is
    // run.
    if (c.inGameFolder) MakeFile("bracklen.exe");
    if (c.besideProgram) MakeFile("program\\bracklen.exe");
    const std::string expected = *c.expected != '\0' ? (root_ / c.expected).string() : "";
    EXPECT_EQ(LocateTool(programFolder), expected);
  }
  // A folder of that name is no tool.
  fs::remove_all(root_ / "program");
  fs::remove_all(root_ / "bracklen.exe");
  // The folder is the only candidate left: the file is gone and an empty program folder turns off
  // the second lookup.
  MakeFolders({"bracklen.exe"});
  EXPECT_EQ(LocateTool(""), "");
}

}  // namespace
