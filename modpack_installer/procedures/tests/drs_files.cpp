/*
 * Turns a table of members into archive bytes and back. DrsBytes works out the offsets from the
 * table and member counts, then appends header, records and contents in exactly the order those
 * offsets assume. ReadDrs follows the stored offsets instead and gives up at the first one that
 * leads outside the bytes. Both rely on TableType and on the same lowest-byte-first integers.
 */
#include "drs_files.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kRecordSize = 12;

// Appends four bytes, lowest first: 258 becomes 02 01 00 00.
void putInt(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

// Undoes putInt. The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign
// into the higher bits. The caller must have checked that four bytes exist at `at`.
std::int32_t getInt(const std::string& bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return static_cast<std::int32_t>(bits);
}

const char* const kKnownExtensions[] = {"bin", "slp", "wav"};

}  // namespace

std::string TableType(const std::string& extension) {
  // The result is four bytes long only for a three-letter extension, and the 12-byte table record
  // depends on that.
  std::string type = extension == "bin" ? "a" : " ";
  for (auto at = extension.rbegin(); at != extension.rend(); ++at) type += *at;
  return type;
}

std::string DrsBytes(const DrsMembers& members) {
  // Tables in ascending order of extension; the map is ordered that way.
  std::vector<std::pair<std::string, std::vector<std::pair<std::int32_t, std::string>>>> tables;
  for (const auto& [key, bytes] : members) {
    // Members with the same extension are neighbours in the map, so a look at the last table is
    // enough.
    if (tables.empty() || tables.back().first != key.first) tables.push_back({key.first, {}});
    tables.back().second.emplace_back(key.second, bytes);
  }
  const auto tableCount = static_cast<std::int32_t>(tables.size());
  // Table records and member records are both 12 bytes: 2 tables with 5 members give 64 + 12 * 7 =
  // 148.
  const auto firstData =
      static_cast<std::int32_t>(kHeaderSize + kRecordSize * (tables.size() + members.size()));

  std::string out = "Copyright (c) 1997 Ensemble Studios.";
  out += '\x1A';
  out += '\0';
  out.resize(40, '\0');
  out += "1.00";
  out += std::string("tribe\0", 6);
  // Pads to byte 56, where ReadDrs looks for the table count; the two integers that follow
  // complete the 64 bytes.
  out.resize(40 + 4 + 12, '\0');
  putInt(out, tableCount);
  putInt(out, firstData);

  auto entriesOffset = static_cast<std::int32_t>(kHeaderSize + kRecordSize * tables.size());
  for (const auto& [extension, entries] : tables) {
    out += TableType(extension);
    putInt(out, entriesOffset);
    putInt(out, static_cast<std::int32_t>(entries.size()));
    entriesOffset += static_cast<std::int32_t>(kRecordSize * entries.size());
  }
  std::int32_t dataOffset = firstData;
  for (const auto& table : tables) {
    for (const auto& [id, bytes] : table.second) {
      putInt(out, id);
      putInt(out, dataOffset);
      putInt(out, static_cast<std::int32_t>(bytes.size()));
      dataOffset += static_cast<std::int32_t>(bytes.size());
    }
  }
  for (const auto& table : tables) {
    for (const auto& entry : table.second) out += entry.second;
  }
  return out;
}

std::optional<DrsMembers> ReadDrs(const std::string& bytes) {
  if (bytes.size() < kHeaderSize || bytes.compare(0, 36, "Copyright (c) 1997 Ensemble Studios.") != 0) {
    return std::nullopt;
  }
  const std::int32_t tableCount = getInt(bytes, 56);
  // The negative test must come first, because the product is computed unsigned.
  if (tableCount < 0 || tableCount > 8 || kHeaderSize + kRecordSize * tableCount > bytes.size()) {
    return std::nullopt;
  }
  DrsMembers members;
  for (std::int32_t t = 0; t < tableCount; ++t) {
    const std::size_t record = kHeaderSize + kRecordSize * static_cast<std::size_t>(t);
    const std::string type = bytes.substr(record, 4);
    std::string extension;
    for (const char* known : kKnownExtensions) {
      if (TableType(known) == type) extension = known;
    }
    if (extension.empty()) return std::nullopt;
    const std::int32_t entries = getInt(bytes, record + 4);
    const std::int32_t count = getInt(bytes, record + 8);
    if (entries < 0 || count < 0 ||
        static_cast<std::size_t>(entries) + kRecordSize * static_cast<std::size_t>(count) > bytes.size()) {
      return std::nullopt;
    }
    for (std::int32_t m = 0; m < count; ++m) {
      const std::size_t at = static_cast<std::size_t>(entries) + kRecordSize * static_cast<std::size_t>(m);
      const std::int32_t id = getInt(bytes, at);
      const std::int32_t offset = getInt(bytes, at + 4);
      const std::int32_t size = getInt(bytes, at + 8);
      if (offset < 0 || size < 0 ||
          static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > bytes.size()) {
        return std::nullopt;
      }
      // If a table lists the same number twice, the later record wins.
      members[{extension, id}] =
          bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    }
  }
  return members;
}

// The length lies between 60 and 259. For "A" it is (40 * 31 + 65) % 200 = 105, plus 60, so 165.
// The "|" also lets the loop end for an empty seed.
std::string FillerBytes(const std::string& seed) {
  std::size_t length = 40;
  for (const char ch : seed) length = (length * 31 + static_cast<unsigned char>(ch)) % 200;
  length += 60;
  std::string out;
  while (out.size() < length) out += seed + "|";
  out.resize(length);
  return out;
}
