// The command line and the run driver of the archive tool.
#pragma once

#include <string>
#include <vector>

namespace drs {

enum class Command { None, Add, Replace, Delete, Extract, List };

inline constexpr std::size_t kMaxSpecs = 16;

struct RunOptions {
  Command command = Command::None;
  std::string targetSpec;
  std::vector<std::string> specs;
  std::string outputFolder;
  bool silent = false;
};

// Parses the arguments after the program name. Prints and ends the run (throws
// RunEnded) for help requests and usage errors.
RunOptions parseCommandLine(const std::vector<std::string>& arguments);

// Works through the targets; ends the run through errorExit on any error.
void runCommand(const RunOptions& options);

// The whole program: returns the exit status.
int runTool(const std::vector<std::string>& arguments);

}  // namespace drs
