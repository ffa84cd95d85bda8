// Shared pieces of the installer's dialog tests: a fresh game folder per test
// as the current directory, the recorded platform calls, and small readers of
// the dialog windows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "modal_script.h"
#include "recording_calls.h"

// A fresh, empty folder under the temporary folder, made the current
// directory for the test and removed afterwards.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates folders (and their parents) below the game folder; `\` separates.
  void MakeFolders(const std::vector<std::string>& paths) const;
  void MakeFile(const std::string& path) const;
  // Every folder below the game folder, as relative paths with `\`, sorted.
  std::vector<std::string> AllFolders() const;

  std::filesystem::path root_;
  RecordingCalls calls_;

 private:
  std::filesystem::path previous_;
};

// The texts of a list box, in its order.
std::vector<std::string> ListTexts(HWND list);
// Selects the entry with exactly this text and sends the list's double-click
// notification to the dialog; false when there is no such entry.
bool DoubleClickEntry(HWND dialog, int listId, const std::string& text);
// The centre of caption slot `slot` (1 = rightmost) in screen coordinates, for
// the given frame and button metrics.
POINT CaptionSlotCentre(HWND window, int slot, int frameXMetric, int frameYMetric);
// A left press on the non-client area at `point`, as the mouse delivers it.
void PressNonClient(HWND window, POINT point);
