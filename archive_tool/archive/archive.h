// Reading, listing, changing and writing archive images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive_tool/format/format.h"
#include "platform/fs.h"

namespace drs {

// One flag per member in member order; empty means every member.
using SelectionFlags = std::vector<bool>;

// Where readArchive takes its bytes from: a file, or memory in tests and the
// fuzzer.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  virtual std::size_t read(void* buffer, std::size_t size) = 0;
};

// Fills an empty image from the archive at `path`, or ends the run with errors
// 4, 5, 11, 16, 15 or 1. Every MemberSource gets `path` as given.
void readArchive(ArchiveImage& image, const std::string& path);
void readArchiveFrom(ByteReader& reader, ArchiveImage& image, const std::string& path);

// Prints the listing; returns the number of member lines printed.
int listArchive(const ArchiveImage& image, const std::string& path, const SelectionFlags* flags);

enum class MergeMode { Add, Replace };

int mergeSourceImage(ArchiveImage& target, const ArchiveImage& source, const std::string& path, bool silent,
                     MergeMode mode);
void insertMember(ArchiveImage& image, int table, int position, const MemberEntry& entry,
                  const MemberSource& source);
void replaceMember(ArchiveImage& image, int table, int position, const MemberEntry& entry,
                   const MemberSource& source);
void insertTable(ArchiveImage& image, int position, const TableInfo& table, const std::vector<MemberEntry>& entries,
                 const MemberSource* sources);

int deleteMembers(ArchiveImage& image, const std::string& path, const SelectionFlags& flags, bool silent);
void removeMember(ArchiveImage& image, int table, int position);

// The temporary archive that writeArchive writes before it takes the
// archive's place.
std::string temporaryArchivePath(const std::string& archivePath);

// Writes the image through the temporary archive and puts it in place of the
// archive (or creates it). Returns only on success.
void writeArchive(const ArchiveImage& image, const std::string& path);

void releaseImage(ArchiveImage& image);

// Shared by the archive writer and extraction.
//
// Copies a member's bytes from `source` (positioned at its offset) to `target`:
// error 7 when the source cannot be positioned, 5 when it holds fewer bytes, 6
// naming `targetPath` when they cannot be written.
void copyMemberBytes(const MemberSource& member, platform::File& source, platform::File& target,
                     const std::string& targetPath);
// Puts a completely written temporary file in place of `path` in one step:
// error 9 when `path` is read-only or locked, 10 when the step fails, and 10
// when `mustBeNew` and a file of that name appeared meanwhile.
void putInPlace(const std::string& temporary, const std::string& path, platform::Durability durability,
                bool mustBeNew);

}  // namespace drs
