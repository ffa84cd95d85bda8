/*
 * Formats and prints all messages of the tool. Errors and progress lines are looked up by number
 * in two tables, filled in by format and sent through consoleWrite, the one place that chooses
 * between standard output and an active capture. Errors do not return: after the usage lines they
 * throw RunEnded with status 1.
 */
#include "archive_tool/console/messages.h"

#include <array>
#include <cstdio>

namespace drs {
namespace {

// Indexed by ErrorNumber, so the order must follow that enum. The texts have no final period,
// because endWithError adds it: number 13 with a.drs prints "Error #13: The file 'a.drs' was not
// found."
constexpr std::array<const char*, 19> kErrorTexts = {
    "OK",
    "Out of memory",
    "Wrong usage",
    "Unknown switch '%s'",
    "Can't open file '%s'",
    "Can't read from file '%s'",
    "Can't write to file '%s'",
    "Can't seek in file '%s'",
    "Can't tell from file '%s'",
    "Can't remove file '%s'",
    "Can't rename file '%s'",
    "The file '%s' is not a data resource (.DRS) file",
    "The file '%s' is not a valid input file",
    "The file '%s' was not found",
    "The file '%s' was not found in the target data resource (.DRS) file(s)",
    "Too many files (max. 8192)",
    "Too many tables (max. 8)",
    "Too many data resource (.DRS) target files (max. 256)",
    "Too many command-line specifications (max. 16)",
};

// Indexed by ProgressNumber, in the same order as that enum.
constexpr std::array<const char*, 12> kProgressTexts = {
    "Adding/replacing files ...",
    "Replacing files ...",
    "Deleting files ...",
    "Reading external files ...",
    "Extracting to external files ...",
    "Reading %s ...",
    "Writing %s ...",
    "Creating %s ...",
    "No matching files found in %s.",
    "   %s",
    "   (None)",
    "",
};

// The innermost living capture, or null when output goes to standard output. It is not owned.
ConsoleCapture* activeCapture = nullptr;

// The table texts are formats with at most one %s. The argument is inserted as
// it stands and never read as a format itself.
std::string format(const char* pattern, std::string_view argument) {
  std::string text = pattern;
  // Only the first %s is replaced, so a %s inside a file name stays as it is. A text without %s
  // ignores the argument.
  if (auto at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, argument);
  }
  return text;
}

[[noreturn]] void endWithError(int number, std::string_view argument) {
  // A number outside the table still ends the run, with an empty text after the number.
  const char* pattern = (number >= 0 && number < static_cast<int>(kErrorTexts.size()))
                            ? kErrorTexts[static_cast<std::size_t>(number)]
                            : "";
  consoleWrite("\nError #" + std::to_string(number) + ": " + format(pattern, argument) + ".\n");
  printUsage(true);
  consoleFlush();
  throw RunEnded{1};
}

}  // namespace

void consoleWrite(std::string_view text) {
  if (activeCapture != nullptr) {
    activeCapture->text_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void consoleFlush() {
  if (activeCapture == nullptr) std::fflush(stdout);
}

// Captures nest: each remembers the one before it and restores it at its end, so they must be
// destroyed in reverse order of creation.
ConsoleCapture::ConsoleCapture() : previous_(activeCapture) { activeCapture = this; }
ConsoleCapture::~ConsoleCapture() { activeCapture = previous_; }

void printBanner() {
  consoleWrite("\nBRACKLEN Version 1.1 - Age of Empires Data Resource (.DRS) Builder Utility\n");
}

// The hint follows errors; it is left out where the full help comes next.
void printUsage(bool withHint) {
  consoleWrite("\nUsage: BRACKLEN {/a | /r | /d | /e | /l | /h} <drs_file>[.DRS]\n");
  consoleWrite("                [<file> ...] [/o <out_dir>] [/s]\n");
  if (withHint) consoleWrite("Type 'BRACKLEN /h' to see more help.\n");
}

void printHelp() {
  consoleWrite(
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
      "Please refer to the file BRACKLEN.TXT for more information.\n");
}

void errorExit(int number) { endWithError(number, {}); }
void errorExit(int number, std::string_view text) { endWithError(number, text); }
void errorExit(int number, const std::string& text) { endWithError(number, text); }

void progress(int number) { progress(number, {}); }

// `number` must be a ProgressNumber value, as the lookup has no range check. The line break is
// added here, so kMsgEmptyLine with its empty text prints a blank line.
void progress(int number, std::string_view text) {
  const char* pattern = kProgressTexts[static_cast<std::size_t>(number)];
  consoleWrite(format(pattern, text) + "\n");
}

}  // namespace drs
