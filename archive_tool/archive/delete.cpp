/*
 * Takes members out of an archive image in memory; the archive file is not touched here.
 * deleteMembers counts and reports the selected members first, then calls removeMember for each,
 * which keeps entries, sources and member counts in step. A table that loses its last member is
 * dropped, so later table numbers shift down.
 */
#include <new>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"

namespace drs {

void removeMember(ArchiveImage& image, int table, int position) {
  const auto t = static_cast<std::size_t>(table);
  // Computed before the entry and the count change, while it still matches the flat list of
  // sources.
  const int index = image.memberIndex(table, position);
  image.sources.erase(image.sources.begin() + index);
  auto& entries = image.entries[t];
  entries.erase(entries.begin() + position);
  image.tables[t].memberCount -= 1;
  try {
    entries.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    // For an emptied list a failed shrink does not matter, since its table is dropped next.
    if (!entries.empty()) errorExit(kErrOutOfMemory);
  }
  if (image.tables[t].memberCount == 0) {
    image.tables.erase(image.tables.begin() + table);
    image.entries.erase(image.entries.begin() + table);
  }
  establishLayout(image);
}

int deleteMembers(ArchiveImage& image, const std::string& path, const SelectionFlags& flags, bool silent) {
  int count = 0;
  std::size_t index = 0;
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    for (const auto& entry : image.entries[t]) {
      if (flags[index++]) {
        if (!silent) progress(kMsgItem, memberFileName(path, image.tables[t].type, entry.id));
        ++count;
      }
    }
  }
  if (count == 0) return 0;

  // A member's selection moves with it: keep the flags beside the members.
  std::vector<bool> selected = flags;
  // With tables of 2 and 1 members and flags 1, 1, 0, both removals happen at table 0, position 0;
  // the emptied table goes and the last member is then checked at the same place.
  int table = 0;
  while (table < static_cast<int>(image.tables.size())) {
    int position = 0;
    bool tableDropped = false;
    while (position < image.tables[static_cast<std::size_t>(table)].memberCount) {
      const int memberIndex = image.memberIndex(table, position);
      if (!selected[static_cast<std::size_t>(memberIndex)]) {
        ++position;
        continue;
      }
      // Read before the removal, because afterwards this table number may stand for the next table
      // or for none.
      const bool lastOfTable = image.tables[static_cast<std::size_t>(table)].memberCount == 1;
      removeMember(image, table, position);
      selected.erase(selected.begin() + memberIndex);
      if (lastOfTable) {
        tableDropped = true;
        break;
      }
    }
    if (!tableDropped) ++table;
  }
  return count;
}

}  // namespace drs
