// Everything the tool prints: banner, usage, help, numbered errors and progress
// messages. All output goes to standard output (or to a capture buffer in
// tests).
#pragma once

#include <string>
#include <string_view>

namespace drs {

// Thrown to end a run; only the program's entry point (and tests) catch it.
struct RunEnded {
  int status;
};

enum ErrorNumber {
  kErrOk = 0,
  kErrOutOfMemory = 1,
  kErrWrongUsage = 2,
  kErrUnknownSwitch = 3,
  kErrCantOpen = 4,
  kErrCantRead = 5,
  kErrCantWrite = 6,
  kErrCantSeek = 7,
  kErrCantTell = 8,
  kErrCantRemove = 9,
  kErrCantRename = 10,
  kErrNotDrs = 11,
  kErrNotValidInput = 12,
  kErrNotFound = 13,
  kErrNotFoundInTarget = 14,
  kErrTooManyFiles = 15,
  kErrTooManyTables = 16,
  kErrTooManyTargets = 17,
  kErrTooManySpecs = 18,
};

enum ProgressNumber {
  kMsgAdding = 0,
  kMsgReplacing = 1,
  kMsgDeleting = 2,
  kMsgReadingExternal = 3,
  kMsgExtracting = 4,
  kMsgReading = 5,
  kMsgWriting = 6,
  kMsgCreating = 7,
  kMsgNoMatch = 8,
  kMsgItem = 9,
  kMsgNone = 10,
  kMsgEmptyLine = 11,
};

void printBanner();
void printUsage(bool withHint);
void printHelp();

// Prints the error line and the usage lines with the hint, then ends the run
// with status 1.
[[noreturn]] void errorExit(int number);
[[noreturn]] void errorExit(int number, std::string_view text);
[[noreturn]] void errorExit(int number, const std::string& text);

// Prints one progress line. Callers check silent mode.
void progress(int number);
void progress(int number, std::string_view text);

// Raw output, as used by the listing.
void consoleWrite(std::string_view text);
void consoleFlush();

// Tests capture the output: while a capture is active everything printed is
// appended to it instead of standard output.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
  ConsoleCapture* previous_;
  friend void consoleWrite(std::string_view text);
};

}  // namespace drs
