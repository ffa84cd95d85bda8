/*
 * Finds the members a pattern selects and turns the result into one flag per member. selectMembers
 * drives a MemberSearch, which builds each member's name, tests it with matchPattern and hands the
 * hits to a NameList. markSelected builds the names again and looks them up, so both need a target
 * path with the same archive prefix.
 */
#include <new>

#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"

namespace drs {

void NameList::add(const std::string& name) {
  try {
    std::string folded = lowerAscii(name);
    // Tested before the limit, so repeating a stored name is no error even when the list is full.
    if (folded_.count(folded) != 0) return;
    if (names_.size() >= static_cast<std::size_t>(kMaxMembers)) errorExit(kErrTooManyFiles);
    names_.push_back(name);
    folded_.insert(std::move(folded));
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
}

bool NameList::contains(std::string_view name) const { return folded_.count(lowerAscii(name)) != 0; }

void NameList::clear() {
  names_.clear();
  folded_.clear();
}

// Walks pattern and name from the left with one position each. A run of * and ?
// skips one character per ?, then jumps to the first occurrence of the
// character that follows the run; there is no backtracking.
bool matchPattern(std::string_view patternText, std::string_view nameText) {
  const std::string p = lowerAscii(patternText);
  const std::string n = lowerAscii(nameText);
  if (p.empty()) return n.empty();
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    // Pattern is left over here, so even a final * needs one more character: "gra*" does not match
    // "gra".
    if (j >= n.size()) return false;
    if (p[i] == '*') {
      std::size_t run = i;
      std::size_t skip = 0;
      while (run < p.size() && (p[run] == '*' || p[run] == '?')) {
        if (p[run] == '?') ++skip;
        ++run;
      }
      if (j + skip > n.size()) return false;
      j += skip;
      i = run;
      const bool patternEnd = i >= p.size();
      if (j < n.size()) {
        if (patternEnd) {
          j = n.size();
        } else {
          // "*.slp" jumps to the dot of "gra00002.slp" and matches. "*02.slp" stops at the first
          // 0, then compares 2 with the next 0 and fails.
          const std::size_t found = n.find(p[i], j);
          j = found == std::string::npos ? n.size() : found;
        }
      }
      const bool nameEnd = j >= n.size();
      if (patternEnd && nameEnd) return true;
      if (patternEnd || nameEnd || p[i] != n[j]) return false;
    } else if (p[i] != '?' && p[i] != n[j]) {
      return false;
    }
    ++i;
    ++j;
    if (i >= p.size()) return j >= n.size();
  }
}

// Keeps references to the image and the path, so both must outlive the search; the pattern is its
// own copy.
MemberSearch::MemberSearch(const ArchiveImage& image, const std::string& archivePath, std::string pattern)
    : image_(image), archivePath_(archivePath), pattern_(std::move(pattern)) {}

bool MemberSearch::next(std::string& name, std::int32_t& size) {
  while (table_ < image_.tables.size()) {
    const auto& entries = image_.entries[table_];
    if (position_ >= entries.size()) {
      ++table_;
      position_ = 0;
      continue;
    }
    // Advancing before the test lets the next call resume after this member.
    const MemberEntry& entry = entries[position_++];
    std::string candidate = memberFileName(archivePath_, image_.tables[table_].type, entry.id);
    if (matchPattern(pattern_, candidate)) {
      name = std::move(candidate);
      size = entry.size;
      return true;
    }
  }
  return false;
}

void selectMembers(const std::string& spec, const std::string& targetPath, const ArchiveImage& image,
                   NameList& names) {
  MemberSearch search(image, targetPath, spec);
  std::string name;
  std::int32_t size = 0;
  while (search.next(name, size)) names.add(name);
}

void markSelected(const ArchiveImage& image, const std::string& targetPath, const NameList& names,
                  SelectionFlags& flags) {
  // Flags follow member order, so `sources` must already hold one item per member. Members that
  // share a name are marked together.
  flags.assign(image.sources.size(), false);
  std::size_t index = 0;
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    for (const auto& entry : image.entries[t]) {
      flags[index++] = names.contains(memberFileName(targetPath, image.tables[t].type, entry.id));
    }
  }
}

}  // namespace drs
