// Starting the archive tool bracklen.exe from the installer: finding it,
// building its command line and waiting for its run to end.
//
// Every run works on the archives of data\ through the tool's one temporary
// archive there, so a run must have ended before the next one starts and
// before the installer copies anything in data\. RunTool therefore returns only
// after the tool's process has ended.
#pragma once

#include <string>
#include <vector>

// The file name of the archive tool.
inline constexpr const char kToolFileName[] = "bracklen.exe";

// The tool to start: bracklen.exe in the current directory (the game folder)
// when it is there, else bracklen.exe in `programFolder` (the folder of the
// running program). The result is an absolute path, or empty when neither
// place has the tool.
std::string LocateTool(const std::string& programFolder);

// The folder of the running program's executable, without a trailing
// backslash.
std::string ProgramFolder();

// One argument as the C runtime's command-line splitting reads it back:
// enclosed in double quotation marks, each embedded quotation mark escaped
// with a backslash, and the backslashes that precede an embedded quotation
// mark or the closing one doubled. Other backslashes stay single.
std::string QuoteArgument(const std::string& argument);

// A whole command line: the program path in quotation marks (a program path
// holds no quotation mark), then the arguments separated by spaces. An
// argument is written as it is when it is not empty and holds no space, tab,
// line break or quotation mark; otherwise, or when `alwaysQuote` says so for
// it, it is written with QuoteArgument.
struct CommandArgument {
  std::string text;
  bool alwaysQuote = false;
};
std::string BuildCommandLine(const std::string& program, const std::vector<CommandArgument>& arguments);

struct ToolRun {
  bool started = false;  // the process could be created
  unsigned long exitCode = 0;  // its exit status, when it was started
};

// Starts `program` with `commandLine`, its window hidden and without a
// console window, in the current directory, waits until it has ended and
// returns how it went. The process is started through the framework's
// platform calls, so that tests can watch it.
ToolRun RunTool(const std::string& program, const std::string& commandLine);
