#include <cerrno>
#include <climits>
#include <new>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "platform/fs.h"

namespace drs {

std::string temporaryArchivePath(const std::string& archivePath) {
  const PathParts parts = splitPath(archivePath);
  // An archive that is itself named tmpfile.drs cannot be its own temporary
  // archive; it is written through tmpfile.tmp instead.
  const bool isTemporaryName = equalsIgnoreCase(parts.baseName, "tmpfile") && equalsIgnoreCase(parts.extension, ".drs");
  return joinPath(parts.drive, parts.directory, "tmpfile", isTemporaryName ? "tmp" : "drs");
}

namespace {

// The files member bytes come from. The archive being rewritten serves most
// members, so its file stays open for the whole write; other sources are opened
// when their member comes up.
class SourceFiles {
 public:
  platform::File& open(const std::string& path) {
    if (current_.isOpen() && path == currentPath_) return current_;
    current_.close();
    currentPath_ = path;
    if (!current_.open(path, platform::File::Mode::Read)) errorExit(kErrCantOpen, path);
    return current_;
  }
  void closeAll() { current_.close(); }

 private:
  platform::File current_;
  std::string currentPath_;
};

}  // namespace

void writeArchive(const ArchiveImage& image, const std::string& path) {
  const std::string temporary = temporaryArchivePath(path);

  // Offsets and sizes are signed 32-bit in the file: refuse an archive that
  // would end past 2^31 - 1 bytes before anything is written.
  std::size_t directorySize = kHeaderSize + kRecordSize * image.tables.size();
  std::int64_t end = 0;
  for (const auto& entries : image.entries) {
    directorySize += kRecordSize * entries.size();
    for (const auto& entry : entries) end += entry.size > 0 ? entry.size : 0;
  }
  end += static_cast<std::int64_t>(directorySize);
  if (end > INT32_MAX) errorExit(kErrCantWrite, temporary);

  std::vector<std::uint8_t> directory;
  try {
    directory.resize(directorySize);
  } catch (const std::bad_alloc&) {
    errorExit(kErrOutOfMemory);
  }
  std::size_t at = 0;
  encodeHeader(image.header, directory.data());
  at += kHeaderSize;
  for (const auto& table : image.tables) {
    encodeTable(table, directory.data() + at);
    at += kRecordSize;
  }
  for (const auto& entries : image.entries) {
    for (const auto& entry : entries) {
      encodeEntry(entry, directory.data() + at);
      at += kRecordSize;
    }
  }

  platform::File out;
  if (!out.open(temporary, platform::File::Mode::Create)) errorExit(kErrCantOpen, temporary);
  if (!out.write(directory.data(), at)) errorExit(kErrCantWrite, temporary);

  // Members that lie one after another in one source file (the unchanged
  // members of the archive itself, mostly) are copied as one run.
  SourceFiles sources;
  const auto& members = image.sources;
  for (std::size_t k = 0; k < members.size();) {
    MemberSource run = members[k];
    std::size_t next = k + 1;
    while (next < members.size() && run.size >= 0 && members[next].size >= 0 && members[next].path == run.path &&
           static_cast<std::int64_t>(run.offset) + run.size == members[next].offset &&
           static_cast<std::int64_t>(run.size) + members[next].size <= INT32_MAX) {
      run.size += members[next].size;
      ++next;
    }
    copyMemberBytes(run, sources.open(run.path), out, temporary);
    k = next;
  }
  sources.closeAll();
  if (!out.sync() || !out.close()) errorExit(kErrCantWrite, temporary);

  // One atomic step puts the new archive in place: there is never a moment
  // without the archive.
  putInPlace(temporary, path, platform::Durability::Durable, !platform::pathExists(path));
}

void copyMemberBytes(const MemberSource& member, platform::File& source, platform::File& target,
                     const std::string& targetPath) {
  if (member.size < 0) errorExit(kErrOutOfMemory);
  if (!source.seek(member.offset)) errorExit(kErrCantSeek, member.path);
  switch (platform::File::copy(source, target, static_cast<std::uint64_t>(member.size))) {
    case platform::File::CopyResult::Ok:
      return;
    case platform::File::CopyResult::ShortRead:
      errorExit(kErrCantRead, member.path);
    case platform::File::CopyResult::WriteFailed:
      errorExit(kErrCantWrite, targetPath);
  }
}

void putInPlace(const std::string& temporary, const std::string& path, platform::Durability durability,
                bool mustBeNew) {
  // The cheap step first: a name that is free is taken without replacing.
  const int failure = platform::renameFile(temporary, path);
  if (failure == 0) return;
  // A new file is never put over one that appeared meanwhile.
  if (failure != EEXIST || mustBeNew) errorExit(kErrCantRename, path);
  const int replaced = platform::replaceFile(temporary, path, durability);
  if (replaced == EACCES) errorExit(kErrCantRemove, path);
  if (replaced != 0) errorExit(kErrCantRename, path);
}

void releaseImage(ArchiveImage& image) {
  image.header = ArchiveHeader{};
  image.tables.clear();
  image.tables.shrink_to_fit();
  image.entries.clear();
  image.entries.shrink_to_fit();
  image.sources.clear();
  image.sources.shrink_to_fit();
}

}  // namespace drs
