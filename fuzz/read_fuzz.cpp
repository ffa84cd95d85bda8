// Fuzz target: read an archive from arbitrary bytes, list it, select from it
// and delete from it. Malformed input must end with a numbered error, never a
// crash, a hang or a read past what was allocated.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstring>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "archive_tool/select/select.h"

namespace {

class MemoryReader : public drs::ByteReader {
 public:
  MemoryReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read(void* buffer, std::size_t size) override {
    const std::size_t n = size < size_ - at_ ? size : size_ - at_;
    if (n > 0) std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  drs::ConsoleCapture capture;
  drs::ArchiveImage image;
  MemoryReader reader(data, size);
  const std::string path = "data\\graphics.drs";
  try {
    drs::readArchiveFrom(reader, image, path);
    drs::listArchive(image, path, nullptr);
    drs::NameList names;
    drs::selectMembers("*1*.*", path, image, names);
    drs::SelectionFlags flags;
    drs::markSelected(image, path, names, flags);
    drs::listArchive(image, path, &flags);
    if (drs::deleteMembers(image, path, flags, false) > 0) {
      // After a change the layout holds whenever the offsets fit in 32 bits.
      bool representable = true;
      for (const auto& entries : image.entries) {
        for (const auto& entry : entries) representable = representable && entry.size >= 0;
      }
      if (representable && drs::establishLayout(image) <= INT32_MAX && !drs::checkLayout(image).empty())
        __builtin_trap();
    }
  } catch (const drs::RunEnded&) {
  }
  drs::releaseImage(image);
  return 0;
}
