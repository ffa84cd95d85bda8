// POSIX-only behaviour of the file layer: failures put in through the table of
// system calls, resource limits, links, and locking between processes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/fs.h"
#include "fs_test_support.h"
#include "platform/fs_posix_syscalls.h"

namespace {

namespace fs = std::filesystem;
using fstest::readBytes;
using fstest::writeBytes;
using platform::File;
using platform::posix::syscalls;


// Gives the same bytes for the same size. The i / 7 term breaks the 256-byte cycle of i * 131:
// byte 0 is 0, while byte 256 is 36. The pattern repeats after 1792 bytes, and 1 MiB is no
// multiple of that, so a block put down 1 MiB out of place still shows.
std::string patternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// What the replaced calls observe; the replacements are plain functions, so
// they report through globals that each test resets.
struct Observed {
  std::atomic<std::size_t> largestRead{0};
  std::atomic<int> folderSyncs{0};
  std::atomic<int> copyCalls{0};
  // Both settings are inputs to the replacements and must be set before those are called. A
  // chunkLimit left at 0 would turn every read into a zero-byte one, which looks like the end of
  // the file.
  int copyErrno = 0;
  std::size_t chunkLimit = 0;
};
Observed observed;

class FsPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observed.largestRead = 0;
    observed.folderSyncs = 0;
    observed.copyCalls = 0;
    observed.copyErrno = 0;
    observed.chunkLimit = 0;
    previous_ = fs::current_path();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/fs_posix_test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
    fs::current_path(root_);
  }
  void TearDown() override {
    // The table is global and SetUp does not touch it, so a replacement left in here would carry
    // over into the next test.
    syscalls = platform::posix::defaultSyscalls();
    // Leaves the folder before it is deleted; otherwise the next SetUp would ask for a current
    // folder that no longer exists.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path previous_;
  fs::path root_;
};

ssize_t writeNoSpace(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

// Counts the call before refusing it, so a test can tell a refused kernel copy from one that was
// not tried.
ssize_t copyRefused(int, int, std::size_t) {
  ++observed.copyCalls;
  errno = observed.copyErrno;
  return -1;
}

// Returning 0 is how a copy call says that the source has ended; errno is left alone because this
// is no error.
ssize_t copyClaimsEnd(int, int, std::size_t) {
  ++observed.copyCalls;
  return 0;
}

// Records the size asked for, not the size delivered, since the bound under test is on the
// request.
ssize_t readRecordingSize(int fd, void* buffer, std::size_t size) {
  std::size_t seen = observed.largestRead.load();
  // A failed exchange reloads seen with the current maximum, so the loop ends once this size is
  // stored or a larger one is already there.
  while (size > seen && !observed.largestRead.compare_exchange_weak(seen, size)) {
  }
  return ::read(fd, buffer, size);
}

ssize_t readInSmallPieces(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, std::min(size, observed.chunkLimit));
}

ssize_t writeInSmallPieces(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, std::min(size, observed.chunkLimit));
}

// Fails every second call, beginning with the first: the flag starts true and is flipped before it
// is tested. It is static, so the alternation runs on across calls. With 5 bytes at most per
// success, 1000 bytes take at least 200 reads, each after an interruption.
ssize_t readInterrupted(int fd, void* buffer, std::size_t size) {
  static bool interrupt = true;
  interrupt = !interrupt;
  if (!interrupt) {
    errno = EINTR;
    return -1;
  }
  return ::read(fd, buffer, std::min<std::size_t>(size, 5));
}

// Looks at what the descriptor refers to and counts folders alone; syncs of ordinary files go
// through uncounted. The real fsync still runs, so its result reaches the caller.
int fsyncRecordingFolders(int fd) {
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) ++observed.folderSyncs;
  return ::fsync(fd);
}

// EINVAL is what Linux answers when a file system does not know the no-replace flag, so this
// stands for a kernel that has the call but cannot serve it here.
int renameNoReplaceUnsupported(const char*, const char*) {
  errno = EINVAL;
  return -1;
}

TEST_F(FsPosixTest, WriteReportsAFullDisk) {
  File file;
  ASSERT_TRUE(file.open("out.bin", File::Mode::Create));
  // Swapped in after the open, so creating the file uses the real calls and the write alone fails.
  syscalls.write = writeNoSpace;
  // Cleared first so that the ENOSPC seen below must come from this write and must have survived
  // until it returned.
  errno = 0;
  EXPECT_FALSE(file.write("abc", 3));
  EXPECT_EQ(errno, ENOSPC);
}

TEST_F(FsPosixTest, ShortReadsAndWritesAreCompleted) {
  const std::string bytes = patternBytes(1000);
  // At 7 bytes a call, 1000 bytes need 143 writes, the last one of 6 bytes. A write that stopped
  // after the first partial result would leave 7 bytes in the file.
  observed.chunkLimit = 7;
  syscalls.write = writeInSmallPieces;
  File out;
  ASSERT_TRUE(out.open("data.bin", File::Mode::Create));
  EXPECT_TRUE(out.write(bytes.data(), bytes.size()));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(readBytes("data.bin"), bytes);

  syscalls.read = readInSmallPieces;
  File in;
  ASSERT_TRUE(in.open("data.bin", File::Mode::Read));
  std::string back(1000, '\0');
  EXPECT_EQ(in.read(back.data(), back.size()), 1000u);
  EXPECT_EQ(back, bytes);

  syscalls.read = readInterrupted;
  // The read before this left the position at byte 1000; without going back, the interrupted read
  // would find the end at once.
  ASSERT_TRUE(in.seek(0));
  std::string again(1000, '\0');
  EXPECT_EQ(in.read(again.data(), again.size()), 1000u);
  EXPECT_EQ(again, bytes);
}

// Whatever makes the kernel copy refuse, the buffered copy takes over, and it
// never asks for more than its fixed buffer at once.
TEST_F(FsPosixTest, CopyFallsBackToABoundedBuffer) {
  const int refusals[] = {ENOSYS, EXDEV, EINVAL, EOPNOTSUPP, EBADF, EIO};
  // The 3 bytes beyond 6 MiB give the last round an odd size. With at most 1 MiB a request, the
  // buffered copy needs at least seven reads.
  const std::string bytes = patternBytes((6u << 20) + 3);
  writeBytes("source.bin", bytes);
  for (int refusal : refusals) {
    SCOPED_TRACE(refusal);
    // Each refusal starts from the real calls and zeroed counters, so the checks at the end of the
    // round speak for this errno alone.
    syscalls = platform::posix::defaultSyscalls();
    observed.copyErrno = refusal;
    observed.copyCalls = 0;
    observed.largestRead = 0;
    syscalls.copyFileRange = copyRefused;
    syscalls.read = readRecordingSize;
    File in;
    File out;
    ASSERT_TRUE(in.open("source.bin", File::Mode::Read));
    ASSERT_TRUE(out.open("target.bin", File::Mode::Create));
    EXPECT_EQ(File::copy(in, out, bytes.size()), File::CopyResult::Ok);
    EXPECT_TRUE(out.close());
    EXPECT_EQ(readBytes("target.bin"), bytes);
    // Without this the round would also pass if the copy went straight to the buffer and the
    // refusal was not met.
    EXPECT_GE(observed.copyCalls.load(), 1);
    EXPECT_LE(observed.largestRead.load(), std::size_t{1} << 20);
  }
}

// The source holds 4096 bytes, yet the kernel copy reports its end at once. The copy has to ask an
// ordinary read before it believes that; giving up here would yield ShortRead and an empty target.
TEST_F(FsPosixTest, CopyDoesNotTrustAnEarlyEndFromTheKernel) {
  const std::string bytes = patternBytes(4096);
  writeBytes("source.bin", bytes);
  syscalls.copyFileRange = copyClaimsEnd;
  File in;
  File out;
  ASSERT_TRUE(in.open("source.bin", File::Mode::Read));
  ASSERT_TRUE(out.open("target.bin", File::Mode::Create));
  EXPECT_EQ(File::copy(in, out, bytes.size()), File::CopyResult::Ok);
  out.close();
  EXPECT_EQ(readBytes("target.bin"), bytes);
}

TEST_F(FsPosixTest, CopyReportsAFullTarget) {
  writeBytes("source.bin", patternBytes(100000));
  struct Case {
    const char* label;
    int copyErrno;  // what the kernel copy says; ENOSYS leaves it to write()
  };
  const Case cases[] = {{"kernel copy", ENOSPC}, {"kernel copy, quota", EDQUOT},
                        {"kernel copy, too large", EFBIG}, {"buffered copy", ENOSYS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    syscalls = platform::posix::defaultSyscalls();
    File in;
    File out;
    ASSERT_TRUE(in.open("source.bin", File::Mode::Read));
    ASSERT_TRUE(out.open("target.bin", File::Mode::Create));
    observed.copyErrno = c.copyErrno;
    syscalls.copyFileRange = copyRefused;
    // The plain write fails too, so the ENOSYS case meets the full disk in the buffered copy. A
    // full target must come out as WriteFailed on either path, not as a fault of the source.
    syscalls.write = writeNoSpace;
    EXPECT_EQ(File::copy(in, out, 100000), File::CopyResult::WriteFailed);
  }
}

// With SIGXFSZ ignored a write past the file size limit fails with EFBIG; both
// the plain write and the copy (kernel copy included) must report it. Run in a
// child process, since the limit and the signal disposition are process-wide.
TEST_F(FsPosixTest, FileSizeLimitFailsWritesAndCopies) {
  writeBytes("source.bin", patternBytes(256 * 1024));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through exit codes, one for each step, because a failed expectation would be
  // recorded in its own copy of the test state. It leaves by _exit so that TearDown does not
  // delete the folder the parent still uses.
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    // Twice the limit: the kernel may accept the first 64 KiB and refuse the rest, so the write
    // has to report failure although part of the data went in.
    const std::string bytes = patternBytes(128 * 1024);
    File out;
    if (!out.open("written.bin", File::Mode::Create)) ::_exit(11);
    if (out.write(bytes.data(), bytes.size())) ::_exit(12);
    out.close();
    File in;
    if (!in.open("source.bin", File::Mode::Read)) ::_exit(13);
    if (!out.open("copied.bin", File::Mode::Create)) ::_exit(14);
    if (File::copy(in, out, 256 * 1024) != File::CopyResult::WriteFailed) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by SIGXFSZ ends up here, and the message then names the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FsPosixTest, RenameWithoutKernelSupportStillNeverReplaces) {
  syscalls.renameNoReplace = renameNoReplaceUnsupported;
  writeBytes("from.txt", "from");
  writeBytes("to.txt", "to");
  // With the atomic call refused, the fallback has to notice the existing target itself, since a
  // plain rename() would replace it without a word.
  EXPECT_EQ(platform::renameFile("from.txt", "to.txt"), EEXIST);
  EXPECT_EQ(readBytes("from.txt"), "from");
  EXPECT_EQ(readBytes("to.txt"), "to");
  EXPECT_EQ(platform::renameFile("from.txt", "new.txt"), 0);
  EXPECT_FALSE(fs::exists("from.txt"));
  EXPECT_EQ(readBytes("new.txt"), "from");
}

TEST_F(FsPosixTest, ReplaceFileSyncsTheFolder) {
  fs::create_directory("data");
  writeBytes("data/tmpfile.drs", "new");
  writeBytes("data/graphics.drs", "old");
  syscalls.fsync = fsyncRecordingFolders;
  EXPECT_EQ(platform::replaceFile("data\\tmpfile.drs", "data\\graphics.drs"), 0);
  // Source and target share one folder, so a single folder sync covers both the vanished name and
  // the new one.
  EXPECT_EQ(observed.folderSyncs.load(), 1);
  EXPECT_EQ(readBytes("data/graphics.drs"), "new");
}

// Running as root must not change what read-only means (the shared tests check
// the same; this one says so when it is the case).
TEST_F(FsPosixTest, ReadOnlyHoldsForTheSuperuserToo) {
  // The kernel lets root write to a file of mode 0444, so the EACCES results below have to come
  // from the layer's own look at the permission bits. For other users the kernel may refuse by
  // itself, which would prove nothing here.
  if (::geteuid() != 0) GTEST_SKIP() << "not running as root";
  writeBytes("locked.txt", "l");
  ASSERT_EQ(::chmod("locked.txt", 0444), 0);
  EXPECT_EQ(platform::removeFile("locked.txt"), EACCES);
  writeBytes("tmp.txt", "t");
  EXPECT_EQ(platform::replaceFile("tmp.txt", "locked.txt"), EACCES);
  File file;
  EXPECT_FALSE(file.open("locked.txt", File::Mode::Create));
  EXPECT_EQ(readBytes("locked.txt"), "l");
}

TEST_F(FsPosixTest, SearchFollowsLinksAndSkipsDanglingOnes) {
  writeBytes("real.bin", "12345");
  fs::create_directory("folder");
  fs::create_symlink("real.bin", "link.bin");
  fs::create_directory_symlink("folder", "dirlink");
  fs::create_symlink("nothing-here", "dangling.bin");
  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(platform::findFiles("*", entries));
  std::map<std::string, platform::DirEntry> byName;
  for (const auto& entry : entries) byName[entry.name] = entry;
  EXPECT_EQ(byName.count("dangling.bin"), 0u);
  ASSERT_EQ(byName.count("link.bin"), 1u);
  // The size is that of real.bin, 5 bytes; the link itself would report 8, the length of the name
  // it stores.
  EXPECT_EQ(byName["link.bin"].size, 5u);
  EXPECT_EQ(byName["link.bin"].attributes & platform::kAttrDirectory, 0u);
  ASSERT_EQ(byName.count("dirlink"), 1u);
  EXPECT_NE(byName["dirlink"].attributes & platform::kAttrDirectory, 0u);
  // A dangling link is skipped when asked for by its plain name as well, not just under a
  // wildcard.
  EXPECT_FALSE(platform::findFiles("dangling.bin", entries));
}

TEST_F(FsPosixTest, AnExactNameWinsOverOtherCases) {
  // Needs a file system that keeps the two spellings apart. Ignoring case is the second choice: a
  // lookup that took the first match without regard to case could open the wrong file.
  writeBytes("name.txt", "lower");
  writeBytes("NAME.TXT", "upper");
  File file;
  char buffer[5];
  ASSERT_TRUE(file.open("NAME.TXT", File::Mode::Read));
  ASSERT_EQ(file.read(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "upper");
  // The same File is opened again without a close, and the next read has to come from the new file
  // at its start.
  ASSERT_TRUE(file.open("name.txt", File::Mode::Read));
  ASSERT_EQ(file.read(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), "lower");
}

TEST_F(FsPosixTest, RenameGivesANameANewLetterCase) {
  writeBytes("name.txt", "n");
  // Both arguments match name.txt when case is ignored. The source must be resolved to it, but the
  // target has to be used as spelled, or the rename would change nothing or report EEXIST.
  EXPECT_EQ(platform::renameFile("NAME.txt", "NAME.TXT"), 0);
  EXPECT_EQ(readBytes("NAME.TXT"), "n");
  EXPECT_FALSE(fs::exists("name.txt"));
}

TEST_F(FsPosixTest, ADriveIsAnOrdinaryName) {
  const std::string cwd = fs::current_path().string();
  // No drive is split off: "C:" becomes a folder name below the current one. The search then fails
  // because no such folder exists.
  EXPECT_EQ(platform::fullPath("C:\\x.drs"), cwd + "/C:/x.drs");
  std::vector<platform::DirEntry> entries;
  EXPECT_FALSE(platform::findFiles("C:\\*", entries));
}

// The lock is held by one open of the folder: another process waits for it.
TEST_F(FsPosixTest, FolderLockExcludesAnotherProcess) {
  fs::create_directory("Data");
  platform::FolderLock lock;
  ASSERT_TRUE(lock.acquire("data"));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child asks for the same folder in another case, so both spellings must lead to one lock.
  // Its exit by _exit runs no destructors, which leaves the inherited copy of the parent's lock
  // alone.
  if (child == 0) {
    platform::FolderLock mine;
    if (!mine.acquire("DATA")) ::_exit(1);
    int fd = ::open("got-it", O_WRONLY | O_CREAT, 0644);
    ::_exit(fd >= 0 ? 0 : 2);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists("got-it"));
  // Must come before waitpid: the child is blocked on the lock, so waiting for it first would hang
  // both processes.
  lock.release();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists("got-it"));
}

}  // namespace
