// Child processes on POSIX: fork, a file size limit, exec of the tool.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "archive_tool/tests/process/process_support.h"

namespace drs::process_testing {
namespace {

void closeFd(std::intptr_t& fd) {
  if (fd >= 0) ::close(static_cast<int>(fd));
  fd = -1;
}

void makePipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

std::string readAll(std::intptr_t& fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(fd), buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  closeFd(fd);
  return text;
}

}  // namespace

StartGate::StartGate() {
  int ends[2];
  makePipe(ends);
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
}

StartGate::~StartGate() {
  closeFd(readEnd_);
  closeFd(writeEnd_);
}

// The children see the end of the pipe at the same moment.
void StartGate::open() { closeFd(writeEnd_); }

ToolRun::~ToolRun() {
  if (started()) {
    kill();
    wait();
  }
}

ToolRun::ToolRun(ToolRun&& other) noexcept { *this = std::move(other); }

ToolRun& ToolRun::operator=(ToolRun&& other) noexcept {
  std::swap(process_, other.process_);
  std::swap(outPipe_, other.outPipe_);
  std::swap(errPipe_, other.errPipe_);
  std::swap(killed_, other.killed_);
  return *this;
}

void ToolRun::start(const std::vector<std::string>& arguments, const ChildOptions& options, StartGate* gate) {
  int out[2];
  int err[2];
  makePipe(out);
  makePipe(err);

  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are made.
  std::vector<std::string> words{toolPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  rlimit limit{};
  if (options.fileSizeLimit) limit.rlim_cur = limit.rlim_max = *options.fileSizeLimit;
  const int gateRead = gate ? static_cast<int>(gate->readEnd_) : -1;
  const int gateWrite = gate ? static_cast<int>(gate->writeEnd_) : -1;

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (gateWrite >= 0) ::close(gateWrite);
    if (gateRead >= 0) {
      char ignored;
      while (::read(gateRead, &ignored, 1) < 0 && errno == EINTR) {
      }
    }
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The tool must itself turn a write past the limit into a failed write; it
    // does not inherit an ignored SIGXFSZ from here.
    ::signal(SIGXFSZ, SIG_DFL);
    if (options.fileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  process_ = pid;
  killed_ = false;
  outPipe_ = out[0];
  errPipe_ = err[0];
}

void ToolRun::kill() {
  if (started()) ::kill(static_cast<pid_t>(process_), SIGKILL);
}

ChildOutcome ToolRun::wait() {
  ChildOutcome outcome;
  if (!started()) return outcome;
  // Standard error stays small (nothing is expected there), so reading
  // standard output to its end first cannot block the child.
  outcome.output = readAll(outPipe_);
  outcome.errors = readAll(errPipe_);
  int status = 0;
  while (::waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
  }
  process_ = -1;
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

}  // namespace drs::process_testing
