// Modpack uninstall: the back-ups are copied back over the archives, those of
// data2\ first when that folder has a back-up set.
//
// Every restore goes through a temporary copy beside the archive that then
// replaces it, so an archive holds either its patched or its original bytes,
// never part of a copy. A restore that fails is reported once its folder is
// done; the back-ups stay, so Uninstall can be run again.
#include <string>
#include <vector>

#include "app/installer_dialog.h"
#include "procedures/archive_kinds.h"
#include "procedures/safe_copy.h"

namespace {

struct RestoreStep {
  const char* file;
  const char* status;
};

constexpr RestoreStep kData2Steps[] = {
    {"graphics.drs", "Restoring graphics.drs to data2 folder"},
    {"interfac.drs", "Restoring interfac.drs to data2 folder"},
    {"sounds.drs", "Restoring sounds.drs to data2 folder"},
};

constexpr RestoreStep kDataSteps[] = {
    {"graphics.drs", "Restoring graphics.drs to data folder"},
    {"gamedata.drs", "Restoring gamedata.drs to data folder"},
    {"terrain.drs", "Restoring terrain.drs to data folder"},
    {"interfac.drs", "Restoring interfac.drs to data folder"},
    {"sounds.drs", "Restoring sounds.drs to data folder"},
};

constexpr const char kErrorUninstalling[] = "Error Uninstalling";

std::string restoreFailedText(const std::vector<std::string>& files, const char* folder) {
  std::string list;
  for (const std::string& file : files) {
    if (!list.empty()) list += ", ";
    list += file;
  }
  return "Error...could not restore " + list + " to " + folder +
         " folder; left as it was. The back-ups are kept: check the disk and run Uninstall "
         "again.";
}

// Restores the steps of one folder; the names of the archives whose restore
// failed. A back-up that is not there leaves its archive alone.
template <std::size_t N>
std::vector<std::string> restoreFolder(InstallerDialog& dialog, const char* folder,
                                       const RestoreStep (&steps)[N]) {
  std::vector<std::string> failed;
  for (const RestoreStep& step : steps) {
    dialog.SetStatus(step.status);
    const std::string source = std::string(folder) + "\\backup\\" + step.file;
    const std::string target = std::string(folder) + "\\" + step.file;
    if (!PathExists(source)) continue;
    if (!CopyFileSafely(source, target)) failed.emplace_back(step.file);
  }
  return failed;
}

}  // namespace

void InstallerDialog::OnUninstall() {
  SetStatus("Uninstalling Current Modpack");
  if (PathExists(kData2BackUpMarker)) RestoreData2Archives();
  if (PathExists(kBackUpMarker)) {
    RestoreDataArchives();
  } else {
    SetStatus(kErrorUninstalling);
    AfxMessageBox("There are no back up files to restore.", MB_OK);
  }
}

void InstallerDialog::RestoreData2Archives() {
  const std::vector<std::string> failed = restoreFolder(*this, "data2", kData2Steps);
  if (failed.empty()) {
    SetStatus("Ready");
    return;
  }
  SetStatus(kErrorUninstalling);
  AfxMessageBox(restoreFailedText(failed, "data2").c_str(), MB_OK);
}

void InstallerDialog::RestoreDataArchives() {
  const std::vector<std::string> failed = restoreFolder(*this, "data", kDataSteps);
  if (failed.empty()) return;
  SetStatus(kErrorUninstalling);
  AfxMessageBox(restoreFailedText(failed, "data").c_str(), MB_OK);
}
