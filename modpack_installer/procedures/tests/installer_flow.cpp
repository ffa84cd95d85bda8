/*
 * Drives the main dialog through its own window messages, collects what it shows in one ordered
 * list, and works out the archive contents that the tests compare against. Run opens the dialog,
 * puts recordStatus in front of the status line's window procedure and calls the test's step.
 * Status texts and the message boxes caught by ProcedureCalls go into the same events_ vector, so
 * their relative order is kept. Status texts are recorded only while recordingEvents is set, which
 * Command does around one menu command. StandardArchives, ApplyReplace and ApplyInstall compute
 * expected members in memory, without starting the tool.
 */
#include "installer_flow.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "app/installer_dialog.h"
#include "resources/resource.h"

namespace fs = std::filesystem;

namespace {

// The status line's window procedure before the test's was put in front.
WNDPROC statusLineProcedure = nullptr;
// These pointers are globals because a window procedure is a plain function and gets no test
// object. Null here means that status texts pass through unrecorded.
std::vector<std::string>* recordingEvents = nullptr;
// Run sets this and recordingWhileRunning before the step, and Command sets recordingEvents inside
// it, so recordStatus needs to check only recordingEvents.
ProcedureCalls* recordingCalls = nullptr;
std::vector<std::string>* recordingWhileRunning = nullptr;

LRESULT CALLBACK recordStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && recordingEvents != nullptr) {
    // The procedure is installed with SetWindowLongPtrA, so the text arrives as ANSI. A null
    // pointer is recorded as an empty status.
    const std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    recordingEvents->push_back(text);
    if (recordingCalls->RunningProcesses() > 0) recordingWhileRunning->push_back(text);
  }
  // Every message is passed on, so the status line still takes the text and tests can read it from
  // the control.
  return ::CallWindowProcA(statusLineProcedure, window, message, wParam, lParam);
}

// Sets id and extension only on a match. With prefix "gra", "gra00002.slp" gives id 2 and
// extension "slp".
bool isMemberFileName(const std::string& name, const std::string& prefix, std::int32_t& id,
                      std::string& extension) {
  // The 7 stands for five digits, the dot and at least one character of extension, which also
  // keeps the fixed positions below inside the string.
  if (name.size() < prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string digits = name.substr(prefix.size(), 5);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return false;
  }
  if (name[prefix.size() + 5] != '.') return false;
  // Five digits give at most 99999, so the conversion cannot overflow.
  id = std::stoi(digits);
  extension = name.substr(prefix.size() + 6);
  return true;
}

}  // namespace

// "/build/a.exe" becomes "Z:\build\a.exe"; a path without a leading slash only has its separators
// changed.
std::string WindowsPath(std::string path) {
  // A path of the build machine names the same file under Wine's drive Z:.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Gives each started process up to 30 seconds to end, then closes the duplicated handle in either
// case.
ProcedureCalls::~ProcedureCalls() {
  for (HANDLE process : processes_) {
    ::WaitForSingleObject(process, 30000);
    ::CloseHandle(process);
  }
}

int ProcedureCalls::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  // Boxes are recorded whenever events is set, also outside Command, which is why Command empties
  // the list before it sends anything.
  if (events != nullptr) events->push_back(std::string("[box] ") + (text != nullptr ? text : ""));
  return RecordingCalls::MessageBoxA(owner, text, caption, type);
}

BOOL ProcedureCalls::CreateProcessA(const char* application, char* commandLine,
                                    SECURITY_ATTRIBUTES* processAttributes,
                                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles,
                                    DWORD creationFlags, void* environment, const char* directory,
                                    STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInfo) {
  // Recorded before the refusal below, so refused starts are listed too. "(null)" and 0xFFFF mark
  // pointers that were not given.
  starts.push_back({application != nullptr ? application : "(null)",
                    commandLine != nullptr ? commandLine : "(null)",
                    directory != nullptr ? directory : "(null)", creationFlags,
                    startupInfo != nullptr ? startupInfo->dwFlags : 0,
                    startupInfo != nullptr ? startupInfo->wShowWindow : WORD{0xFFFF}, inheritHandles});
  // The new process is not in processes_ yet, so only earlier ones count as overlapping.
  if (RunningProcesses() > 0) ++overlappingStarts;
  if (refuseStarts) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const BOOL created = PlatformCalls::CreateProcessA(application, commandLine, processAttributes,
                                                     threadAttributes, inheritHandles, creationFlags,
                                                     environment, directory, startupInfo, processInfo);
  if (created) {
    // The caller closes its own handle when it is done, as RunTool does. The duplicate stays valid
    // after that, and SYNCHRONIZE is all that waiting on it needs.
    HANDLE copy = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), processInfo->hProcess, ::GetCurrentProcess(), &copy,
                          SYNCHRONIZE, FALSE, 0)) {
      processes_.push_back(copy);
    }
  }
  return created;
}

BOOL ProcedureCalls::CopyFileA(const char* existing, const char* target, BOOL failIfExists) {
  // Listed before the outcome is known, so failed copies appear as well.
  copies.emplace_back(existing, target);
  if (!failCopyTo.empty() && failCopyTo == target) {
    std::ifstream in(existing, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half is rounded down: 7 bytes leave 3. The temporary stream closes at the end of this
    // statement, so the partial file is on disk and the last error is set after the file work.
    std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return PlatformCalls::CopyFileA(existing, target, failIfExists);
}

int ProcedureCalls::RunningProcesses() const {
  int running = 0;
  for (HANDLE process : processes_) {
    // A wait of zero only polls: a timeout means the process has not ended. Handles of ended
    // processes stay in the list and are not counted.
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ++running;
  }
  return running;
}

std::map<std::string, DrsMembers> StandardArchives(const std::string& folder) {
  auto member = [&folder](const std::string& archive, const std::string& extension, std::int32_t id) {
    // The text given to FillerBytes, such as "data/graphics.drs/slp/2", differs for every member,
    // archive and folder.
    return std::pair{std::pair{extension, id},
                     FillerBytes(folder + "/" + archive + "/" + extension + "/" + std::to_string(id))};
  };
  std::map<std::string, DrsMembers> archives;
  for (const std::int32_t id : {1, 2, 3, 50}) archives["graphics.drs"].insert(member("graphics.drs", "slp", id));
  for (const std::int32_t id : {1, 2, 50}) archives["gamedata.drs"].insert(member("gamedata.drs", "bin", id));
  archives["gamedata.drs"].insert(member("gamedata.drs", "slp", 10));
  // slp 2 is in graphics.drs too: a gra or ter file numbered 2 replaces both.
  for (const std::int32_t id : {2, 15000, 15001}) archives["terrain.drs"].insert(member("terrain.drs", "slp", id));
  // bin 50 is in gamedata.drs too, so gam00050.bin or int00050.bin replaces the member in both
  // archives.
  for (const std::int32_t id : {50, 51}) archives["interfac.drs"].insert(member("interfac.drs", "bin", id));
  archives["interfac.drs"].insert(member("interfac.drs", "slp", 50100));
  for (const std::int32_t id : {5000, 5001, 5002}) archives["sounds.drs"].insert(member("sounds.drs", "wav", id));
  return archives;
}

void ApplyReplace(std::map<std::string, DrsMembers>& archives,
                  const std::map<std::string, std::string>& modpackFiles, const std::string& prefix) {
  for (const auto& [name, bytes] : modpackFiles) {
    std::int32_t id = 0;
    std::string extension;
    // An empty file replaces nothing, and a number that no archive holds adds no member.
    if (bytes.empty() || !isMemberFileName(name, prefix, id, extension)) continue;
    for (auto& [archive, members] : archives) {
      const auto at = members.find({extension, id});
      if (at != members.end()) at->second = bytes;
    }
  }
}

void ApplyInstall(std::map<std::string, DrsMembers>& archives,
                  const std::map<std::string, std::string>& modpackFiles) {
  // The order decides who wins: with ter00002.slp and gra00002.slp both present, the gra bytes end
  // up in graphics.drs and terrain.drs, because gra comes last.
  for (const char* prefix : {"sou", "gam", "int", "ter", "gra"}) ApplyReplace(archives, modpackFiles, prefix);
}

void InstallerFlowTest::SetUp() {
  GameFolderTest::SetUp();
  tool_.events = &events_;
}

void InstallerFlowTest::TearDown() {
  // events_ is declared after tool_ and is destroyed before it, so the pointer is dropped while
  // the vector still exists.
  tool_.events = nullptr;
  GameFolderTest::TearDown();
}

void InstallerFlowTest::WriteArchives(const std::string& folder,
                                      const std::map<std::string, DrsMembers>& archives) const {
  // Creates missing parents too, so "data\backup" can be written directly; an archive already
  // there is overwritten.
  fs::create_directories(root_ / folder);
  for (const auto& [name, members] : archives) {
    std::ofstream(root_ / folder / name, std::ios::binary) << DrsBytes(members);
  }
}

void InstallerFlowTest::WriteModpack(const std::string& name,
                                     const std::map<std::string, std::string>& files) const {
  const fs::path folder = root_ / "modpack" / name;
  fs::create_directories(folder);
  for (const auto& [file, bytes] : files) std::ofstream(folder / file, std::ios::binary) << bytes;
}

void InstallerFlowTest::PlaceTool() const {
  fs::copy_file(WindowsPath(BRACKLEN_EXE), root_ / "bracklen.exe", fs::copy_options::overwrite_existing);
}

// Takes either kind of separator. A file that cannot be opened reads as an empty string, just like
// an empty file.
std::string InstallerFlowTest::ReadFile(const std::string& relative) const {
  std::string path = relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::ifstream in(root_ / path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, DrsMembers> InstallerFlowTest::ReadArchives(const std::string& folder) const {
  std::map<std::string, DrsMembers> archives;
  for (const auto& entry : fs::directory_iterator(root_ / folder)) {
    // Only the folder's own files are read: the backup folder inside it is skipped, not entered.
    if (!entry.is_regular_file() || entry.path().extension() != ".drs") continue;
    const std::string name = entry.path().filename().string();
    const std::optional<DrsMembers> members = ReadDrs(ReadFile(folder + "\\" + name));
    EXPECT_TRUE(members.has_value()) << folder << "\\" << name << " is not a well-formed archive";
    if (members) archives[name] = *members;
  }
  return archives;
}

std::map<std::string, std::string> InstallerFlowTest::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string relative = fs::relative(entry.path(), root_).string();
    // Keys use backslashes whatever the separator of the platform, so a test can look up
    // "data\graphics.drs".
    std::replace(relative.begin(), relative.end(), '/', '\\');
    files[relative] = entry.is_directory() ? "<folder>" : ReadFile(relative);
  }
  return files;
}

void InstallerFlowTest::Run(const std::function<void(HWND)>& step) {
  InstallerDialog dialog;
  ModalScript script;
  // DoModal does not return until the dialog closes, so the step has to run from inside its
  // message loop. The captured locals outlive it for the same reason.
  script.Then([&](HWND window) {
    HWND statusLine = ::GetDlgItem(window, IDC_STATUS);
    statusLineProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(statusLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordStatus)));
    recordingCalls = &tool_;
    recordingWhileRunning = &statusesWhileRunning_;
    step(window);
    // Recording stops and the old procedure goes back before the cancel command is posted, so
    // nothing from the closing dialog reaches the events.
    recordingEvents = nullptr;
    ::SetWindowLongPtrA(statusLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusLineProcedure));
    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  EXPECT_EQ(script.Pending(), 0u) << "the main dialog did not open";
}

void InstallerFlowTest::Choose(HWND dialog, const std::string& name) {
  // Statuses caused by choosing a modpack are kept out of the events. A failed ASSERT below leaves
  // only this function, and the caller's step carries on.
  recordingEvents = nullptr;
  ASSERT_TRUE(DoubleClickEntry(dialog, IDC_MODPACKLIST, "[" + name + "]")) << name << " is not listed";
  ASSERT_EQ(ItemText(dialog, IDC_MODPACKNAME), name);
}

std::vector<std::string> InstallerFlowTest::Command(HWND dialog, int id) {
  events_.clear();
  recordingEvents = &events_;
  SendMenuCommand(dialog, id);
  recordingEvents = nullptr;
  // Returned as a copy, because the next Command clears events_.
  return events_;
}

std::vector<std::string> InstallerFlowTest::InstallOnce(const std::string& name) {
  std::vector<std::string> events;
  Run([&](HWND window) {
    if (!name.empty()) Choose(window, name);
    events = Command(window, IDC_INSTALL);
  });
  return events;
}

std::vector<std::string> InstallerFlowTest::UninstallOnce() {
  std::vector<std::string> events;
  Run([&](HWND window) { events = Command(window, IDC_UNINSTALL); });
  return events;
}

std::vector<std::string> BackUpStatuses() {
  return {"Creating AOK Back-ups",
          "Creating Back-up folder",
          "Copying graphics.drs to Back-up folder",
          "Copying gamedata.drs to Back-up folder",
          "Copying terrain.drs to Back-up folder",
          "Copying interfac.drs to Back-up folder",
          "Copying sounds.drs to Back-up folder"};
}

std::vector<std::string> RunStatuses() {
  // The same order as the prefixes in ApplyInstall: sou, gam, int, ter, gra.
  return {"Installing sounds.drs", "Installing gamedata.drs", "Installing interfac.drs",
          "Installing terrain.drs", "Installing graphics.drs"};
}

// The first list is taken by value and extended, so shared constants can be passed without being
// changed.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
