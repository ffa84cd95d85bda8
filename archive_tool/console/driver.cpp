/*
 * Turns the command line into RunOptions and carries out the command on each target archive in
 * turn. Add and Replace build an image from external files and either write it as a new archive or
 * merge it into the one read from disk; the other commands read the archive, select members and
 * act on them. An archive is written only when something changed. Errors and help requests end the
 * run by throwing RunEnded, which runTool turns into the exit status.
 */
#include "archive_tool/console/driver.h"

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "archive_tool/extract/extract.h"
#include "archive_tool/select/select.h"
#include "platform/fs.h"

namespace drs {
namespace {

// Status 0 is for requested help, 1 for a command line without arguments.
[[noreturn]] void printHelpAndEnd(int status) {
  printBanner();
  printUsage(false);
  printHelp();
  consoleFlush();
  throw RunEnded{status};
}

// Holds an image for one target and releases it however the target ends.
struct ImageHolder {
  ArchiveImage image;
  ~ImageHolder() { releaseImage(image); }
};

void commit(const ArchiveImage& image, const std::string& target, bool silent) {
  if (!silent) progress(kMsgWriting, target);
  writeArchive(image, target);
}

// Handles one target from lock to commit. `exists` is the state found when the targets were
// expanded, and for a single target it is looked up again under the lock.
void runTarget(const RunOptions& options, const std::string& target, bool givenWithoutWildcards, bool exists) {
  const bool silent = options.silent;
  const Command command = options.command;
  if (!silent) progress(kMsgEmptyLine);

  // One run at a time reads and rewrites the archives of a folder; an
  // extraction also holds the lock so that the archive does not change under it.
  platform::FolderLock lock;
  // Listing changes nothing and runs without the lock. For the other commands the lock has to come
  // before the archive is read, or another run could rewrite it between the read and the commit.
  if (command != Command::List) {
    const PathParts parts = splitPath(target);
    lock.acquire(parts.drive + parts.directory);
    // A single archive may have been created by another run meanwhile.
    if (givenWithoutWildcards) exists = platform::pathExists(target);
  }

  NameList names;
  ImageHolder targetImage;
  ImageHolder sourceImage;
  // Stands in when no specifications are given, both for finding external files and for selecting
  // members.
  const std::vector<std::string> defaultSpecs{"*.*"};
  const auto& specs = options.specs.empty() ? defaultSpecs : options.specs;

  if (command == Command::Add || command == Command::Replace) {
    for (const auto& spec : specs) collectExternalFiles(spec, names);
    // Sorted before an image is built from the names, because merging expects ascending order.
    sortExternalFiles(names);
    // Replace needs an existing archive, while Add may create one.
    if (command == Command::Replace && givenWithoutWildcards && !exists) errorExit(kErrNotFound, target);
    if (!exists) {
      if (!silent) progress(kMsgCreating, target);
      buildImageFromFiles(names, targetImage.image);
      if (!silent) progress(kMsgReadingExternal);
      // Without a single usable file the target ends here and no archive is created.
      if (attachMemberSources(targetImage.image, names, silent) == 0) {
        if (!silent) progress(kMsgNone);
        return;
      }
      commit(targetImage.image, target, silent);
      return;
    }
    if (!silent) progress(kMsgReading, target);
    readArchive(targetImage.image, target);
    // The external files form an image of their own, so that merging compares two images of the
    // same shape.
    buildImageFromFiles(names, sourceImage.image);
    if (!silent) progress(kMsgReadingExternal);
    if (attachMemberSources(sourceImage.image, names, silent) == 0) {
      if (!silent) progress(kMsgNone);
      return;
    }
    const bool add = command == Command::Add;
    if (!silent) progress(add ? kMsgAdding : kMsgReplacing);
    // Zero comes up, for example, when Replace finds no member with a matching type and id; the
    // archive on disk then stays as it is.
    if (mergeSourceImage(targetImage.image, sourceImage.image, target, silent,
                         add ? MergeMode::Add : MergeMode::Replace) == 0) {
      if (!silent) progress(kMsgNone);
      return;
    }
    commit(targetImage.image, target, silent);
    return;
  }

  // Delete, Extract and List: the archive is read once, for the selection and
  // for the command.
  if (givenWithoutWildcards && !exists) errorExit(kErrNotFound, target);
  readArchive(targetImage.image, target);
  for (const auto& spec : specs) selectMembers(spec, target, targetImage.image, names);
  // No match is not an error: the remaining targets are still worked through.
  if (names.empty()) {
    if (!silent) progress(kMsgNoMatch, target);
    return;
  }
  if (!silent) progress(kMsgReading, target);
  SelectionFlags flags;
  // Turns the selected names into one flag per member, the form that deleting, extracting and
  // listing share.
  markSelected(targetImage.image, target, names, flags);
  switch (command) {
    case Command::Delete:
      if (!silent) progress(kMsgDeleting);
      if (deleteMembers(targetImage.image, target, flags, silent) == 0) {
        if (!silent) progress(kMsgNone);
        return;
      }
      commit(targetImage.image, target, silent);
      break;
    case Command::Extract:
      if (!silent) progress(kMsgExtracting);
      if (extractMembers(targetImage.image, target, flags, silent, options.outputFolder) == 0 && !silent)
        progress(kMsgNone);
      break;
    // This is List, since parseCommandLine lets no run through without a command. The listing is
    // printed even in silent mode.
    default:
      listArchive(targetImage.image, target, &flags);
      break;
  }
}

}  // namespace

// Goes through the arguments once from left to right. For `/a data.drs x.slp /s` the command takes
// data.drs as its target, x.slp becomes a specification and /s sets silent mode.
RunOptions parseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) printHelpAndEnd(1);
  RunOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
      // A switch is exactly one character after / or -, in lower case; anything else that starts
      // this way is error 3.
      if (argument.size() != 2) errorExit(kErrUnknownSwitch, argument);
      Command command = Command::None;
      switch (argument[1]) {
        case '?':
        case 'h':
          printHelpAndEnd(0);
        case 'a':
        case 'b':
          command = Command::Add;
          break;
        case 'r':
          command = Command::Replace;
          break;
        case 'd':
          command = Command::Delete;
          break;
        case 'e':
          command = Command::Extract;
          break;
        case 'l':
          command = Command::List;
          break;
        case 'o':
          // The folder is the next argument, whatever it starts with. If /o is repeated, the last
          // one counts.
          if (i + 1 >= arguments.size()) errorExit(kErrWrongUsage);
          options.outputFolder = arguments[++i];
          continue;
        case 's':
          options.silent = true;
          continue;
        default:
          errorExit(kErrUnknownSwitch, argument);
      }
      // Refuses a second command as well as a command without a target after it.
      if (options.command != Command::None || i + 1 >= arguments.size()) errorExit(kErrWrongUsage);
      options.command = command;
      options.targetSpec = arguments[++i];
      continue;
    }
    // Specifications may only follow the command and its target.
    if (options.command == Command::None) errorExit(kErrWrongUsage);
    if (options.specs.size() >= kMaxSpecs) errorExit(kErrTooManySpecs);
    options.specs.push_back(argument);
  }
  if (options.command == Command::None) errorExit(kErrWrongUsage);
  return options;
}

void runCommand(const RunOptions& options) {
  const TargetList targets = expandTargets(options.targetSpec);
  // The first error ends the loop through its exception; targets finished before it keep their
  // changes.
  for (const auto& target : targets.paths) runTarget(options, target, !targets.fromPattern, targets.exists);
}

// Parsing sits inside the try block as well, because help and usage errors also arrive as
// RunEnded. A run that found nothing to do still returns 0.
int runTool(const std::vector<std::string>& arguments) {
  try {
    runCommand(parseCommandLine(arguments));
  } catch (const RunEnded& ended) {
    consoleFlush();
    return ended.status;
  }
  consoleFlush();
  return 0;
}

}  // namespace drs
