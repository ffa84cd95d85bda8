// Modpack install: the checks, the one back-up set taken before the first
// install, and one run of the archive tool per archive kind.
//
// A step that cannot be carried out stops the install with a message box and
// the status "Error Installing", so that a failure never ends in "Done":
//   - a back-up copy that fails (the set is then left without its
//     graphics.drs, so that the next install takes the whole set again);
//   - a tool that cannot be started;
//   - a tool run that ends with an error while the modpack holds files of
//     that kind. A kind without files is the normal case of a modpack that
//     covers only some archives: the tool ends with "not found" and nothing
//     is said.
#include <direct.h>

#include <string>

#include "app/installer_dialog.h"
#include "procedures/archive_kinds.h"
#include "procedures/safe_copy.h"
#include "procedures/tool_runner.h"

namespace {

constexpr const char kNoNameText[] = "Error...there is no modpack name.";
constexpr const char kNoModpackText[] = "There is no modpack by that name";
constexpr const char kNoArchivesText[] =
    "Error...could not find .drs files check to see if you are running this program in your Age "
    "of Empires II Folder.";
constexpr const char kErrorInstalling[] = "Error Installing";

// Set by BackUpArchives and RunToolForKind when they have stopped the install
// (and said why); OnInstall clears it before each of them. The installer has
// one thread and one main dialog.
bool stepStoppedInstall = false;

std::string backUpFailedText(const char* file) {
  return std::string("Error...could not copy ") + file +
         " to the Back-up folder. Nothing was installed; check that the disk has room for the "
         "back-ups and try again.";
}

std::string toolNotStartedText(const char* file) {
  return std::string("Error...could not start bracklen.exe to install ") + file +
         ". Put bracklen.exe in your Age of Empires II Folder. Uninstall restores the back-ups.";
}

std::string toolFailedText(const char* file) {
  return std::string("Error...bracklen.exe could not install the modpack's files into ") + file +
         ". Uninstall restores the back-ups.";
}

// True when the member specification finds a file that the tool takes: one
// with contents that is neither hidden, nor a system file, nor a folder.
bool modpackHoldsFiles(const std::string& specification) {
  WIN32_FIND_DATAA entry;
  HANDLE search = ::FindFirstFileA(specification.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  constexpr DWORD kSkipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  bool found = false;
  do {
    const bool hasContents = entry.nFileSizeLow != 0 || entry.nFileSizeHigh != 0;
    found = hasContents && (entry.dwFileAttributes & kSkipped) == 0;
  } while (!found && ::FindNextFileA(search, &entry));
  ::FindClose(search);
  return found;
}

}  // namespace

void InstallerDialog::OnInstall() {
  if (m_modpackName.IsEmpty()) {
    AfxMessageBox(kNoNameText, MB_OK);
    SetStatus(kErrorInstalling);
    return;
  }
  if (!PathExists(std::string("modpack\\") + m_modpackName.GetString())) {
    AfxMessageBox(kNoModpackText, MB_OK);
    SetStatus(kErrorInstalling);
    return;
  }
  if (!PathExists("data\\graphics.drs")) {
    ReportMissingArchives();
    SetStatus("No AOK .drs files found");
    return;
  }
  if (!PathExists(kBackUpMarker)) {
    SetStatus("Creating AOK Back-ups");
    stepStoppedInstall = false;
    BackUpArchives();
    if (stepStoppedInstall) return;
  }
  for (const ArchiveKind kind : kToolRunOrder) {
    stepStoppedInstall = false;
    RunToolForKind(kind);
    if (stepStoppedInstall) return;
  }
  SetStatus("Done");
}

void InstallerDialog::BackUpArchives() {
  SetStatus("Creating Back-up folder");
  // The folder may exist already; a folder that cannot be made shows in the
  // copies.
  _mkdir("data\\backup\\");

  const std::string marker = kBackUpMarker;
  for (const ArchiveKind kind : kBackUpOrder) {
    const ArchiveKindInfo& info = KindInfo(kind);
    SetStatus(info.backUpStatus);
    const std::string source = std::string("data\\") + info.file;
    const std::string target = std::string("data\\backup\\") + info.file;
    // An archive the game folder lacks has nothing to keep; the tool does not
    // take it as a target either.
    if (!PathExists(source)) continue;
    bool copied = CopyToTemporary(source, target);
    // graphics.drs stands for the whole set: it takes its final name only
    // after every other copy is in place.
    if (copied && target != marker) copied = CommitTemporary(target);
    if (!copied) {
      DiscardTemporary(marker);
      AfxMessageBox(backUpFailedText(info.file).c_str(), MB_OK);
      SetStatus(kErrorInstalling);
      stepStoppedInstall = true;
      return;
    }
  }
  if (!CommitTemporary(marker)) {
    AfxMessageBox(backUpFailedText(KindInfo(ArchiveKind::Graphics).file).c_str(), MB_OK);
    SetStatus(kErrorInstalling);
    stepStoppedInstall = true;
  }
}

void InstallerDialog::ReportMissingArchives() {
  AfxMessageBox(kNoArchivesText, MB_OK);
  SetStatus("Error opening .drs files");
}

void InstallerDialog::RunToolForKind(ArchiveKind kind) {
  const ArchiveKindInfo& info = KindInfo(kind);
  SetStatus(info.installStatus);

  const std::string specification =
      std::string("modpack\\") + m_modpackName.GetString() + "\\" + info.prefix + "?????.*";
  const std::string tool = LocateTool(ProgramFolder());
  ToolRun run;
  if (!tool.empty()) {
    // The member specification is one argument, whatever the name holds.
    const std::string commandLine = BuildCommandLine(
        tool, {{"/r"}, {"data\\*.drs"}, {specification, true}, {"/s"}});
    run = RunTool(tool, commandLine);
  }

  std::string failure;
  if (!run.started) {
    failure = toolNotStartedText(info.file);
  } else if (run.exitCode != 0 && modpackHoldsFiles(specification)) {
    failure = toolFailedText(info.file);
  }
  if (failure.empty()) return;
  AfxMessageBox(failure.c_str(), MB_OK);
  SetStatus(kErrorInstalling);
  stepStoppedInstall = true;
}
