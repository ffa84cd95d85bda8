/*
 * Turns external files into the image of a new archive. collectExternalFiles gathers full paths,
 * sortExternalFiles groups them by table, buildImageFromFiles makes tables, entries and offsets,
 * and attachMemberSources records where each member's bytes lie. The calls depend on that order,
 * because members and paths are matched by position alone. Only names and sizes are used here; no
 * file content is read.
 */
#include <algorithm>
#include <climits>
#include <new>

#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"
#include "platform/fs.h"

namespace drs {
namespace {

// A file without an extension has no table; it is refused like any other name
// that does not follow the member naming convention.
TableType tableTypeOf(const std::string& path) {
  const std::string extension = splitPath(path).extension;
  // The extension includes its dot, so this refuses both "name" and "name.".
  if (extension.size() < 2) errorExit(kErrNotValidInput, path);
  return typeFromExtension(extension);
}

// The collected file's size now, or error 13 when it is gone.
std::int32_t currentSize(const std::string& path) {
  std::vector<platform::DirEntry> found;
  if (!platform::findFiles(path, found)) errorExit(kErrNotFound, path);
  // Compared before narrowing, since a member's size is a signed 32-bit field.
  if (found.front().size > static_cast<std::uint64_t>(INT32_MAX)) errorExit(kErrNotValidInput, path);
  return static_cast<std::int32_t>(found.front().size);
}

struct SortKey {
  std::string tableExtension;
  TableType type;
  std::string baseName;
};

}  // namespace

// Can be called repeatedly to add to one list. Going through fullPath first lets NameList compare
// whole paths, so equal file names in different folders are both kept.
void collectExternalFiles(const std::string& spec, NameList& names) {
  std::vector<platform::DirEntry> entries;
  if (!platform::findFiles(spec, entries)) errorExit(kErrNotFound, spec);
  const PathParts parts = splitPath(spec);
  for (const auto& entry : entries) {
    if (isPassedOver(entry)) continue;
    names.add(platform::fullPath(joinPath(parts.drive, parts.directory, entry.name, "")));
  }
}

// Orders by extension text, then type, then base name. The type separates ".bin" from ".xbin",
// which both have the text "bin". Base names compare as bytes, so "gra10" precedes "gra9"; files
// with equal keys keep their collected order.
void sortExternalFiles(NameList& names) {
  auto& paths = names.mutableNames();
  std::vector<std::pair<SortKey, std::string>> keyed;
  keyed.reserve(paths.size());
  for (auto& path : paths) {
    const PathParts parts = splitPath(path);
    const TableType type = typeFromExtension(parts.extension);
    keyed.push_back({SortKey{extensionFromType(type), type, parts.baseName}, std::move(path)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (int c = a.first.tableExtension.compare(b.first.tableExtension); c != 0) return c < 0;
    if (a.first.type != b.first.type) return a.first.type < b.first.type;
    return a.first.baseName.compare(b.first.baseName) < 0;
  });
  for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = std::move(keyed[i].second);
}

void buildImageFromFiles(const NameList& names, ArchiveImage& image) {
  const auto& paths = names.names();
  std::vector<TableType> typeOfPath;
  typeOfPath.reserve(paths.size());
  image.tables.clear();
  for (const auto& path : paths) {
    // The result is dropped; the call refuses a missing or oversized file before the image is
    // built.
    currentSize(path);
    const TableType type = tableTypeOf(path);
    typeOfPath.push_back(type);
    auto table = std::find_if(image.tables.begin(), image.tables.end(),
                              [&](const TableInfo& info) { return info.type == type; });
    if (table != image.tables.end()) {
      table->memberCount += 1;
      continue;
    }
    if (image.tables.size() >= static_cast<std::size_t>(kMaxTables)) errorExit(kErrTooManyTables);
    // The count starts at 1 for this file, and establishLayout replaces the zero offset.
    image.tables.push_back(TableInfo{type, 0, 1});
  }

  image.header = newArchiveHeader();
  try {
    image.entries.assign(image.tables.size(), {});
    for (std::size_t t = 0; t < image.tables.size(); ++t) {
      image.entries[t].reserve(static_cast<std::size_t>(image.tables[t].memberCount));
    }
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }

  // The ordered list keeps each table's files together, in table order.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The search cannot fail, because the first loop made a table for each of these types.
    const std::size_t table = static_cast<std::size_t>(
        std::find_if(image.tables.begin(), image.tables.end(),
                     [&](const TableInfo& info) { return info.type == typeOfPath[i]; }) -
        image.tables.begin());
    // This second reading of the size is the one that fixes the layout.
    const std::int32_t size = currentSize(paths[i]);
    const std::int32_t id = memberNumberFromName(splitPath(paths[i]).baseName, paths[i]);
    image.entries[table].push_back(MemberEntry{id, 0, size});
  }
  // Until attachMemberSources runs, an image with members does not pass checkLayout.
  image.sources.clear();
  establishLayout(image);
}

// Pairs the n-th member with paths[n], so `names` must be the sorted list the image was built
// from, unchanged. Each source is a whole file from offset 0, and its size is copied from the
// entry because checkLayout requires the two to agree.
int attachMemberSources(ArchiveImage& image, const NameList& names, bool silent) {
  const auto& paths = names.names();
  image.sources.clear();
  std::size_t n = 0;
  try {
    image.sources.reserve(paths.size());
    for (const auto& entries : image.entries) {
      for (const auto& entry : entries) {
        if (!silent) progress(kMsgItem, paths[n]);
        image.sources.push_back(MemberSource{paths[n], 0, entry.size});
        ++n;
      }
    }
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  return static_cast<int>(n);
}

}  // namespace drs
