// The installer's procedures as a player meets them: a game folder with five
// DRS archives and modpack folders, the real bracklen.exe of this build in it,
// and the main dialog driven through the list's double-click and the Install
// and Uninstall commands. What the player sees is recorded in one sequence of
// events: each status text as the status line receives it, and each message
// box as "[box] " and its text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "drs_files.h"
#include "tarrock_test_support.h"

struct RecordedStart {
  std::string application;
  std::string commandLine;
  std::string directory;
  DWORD creationFlags;
  DWORD startupFlags;
  WORD showWindow;
  BOOL inheritHandles;
};

// Records message boxes into the event sequence, and process starts and file
// copies, which it carries out for real unless told to refuse them.
class ProcedureCalls : public RecordingCalls {
 public:
  ProcedureCalls() = default;
  ~ProcedureCalls() override;

  int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;
  BOOL CreateProcessA(const char* application, char* commandLine,
                      SECURITY_ATTRIBUTES* processAttributes, SECURITY_ATTRIBUTES* threadAttributes,
                      BOOL inheritHandles, DWORD creationFlags, void* environment,
                      const char* directory, STARTUPINFOA* startupInfo,
                      PROCESS_INFORMATION* processInfo) override;
  BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists) override;

  // Processes started through this table that are still running.
  int RunningProcesses() const;

  std::vector<std::string>* events = nullptr;
  std::vector<RecordedStart> starts;
  std::vector<std::pair<std::string, std::string>> copies;  // (source, target)
  // Starts counted while an earlier started process was still running.
  int overlappingStarts = 0;
  // Every start fails as if the program could not be run.
  bool refuseStarts = false;
  // A copy to exactly this target writes half of the file and then fails, as
  // a full disk would make it.
  std::string failCopyTo;

 private:
  std::vector<HANDLE> processes_;
};

// A path of the build machine (such as a build output) as the test program
// under Wine names it.
std::string WindowsPath(std::string path);

// The game content most tests use, and its member numbers.
std::map<std::string, DrsMembers> StandardArchives(const std::string& folder = "data");

// The members that a run of the tool with `prefix` gives the archives: every
// modpack file named prefix + five digits + "." + extension, with contents,
// replaces the member of that extension and number in every archive that has
// one.
void ApplyReplace(std::map<std::string, DrsMembers>& archives,
                  const std::map<std::string, std::string>& modpackFiles, const std::string& prefix);
// All five runs in the installer's order.
void ApplyInstall(std::map<std::string, DrsMembers>& archives,
                  const std::map<std::string, std::string>& modpackFiles);

class InstallerFlowTest : public GameFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes archives (file name -> members) into `folder`.
  void WriteArchives(const std::string& folder, const std::map<std::string, DrsMembers>& archives) const;
  // Writes modpack\<name>\ with the given files (file name -> bytes).
  void WriteModpack(const std::string& name, const std::map<std::string, std::string>& files) const;
  // Copies the bracklen.exe of this build into the game folder.
  void PlaceTool() const;
  // The members of every .drs file of `folder`; a file that is not a
  // well-formed archive fails the test.
  std::map<std::string, DrsMembers> ReadArchives(const std::string& folder) const;
  // Every file below the game folder with its bytes, and every folder (as
  // "<folder>").
  std::map<std::string, std::string> Snapshot() const;
  std::string ReadFile(const std::string& relative) const;

  // Runs the main dialog; `step` acts on its window, then it is closed.
  void Run(const std::function<void(HWND)>& step);
  // Inside a step: chooses the modpack through the list's double-click.
  void Choose(HWND dialog, const std::string& name);
  // Inside a step: sends a menu command; the events it caused.
  std::vector<std::string> Command(HWND dialog, int id);

  // One dialog session each: choose `name` (when not empty) and install /
  // uninstall; the events.
  std::vector<std::string> InstallOnce(const std::string& name);
  std::vector<std::string> UninstallOnce();

  ProcedureCalls tool_;
  std::vector<std::string> events_;
  // Statuses shown while a started tool was still running.
  std::vector<std::string> statusesWhileRunning_;
};

// The statuses of a first install up to the tool runs, and of the five runs.
std::vector<std::string> BackUpStatuses();
std::vector<std::string> RunStatuses();
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b);
