// Install as the player starts it: the three checks, the first install with
// its back-up set, later installs, partial modpacks, names the command line
// must carry whole, and the failures that stop an install instead of ending
// in "Done".
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "installer_flow.h"
#include "procedures/tool_runner.h"
#include "resources/resource.h"

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Events = std::vector<std::string>;

namespace {

// Has a file for each of the five prefixes, so that every run finds something to take, beside
// files that no run may take.
const Files& CastleFiles() {
  static const Files files = {
      {"sou05001.wav", FillerBytes("Castle/sou05001.wav")},
      {"gam00002.bin", FillerBytes("Castle/gam00002.bin")},
      // bin 50 is in gamedata.drs and interfac.drs; the interfac run comes
      // later and has the last word in both.
      {"gam00050.bin", FillerBytes("Castle/gam00050.bin")},
      {"int00050.bin", FillerBytes("Castle/int00050.bin")},
      {"int00051.bin", FillerBytes("Castle/int00051.bin")},
      {"ter15001.slp", FillerBytes("Castle/ter15001.slp")},
      // slp 2 is in graphics.drs and terrain.drs.
      {"gra00002.slp", FillerBytes("Castle/gra00002.slp")},
      {"gra00099.slp", FillerBytes("Castle/gra00099.slp")},  // no archive has it
      {"xyz00001.slp", FillerBytes("Castle/xyz00001.slp")},  // no kind's prefix
      {"readme.txt", "made for testing"},
  };
  return files;
}

std::string MemberSpecification(const std::string& name, const char* prefix) {
  return "modpack\\" + name + "\\" + prefix + "?????.*";
}

// Sorted because directory_iterator promises no order. Subfolders are listed too, which is how
// ExpectCleanDataFolder sees "backup".
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Must stay in alphabetical order: ExpectBackUpOfOriginals compares it directly with the sorted
// result of FilesIn.
const std::vector<std::string> kArchiveFiles = {"gamedata.drs", "graphics.drs", "interfac.drs",
                                                "sounds.drs", "terrain.drs"};

// Starts each test with a fresh set of archives and remembers them in two forms: as members, from
// which a test computes what an install should produce, and as raw bytes, against which the
// back-ups are compared.
class InstallTest : public InstallerFlowTest {
 protected:
  void SetUp() override {
    InstallerFlowTest::SetUp();
    original_ = StandardArchives();
    WriteArchives("data", original_);
    for (const std::string& file : kArchiveFiles) originalBytes_[file] = ReadFile("data\\" + file);
  }

  // The back-up set holds the archives exactly as they were at the start.
  void ExpectBackUpOfOriginals() const {
    // FilesIn throws when the folder is missing, so this is checked first. A failed assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(fs::is_directory(root_ / "data" / "backup"));
    // Comparing the whole list also catches a leftover .tmp file.
    EXPECT_EQ(FilesIn(root_ / "data" / "backup"), kArchiveFiles);
    for (const std::string& file : kArchiveFiles) {
      EXPECT_EQ(ReadFile("data\\backup\\" + file), originalBytes_.at(file)) << file;
    }
  }

  // data\ holds the five archives and the back-up folder, nothing the tool
  // or a copy left behind.
  void ExpectCleanDataFolder() const {
    std::vector<std::string> expected = kArchiveFiles;
    expected.push_back("backup");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(root_ / "data"), expected);
  }

  // Members by archive file name. A test copies this map and applies the modpack's files to the
  // copy.
  std::map<std::string, DrsMembers> original_;
  // Kept beside the members because archives with equal members can still differ in layout, and a
  // back-up has to match byte for byte.
  std::map<std::string, std::string> originalBytes_;
};

// Each case satisfies the checks that OnInstall makes before the one it is meant to fail, so the
// expected message can come from that check alone.
TEST_F(InstallTest, FailedChecksShowOneMessageAndChangeNothing) {
  struct Case {
    const char* label;
    std::function<void()> prepare;
    const char* choose;
    Events events;
  };
  const Case cases[] = {
      {"no modpack chosen", [] {}, "",
       {"[box] Error...there is no modpack name.", "Error Installing"}},
      {"the name exists only under modpackx",
       [this] { MakeFolders({"modpackx\\Mirror"}); }, "Mirror",
       {"[box] There is no modpack by that name", "Error Installing"}},
      {"no data\\graphics.drs",
       [this] { fs::remove(root_ / "data" / "graphics.drs"); }, "Castle",
       {"[box] Error...could not find .drs files check to see if you are running this program in "
        "your Age of Empires II Folder.",
        "Error opening .drs files", "No AOK .drs files found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one root folder, so what the case before created or removed has to be undone
    // first.
    fs::remove_all(root_ / "modpack");
    fs::remove_all(root_ / "modpackx");
    WriteArchives("data", original_);
    WriteModpack("Castle", CastleFiles());
    PlaceTool();
    c.prepare();
    // Taken after prepare, so that the case's own changes are not counted as the install's.
    const auto before = Snapshot();
    tool_.starts.clear();
    tool_.messageBoxes.clear();

    EXPECT_EQ(InstallOnce(c.choose), c.events);
    EXPECT_EQ(Snapshot(), before) << "something on disk changed";
    EXPECT_TRUE(tool_.starts.empty());
    ASSERT_EQ(tool_.messageBoxes.size(), 1u);
    // The low four bits of a message box type select the buttons; the mask leaves icon and other
    // flags out of the comparison.
    EXPECT_EQ(tool_.messageBoxes[0].type & 0x0F, static_cast<UINT>(MB_OK));
  }
}

TEST_F(InstallTest, FirstInstallBacksUpTheArchivesThenRunsTheToolForEachKindInOrder) {
  WriteModpack("Castle", CastleFiles());
  PlaceTool();

  // The whole list is compared, and message boxes are part of it as "[box]" entries, so an extra
  // status or message between the steps fails the test too.
  EXPECT_EQ(InstallOnce("Castle"), Concat(BackUpStatuses(), Concat(RunStatuses(), {"Done"})));

  ExpectBackUpOfOriginals();
  // Back-ups go through temporary names, graphics first.
  ASSERT_EQ(tool_.copies.size(), 5u);
  // This is the order of the copies, not of the final names: graphics.drs is copied first but
  // committed last.
  const char* backUpOrder[] = {"graphics.drs", "gamedata.drs", "terrain.drs", "interfac.drs", "sounds.drs"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tool_.copies[i].first, std::string("data\\") + backUpOrder[i]);
    // Only the copy goes through the replaceable platform call. The move to the final name is not
    // recorded; ExpectBackUpOfOriginals has already shown its result.
    EXPECT_EQ(tool_.copies[i].second, std::string("data\\backup\\") + backUpOrder[i] + ".tmp");
  }

  const std::string tool = (root_ / "bracklen.exe").string();
  // Differs from the back-up order. It affects the result, because each run is given data\*.drs
  // and can overwrite what an earlier run put into any of the archives.
  const char* runOrder[] = {"sou", "gam", "int", "ter", "gra"};
  ASSERT_EQ(tool_.starts.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const RecordedStart& start = tool_.starts[i];
    EXPECT_EQ(start.application, tool);
    EXPECT_EQ(start.commandLine, "\"" + tool + "\" /r data\\*.drs \"" +
                                     MemberSpecification("Castle", runOrder[i]) + "\" /s");
    // The arguments hold relative paths, so the tool finds data and modpack only when it starts in
    // the game folder.
    EXPECT_EQ(start.directory, root_.string());
    EXPECT_NE(start.creationFlags & CREATE_NO_WINDOW, 0u);
    // Windows ignores the show command unless this flag is set, so SW_HIDE alone would prove
    // nothing.
    EXPECT_NE(start.startupFlags & STARTF_USESHOWWINDOW, 0u);
    EXPECT_EQ(start.showWindow, SW_HIDE);
    EXPECT_FALSE(start.inheritHandles);
  }
  EXPECT_EQ(tool_.overlappingStarts, 0) << "a run started before the one before it had ended";
  EXPECT_TRUE(statusesWhileRunning_.empty()) << "a status (perhaps \"Done\") came while a run was going";

  auto expected = original_;
  ApplyInstall(expected, CastleFiles());
  EXPECT_EQ(ReadArchives("data"), expected);
  // Makes sure the comparison above means something: if Castle changed no member, an install that
  // did nothing would pass it.
  EXPECT_NE(expected, original_);
  ExpectCleanDataFolder();
  EXPECT_TRUE(tool_.messageBoxes.empty());
}

// After the first install the back-up's graphics.drs exists, so OnInstall skips BackUpArchives and
// the second event list starts with the runs.
TEST_F(InstallTest, LaterInstallsKeepTheFirstBackUpAndPatchOverTheEarlierModpack) {
  const Files snow = {{"gra00003.slp", FillerBytes("Snow/gra00003.slp")},
                      {"sou05000.wav", FillerBytes("Snow/sou05000.wav")},
                      {"ter00002.slp", FillerBytes("Snow/ter00002.slp")}};
  WriteModpack("Castle", CastleFiles());
  WriteModpack("Snow", snow);
  PlaceTool();
  EXPECT_EQ(InstallOnce("Castle").back(), "Done");
  // Drops the first install's five copies, so that an entry found later can only come from the
  // second.
  tool_.copies.clear();

  EXPECT_EQ(InstallOnce("Snow"), Concat(RunStatuses(), {"Done"}));

  EXPECT_TRUE(tool_.copies.empty()) << "a second install made a new back-up";
  ExpectBackUpOfOriginals();
  auto expected = original_;
  ApplyInstall(expected, CastleFiles());
  // Snow must be applied second, as it was installed. Both modpacks name slp 2, Castle with
  // gra00002.slp and Snow with ter00002.slp, and the later install has the last word.
  ApplyInstall(expected, snow);
  EXPECT_EQ(ReadArchives("data"), expected);
  ExpectCleanDataFolder();
}

// Removing graphics.drs alone is enough to have all five archives copied again, since OnInstall
// looks at no other back-up. The new set then holds the archives with Castle in them, not the
// originals.
TEST_F(InstallTest, BackUpDeletedByThePlayerIsTakenAgainFromTheArchivesAsTheyAre) {
  WriteModpack("Castle", CastleFiles());
  PlaceTool();
  EXPECT_EQ(InstallOnce("Castle").back(), "Done");
  // Read before the second install, because the back-up is taken before that install's runs change
  // the archive.
  const std::string patchedGraphics = ReadFile("data\\graphics.drs");
  fs::remove(root_ / "data" / "backup" / "graphics.drs");

  EXPECT_EQ(InstallOnce("Castle"), Concat(BackUpStatuses(), Concat(RunStatuses(), {"Done"})));
  EXPECT_EQ(ReadFile("data\\backup\\graphics.drs"), patchedGraphics);
}

TEST_F(InstallTest, ModpackWithOnlyGraphicsFilesChangesOnlyWhatThoseFilesName) {
  const Files files = {{"gra00001.slp", FillerBytes("Gra/gra00001.slp")},
                       {"gra00002.slp", FillerBytes("Gra/gra00002.slp")},
                       {"gra00077.slp", FillerBytes("Gra/gra00077.slp")}};
  WriteModpack("GraOnly", files);
  PlaceTool();

  // The four runs without files end with the tool's "not found"; that is the
  // normal case and says nothing.
  EXPECT_EQ(InstallOnce("GraOnly"), Concat(BackUpStatuses(), Concat(RunStatuses(), {"Done"})));
  // Kinds without files are tried as well: the installer looks into the modpack folder only after
  // a run has ended with an error.
  EXPECT_EQ(tool_.starts.size(), 5u);
  auto expected = original_;
  // One replacement step covers the whole install, as only the gra run finds files. It is not
  // limited to graphics.drs, because the run is given data\*.drs.
  ApplyReplace(expected, files, "gra");
  EXPECT_EQ(ReadArchives("data"), expected);
  // These two lines test the expectation, not the disk: it must include a change outside
  // graphics.drs and leave sounds.drs alone.
  EXPECT_NE(expected["terrain.drs"], original_["terrain.drs"]) << "slp 2 of terrain.drs is named too";
  EXPECT_EQ(expected["sounds.drs"], original_["sounds.drs"]);
  EXPECT_TRUE(tool_.messageBoxes.empty());
}

// The names hold runs of spaces, a leading space and characters that a command shell would
// interpret. If one were split or altered on the way, the tool would look in the wrong folder and
// the member would stay unchanged.
TEST_F(InstallTest, NamesWithSpacesAndCommandLineCharactersReachTheToolAsOneSpecification) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"With Space", "gra00001.slp"},
      {"Two  Spaces  Here", "gra00002.slp"},
      {" Leading space", "gra00003.slp"},
      {"Per%cent & Caret^ (x) !bang", "gra00050.slp"},
  };
  PlaceTool();
  // The name is part of the seed, so no two modpacks here carry the same bytes.
  for (const Case& c : cases) WriteModpack(c.name, {{c.file, FillerBytes(std::string(c.name) + "/" + c.file)}});
  auto expected = original_;
  // One after the other, as a player would choose them.
  Run([&](HWND window) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      tool_.starts.clear();
      Choose(window, c.name);
      const Events events = Command(window, IDC_INSTALL);
      // Calling back() on an empty vector is undefined, so this has to stop first. It leaves only
      // the lambda, not the test.
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.back(), "Done");
      ASSERT_EQ(tool_.starts.size(), 5u);
      // Index 4 is the gra run, the last of the five and the only one with files in these
      // modpacks.
      EXPECT_NE(tool_.starts[4].commandLine.find("\"" + MemberSpecification(c.name, "gra") + "\""),
                std::string::npos)
          << tool_.starts[4].commandLine;
      // Adds up over the cases, because the archives are not reset: after the third name it holds
      // three replacements.
      ApplyReplace(expected, {{c.file, FillerBytes(std::string(c.name) + "/" + c.file)}}, "gra");
      EXPECT_EQ(ReadArchives("data"), expected);
    }
  });
  EXPECT_TRUE(tool_.messageBoxes.empty());
}

TEST_F(InstallTest, NameWithADoubleQuoteInstallsWhereTheFileSystemAllowsIt) {
  const std::string name = "Say \"Hi\" now";
  std::error_code error;
  // The error_code form reports a refused name without throwing, so the test can be skipped
  // instead of failing.
  fs::create_directories(root_ / "modpack" / name, error);
  if (error || !fs::is_directory(root_ / "modpack" / name)) {
    GTEST_SKIP() << "this file system takes no double quotation mark in a folder name";
  }
  const Files files = {{"gra00001.slp", FillerBytes("quote/gra00001.slp")}};
  WriteModpack(name, files);
  PlaceTool();
  // The archives are checked rather than the command line: whatever way the quotation marks are
  // escaped, the tool must end up with the right folder.
  EXPECT_EQ(InstallOnce(name).back(), "Done");
  auto expected = original_;
  ApplyReplace(expected, files, "gra");
  EXPECT_EQ(ReadArchives("data"), expected);
}

TEST_F(InstallTest, ToolThatCannotBeStartedStopsTheInstallWithAMessage) {
  struct Case {
    const char* label;
    bool placeTool;
    bool refuseStarts;
    // Attempts to start, not successes: without a tool path RunToolForKind never calls RunTool,
    // while a refused start is still recorded once.
    std::size_t starts;
  };
  const Case cases[] = {
      {"no bracklen.exe in the game folder or beside the program", false, false, 0},
      {"the start fails", true, true, 1},
  };
  // The first case needs a search that finds nothing, and the program's own folder is searched
  // too.
  ASSERT_TRUE(LocateTool(ProgramFolder()).empty()) << "a bracklen.exe lies beside the test program";
  WriteModpack("Castle", CastleFiles());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Takes data\backup away as well, so that both cases are first installs and show the back-up
    // statuses.
    fs::remove_all(root_ / "data");
    WriteArchives("data", original_);
    fs::remove(root_ / "bracklen.exe");
    if (c.placeTool) PlaceTool();
    tool_.refuseStarts = c.refuseStarts;
    tool_.starts.clear();

    // The back-ups are finished before the first run, so the install stops at sounds.drs, the
    // first kind, and the other four are not tried.
    EXPECT_EQ(InstallOnce("Castle"),
              Concat(BackUpStatuses(),
                     {"Installing sounds.drs",
                      "[box] Error...could not start bracklen.exe to install sounds.drs. Put "
                      "bracklen.exe in your Age of Empires II Folder. Uninstall restores the "
                      "back-ups.",
                      "Error Installing"}));
    EXPECT_EQ(tool_.starts.size(), c.starts);
    EXPECT_EQ(ReadArchives("data"), original_);
    // The set stays complete after the stop, which is what the message's advice to uninstall
    // depends on.
    ExpectBackUpOfOriginals();
  }
}

TEST_F(InstallTest, RunThatFailsOnTheModpacksFilesStopsTheInstallWithAMessage) {
  // gam-0001.bin matches gam?????.* but names no member number: the tool
  // refuses it and ends with an error.
  const Files files = {{"sou05001.wav", FillerBytes("Broken/sou05001.wav")},
                       {"gam-0001.bin", FillerBytes("Broken/gam-0001.bin")},
                       {"gra00001.slp", FillerBytes("Broken/gra00001.slp")}};
  WriteModpack("Broken", files);
  PlaceTool();

  // The error of the gam run counts because modpackHoldsFiles finds gam-0001.bin: "-0001" fills
  // the five question marks and the file has contents. In a modpack without gam files the same
  // exit status would pass in silence.
  EXPECT_EQ(InstallOnce("Broken"),
            Concat(BackUpStatuses(),
                   {"Installing sounds.drs", "Installing gamedata.drs",
                    "[box] Error...bracklen.exe could not install the modpack's files into "
                    "gamedata.drs. Uninstall restores the back-ups.",
                    "Error Installing"}));
  EXPECT_EQ(tool_.starts.size(), 2u) << "no run after the failed one";
  auto expected = original_;
  // Nothing is rolled back: the sou run before the failure keeps its effect, and gra00001.slp
  // never gets its turn.
  ApplyReplace(expected, files, "sou");
  EXPECT_EQ(ReadArchives("data"), expected);
  ExpectBackUpOfOriginals();
}

// The copies fail at the first, a middle and the last archive, and also for reasons other than a
// full disk. Whatever the point, no graphics.drs may be left in the back-up folder, or the next
// install would take the set for complete.
TEST_F(InstallTest, FailedBackUpCopyStopsBeforeAnyRunAndLeavesNoIncompleteSet) {
  struct Case {
    const char* label;
    std::function<void()> breakCopy;
    std::size_t copyStatuses;  // back-up statuses shown before the failure
    const char* archive;
  };
  const Case cases[] = {
      {"the disk fills up while graphics.drs is copied",
       [this] { tool_.failCopyTo = "data\\backup\\graphics.drs.tmp"; }, 1, "graphics.drs"},
      {"the disk fills up while terrain.drs is copied",
       [this] { tool_.failCopyTo = "data\\backup\\terrain.drs.tmp"; }, 3, "terrain.drs"},
      {"the disk fills up while sounds.drs is copied",
       [this] { tool_.failCopyTo = "data\\backup\\sounds.drs.tmp"; }, 5, "sounds.drs"},
      {"a folder stands in the way of the copy of interfac.drs",
       [this] { MakeFolders({"data\\backup\\interfac.drs.tmp"}); }, 4, "interfac.drs"},
      {"data\\backup is a file, so the folder cannot be made",
       [this] { std::ofstream(root_ / "data" / "backup") << "in the way"; }, 1, "graphics.drs"},
  };
  WriteModpack("Castle", CastleFiles());
  PlaceTool();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root_ / "data");
    WriteArchives("data", original_);
    tool_.failCopyTo.clear();
    // Has to come after the reset above, which would otherwise undo the obstacle it puts in place.
    c.breakCopy();
    tool_.starts.clear();

    const Events statuses = BackUpStatuses();
    // Two statuses come before the archives, "Creating AOK Back-ups" and "Creating Back-up
    // folder". Each archive's status is shown before its copy, so the failing one counts:
    // terrain.drs is third, which gives 2 + 3 = 5 entries.
    Events expected(statuses.begin(), statuses.begin() + 2 + static_cast<std::ptrdiff_t>(c.copyStatuses));
    expected.push_back(std::string("[box] Error...could not copy ") + c.archive +
                       " to the Back-up folder. Nothing was installed; check that the disk has "
                       "room for the back-ups and try again.");
    expected.push_back("Error Installing");
    EXPECT_EQ(InstallOnce("Castle"), expected);
    EXPECT_TRUE(tool_.starts.empty()) << "a run started after a failed back-up";
    EXPECT_EQ(ReadArchives("data"), original_);
    // Most telling for sounds.drs: by then graphics.drs has been copied and waits under its
    // temporary name, and must not be committed.
    EXPECT_FALSE(fs::is_regular_file(root_ / "data" / "backup" / "graphics.drs"))
        << "graphics.drs stands for an incomplete set";
    // In the last case data\backup is a file, which FilesIn could not list.
    if (fs::is_directory(root_ / "data" / "backup")) {
      for (const std::string& name : FilesIn(root_ / "data" / "backup")) {
        // Passes over the folder interfac.drs.tmp, which one case creates itself and which
        // DeleteFileA does not remove.
        if (fs::is_regular_file(root_ / "data" / "backup" / name)) {
          // Archives committed before the failure may stay if they are whole. A leftover .tmp name
          // is not in the map, so at() throws and fails the test as well.
          EXPECT_EQ(ReadFile("data\\backup\\" + name), originalBytes_.at(name))
              << "a half-written or stray file: " << name;
        }
      }
    }
  }

  // Once the copies work, the next install takes the whole set.
  fs::remove_all(root_ / "data");
  WriteArchives("data", original_);
  tool_.failCopyTo.clear();
  EXPECT_EQ(InstallOnce("Castle"), Concat(BackUpStatuses(), Concat(RunStatuses(), {"Done"})));
  ExpectBackUpOfOriginals();
}

// BackUpArchives shows an archive's status before it looks for the file, so the list of statuses
// is the full one although terrain.drs is skipped.
TEST_F(InstallTest, MissingArchiveOtherThanGraphicsIsNeitherBackedUpNorAFailure) {
  fs::remove(root_ / "data" / "terrain.drs");
  // Keeps the expectation in step with the disk. ExpectBackUpOfOriginals cannot be used here,
  // since it asks for all five files.
  original_.erase("terrain.drs");
  WriteModpack("Castle", CastleFiles());
  PlaceTool();

  EXPECT_EQ(InstallOnce("Castle"), Concat(BackUpStatuses(), Concat(RunStatuses(), {"Done"})));
  EXPECT_FALSE(fs::exists(root_ / "data" / "backup" / "terrain.drs"));
  // The set counts as complete without terrain.drs, so a later install will not take it again.
  EXPECT_TRUE(fs::is_regular_file(root_ / "data" / "backup" / "graphics.drs"));
  auto expected = original_;
  ApplyInstall(expected, CastleFiles());
  EXPECT_EQ(ReadArchives("data"), expected);
}

}  // namespace
