/*
 * Gives each test a folder of its own as the current directory and drives dialog controls through
 * window messages. The folder helpers join their paths to root_, so they work only between SetUp
 * and TearDown. The free functions keep no state and send their messages instead of posting them,
 * so the effect is in place when they return.
 */
#include "tarrock_test_support.h"

#include <algorithm>
#include <atomic>
#include <fstream>

namespace fs = std::filesystem;

void GameFolderTest::SetUp() {
  // The process id separates test programs running side by side, and the counter separates tests
  // within one. The third test of process 4120 gets tarrock_test_4120_2.
  static std::atomic<int> counter{0};
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  const std::string name = "tarrock_test_" + std::to_string(::GetCurrentProcessId()) + "_" +
                           std::to_string(counter++);
  root_ = fs::path(temp) / name;
  // Clears leftovers of an earlier process that had the same id.
  fs::remove_all(root_);
  fs::create_directories(root_);
  previous_ = fs::current_path();
  fs::current_path(root_);
}

void GameFolderTest::TearDown() {
  // Windows does not remove a process's current directory, so the test has to leave it first.
  fs::current_path(previous_);
  std::error_code ignored;
  // The error-code form keeps a file that is still in use from throwing out of TearDown.
  fs::remove_all(root_, ignored);
}

void GameFolderTest::MakeFolders(const std::vector<std::string>& paths) const {
  for (std::string path : paths) {
    std::replace(path.begin(), path.end(), '\\', '/');
    fs::create_directories(root_ / path);
  }
}

void GameFolderTest::MakeFile(const std::string& path) const {
  std::string relative = path;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::ofstream(root_ / relative) << "x";
}

std::vector<std::string> GameFolderTest::AllFolders() const {
  std::vector<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (!entry.is_directory()) continue;
    std::string relative = fs::relative(entry.path(), root_).string();
    std::replace(relative.begin(), relative.end(), '/', '\\');
    folders.push_back(relative);
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::vector<std::string> ListTexts(HWND list) {
  std::vector<std::string> texts;
  const auto count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char buffer[512] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    texts.emplace_back(buffer);
  }
  return texts;
}

// LB_SETCURSEL raises no notification by itself, so the double-click message is sent to the dialog
// separately.
bool DoubleClickEntry(HWND dialog, int listId, const std::string& text) {
  HWND list = ::GetDlgItem(dialog, listId);
  const std::vector<std::string> texts = ListTexts(list);
  const auto at = std::find(texts.begin(), texts.end(), text);
  if (at == texts.end()) return false;
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at - texts.begin()), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  return true;
}

POINT CaptionSlotCentre(HWND window, int slot, int frameXMetric, int frameYMetric) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  const int fx = ::GetSystemMetrics(frameXMetric);
  const int fy = ::GetSystemMetrics(frameYMetric);
  const int w = ::GetSystemMetrics(SM_CXSIZE);
  const int h = ::GetSystemMetrics(SM_CYSIZE);
  // With right edge 800, frame 3 and button width 30, slot 1 gives 782 and slot 2 gives 752.
  return POINT{frame.right - fx - slot * w + w / 2, frame.top + fy + h / 2};
}

void PressNonClient(HWND window, POINT point) {
  // Both messages take screen coordinates, and the hit code from the first becomes wParam of the
  // second.
  const LPARAM position = MAKELPARAM(point.x, point.y);
  const auto hit = ::SendMessageA(window, WM_NCHITTEST, 0, position);
  ::SendMessageA(window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), position);
}
