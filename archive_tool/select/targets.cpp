#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"
#include "platform/fs.h"

namespace drs {

bool isPassedOver(const platform::DirEntry& entry) {
  return entry.size == 0 ||
         (entry.attributes & (platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory)) != 0;
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

TargetList expandTargets(const std::string& targetSpec) {
  TargetList list;
  if (!hasWildcard(targetSpec)) {
    const PathParts parts = splitPath(targetSpec);
    if (!parts.extension.empty() && !equalsIgnoreCase(parts.extension, ".drs")) errorExit(kErrNotDrs, targetSpec);
    list.paths.push_back(joinPath(parts.drive, parts.directory, parts.baseName, ".drs"));
    list.exists = platform::pathExists(list.paths.back());
    return list;
  }

  list.fromPattern = true;
  std::vector<platform::DirEntry> entries;
  if (!platform::findFiles(targetSpec, entries)) errorExit(kErrNotFound, targetSpec);
  const PathParts pattern = splitPath(targetSpec);
  for (const auto& entry : entries) {
    // The tool's own temporary archive is never a target of a pattern: what an
    // interrupted or refused write left there is no archive of the game, and a
    // partial one would stop every later run over the folder.
    if (isPassedOver(entry) || equalsIgnoreCase(entry.name, "tmpfile.drs")) continue;
    const PathParts name = splitPath(entry.name);
    if (!equalsIgnoreCase(name.extension, ".drs")) errorExit(kErrNotDrs, entry.name);
    if (list.paths.size() >= kMaxTargets) errorExit(kErrTooManyTargets);
    list.paths.push_back(joinPath(pattern.drive, pattern.directory, name.baseName, name.extension));
  }
  return list;
}

}  // namespace drs
