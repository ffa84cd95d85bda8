// The parts of the file layer that are the same on every OS.
#include "platform/fs_common.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // `*.*` is the traditional "every file" pattern and also takes names without
  // a dot.
  if (pattern == "*.*") return true;

  // Greedy matching with one back-tracking point: the last `*` seen.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace common {

File::CopyResult copyThroughBuffer(File& source, File& target, std::uint64_t size) {
  if (size == 0) return File::CopyResult::Ok;
  const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyBufferSize));
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
  while (size > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, capacity));
    std::size_t got = source.read(buffer.get(), want);
    if (got > 0 && !target.write(buffer.get(), got)) return File::CopyResult::WriteFailed;
    if (got < want) return File::CopyResult::ShortRead;
    size -= got;
  }
  return File::CopyResult::Ok;
}

}  // namespace common

}  // namespace platform
