// The install benchmark, run under Wine in a synthetic game folder (the
// current directory, written by make_game.py): the time of Tarrock's whole
// install of the modpack "Bench", against the time of copying each archive it
// changes once, measured in the same run.
//
//   install_bench.exe [repetitions]
//
// Each repetition, from the archives as the folder holds them at the start:
//   copy           CopyFileA of each of the five archives (all of them change)
//   copy_flushed   the same, each copy also flushed to the disk
//   first install  Install through the main dialog: back-up set and five runs
//   later install  Install again: the back-up set exists, five runs only
//   uninstall      Uninstall through the main dialog, which restores the
//                  archives; then the back-up set is removed for the next
//                  repetition
// The medians are printed as "name milliseconds" lines, with the time of each
// tool run of the first install taken from the status line.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/installer_dialog.h"
#include "framework/framework.h"
#include "modal_script.h"
#include "resources/resource.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kArchives[] = {"graphics.drs", "gamedata.drs", "terrain.drs", "interfac.drs",
                                 "sounds.drs"};

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Message boxes are printed, not shown: the benchmark must never wait.
class QuietCalls : public PlatformCalls {
 public:
  int MessageBoxA(HWND, const char* text, const char*, UINT) override {
    std::fprintf(stderr, "install_bench: message box: %s\n", text);
    ++boxes;
    return IDOK;
  }
  int boxes = 0;
};

// Status texts with the time they were shown.
std::vector<std::pair<std::string, Clock::time_point>> statuses;
WNDPROC statusProcedure = nullptr;

LRESULT CALLBACK recordStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && lParam != 0) {
    statuses.emplace_back(reinterpret_cast<const char*>(lParam), Clock::now());
  }
  return ::CallWindowProcA(statusProcedure, window, message, wParam, lParam);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QuietCalls calls;
  AfxSetPlatformCalls(&calls);
  std::map<std::string, std::vector<double>> times;
  bool ok = true;

  for (int repetition = 0; repetition < repetitions && ok; ++repetition) {
    ::CreateDirectoryA("bench-copy", nullptr);
    Clock::time_point start = Clock::now();
    for (const char* archive : kArchives) {
      ok = ok && ::CopyFileA((std::string("data\\") + archive).c_str(),
                             (std::string("bench-copy\\") + archive).c_str(), FALSE);
    }
    times["copy"].push_back(millisecondsSince(start));
    for (const char* archive : kArchives) ::DeleteFileA((std::string("bench-copy\\") + archive).c_str());
    // The same copies, each also flushed to the disk as the tool flushes
    // what it writes.
    start = Clock::now();
    for (const char* archive : kArchives) {
      const std::string target = std::string("bench-copy\\") + archive;
      ok = ok && ::CopyFileA((std::string("data\\") + archive).c_str(), target.c_str(), FALSE);
      HANDLE file = ::CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ok = ok && file != INVALID_HANDLE_VALUE && ::FlushFileBuffers(file);
      if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    times["copy_flushed"].push_back(millisecondsSince(start));
    for (const char* archive : kArchives) ::DeleteFileA((std::string("bench-copy\\") + archive).c_str());
    ::RemoveDirectoryA("bench-copy");

    InstallerDialog dialog;
    ModalScript script;
    script.Then([&](HWND window) {
      HWND statusLine = ::GetDlgItem(window, IDC_STATUS);
      statusProcedure = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtrA(statusLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordStatus)));
      HWND list = ::GetDlgItem(window, IDC_MODPACKLIST);
      const LRESULT entry = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>("[Bench]"));
      ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
      ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MODPACKLIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));

      auto timed = [&](const char* name, int command) {
        statuses.clear();
        const Clock::time_point begin = Clock::now();
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        times[name].push_back(millisecondsSince(begin));
      };
      timed("first_install", IDC_INSTALL);
      ok = ok && !statuses.empty() && statuses.back().first == "Done";
      for (std::size_t i = 0; i + 1 < statuses.size(); ++i) {
        const std::string& text = statuses[i].first;
        if (text.rfind("Installing ", 0) == 0) {
          times["run_" + text.substr(11)].push_back(
              std::chrono::duration<double, std::milli>(statuses[i + 1].second - statuses[i].second).count());
        }
      }
      timed("later_install", IDC_INSTALL);
      ok = ok && !statuses.empty() && statuses.back().first == "Done";
      timed("uninstall", IDC_UNINSTALL);
      ::SetWindowLongPtrA(statusLine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProcedure));
      ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    for (const char* archive : kArchives) ::DeleteFileA((std::string("data\\backup\\") + archive).c_str());
    ::RemoveDirectoryA("data\\backup");
  }
  AfxSetPlatformCalls(nullptr);

  if (!ok || calls.boxes != 0) {
    std::fprintf(stderr, "install_bench: an install did not end with \"Done\"\n");
    return 1;
  }
  for (const auto& [name, values] : times) std::printf("%s %.1f\n", name.c_str(), median(values));
  return 0;
}
