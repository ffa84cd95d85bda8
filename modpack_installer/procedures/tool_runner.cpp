/*
 * Finds the archive tool, builds a command line that the C runtime splits back into the same
 * arguments, and runs a program hidden until it ends. The path from LocateTool serves twice:
 * BuildCommandLine puts it first in the line, and RunTool also passes it separately as the program
 * to start. RunTool blocks the calling thread for the whole run.
 */
#include "procedures/tool_runner.h"

#include <windows.h>

#include "framework/platform_calls.h"

namespace {

bool isFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string fullPath(const std::string& path) {
  char buffer[MAX_PATH] = {};
  const DWORD length = ::GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
  // On success the length leaves out the final zero; a value of MAX_PATH or more means the buffer
  // was too small. In both failures the path is returned as given.
  if (length == 0 || length >= MAX_PATH) return path;
  return std::string(buffer, length);
}

bool needsQuotes(const std::string& argument) {
  // An empty argument has to be quoted or it would vanish from the line.
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

}  // namespace

std::string ProgramFolder() {
  char buffer[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A length of MAX_PATH means the path was cut off; it is dropped, and the result is an empty
  // folder, which LocateTool skips.
  std::string path(buffer, length < MAX_PATH ? length : 0);
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LocateTool(const std::string& programFolder) {
  // The bare name is looked up in the current folder, so the result depends on that folder at the
  // time of the call.
  if (isFile(kToolFileName)) return fullPath(kToolFileName);
  if (!programFolder.empty()) {
    const std::string besideProgram = programFolder + "\\" + kToolFileName;
    if (isFile(besideProgram)) return fullPath(besideProgram);
  }
  return std::string();
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char ch : argument) {
    if (ch == '\\') {
      // Held back until the next character shows whether they must be doubled.
      ++backslashes;
      continue;
    }
    if (ch == '"') {
      // Backslashes before a quotation mark are read back halved, and an odd
      // one makes the mark literal.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += ch;
  }
  // Before the closing quotation mark as well.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string BuildCommandLine(const std::string& program, const std::vector<CommandArgument>& arguments) {
  // Plain quotes are enough here, since a Windows file name cannot contain a quotation mark.
  std::string line = "\"" + program + "\"";
  for (const CommandArgument& argument : arguments) {
    line += ' ';
    line += argument.alwaysQuote || needsQuotes(argument.text) ? QuoteArgument(argument.text)
                                                               : argument.text;
  }
  return line;
}

ToolRun RunTool(const std::string& program, const std::string& commandLine) {
  ToolRun run;
  char directory[MAX_PATH] = {};
  const DWORD directoryLength = ::GetCurrentDirectoryA(MAX_PATH, directory);
  // CreateProcessA may write into the command line, so it gets a copy.
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // If the current folder does not fit the buffer, null is passed and the program inherits it
  // anyway.
  const BOOL created = AfxPlatformCalls().CreateProcessA(
      program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
      directoryLength > 0 && directoryLength < MAX_PATH ? directory : nullptr, &startup, &process);
  if (!created) return run;
  run.started = true;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  // An exit status that cannot be read becomes STILL_ACTIVE, which is not zero and so does not
  // look like success.
  run.exitCode = ::GetExitCodeProcess(process.hProcess, &exitCode) ? exitCode : STILL_ACTIVE;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return run;
}
