#include <new>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"

namespace drs {
namespace {

std::size_t at(int value) { return static_cast<std::size_t>(value); }

}  // namespace

void insertMember(ArchiveImage& image, int table, int position, const MemberEntry& entry,
                  const MemberSource& source) {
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

void insertTable(ArchiveImage& image, int position, const TableInfo& table, const std::vector<MemberEntry>& entries,
                 const MemberSource* sources) {
  if (image.tables.size() >= at(kMaxTables)) errorExit(kErrTooManyTables);
  if (image.memberTotal() + table.memberCount > kMaxMembers) errorExit(kErrTooManyFiles);
  try {
    const int index = image.memberIndex(position, 0);
    image.tables.insert(image.tables.begin() + position, table);
    image.entries.insert(image.entries.begin() + position, entries);
    image.sources.insert(image.sources.begin() + index, sources, sources + table.memberCount);
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  establishLayout(image);
}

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
        ++i;
      }
      ++j;
      continue;
    }
    // Same extension: merge the members, both in ascending order of id.
    const auto& sourceEntries = source.entries[at(j)];
    const int firstSource = source.memberIndex(j, 0);
    int k = 0;
    for (int l = 0; l < static_cast<int>(sourceEntries.size());) {
      const MemberEntry& incoming = sourceEntries[at(l)];
      const auto& targetEntries = target.entries[at(i)];
      const bool targetMember = k < static_cast<int>(targetEntries.size());
      if (targetMember && targetEntries[at(k)].id < incoming.id) {
        ++k;
      } else if (targetMember && targetEntries[at(k)].id == incoming.id) {
        report(target.tables[at(i)].type, incoming.id);
        replaceMember(target, i, k, incoming, source.sources[at(firstSource + l)]);
        ++result;
        ++k;
        ++l;
      } else {
        if (mode == MergeMode::Add) {
          report(target.tables[at(i)].type, incoming.id);
          insertMember(target, i, k, incoming, source.sources[at(firstSource + l)]);
          ++result;
          ++k;
        }
        ++l;
      }
    }
    ++i;
    ++j;
  }
  return result;
}

}  // namespace drs
