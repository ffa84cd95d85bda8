#include "archive_tool/extract/extract.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "archive_tool/console/messages.h"
#include "platform/fs.h"

namespace drs {

std::string safeOutputName(const std::string& memberName) {
  // The extension comes from the archive's table type, which a damaged or
  // hostile archive can fill with separators, control bytes or bytes above 127.
  std::string name = memberName;
  for (auto& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
  }
  // Windows drops trailing dots and spaces from names; keep the name as written.
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.back() = '_';
  return name;
}

namespace {

// Serves the bytes of small members from a window of the archive read ahead
// in one block: extraction walks the members in member order, which in an
// archive written by us is the order of their bytes. Larger members are
// copied straight from the archive.
class ArchiveWindow {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 20;

  explicit ArchiveWindow(platform::File& archive) : archive_(archive), bytes_(new unsigned char[kSize]) {}

  // Copies the member's bytes to `target`: error 7 or 5 naming the archive
  // when they cannot be had, 6 naming `targetPath` when they cannot be
  // written.
  void copy(const MemberSource& member, platform::File& target, const std::string& targetPath) {
    const auto size = static_cast<std::size_t>(member.size);
    if (size > kSize || member.offset < 0) {
      filled_ = 0;
      copyMemberBytes(member, archive_, target, targetPath);
      return;
    }
    const auto offset = static_cast<std::uint64_t>(member.offset);
    if (offset < start_ || offset + size > start_ + filled_) {
      filled_ = 0;
      if (!archive_.seek(member.offset)) errorExit(kErrCantSeek, member.path);
      start_ = offset;
      filled_ = archive_.read(bytes_.get(), kSize);
      if (filled_ < size) errorExit(kErrCantRead, member.path);
    }
    if (!target.write(bytes_.get() + (offset - start_), size)) errorExit(kErrCantWrite, targetPath);
  }

 private:
  platform::File& archive_;
  std::unique_ptr<unsigned char[]> bytes_;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

int extractMembers(const ArchiveImage& image, const std::string& archivePath, const SelectionFlags& flags,
                   bool silent, const std::string& outputFolder) {
  int count = 0;
  std::size_t index = 0;
  platform::File archive;
  ArchiveWindow window(archive);
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    for (const auto& entry : image.entries[t]) {
      const MemberSource& source = image.sources[index];
      if (!flags[index++]) continue;
      ++count;

      std::string output = outputFolder;
      if (!output.empty() && output.back() != '\\') output += '\\';
      output += safeOutputName(memberFileName(archivePath, image.tables[t].type, entry.id));
      if (!silent) progress(kMsgItem, output);
      const PathParts parts = splitPath(output);
      const std::string temporary = joinPath(parts.drive, parts.directory, "tmpfile", parts.extension);

      if (!archive.isOpen() && !archive.open(source.path, platform::File::Mode::Read))
        errorExit(kErrCantOpen, source.path);
      // The member is written where nobody sees it: into a file without a name
      // where the system has them, else under the temporary name.
      platform::File out;
      const bool unnamed = out.openUnnamed(output);
      if (!unnamed && !out.open(temporary, platform::File::Mode::Create)) errorExit(kErrCantOpen, temporary);
      if (source.size < 0) errorExit(kErrOutOfMemory);
      window.copy(source, out, temporary);
      if (unnamed) {
        // A free name is taken at once by the complete file.
        if (out.linkAs(output) == 0) {
          if (!out.close()) errorExit(kErrCantWrite, output);
          continue;
        }
        // An existing file is replaced through the temporary name.
        const int removed = platform::removeFile(temporary);
        if ((removed != 0 && removed != ENOENT) || out.linkAs(temporary) != 0) errorExit(kErrCantOpen, temporary);
      }
      if (!out.close()) errorExit(kErrCantWrite, temporary);
      // The new file takes the old one's place in one step. It is not forced to
      // the disk: the archive still holds its bytes.
      putInPlace(temporary, output, platform::Durability::Atomic, false);
    }
  }
  return count;
}

}  // namespace drs
