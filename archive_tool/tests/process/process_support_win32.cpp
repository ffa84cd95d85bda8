// Child processes on Windows: CreateProcess with redirected output, started
// suspended when a gate is to let several go at once.
#include <windows.h>

#include <stdexcept>

#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

HANDLE asHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t fromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Values of 0 and -1 are skipped, and the handle becomes -1 afterwards, so closing twice does
// nothing.
void closeHandle(std::intptr_t& handle) {
  if (handle > 0) ::CloseHandle(asHandle(handle));
  handle = -1;
}

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string& argument) {
  // Backslashes are special to the parser only before a quote, so data\*.drs passes unchanged. An
  // empty argument must be quoted or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote itself: one backslash
    // and a quote become three backslashes and a quote. Before other characters the run is copied
    // as it is.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so trailing backslashes are doubled to keep them from escaping it.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// The build passes the executable's path as the build system knows it; a cross
// build run under Wine knows it in POSIX form, which Wine shows on drive Z:.
std::string windowsPath(std::string path) {
  // For example, /out/tool becomes Z:\out\tool.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

void makePipe(HANDLE& readEnd, HANDLE& writeEnd) {
  // Both ends start inheritable; the read end is then taken out, so the child gets just the write
  // end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
}

// ReadFile fails once the last write end is closed, which is the normal end of the loop. The
// parent must have closed its own copies by then, as start() does, or this would wait forever.
std::string readAll(std::intptr_t& handle) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(asHandle(handle), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  closeHandle(handle);
  return text;
}

}  // namespace

StartGate::StartGate() = default;

// Children still held are let go here, so a later wait() on them cannot hang on a suspended
// process.
StartGate::~StartGate() { open(); }

void StartGate::open() {
  for (auto& thread : held_) {
    ::ResumeThread(asHandle(thread));
    closeHandle(thread);
  }
  held_.clear();
}

ToolRun::~ToolRun() {
  if (started()) {
    kill();
    wait();
  }
}

ToolRun::ToolRun(ToolRun&& other) noexcept { *this = std::move(other); }

// After the swap the other object owns this one's former run, and its destructor ends it.
ToolRun& ToolRun::operator=(ToolRun&& other) noexcept {
  std::swap(process_, other.process_);
  std::swap(outPipe_, other.outPipe_);
  std::swap(errPipe_, other.errPipe_);
  std::swap(killed_, other.killed_);
  return *this;
}

void ToolRun::start(const std::vector<std::string>& arguments, const ChildOptions& options, StartGate* gate) {
  if (options.fileSizeLimit) throw std::runtime_error("a file size limit needs POSIX");
  const std::string program = windowsPath(toolPath());
  std::string commandLine = quoted(program);
  for (const auto& argument : arguments) commandLine += " " + quoted(argument);

  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  makePipe(outRead, outWrite);
  makePipe(errRead, errWrite);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const BOOL created = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        gate ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &process);
  // Closed at once, so that no later child inherits them and the pipes end
  // when this child ends.
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (!created) {
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    throw std::runtime_error("CreateProcess failed for " + commandLine);
  }
  // The gate takes over the thread handle: it resumes the child through it and then closes it.
  if (gate) {
    gate->held_.push_back(fromHandle(process.hThread));
  } else {
    ::CloseHandle(process.hThread);
  }
  process_ = fromHandle(process.hProcess);
  outPipe_ = fromHandle(outRead);
  errPipe_ = fromHandle(errRead);
  killed_ = false;
}

void ToolRun::kill() {
  if (!started()) return;
  ::TerminateProcess(asHandle(process_), 1);
  // An exit code of 1 could also come from an ordinary failed run, so wait() needs this flag to
  // tell a kill apart.
  killed_ = true;
}

ChildOutcome ToolRun::wait() {
  ChildOutcome outcome;
  if (!started()) return outcome;
  // The pipes are emptied before waiting for the process, because a child blocked on a full pipe
  // would not end.
  outcome.output = readAll(outPipe_);
  outcome.errors = readAll(errPipe_);
  ::WaitForSingleObject(asHandle(process_), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(asHandle(process_), &code);
  // This sets process_ to -1, so the destructor and a second wait() find nothing started.
  closeHandle(process_);
  if (killed_) {
    outcome.signal = 9;
  } else {
    outcome.exited = true;
    outcome.status = static_cast<int>(code);
  }
  return outcome;
}

}  // namespace drs::process_testing
