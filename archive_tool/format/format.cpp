/*
 * Turns archive records into bytes and back, computes and verifies the offsets that tie them
 * together, and translates between extensions, table types, member names and paths. The encoders
 * and decoders each handle one fixed-size record and do not judge its values. establishLayout
 * derives the offsets from counts and sizes, and checkLayout walks the same order to confirm them.
 * Member names are not stored in the records: memberFileName builds one from the archive's name,
 * the table type and the id, and memberNumberFromName reads the number back from a file's base
 * name.
 */
#include "archive_tool/format/format.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "archive_tool/console/messages.h"

namespace drs {
namespace {

// Shifting an unsigned copy keeps negative values well defined: -2 is stored as fe ff ff ff.
void putInt(std::uint8_t* out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(bits);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
  out[2] = static_cast<std::uint8_t>(bits >> 16);
  out[3] = static_cast<std::uint8_t>(bits >> 24);
}

std::int32_t getInt(const std::uint8_t* in) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  const std::uint32_t bits = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                             (static_cast<std::uint32_t>(in[2]) << 16) |
                             (static_cast<std::uint32_t>(in[3]) << 24);
  return static_cast<std::int32_t>(bits);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int ArchiveImage::memberTotal() const {
  int total = 0;
  for (const auto& table : tables) total += table.memberCount;
  return total;
}

// With 3 members in table 0 and 5 in table 1, position 2 of table 1 is member 3 + 2 = 5. Neither
// argument is range-checked.
int ArchiveImage::memberIndex(int table, int position) const {
  int index = 0;
  for (int t = 0; t < table; ++t) index += tables[static_cast<std::size_t>(t)].memberCount;
  return index + position;
}

ArchiveHeader newArchiveHeader() {
  ArchiveHeader header;
  static constexpr char kNotice[] = "Copyright (c) 1997 Ensemble Studios.\x1a";
  // Copies 38 bytes into the 40-byte field; the last two stay zero from the struct's initializer.
  std::memcpy(header.notice.data(), kNotice, sizeof kNotice);  // the NUL comes with it
  // The four characters fill the field with no room for a NUL, so it must not be read as a C
  // string.
  std::memcpy(header.version.data(), "1.00", 4);
  std::memcpy(header.signature.data(), "tribe", 6);
  return header;
}

// The field offsets are running sums: 40, 40 + 4 = 44, 44 + 12 = 56, 56 + 4 = 60, ending at
// kHeaderSize. decodeHeader has to use the same ones.
void encodeHeader(const ArchiveHeader& header, std::uint8_t out[kHeaderSize]) {
  std::memcpy(out, header.notice.data(), 40);
  std::memcpy(out + 40, header.version.data(), 4);
  std::memcpy(out + 44, header.signature.data(), 12);
  putInt(out + 56, header.tableCount);
  putInt(out + 60, header.firstDataOffset);
}

ArchiveHeader decodeHeader(const std::uint8_t in[kHeaderSize]) {
  ArchiveHeader header;
  std::memcpy(header.notice.data(), in, 40);
  std::memcpy(header.version.data(), in + 40, 4);
  std::memcpy(header.signature.data(), in + 44, 12);
  header.tableCount = getInt(in + 56);
  header.firstDataOffset = getInt(in + 60);
  return header;
}

void encodeTable(const TableInfo& table, std::uint8_t out[kRecordSize]) {
  std::memcpy(out, table.type.data(), 4);
  putInt(out + 4, table.entriesOffset);
  putInt(out + 8, table.memberCount);
}

TableInfo decodeTable(const std::uint8_t in[kRecordSize]) {
  TableInfo table;
  std::memcpy(table.type.data(), in, 4);
  table.entriesOffset = getInt(in + 4);
  table.memberCount = getInt(in + 8);
  return table;
}

void encodeEntry(const MemberEntry& entry, std::uint8_t out[kRecordSize]) {
  putInt(out, entry.id);
  putInt(out + 4, entry.dataOffset);
  putInt(out + 8, entry.size);
}

MemberEntry decodeEntry(const std::uint8_t in[kRecordSize]) {
  return MemberEntry{getInt(in), getInt(in + 4), getInt(in + 8)};
}

bool hasDrsSignature(const ArchiveHeader& header) {
  return std::memcmp(header.signature.data(), "tribe", 6) == 0;
}

// Lays out header, table records, entry records and member bytes without gaps. Two tables with 3
// and 1 members put their entries at 64 + 2 * 12 = 88 and 88 + 36 = 124, and the first data at
// 136. Each memberCount must already equal the length of its entry array, because the entry
// offsets come from the counts and the data offsets from the entries.
std::int64_t establishLayout(ArchiveImage& image) {
  const auto tableCount = static_cast<std::int64_t>(image.tables.size());
  image.header.tableCount = static_cast<std::int32_t>(tableCount);
  std::int64_t entriesOffset = static_cast<std::int64_t>(kHeaderSize) + static_cast<std::int64_t>(kRecordSize) * tableCount;
  for (auto& table : image.tables) {
    table.entriesOffset = static_cast<std::int32_t>(entriesOffset);
    entriesOffset += static_cast<std::int64_t>(kRecordSize) * table.memberCount;
  }
  std::int64_t offset = entriesOffset;
  image.header.firstDataOffset = static_cast<std::int32_t>(offset);
  for (auto& entries : image.entries) {
    for (auto& entry : entries) {
      entry.dataOffset = static_cast<std::int32_t>(offset);
      offset += entry.size;
    }
  }
  return offset;
}

// The order of the tests matters: the array lengths are compared before anything is indexed by
// them, and a negative count is refused before it is cast to an unsigned size.
std::string checkLayout(const ArchiveImage& image) {
  const std::size_t n = image.tables.size();
  if (image.header.tableCount != static_cast<std::int32_t>(n)) return "tableCount differs from the tables";
  if (n > static_cast<std::size_t>(kMaxTables)) return "more than 8 tables";
  if (image.entries.size() != n) return "entry arrays differ from the tables";
  std::int64_t expected = static_cast<std::int64_t>(kHeaderSize + kRecordSize * n);
  std::int64_t members = 0;
  for (std::size_t t = 0; t < n; ++t) {
    const auto& table = image.tables[t];
    if (table.entriesOffset != expected) return "entriesOffset of table " + std::to_string(t) + " is wrong";
    if (table.memberCount < 0) return "table " + std::to_string(t) + " has a negative count";
    if (image.entries[t].size() != static_cast<std::size_t>(table.memberCount))
      return "memberCount of table " + std::to_string(t) + " differs from its entries";
    expected += static_cast<std::int64_t>(kRecordSize) * table.memberCount;
    members += table.memberCount;
  }
  if (members > kMaxMembers) return "more than 8192 members";
  if (image.header.firstDataOffset != expected) return "firstDataOffset is wrong";
  if (image.sources.size() != static_cast<std::size_t>(members)) return "sources differ from the members";
  std::size_t k = 0;
  for (const auto& entries : image.entries) {
    for (const auto& entry : entries) {
      // The comparison is made in 64 bits, so a stored offset that wrapped past 2^31 - 1 does not
      // equal the expected one.
      if (entry.dataOffset != expected) return "dataOffset of member " + std::to_string(k) + " is wrong";
      if (image.sources[k].size != entry.size) return "source size of member " + std::to_string(k) + " is wrong";
      expected += entry.size;
      ++k;
    }
  }
  return {};
}

// Stores the last three characters of the extension in lower case and reversed, after a leading
// space: ".SLP" becomes " pls". Only ".bin" gets a leading 'a', giving "anib".
TableType typeFromExtension(std::string_view extensionWithDot) {
  std::string reversed = lowerAscii(extensionWithDot);
  const bool isBin = reversed == ".bin";
  std::reverse(reversed.begin(), reversed.end());
  TableType type{};
  type[0] = isBin ? 'a' : ' ';
  for (std::size_t i = 0; i < 3 && i < reversed.size(); ++i) type[i + 1] = static_cast<std::uint8_t>(reversed[i]);
  return type;
}

// Reverses bytes 1 to 3 up to the first zero, so " pls" gives "slp" without a dot. Byte 0 is
// ignored, so two types that differ only there yield the same extension.
std::string extensionFromType(const TableType& type) {
  std::string text;
  for (std::size_t i = 1; i < 4 && type[i] != 0; ++i) text.push_back(static_cast<char>(type[i]));
  std::reverse(text.begin(), text.end());
  return text;
}

std::string archivePrefix(std::string_view archivePath) {
  return splitPath(archivePath).baseName.substr(0, 3);
}

// The id is padded with spaces to five places and every space then becomes '0', including any in
// the prefix or extension. Id 2 of type " pls" in "graphics.drs" is "gra" + "    2" + ".slp",
// hence "gra00002.slp". An id above 99999 makes the name longer.
std::string memberFileName(std::string_view archivePath, const TableType& type, std::int32_t id) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", static_cast<int>(id));
  std::string name = archivePrefix(archivePath) + number + "." + extensionFromType(type);
  std::replace(name.begin(), name.end(), ' ', '0');
  return name;
}

// Skips the three-character prefix and reads the rest as optional blanks, an optional sign and
// digits up to the end: "gra00002" gives 2. The code relies on errorExit not returning.
std::int32_t memberNumberFromName(std::string_view baseName, const std::string& pathForError) {
  if (baseName.size() < 3) errorExit(kErrNotValidInput, pathForError);
  const std::string_view rest = baseName.substr(3);
  std::size_t at = 0;
  while (at < rest.size() && isBlank(rest[at])) ++at;
  bool negative = false;
  if (at < rest.size() && (rest[at] == '+' || rest[at] == '-')) {
    negative = rest[at] == '-';
    ++at;
  }
  const std::size_t digitsStart = at;
  std::int64_t value = 0;
  while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') {
    // Once the value passes INT32_MAX it stops growing, so a long run of digits cannot overflow 64
    // bits; the return statement then clamps it to INT32_MAX.
    if (value <= INT32_MAX) value = value * 10 + (rest[at] - '0');
    ++at;
  }
  if (at == digitsStart) {
    // No digits: nothing was converted, so all of the rest is left over.
    if (!rest.empty()) errorExit(kErrNotValidInput, pathForError);
    // Reached only by a base name of exactly three characters, which counts as number 0.
    return 0;
  }
  if (at != rest.size()) errorExit(kErrNotValidInput, pathForError);
  // A minus sign is accepted only before zero, so no negative id comes out of a name.
  if (negative && value != 0) errorExit(kErrNotValidInput, pathForError);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

// The four parts joined in order give the input back. "C:/data.old/x.slp" splits into "C:",
// "/data.old/", "x" and ".slp".
PathParts splitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  std::size_t lastSeparator = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (isSeparator(path[i])) lastSeparator = i;
  }
  std::string_view name = path;
  if (lastSeparator != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, lastSeparator + 1));
    name = path.substr(lastSeparator + 1);
  }
  // Searched in the name alone, so a dot in a folder name is not taken for an extension. A name
  // such as ".drs" has an empty base name.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    parts.baseName = std::string(name);
  } else {
    parts.baseName = std::string(name.substr(0, dot));
    parts.extension = std::string(name.substr(dot));
  }
  return parts;
}

// Supplies a missing separator after a non-empty directory and a missing dot before a non-empty
// extension. An empty directory adds no separator, so "C:" and "x" give "C:x".
std::string joinPath(std::string_view drive, std::string_view directory, std::string_view baseName,
                     std::string_view extension) {
  std::string path(drive);
  path += directory;
  if (!directory.empty() && !isSeparator(directory.back())) path += '\\';
  path += baseName;
  if (!extension.empty()) {
    if (extension.front() != '.') path += '.';
    path += extension;
  }
  return path;
}

std::string fileNameOf(std::string_view path) {
  const PathParts parts = splitPath(path);
  return parts.baseName + parts.extension;
}

// Bytes above 127 pass through unchanged whatever the locale, so UTF-8 sequences stay intact.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lowered(text);
  for (auto& c : lowered) c = lowerAscii(c);
  return lowered;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The loop indexes both texts by the length of the first, so this test must come before it.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace drs
