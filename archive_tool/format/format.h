// The DRS archive format: the records as they stand in the file, the image of
// an archive in memory, table types, member naming and path splitting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drs {

inline constexpr int kMaxTables = 8;
inline constexpr int kMaxMembers = 8192;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kRecordSize = 12;

using TableType = std::array<std::uint8_t, 4>;

struct ArchiveHeader {
  std::array<char, 40> notice{};
  std::array<char, 4> version{};
  std::array<char, 12> signature{};
  std::int32_t tableCount = 0;
  std::int32_t firstDataOffset = 0;
};

struct TableInfo {
  TableType type{};
  std::int32_t entriesOffset = 0;
  std::int32_t memberCount = 0;
};

struct MemberEntry {
  std::int32_t id = 0;
  std::int32_t dataOffset = 0;
  std::int32_t size = 0;
};

// Where a member's bytes are taken from when an archive is written or a member
// extracted. Nothing is read before it is copied.
struct MemberSource {
  std::string path;
  std::int32_t offset = 0;
  std::int32_t size = 0;
};

// One archive in memory. `tables` and `entries` hold header.tableCount items;
// `sources` one per member, in member order.
struct ArchiveImage {
  ArchiveHeader header;
  std::vector<TableInfo> tables;
  std::vector<std::vector<MemberEntry>> entries;
  std::vector<MemberSource> sources;

  int memberTotal() const;
  // Member index of position k of table i: the members of the tables before it,
  // plus k.
  int memberIndex(int table, int position) const;
};

// The header of a newly created archive (with no tables).
ArchiveHeader newArchiveHeader();

// Encoding of the records, little-endian whatever the host.
void encodeHeader(const ArchiveHeader& header, std::uint8_t out[kHeaderSize]);
ArchiveHeader decodeHeader(const std::uint8_t in[kHeaderSize]);
void encodeTable(const TableInfo& table, std::uint8_t out[kRecordSize]);
TableInfo decodeTable(const std::uint8_t in[kRecordSize]);
void encodeEntry(const MemberEntry& entry, std::uint8_t out[kRecordSize]);
MemberEntry decodeEntry(const std::uint8_t in[kRecordSize]);

// True when the signature field begins with "tribe" and a NUL byte.
bool hasDrsSignature(const ArchiveHeader& header);

// Recomputes entriesOffset, firstDataOffset and every dataOffset from the counts
// and sizes. Returns the offset one past the last member byte, computed without
// overflow (the stored 32-bit fields wrap when it exceeds 2^31 - 1; the writer
// refuses such an image).
std::int64_t establishLayout(ArchiveImage& image);

// Checks the layout invariants and that the records agree with the sources;
// empty when all hold, else a description of the first violation.
std::string checkLayout(const ArchiveImage& image);

// Table types and member names.
TableType typeFromExtension(std::string_view extensionWithDot);
std::string extensionFromType(const TableType& type);
std::string archivePrefix(std::string_view archivePath);
std::string memberFileName(std::string_view archivePath, const TableType& type, std::int32_t id);
// Returns the member number read from a base name, or refuses the file with
// error 12 naming `pathForError`.
std::int32_t memberNumberFromName(std::string_view baseName, const std::string& pathForError);

// Paths: drive ("C:"), directory (up to and including the last / or \), base
// name, extension (from the last dot after the directory, dot included).
struct PathParts {
  std::string drive;
  std::string directory;
  std::string baseName;
  std::string extension;
};
PathParts splitPath(std::string_view path);
std::string joinPath(std::string_view drive, std::string_view directory, std::string_view baseName,
                     std::string_view extension);
// The file name of a path without its folder.
std::string fileNameOf(std::string_view path);

// ASCII-only case folding and comparison (A to Z only).
char lowerAscii(char c);
std::string lowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace drs
