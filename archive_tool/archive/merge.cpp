/*
 * Changes an archive image in memory by inserting or replacing single members, inserting whole
 * tables, or merging a second image into it. Each table has its own list of entries, while the
 * sources of all members lie in one flat list in table order, so every change has to update both
 * and the member count together. Each operation then calls establishLayout once the lists agree
 * again. mergeSourceImage walks both images side by side and relies on tables sorted by extension
 * and members sorted by id.
 */
#include <iterator>
#include <new>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"

namespace drs {
namespace {

std::size_t at(int value) { return static_cast<std::size_t>(value); }

}  // namespace

void insertMember(ArchiveImage& image, int table, int position, const MemberEntry& entry,
                  const MemberSource& source) {
  // Checked before any list changes; an image that is already full ends the run with error 15.
  if (image.memberTotal() >= kMaxMembers) errorExit(kErrTooManyFiles);
  try {
    auto& entries = image.entries[at(table)];
    entries.insert(entries.begin() + position, entry);
    image.tables[at(table)].memberCount += 1;
    const int index = image.memberIndex(table, position);
    image.sources.insert(image.sources.begin() + index, source);
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  establishLayout(image);
}

// Overwrites entry and source in place, so member counts and the positions of other members stay
// as they are.
void replaceMember(ArchiveImage& image, int table, int position, const MemberEntry& entry,
                   const MemberSource& source) {
  image.entries[at(table)][at(position)] = entry;
  try {
    image.sources[at(image.memberIndex(table, position))] = source;
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  establishLayout(image);
}

// `sources` must point to at least table.memberCount elements, and `entries` should hold as many.
// `position` may equal the number of tables, which appends.
void insertTable(ArchiveImage& image, int position, const TableInfo& table, const std::vector<MemberEntry>& entries,
                 const MemberSource* sources) {
  if (image.tables.size() >= at(kMaxTables)) errorExit(kErrTooManyTables);
  // Filling the image exactly to the limit is allowed; one member more is error 15.
  if (image.memberTotal() + table.memberCount > kMaxMembers) errorExit(kErrTooManyFiles);
  try {
    // Found before the new table goes in: the flat index where the members of the table now at
    // `position` begin, which is where the new sources belong.
    const int index = image.memberIndex(position, 0);
    image.tables.insert(image.tables.begin() + position, table);
    image.entries.insert(image.entries.begin() + position, entries);
    image.sources.insert(image.sources.begin() + index, sources, sources + table.memberCount);
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  establishLayout(image);
}

// Returns how many members were added or replaced; 0 means that the target is unchanged in Replace
// mode. `source` is only read.
int mergeSourceImage(ArchiveImage& target, const ArchiveImage& source, const std::string& path, bool silent,
                     MergeMode mode) {
  int result = 0;
  int i = 0;
  int j = 0;
  const int sourceTables = static_cast<int>(source.tables.size());
  auto report = [&](const TableType& type, std::int32_t id) {
    if (!silent) progress(kMsgItem, memberFileName(path, type, id));
  };
  while (j < sourceTables) {
    const TableInfo& sourceTable = source.tables[at(j)];
    const std::string sourceExtension = extensionFromType(sourceTable.type);
    const bool targetLeft = i < static_cast<int>(target.tables.size());
    // Once the target's tables are used up, 1 makes each remaining source table count as missing
    // from the target. Example: target bin, slp and source shp, slp: bin is passed, shp is
    // inserted before slp, and then slp meets slp.
    const int order = targetLeft ? extensionFromType(target.tables[at(i)].type).compare(sourceExtension) : 1;
    if (order < 0) {
      ++i;
      continue;
    }
    if (order > 0) {
      if (mode == MergeMode::Add) {
        for (const auto& entry : source.entries[at(j)]) report(sourceTable.type, entry.id);
        insertTable(target, i, sourceTable, source.entries[at(j)], &source.sources[at(source.memberIndex(j, 0))]);
        result += sourceTable.memberCount;
        // Steps over the table just inserted, so that `i` again stands for the target table that
        // was compared.
        ++i;
      }
      ++j;
      continue;
    }
    // Same extension: merge the members, both in ascending order of id. The
    // table is rebuilt in one pass, which gives what replacing and inserting
    // member by member gives, without moving the later members each time.
    const auto& sourceEntries = source.entries[at(j)];
    const int firstSource = source.memberIndex(j, 0);
    const int firstTarget = target.memberIndex(i, 0);
    const TableType targetType = target.tables[at(i)].type;
    const auto& targetEntries = target.entries[at(i)];
    // Counts the members of the whole image, not just of this table, because the limit applies to
    // all tables together.
    int total = target.memberTotal();
    std::vector<MemberEntry> entries;
    std::vector<MemberSource> sources;
    try {
      entries.reserve(targetEntries.size() + sourceEntries.size());
      sources.reserve(targetEntries.size() + sourceEntries.size());
      std::size_t k = 0;
      auto keepTarget = [&] {
        entries.push_back(targetEntries[k]);
        sources.push_back(target.sources[at(firstTarget) + k]);
        ++k;
      };
      // Target ids 1, 3, 5 and source ids 3, 4 give 1, 3, 4, 5 and a result of 2 in Add mode, or
      // 1, 3, 5 and a result of 1 in Replace mode; 3 comes from the source both times.
      for (std::size_t l = 0; l < sourceEntries.size(); ++l) {
        const MemberEntry& incoming = sourceEntries[l];
        while (k < targetEntries.size() && targetEntries[k].id < incoming.id) keepTarget();
        const bool replaces = k < targetEntries.size() && targetEntries[k].id == incoming.id;
        if (!replaces && mode == MergeMode::Replace) continue;
        // A replacement leaves the total as it is, so it is allowed even in a full image. The
        // RunEnded thrown here passes the handler below, which catches only bad_alloc.
        if (!replaces && total >= kMaxMembers) errorExit(kErrTooManyFiles);
        report(targetType, incoming.id);
        entries.push_back(incoming);
        sources.push_back(source.sources[at(firstSource) + l]);
        ++result;
        if (replaces) {
          ++k;
        } else {
          ++total;
        }
      }
      while (k < targetEntries.size()) keepTarget();

      // Saved now, because targetEntries refers to the list that is overwritten at the end of this
      // block.
      const std::size_t oldCount = targetEntries.size();
      std::vector<MemberSource> all;
      // With 10 sources, 3 of them in this table, and 4 after the merge, room is needed for 10 - 3
      // + 4 = 11. The table's old sources are left out, as the merged list already has those that
      // stay.
      all.reserve(target.sources.size() - oldCount + sources.size());
      auto& old = target.sources;
      std::move(old.begin(), old.begin() + firstTarget, std::back_inserter(all));
      std::move(sources.begin(), sources.end(), std::back_inserter(all));
      std::move(old.begin() + firstTarget + static_cast<std::ptrdiff_t>(oldCount), old.end(), std::back_inserter(all));
      old = std::move(all);
      target.tables[at(i)].memberCount = static_cast<std::int32_t>(entries.size());
      target.entries[at(i)] = std::move(entries);
    } catch (const std::bad_alloc&) {
      errorExit(kErrOutOfMemory);
    }
    establishLayout(target);
    ++i;
    ++j;
  }
  return result;
}

}  // namespace drs
