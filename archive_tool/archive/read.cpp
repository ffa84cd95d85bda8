/*
 * Reads the directory of an archive into an image and prints an image as a listing. Reading goes
 * strictly forward through a ByteReader: header, table records, then the entries of each table,
 * with every count checked before it sizes a read. Member bytes are not loaded; each member gets a
 * source with the path, offset and size at which they can be found later. The listing works from
 * the image alone.
 */
#include <cstdio>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/messages.h"
#include "platform/fs.h"

namespace drs {
namespace {

// Borrows the file, which must stay open for as long as the reader is used.
class FileReader : public ByteReader {
 public:
  explicit FileReader(platform::File& file) : file_(file) {}
  std::size_t read(void* buffer, std::size_t size) override { return file_.read(buffer, size); }

 private:
  platform::File& file_;
};

}  // namespace

void readArchive(ArchiveImage& image, const std::string& path) {
  platform::File file;
  if (!file.open(path, platform::File::Mode::Read)) errorExit(kErrCantOpen, path);
  FileReader reader(file);
  readArchiveFrom(reader, image, path);
  file.close();
}

void readArchiveFrom(ByteReader& reader, ArchiveImage& image, const std::string& path) {
  std::uint8_t header[kHeaderSize];
  if (reader.read(header, sizeof header) != sizeof header) errorExit(kErrCantRead, path);
  image.header = decodeHeader(header);
  if (!hasDrsSignature(image.header)) errorExit(kErrNotDrs, path);
  // The unsigned comparison also catches negative counts: -1 becomes 4294967295 and ends with
  // error 16. The fixed record buffer below depends on this limit.
  if (static_cast<std::uint32_t>(image.header.tableCount) > static_cast<std::uint32_t>(kMaxTables))
    errorExit(kErrTooManyTables);

  const auto tableCount = static_cast<std::size_t>(image.header.tableCount);
  std::uint8_t records[kMaxTables * kRecordSize];
  if (reader.read(records, tableCount * kRecordSize) != tableCount * kRecordSize) errorExit(kErrCantRead, path);
  image.tables.clear();
  for (std::size_t t = 0; t < tableCount; ++t) image.tables.push_back(decodeTable(records + t * kRecordSize));

  // Held in 64 bits, so that adding a large 32-bit count cannot overflow before the check.
  std::int64_t total = 0;
  std::vector<std::uint8_t> raw;
  image.entries.assign(tableCount, {});
  for (std::size_t t = 0; t < tableCount; ++t) {
    const std::int32_t count = image.tables[t].memberCount;
    total += count;
    if (total > kMaxMembers) errorExit(kErrTooManyFiles);
    // A negative count only lowers the total and so passes the check above; it has to be stopped
    // before it is converted to a size.
    if (count < 0) errorExit(kErrOutOfMemory);
    raw.resize(static_cast<std::size_t>(count) * kRecordSize);
    if (reader.read(raw.data(), raw.size()) != raw.size()) errorExit(kErrCantRead, path);
    auto& entries = image.entries[t];
    entries.reserve(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
      entries.push_back(decodeEntry(raw.data() + k * kRecordSize));
    }
  }

  // Built in the same table and member order as the entries, which is what memberIndex relies on
  // to find a member's source.
  image.sources.clear();
  image.sources.reserve(static_cast<std::size_t>(total));
  for (const auto& entries : image.entries) {
    for (const auto& entry : entries) image.sources.push_back(MemberSource{path, entry.dataOffset, entry.size});
  }
}

int listArchive(const ArchiveImage& image, const std::string& path, const SelectionFlags* flags) {
  static constexpr char kRule[] = "-------------------------------\n";
  int printed = 0;
  std::size_t index = 0;
  char line[512];
  std::string out;
  for (std::size_t t = 0; t < image.tables.size(); ++t) {
    const auto& table = image.tables[t];
    const auto& entries = image.entries[t];
    // An empty table gets no heading, but the table number still counts it.
    if (entries.empty()) continue;
    const std::string extension = extensionFromType(table.type);
    // The count is that of the whole table, even when the flags select only some of its members or
    // none.
    out += "\nTable #" + std::to_string(t + 1) + " - " + extension + ", " + std::to_string(table.memberCount) +
           " files\n";
    out += kRule;
    std::snprintf(line, sizeof line, "%-12s %7s %9s\n", "Filename", "Id", "Size");
    out += line;
    out += kRule;
    for (const auto& entry : entries) {
      const bool selected = flags == nullptr || flags->empty() || (*flags)[index];
      // Counts skipped members too, since the flags run through all tables without a break.
      ++index;
      if (!selected) continue;
      const std::string name = memberFileName(path, table.type, entry.id);
      std::snprintf(line, sizeof line, " %7d %9d\n", static_cast<int>(entry.id), static_cast<int>(entry.size));
      out += name;
      // Padded by hand rather than through the fixed buffer, so a long name is never cut: 7
      // characters get 5 spaces, while 12 or more get none and push the columns to the right.
      if (name.size() < 12) out.append(12 - name.size(), ' ');
      out += line;
      ++printed;
    }
  }
  consoleWrite(out);
  return printed;
}

}  // namespace drs
