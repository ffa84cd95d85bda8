#include "archive_tool/extract/extract.h"

#include <cstring>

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

int extractMembers(const ArchiveImage& image, const std::string& archivePath, const SelectionFlags& flags,
                   bool silent, const std::string& outputFolder) {
  int count = 0;
  std::size_t index = 0;
  platform::File archive;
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
      platform::File out;
      if (!out.open(temporary, platform::File::Mode::Create)) errorExit(kErrCantOpen, temporary);
      copyMemberBytes(source, archive, out, temporary);
      if (!out.close()) errorExit(kErrCantWrite, temporary);
      // The new file takes the old one's place in one step. It is not forced to
      // the disk: the archive still holds its bytes.
      putInPlace(temporary, output, platform::Durability::Atomic, false);
    }
  }
  return count;
}

}  // namespace drs
