// Uninstall: the back-ups of data2\ and data\ copied back over the archives,
// the statuses and messages of each case, and restores that fail.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "installer_flow.h"
#include "resources/resource.h"

namespace fs = std::filesystem;
using Events = std::vector<std::string>;

namespace {

// Three archives only, matching Data2Archives, which has no gamedata.drs or terrain.drs.
const Events kData2Restores = {"Restoring graphics.drs to data2 folder",
                               "Restoring interfac.drs to data2 folder",
                               "Restoring sounds.drs to data2 folder"};
const Events kDataRestores = {"Restoring graphics.drs to data folder",
                              "Restoring gamedata.drs to data folder",
                              "Restoring terrain.drs to data folder",
                              "Restoring interfac.drs to data folder",
                              "Restoring sounds.drs to data folder"};
// Written as ProcedureCalls records it, with "[box] " in front of the text.
const char kNoBackUps[] = "[box] There are no back up files to restore.";

// The same archives with every member's bytes changed, as an install leaves
// them.
std::map<std::string, DrsMembers> Patched(std::map<std::string, DrsMembers> archives) {
  // Works on its own copy, so the caller keeps the originals. Only the bytes change; every member
  // keeps its extension and number.
  for (auto& [name, members] : archives) {
    for (auto& [key, bytes] : members) bytes = FillerBytes("patched/" + name + "/" + std::to_string(key.second));
  }
  return archives;
}

std::map<std::string, DrsMembers> Data2Archives() {
  auto archives = StandardArchives("data2");
  archives.erase("gamedata.drs");
  archives.erase("terrain.drs");
  return archives;
}

class UninstallTest : public InstallerFlowTest {
 protected:
  // Archives in `folder` patched, with or without their back-up set.
  void WriteFolder(const std::string& folder, const std::map<std::string, DrsMembers>& original,
                   bool withBackUp) {
    // The live archives hold patched bytes and the back-ups the originals, so reading a folder
    // afterwards tells a restored archive from an untouched one.
    WriteArchives(folder, Patched(original));
    if (withBackUp) WriteArchives(folder + "\\backup", original);
  }

  // The bytes of every archive of `folder`.
  std::map<std::string, std::string> Bytes(const std::string& folder) const {
    // Compares whole files, not parsed members, so a change in an archive's layout would show as
    // well. The backup folder is left out because it is no regular file.
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) {
      if (entry.is_regular_file()) bytes[entry.path().filename().string()] = ReadFile(folder + "\\" + entry.path().filename().string());
    }
    return bytes;
  }
};

TEST_F(UninstallTest, PutsEveryArchiveBackByteForByteAfterAnInstallAlsoWhenRepeated) {
  WriteArchives("data", StandardArchives());
  const auto before = Bytes("data");
  WriteModpack("Castle", {{"gra00002.slp", FillerBytes("Castle/gra00002.slp")},
                          {"sou05000.wav", FillerBytes("Castle/sou05000.wav")},
                          {"int00051.bin", FillerBytes("Castle/int00051.bin")}});
  PlaceTool();
  ASSERT_EQ(InstallOnce("Castle").back(), "Done");
  // Makes sure the install changed something; otherwise finding the old bytes after the uninstall
  // would prove nothing.
  ASSERT_NE(Bytes("data"), before);
  const auto backUps = Bytes("data\\backup");

  // The second pass uninstalls what is already restored. It can only work if the first pass left
  // the back-ups in place.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    std::vector<std::string> events;
    // With a modpack chosen, as without one.
    Run([&](HWND window) {
      Choose(window, "Castle");
      events = Command(window, IDC_UNINSTALL);
    });
    EXPECT_EQ(events, Concat({"Uninstalling Current Modpack"}, kDataRestores));
    auto restored = Bytes("data");
    EXPECT_EQ(restored, before);
    EXPECT_EQ(Bytes("data\\backup"), backUps) << "the back-ups stay as they are";
  }
  EXPECT_TRUE(tool_.messageBoxes.empty());
}

TEST_F(UninstallTest, RestoresEachFolderThatHasABackUpSet) {
  struct Case {
    const char* label;
    bool data2BackUp;
    bool dataBackUp;
    Events events;
  };
  // data2 is handled first, and "Ready" follows its restores before data is tried. Missing
  // back-ups of data2 are passed over silently, while missing back-ups of data give the error and
  // the box even when data2 was restored.
  const Case cases[] = {
      {"no back-ups at all", false, false,
       {"Uninstalling Current Modpack", "Error Uninstalling", kNoBackUps}},
      {"back-ups of data only", false, true, Concat({"Uninstalling Current Modpack"}, kDataRestores)},
      {"back-ups of both folders", true, true,
       Concat(Concat({"Uninstalling Current Modpack"}, kData2Restores), Concat({"Ready"}, kDataRestores))},
      {"back-ups of data2 only", true, false,
       Concat(Concat({"Uninstalling Current Modpack"}, kData2Restores),
              {"Ready", "Error Uninstalling", kNoBackUps})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both folders are rebuilt for each case, since the uninstall before may have restored them.
    fs::remove_all(root_ / "data");
    fs::remove_all(root_ / "data2");
    WriteFolder("data", StandardArchives(), c.dataBackUp);
    WriteFolder("data2", Data2Archives(), c.data2BackUp);
    // Read before the uninstall, as the expected content of a folder that has no back-ups.
    const auto patchedData = ReadArchives("data");
    const auto patchedData2 = ReadArchives("data2");
    // tool_ lives for the whole test, so boxes of earlier cases would be counted too.
    tool_.messageBoxes.clear();

    EXPECT_EQ(UninstallOnce(), c.events);
    EXPECT_EQ(ReadArchives("data"), c.dataBackUp ? StandardArchives() : patchedData);
    EXPECT_EQ(ReadArchives("data2"), c.data2BackUp ? Data2Archives() : patchedData2);
    // The box depends on data alone: one in the first and last case, none in the two between.
    EXPECT_EQ(tool_.messageBoxes.size(), c.dataBackUp ? 0u : 1u);
  }
}

TEST_F(UninstallTest, FailedRestoreIsReportedAndLeavesThatArchiveAsItWas) {
  struct Case {
    const char* label;
    std::function<void()> breakCopy;
    const char* folder;
    const char* archive;
  };
  // Each failure is aimed at the name with ".tmp" added, the target the restore copies to before
  // the archive itself is replaced. The functions run inside the loop, because the folders are
  // deleted and written again first.
  const Case cases[] = {
      {"the disk fills up while gamedata.drs is copied",
       [this] { tool_.failCopyTo = "data\\gamedata.drs.tmp"; }, "data", "gamedata.drs"},
      {"a folder stands in the way of the copy of terrain.drs",
       [this] { MakeFolders({"data\\terrain.drs.tmp"}); }, "data", "terrain.drs"},
      {"the disk fills up while interfac.drs of data2 is copied",
       [this] { tool_.failCopyTo = "data2\\interfac.drs.tmp"; }, "data2", "interfac.drs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(root_ / "data");
    fs::remove_all(root_ / "data2");
    WriteFolder("data", StandardArchives(), true);
    WriteFolder("data2", Data2Archives(), true);
    const std::string folder = c.folder;
    // The patched bytes before the uninstall; the archive whose restore fails must still hold
    // exactly these.
    const std::string broken = ReadFile(folder + "\\" + c.archive);
    // Cleared first, so that the second case, which sets no copy target, does not inherit the
    // failure of the first.
    tool_.failCopyTo.clear();
    c.breakCopy();

    const std::string box = "[box] Error...could not restore " + std::string(c.archive) + " to " + folder +
                            " folder; left as it was. The back-ups are kept: check the disk and run "
                            "Uninstall again.";
    // A failure does not stop the remaining archives: all three statuses of data2 appear, then the
    // error and the box. The restore of data still follows, but without "Ready" in between.
    const Events data2Part = folder == "data2"
                                 ? Concat(kData2Restores, {"Error Uninstalling", box})
                                 : Concat(kData2Restores, {"Ready"});
    const Events dataPart = folder == "data" ? Concat(kDataRestores, {"Error Uninstalling", box}) : kDataRestores;
    EXPECT_EQ(UninstallOnce(), Concat(Concat({"Uninstalling Current Modpack"}, data2Part), dataPart));

    EXPECT_EQ(ReadFile(folder + "\\" + c.archive), broken) << "the archive is not as it was";
    auto expectedData = StandardArchives();
    auto expectedData2 = Data2Archives();
    auto& expected = folder == "data" ? expectedData : expectedData2;
    // Every archive is expected restored except the broken one. Patched gets a copy, so the other
    // entries of expected keep their original bytes.
    expected[c.archive] = Patched(expected)[c.archive];
    EXPECT_EQ(ReadArchives("data"), expectedData);
    EXPECT_EQ(ReadArchives("data2"), expectedData2);
    for (const char* f : {"data", "data2"}) {
      for (const auto& entry : fs::directory_iterator(root_ / f)) {
        // The folder data\terrain.drs.tmp made by the second case is still there and is skipped;
        // only a leftover temporary file, such as a half-written copy, fails the test.
        if (entry.is_regular_file()) {
          EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
      }
    }
  }
}

TEST_F(UninstallTest, MissingBackUpOfOneArchiveLeavesThatArchiveAlone) {
  WriteFolder("data", StandardArchives(), true);
  fs::remove(root_ / "data" / "backup" / "terrain.drs");
  // The status for terrain.drs appears although it has no back-up, and its absence is neither an
  // error nor worth a box.
  EXPECT_EQ(UninstallOnce(), Concat({"Uninstalling Current Modpack"}, kDataRestores));
  auto expected = StandardArchives();
  // With nothing to copy back, this archive keeps its patched members while the other four return
  // to the originals.
  expected["terrain.drs"] = Patched(expected)["terrain.drs"];
  EXPECT_EQ(ReadArchives("data"), expected);
  EXPECT_TRUE(tool_.messageBoxes.empty());
}

}  // namespace
