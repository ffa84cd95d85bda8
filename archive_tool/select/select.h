// Choosing what a run works on: the target archives, the members a pattern
// selects, and the external files that members are added from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "archive_tool/archive/archive.h"
#include "archive_tool/format/format.h"
#include "platform/fs.h"

namespace drs {

// The archives of a run, in processing order.
struct TargetList {
  std::vector<std::string> paths;
  bool fromPattern = false;
  bool exists = true;  // for a single target: whether it exists
};

inline constexpr std::size_t kMaxTargets = 256;

bool hasWildcard(std::string_view text);

// Entries a search passes over without a word, for targets and external files
// alike: empty files, and hidden or system files and folders.
bool isPassedOver(const platform::DirEntry& entry);
TargetList expandTargets(const std::string& targetSpec);

// The names a command applies to within one target, each stored once (names
// that differ only in the case of A to Z are the same name; the first stays).
class NameList {
 public:
  // Adds a name unless an equal one is stored; error 15 for an 8193rd name.
  void add(const std::string& name);
  bool contains(std::string_view name) const;
  void clear();
  bool empty() const { return names_.empty(); }
  std::size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }
  std::vector<std::string>& mutableNames() { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> folded_;
};

// Member names against a pattern with * and ?, without regard to case.
bool matchPattern(std::string_view pattern, std::string_view name);

// A walk over the members of a loaded archive for the names one pattern
// matches.
class MemberSearch {
 public:
  MemberSearch(const ArchiveImage& image, const std::string& archivePath, std::string pattern);
  // The next matching member's name, or false at the end.
  bool next(std::string& name, std::int32_t& size);

 private:
  const ArchiveImage& image_;
  const std::string& archivePath_;
  std::string pattern_;
  std::size_t table_ = 0;
  std::size_t position_ = 0;
};

void selectMembers(const std::string& spec, const std::string& targetPath, const ArchiveImage& image,
                   NameList& names);
void markSelected(const ArchiveImage& image, const std::string& targetPath, const NameList& names,
                  SelectionFlags& flags);

// External files.
void collectExternalFiles(const std::string& spec, NameList& names);
void sortExternalFiles(NameList& names);
void buildImageFromFiles(const NameList& names, ArchiveImage& image);
int attachMemberSources(ArchiveImage& image, const NameList& names, bool silent);

}  // namespace drs
