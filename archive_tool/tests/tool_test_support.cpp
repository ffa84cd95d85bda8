/*
 * Gives the tests a private working folder, hand-made archive bytes, and helpers that run the tool
 * in-process and read its archives back. The expected bytes are assembled here without the tool's
 * writer, so an error in that writer cannot hide itself. TempFolder changes the current folder of
 * the whole process, so tests using it must not run side by side in one process.
 */
#include "tool_test_support.h"

#include <fstream>
#include <random>
#include <sstream>

#include "archive_tool/archive/archive.h"
#include "archive_tool/console/driver.h"
#include "archive_tool/console/messages.h"

namespace drs::testing {

TempFolder::TempFolder() : previous_(fs::current_path()) {
  std::random_device device;
  std::mt19937_64 random(device());
  for (;;) {
    path_ = fs::temp_directory_path() / ("bracklen-test-" + std::to_string(random()));
    // create_directory returns false when the name already exists, so a collision just draws
    // another number.
    if (fs::create_directory(path_)) break;
  }
  fs::current_path(path_);
}

TempFolder::~TempFolder() {
  // Leave the folder before deleting it, because Windows does not remove a folder that is a
  // current directory. The error_code overloads below keep cleanup problems from throwing out of
  // the destructor.
  fs::current_path(previous_);
  std::error_code ignored;
  // Read-only files left by a test must not keep the folder alive.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

namespace {

// Writes four bytes, lowest first, whatever the host's byte order: 100 becomes 64 00 00 00 in hex.
// The unsigned copy keeps the shifts well defined for negative values.
void putInt(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xff));
}

}  // namespace

std::string archiveBytes(const std::vector<TestTable>& tables, const std::string& notice,
                         const std::string& version) {
  std::string out(40, '\0');
  const std::string text = notice.empty() ? std::string("Copyright (c) 1997 Ensemble Studios.\x1a", 37) : notice;
  // Both lengths are cut to 40, so the notice field keeps its size: short text leaves zero bytes
  // behind it and long text is truncated.
  out.replace(0, std::min<std::size_t>(text.size(), 40), text.substr(0, 40));
  out += version.substr(0, 4);
  // The explicit length keeps the zero padding, which a plain literal would lose at its first
  // zero.
  out += std::string("tribe\0\0\0\0\0\0\0", 12);
  std::size_t members = 0;
  for (const auto& table : tables) members += table.members.size();
  const auto n = static_cast<std::int32_t>(tables.size());
  putInt(out, n);
  // The header takes 40 + 4 + 12 + 4 + 4 = 64 bytes, and each table and each member adds a 12-byte
  // record. One table with two members puts its entries at 76 and the first data at 100.
  const auto firstData = static_cast<std::int32_t>(64 + 12 * tables.size() + 12 * members);
  putInt(out, firstData);
  std::int32_t entries = 64 + 12 * n;
  for (const auto& table : tables) {
    out += table.type.substr(0, 4);
    putInt(out, entries);
    putInt(out, static_cast<std::int32_t>(table.members.size()));
    entries += static_cast<std::int32_t>(12 * table.members.size());
  }
  std::int32_t offset = firstData;
  for (const auto& table : tables) {
    for (const auto& member : table.members) {
      putInt(out, member.id);
      putInt(out, offset);
      putInt(out, static_cast<std::int32_t>(member.bytes.size()));
      offset += static_cast<std::int32_t>(member.bytes.size());
    }
  }
  // Data must follow in the same nested order as the entries above, or the offsets would point at
  // the wrong bytes.
  for (const auto& table : tables) {
    for (const auto& member : table.members) out += member.bytes;
  }
  return out;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
  // the calling test.
  ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const fs::path& path) {
  // Binary mode matters on Windows, where text mode would alter line ends and stop at a 0x1a byte
  // such as the one in the default notice. A missing file reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult runBracklen(const std::vector<std::string>& arguments) {
  ConsoleCapture capture;
  const int status = runTool(arguments);
  return RunResult{status, capture.text()};
}

std::string errorOutput(int number, const std::string& text) {
  // The full stop after the text is added here, so callers pass the message without it.
  return "\nError #" + std::to_string(number) + ": " + text +
         ".\n\nUsage: BRACKLEN {/a | /r | /d | /e | /l | /h} <drs_file>[.DRS]\n"
         "                [<file> ...] [/o <out_dir>] [/s]\n"
         "Type 'BRACKLEN /h' to see more help.\n";
}

ArchiveImage readValidArchive(const fs::path& path) {
  ArchiveImage image;
  ConsoleCapture capture;
  try {
    readArchive(image, path.string());
  } catch (const RunEnded&) {
    ADD_FAILURE() << "archive " << path << " does not read back: " << capture.text();
    return image;
  }
  EXPECT_EQ(checkLayout(image), "") << path;
  const auto fileSize = static_cast<std::int64_t>(fs::file_size(path));
  std::int64_t end = image.header.firstDataOffset;
  for (const auto& entries : image.entries) {
    for (const auto& entry : entries) end += entry.size;
  }
  // Members must fill the file exactly: data starting at 100 with sizes 3 and 5 requires a file of
  // 108 bytes.
  EXPECT_EQ(end, fileSize) << "archive " << path << " has bytes beyond its members or misses some";
  return image;
}

std::vector<std::string> memberBytes(const fs::path& path) {
  const ArchiveImage image = readValidArchive(path);
  const std::string bytes = readFile(path);
  std::vector<std::string> members;
  for (const auto& entries : image.entries) {
    for (const auto& entry : entries) {
      members.push_back(bytes.substr(static_cast<std::size_t>(entry.dataOffset), static_cast<std::size_t>(entry.size)));
    }
  }
  return members;
}

// Bytes are taken in file order with no padding or reversal, so " pls" needs its leading space;
// shorter text leaves zeros at the end.
TableType typeOf(const std::string& fourBytes) {
  TableType type{};
  for (std::size_t i = 0; i < 4 && i < fourBytes.size(); ++i) type[i] = static_cast<std::uint8_t>(fourBytes[i]);
  return type;
}

}  // namespace drs::testing
