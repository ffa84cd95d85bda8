// Helpers of the process-level tests: the real bracklen executable run as a
// child process, and deterministic archives and member files to feed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_tool/tests/tool_test_support.h"

namespace drs::process_testing {

namespace fs = std::filesystem;
using drs::testing::TestMember;
using drs::testing::TestTable;

// The executable under test (its path comes from the build).
const std::string& toolPath();

struct ChildOutcome {
  bool exited = false;   // ended by exit (status valid), not by a signal
  int status = -1;       // exit status when `exited`
  int signal = 0;        // the signal that ended it otherwise
  std::string output;    // everything written to standard output
  std::string errors;    // everything written to standard error
};

struct ChildOptions {
  // RLIMIT_FSIZE for the child (bytes); none keeps the inherited limit. POSIX
  // only.
  std::optional<std::uint64_t> fileSizeLimit;
};

// A bracklen run in the current folder, started in the background.
class ToolRun {
 public:
  ToolRun() = default;
  ~ToolRun();
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;
  ToolRun(ToolRun&& other) noexcept;
  ToolRun& operator=(ToolRun&& other) noexcept;

  // Starts the tool with these arguments. With a gate, the child waits until
  // the gate is opened before it executes the tool, so several runs can be let
  // go at the same moment.
  void start(const std::vector<std::string>& arguments, const ChildOptions& options = {},
             class StartGate* gate = nullptr);
  bool started() const { return process_ > 0; }
  // Ends the run at once (SIGKILL) wherever it is.
  void kill();
  // Reads the child's output to its end and waits for it.
  ChildOutcome wait();

 private:
  // The OS's handles: a process id and pipe descriptors on POSIX, HANDLEs on
  // Windows.
  std::intptr_t process_ = -1;
  std::intptr_t outPipe_ = -1;
  std::intptr_t errPipe_ = -1;
  bool killed_ = false;
};

// Holds started children before they execute the tool until open() is called.
class StartGate {
 public:
  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  void open();

 private:
  friend class ToolRun;
  // POSIX: a pipe whose end of file the children wait for. Windows: the
  // threads of children started suspended.
  std::intptr_t readEnd_ = -1;
  std::intptr_t writeEnd_ = -1;
  std::vector<std::intptr_t> held_;
};

// Runs the tool to its end.
ChildOutcome runChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// Deterministic bytes for a seed.
std::string patternBytes(std::uint64_t seed, std::size_t size);

// A member whose size and bytes come from its seed.
TestMember seededMember(std::int32_t id, std::uint64_t seed, std::size_t size);

// Writes the archive and returns its bytes.
std::string putArchive(const fs::path& path, const std::vector<TestTable>& tables);

// The listing-independent content of an archive: its bytes, after checking that
// it reads back and keeps the layout invariants.
std::string validArchiveBytes(const fs::path& path);

// ids and member bytes of the table with this type, in record order.
std::vector<TestMember> tableMembers(const fs::path& archive, const std::string& type);

// The error output the tool prints for error `number` with its text.
std::string expectedError(int number, const std::string& text);

}  // namespace drs::process_testing
