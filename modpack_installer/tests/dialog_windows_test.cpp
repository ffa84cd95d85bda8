// The dialogs as they open from the program's resources: styles, controls,
// the main menu, and presses on the caption buttons reaching the dialogs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/installer_app.h"
#include "app/installer_dialog.h"
#include "dialogs/about_dialog.h"
#include "dialogs/instructions_dialog.h"
#include "dialogs/new_folder_dialog.h"
#include "resources/resource.h"
#include "tarrock_test_support.h"

namespace {

struct ControlSpec {
  int id;
  const char* className;
  const char* text;
  // A minimum, not the full style: these bits must be set, and further ones are ignored.
  LONG requiredStyles;
};

struct DialogSpec {
  const char* caption;
  // Whether the caption has the system's close box; of the four dialogs only the new-folder one
  // has it.
  bool systemMenu;
  std::vector<ControlSpec> controls;
  // Creates the dialog and runs it until it closes, so the script must be in place before the
  // call.
  std::function<INT_PTR()> run;
};

// Asks the window itself for its class, so the answer reflects the control that was really
// created.
std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

class DialogWindowsTest : public GameFolderTest {};

// Checks the live windows, where the resource tests check the stored templates. Texts set while a
// dialog opens show up only here, such as the one in the folder name field, which is empty in its
// template.
TEST_F(DialogWindowsTest, EachDialogOpensWithItsControlsAndStyles) {
  const DialogSpec specs[] = {
      {"Tarrock Modpacks", false,
       {{IDC_MODPACKNAME, "Edit", "", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_STATUS, "Static", "Ready", SS_CENTER | SS_SUNKEN},
        {IDC_MODPACKLIST, "ListBox", "", LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP}},
       [] { InstallerDialog d; return d.DoModal(); }},
      {"Add new modpack folder", true,
       {{IDC_FOLDERNAME, "Edit", "Enter_the_name_of_the_new_folder_you_want_created",
         ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP}},
       [] { NewFolderDialog d; return d.DoModal(); }},
      {"About Tarrock", false,
       {{IDC_CONTACT_MAIL, "Button", "E-mail me Suggestion/Problems", WS_TABSTOP},
        {IDC_VISIT_WEBSITE, "Button", "Visit the Tarrock Website", WS_TABSTOP}},
       [] { AboutDialog d; return d.DoModal(); }},
      {"Instructions", false, {}, [] { InstructionsDialog d; return d.DoModal(); }},
  };
  for (const DialogSpec& spec : specs) {
    SCOPED_TRACE(spec.caption);
    ModalScript script;
    script.Then([&](HWND window) {
      EXPECT_EQ(WindowText(window), spec.caption);
      const LONG style = ::GetWindowLongA(window, GWL_STYLE);
      // The mask gives a number, so it is turned into a bool before it is compared with the flag.
      EXPECT_EQ((style & WS_SYSMENU) != 0, spec.systemMenu) << "close box";
      EXPECT_NE(style & WS_CAPTION, 0);
      for (const ControlSpec& control : spec.controls) {
        HWND item = ::GetDlgItem(window, control.id);
        ASSERT_NE(item, nullptr) << control.id;
        EXPECT_EQ(ClassOf(item), control.className) << control.id;
        EXPECT_EQ(WindowText(item), control.text) << control.id;
        const LONG itemStyle = ::GetWindowLongA(item, GWL_STYLE);
        // Masking with the wanted bits and comparing with the same bits demands all of them. For
        // the status line, SS_CENTER (0x1) and SS_SUNKEN (0x1000) must give 0x1001; a test for
        // non-zero would accept either one alone.
        EXPECT_EQ(itemStyle & control.requiredStyles, control.requiredStyles) << control.id;
      }
      // Ends the modal loop. Without it DoModal would not return and the test would hang.
      PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(spec.run(), IDCANCEL);
  }
}

// Flattens a menu into command number and text, calling itself for pop-ups, whose own captions are
// left out. Two entries with the same number would leave just the later text.
void CollectCommands(HMENU menu, std::map<UINT, std::string>& commands) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      CollectCommands(sub, commands);
    } else {
      commands[::GetMenuItemID(menu, i)] = text;
    }
  }
}

// The resource test reads the menu from the template; this one reads it from the window, which
// shows that the dialog really carries it.
TEST_F(DialogWindowsTest, MainDialogCarriesTheMenuAndTheAppWindowStyle) {
  InstallerDialog dialog;
  ModalScript script;
  std::map<UINT, std::string> commands;
  LONG exStyle = 0;
  LONG style = 0;
  script.Then([&](HWND window) {
    // The menu and the styles are copied out now, because the window no longer exists once DoModal
    // has returned.
    CollectCommands(::GetMenu(window), commands);
    exStyle = ::GetWindowLongA(window, GWL_EXSTYLE);
    style = ::GetWindowLongA(window, GWL_STYLE);
    PressKey(window, VK_ESCAPE);
  });
  dialog.DoModal();
  const std::map<UINT, std::string> expected = {
      {ID_NEW_MODPACKFOLDER, "Modpack Folder"}, {ID_APP_EXIT, "E&xit"},
      {ID_MODPACKS_FENMARSH, "Fenmarsh"},       {ID_MODPACKS_TOBRIN, "Tobrin's Modpacks"},
      {IDC_INSTALL, "&Install"},                {IDC_UNINSTALL, "&Uninstall"},
      {IDC_REFRESH, "&Refresh"},                {ID_APP_ABOUT, "&About Installer..."},
      {ID_HELP_INSTRUCTIONS, "&Help..."},
  };
  // The map is ordered by command number, so this checks which commands exist and not where they
  // stand in the menu.
  EXPECT_EQ(commands, expected);
  EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
  // Comparing with both bits requires both boxes; a mere non-zero result would pass with one.
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

TEST_F(DialogWindowsTest, PressesOnTheMainCaptionButtonsReachTheDialog) {
  InstallerApp app;
  struct Case {
    int slot;
    std::vector<std::string> opened;  // captions of the dialogs that opened
    INT_PTR result;
  };
  // Slot 1 closes the main dialog, so only its caption is recorded and the result is IDOK. Slot 4
  // opens the About box on top, which adds a second caption, and the main dialog then ends through
  // the posted cancel.
  const Case cases[] = {
      {1, {"Tarrock Modpacks"}, IDOK},
      {4, {"Tarrock Modpacks", "About Tarrock"}, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    InstallerDialog dialog;
    app.m_pMainWnd = &dialog;
    ModalScript script;
    script.Then([&](HWND window) {
      // Added before the press, so a step is ready for the dialog the press may open. In the case
      // of slot 1 no further dialog opens and the step is not used.
      script.Then([](HWND about) { PressKey(about, VK_ESCAPE); });
      // The cancel after this press is posted, so it waits in the message queue. The result shows
      // what ended the dialog: IDOK the press, IDCANCEL the posted message.
      PressNonClient(window, CaptionSlotCentre(window, c.slot, SM_CXFRAME, SM_CYFRAME));
      ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(script.Opened(), c.opened);
  }
  // The last dialog was local to the loop and is gone, so the application must not keep pointing
  // to it.
  app.m_pMainWnd = nullptr;
}

}  // namespace
