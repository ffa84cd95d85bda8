// The new-folder dialog: which folders each way of closing it creates.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/new_folder_dialog.h"
#include "resources/resource.h"
#include "tarrock_test_support.h"

namespace {

constexpr char kInitialName[] = "Enter_the_name_of_the_new_folder_you_want_created";
constexpr const char* kKeep = nullptr;  // leave the initial text in the field

// CaptionButton delivers the button's message directly, while CaptionPress goes by screen position
// through the hit test, so the two can fail for different reasons.
enum class Close { Enter, CaptionButton, CaptionPress, Escape, CloseBox };

// One row of the table. Parents of the folders in existing are created too, so "modpack\\Snow"
// alone also makes modpack. The folders list must be in sorted order to equal what AllFolders
// returns.
struct Case {
  const char* name;
  std::vector<std::string> existing;  // folders made before the dialog opens
  const char* typed;
  Close close;
  INT_PTR result;
  std::vector<std::string> folders;  // every folder afterwards, sorted
};

class NewFolderDialogTest : public GameFolderTest {};

// The dialog adds a name only below roots that already exist and makes neither a root nor a
// missing parent. For "deep\\er", modpack has deep and gains er, while modpackx has no deep and
// stays as it was. Confirming returns IDOK even when nothing could be created, and no message box
// reports it.
TEST_F(NewFolderDialogTest, CreatesTheNameUnderEachRootThatExists) {
  const Case cases[] = {
      {"initial text, Enter", {"modpack", "modpackx"}, kKeep, Close::Enter, IDOK,
       {"modpack", std::string("modpack\\") + kInitialName, "modpackx", std::string("modpackx\\") + kInitialName}},
      {"typed name, Enter", {"modpack", "modpackx"}, "Snow", Close::Enter, IDOK,
       {"modpack", "modpack\\Snow", "modpackx", "modpackx\\Snow"}},
      {"typed name, caption button", {"modpack", "modpackx"}, "Snow", Close::CaptionButton, IDOK,
       {"modpack", "modpack\\Snow", "modpackx", "modpackx\\Snow"}},
      {"typed name, press on the caption button", {"modpack", "modpackx"}, "Snow", Close::CaptionPress, IDOK,
       {"modpack", "modpack\\Snow", "modpackx", "modpackx\\Snow"}},
      {"name with spaces", {"modpack", "modpackx"}, "Winter Snow", Close::Enter, IDOK,
       {"modpack", "modpack\\Winter Snow", "modpackx", "modpackx\\Winter Snow"}},
      {"empty name", {"modpack", "modpackx"}, "", Close::Enter, IDOK, {"modpack", "modpackx"}},
      {"Escape", {"modpack", "modpackx"}, "Snow", Close::Escape, IDCANCEL, {"modpack", "modpackx"}},
      {"close box", {"modpack", "modpackx"}, "Snow", Close::CloseBox, IDCANCEL, {"modpack", "modpackx"}},
      {"no modpack root", {"modpackx"}, "Snow", Close::Enter, IDOK, {"modpackx", "modpackx\\Snow"}},
      {"no modpackx root", {"modpack"}, "Snow", Close::Enter, IDOK, {"modpack", "modpack\\Snow"}},
      {"no root at all", {}, "Snow", Close::Enter, IDOK, {}},
      {"exists under one root", {"modpack\\Snow", "modpackx"}, "Snow", Close::Enter, IDOK,
       {"modpack", "modpack\\Snow", "modpackx", "modpackx\\Snow"}},
      {"deeper name needs its parent", {"modpack\\deep", "modpackx"}, "deep\\er", Close::Enter, IDOK,
       {"modpack", "modpack\\deep", "modpack\\deep\\er", "modpackx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left but keeps the game folder itself, because it is the
    // current directory that the dialog works in.
    for (const auto& entry : std::filesystem::directory_iterator(root_)) std::filesystem::remove_all(entry.path());
    MakeFolders(c.existing);

    NewFolderDialog dialog;
    ModalScript script;
    std::string shownAtStart;
    script.Then([&](HWND window) {
      // Read before any typing, so each case also checks that a new dialog starts with the initial
      // text.
      shownAtStart = ItemText(window, IDC_FOLDERNAME);
      // This compares pointers. Null leaves the field alone, while "" is a real value that empties
      // it, as the empty-name case needs.
      if (c.typed != kKeep) ::SetDlgItemTextA(window, IDC_FOLDERNAME, c.typed);
      switch (c.close) {
        case Close::Enter:
          PressKey(window, VK_RETURN);
          break;
        case Close::CaptionButton:
          ::SendMessageA(window, WM_CAPTIONBUTTON, 1, 0);
          break;
        // The button's place in the caption counts here as well as its handler.
        case Close::CaptionPress:
          // Slot 2: the close box keeps the rightmost cell.
          PressNonClient(window, CaptionSlotCentre(window, 2, SM_CXDLGFRAME, SM_CYDLGFRAME));
          break;
        case Close::Escape:
          PressKey(window, VK_ESCAPE);
          break;
        case Close::CloseBox:
          ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
      }
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(shownAtStart, kInitialName);
    EXPECT_EQ(AllFolders(), c.folders);
  }
  EXPECT_TRUE(calls_.messageBoxes.empty());
}

// Button 1 would create folders and return IDOK. Here IDCANCEL together with stillOpen shows that
// Escape closed the dialog and button 2 did not, and the unchanged folders show that the initial
// text was not used as a name.
TEST_F(NewFolderDialogTest, OtherCaptionButtonNumbersLeaveItOpen) {
  MakeFolders({"modpack", "modpackx"});
  NewFolderDialog dialog;
  ModalScript script;
  bool stillOpen = false;
  script.Then([&](HWND window) {
    ::SendMessageA(window, WM_CAPTIONBUTTON, 2, 0);
    stillOpen = ::IsWindowVisible(window) != FALSE;
    PressKey(window, VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(AllFolders(), (std::vector<std::string>{"modpack", "modpackx"}));
}

}  // namespace
