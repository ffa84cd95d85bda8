// The main dialog: start-up state, the modpack list, the name taken by
// double-click, Refresh, the menu commands, the caption-button dispatch, the
// keys that close it and the system-menu About entry.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/installer_app.h"
#include "app/installer_dialog.h"
#include "resources/resource.h"
#include "tarrock_test_support.h"

namespace {

// A snapshot of three controls as plain text. Steps fill it while the dialog is open, so the
// checks can run after DoModal has returned and the windows are gone.
struct MainState {
  std::string name;
  std::string status;
  std::vector<std::string> list;
};

MainState ReadMain(HWND dialog) {
  return {ItemText(dialog, IDC_MODPACKNAME), ItemText(dialog, IDC_STATUS),
          ListTexts(::GetDlgItem(dialog, IDC_MODPACKLIST))};
}

// Works on its own copy and orders by character code, so "[..]" comes before "[Castle]", capitals
// come before small letters ("[Snow]" before "[castle]") and a plain name such as "readme.txt"
// follows the bracketed ones.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Holds one application, one dialog and one script for a test. A step runs while DoModal is still
// blocking, so tests capture their result variables by reference inside the step and check them
// after Run returns.
class MainDialogTest : public GameFolderTest {
 protected:
  // Runs the main dialog; `step` acts on it and may leave it open (it is
  // cancelled afterwards). Returns the dialog's result.
  INT_PTR Run(const std::function<void(HWND)>& step) {
    // These tests call DoModal themselves and do not go through InitInstance, so the application's
    // main window has to be set by hand for the time the dialog runs.
    app_.m_pMainWnd = &dialog_;
    // Capturing by reference works because DoModal returns before Run does. The cancel is posted,
    // not sent, so the dialog handles it from its message loop after the step has finished.
    script_.Then([&](HWND window) {
      window_ = window;
      step(window);
      ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR result = dialog_.DoModal();
    app_.m_pMainWnd = nullptr;
    // A step still pending here was queued for a dialog that never appeared. Without this check
    // such a test could pass with its inner step never run.
    EXPECT_EQ(script_.Pending(), 0u) << "a dialog the test expected did not open";
    return result;
  }

  // The next dialog to open records its caption and is cancelled (called from
  // inside a step, so that it comes after the main dialog's step).
  void ExpectDialog(std::vector<std::string>& captions) {
    // The vector belongs to the calling test and outlives the step. Cancelling the nested dialog
    // lets the command that opened it return, so the outer step can go on.
    script_.Then([&captions](HWND window) {
      captions.push_back(WindowText(window));
      ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
  }

  InstallerApp app_;
  InstallerDialog dialog_;
  ModalScript script_;
  HWND window_ = nullptr;
};

// The two roots are merged by exact spelling. Snow exists under both and gives one "[Snow]", while
// Castle and castle differ in case and stay two entries. The parent entry "[..]", which both roots
// have, also appears once.
TEST_F(MainDialogTest, StartsReadyWithAnEmptyNameAndBothFoldersListedOnce) {
  MakeFolders({"modpack\\Castle", "modpackx\\castle", "modpack\\Snow", "modpackx\\Snow",
               "modpackx\\Extra"});
  MakeFile("modpack\\readme.txt");
  MainState state;
  Run([&](HWND window) { state = ReadMain(window); });
  EXPECT_EQ(state.name, "");
  EXPECT_EQ(state.status, "Ready");
  EXPECT_EQ(Sorted(state.list),
            (std::vector<std::string>{"[..]", "[Castle]", "[Extra]", "[Snow]", "[castle]", "readme.txt"}));
}

// The unrelated folder data would show up if the list fell back to the game folder itself when
// both roots are missing. Refresh has to cope with the missing roots in the same silent way as
// start-up.
TEST_F(MainDialogTest, ListIsEmptyWithoutModpackFoldersAlsoAfterRefresh) {
  MakeFolders({"data"});
  MainState atStart;
  MainState refreshed;
  Run([&](HWND window) {
    atStart = ReadMain(window);
    SendMenuCommand(window, IDC_REFRESH);
    refreshed = ReadMain(window);
  });
  EXPECT_TRUE(atStart.list.empty());
  EXPECT_TRUE(refreshed.list.empty());
  EXPECT_EQ(refreshed.status, "Ready");
  EXPECT_TRUE(calls_.messageBoxes.empty());
}

// Only the second root exists here, so the list must not depend on modpack being there. The "[..]"
// entry then comes from modpackx alone.
TEST_F(MainDialogTest, OneRootAloneIsListed) {
  MakeFolders({"modpackx\\Only"});
  MainState state;
  Run([&](HWND window) { state = ReadMain(window); });
  EXPECT_EQ(Sorted(state.list), (std::vector<std::string>{"[..]", "[Only]"}));
}

// Every bracket is dropped, not just the outer pair that marks a folder: the folder a[1] is listed
// as "[a[1]]" and gives the name "a1". Files carry no brackets and pass unchanged, and even the
// parent entry is taken, as "..".
TEST_F(MainDialogTest, DoubleClickTakesTheEntryWithoutBrackets) {
  MakeFolders({"modpack\\a[1]", "modpack\\Castle", "modpackx\\Castle", "modpack\\With Space",
               "modpackx\\Mirror Only"});
  MakeFile("modpack\\readme.txt");
  struct Case {
    const char* entry;
    const char* name;
  };
  const Case cases[] = {
      {"[Castle]", "Castle"},         {"[a[1]]", "a1"},
      {"readme.txt", "readme.txt"},   {"[..]", ".."},
      {"[With Space]", "With Space"}, {"[Mirror Only]", "Mirror Only"},
  };
  std::vector<std::string> names;
  std::vector<std::string> statuses;
  Run([&](HWND window) {
    for (const Case& c : cases) {
      EXPECT_TRUE(DoubleClickEntry(window, IDC_MODPACKLIST, c.entry)) << c.entry;
      names.push_back(ItemText(window, IDC_MODPACKNAME));
      statuses.push_back(ItemText(window, IDC_STATUS));
    }
  });
  // Stops the test on a mismatch, because the loop below uses one index for names, statuses and
  // cases.
  ASSERT_EQ(names.size(), std::size(cases));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], cases[i].name) << cases[i].entry;
    EXPECT_EQ(statuses[i], "Ready");
  }
  // The dialog was cancelled, not confirmed, yet its member still holds the name from the last
  // case.
  EXPECT_STREQ(dialog_.m_modpackName, "Mirror Only");
}

// DoubleClickEntry sends the notification itself. This test sends mouse messages to the list box
// instead, so it also fails if the list box does not report double-clicks to its parent.
TEST_F(MainDialogTest, MouseDoubleClickOnAnEntryChoosesIt) {
  MakeFolders({"modpack\\Castle"});
  std::string name;
  Run([&](HWND window) {
    HWND list = ::GetDlgItem(window, IDC_MODPACKLIST);
    const std::vector<std::string> texts = ListTexts(list);
    // ListTexts keeps the order of the list box, so the offset in the vector is also the item
    // index.
    const auto index = std::find(texts.begin(), texts.end(), "[Castle]") - texts.begin();
    RECT item{};
    ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The middle of the item, in the list's client coordinates as mouse messages expect. The
    // sequence down, up, double-click, up is the one Windows produces for a double-click.
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
    ::SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
    name = ItemText(window, IDC_MODPACKNAME);
  });
  EXPECT_EQ(name, "Castle");
}

// An index of -1 clears the selection, and the notification is then sent by hand. The handler has
// no entry to read and must leave the earlier name, "Castle", in the field.
TEST_F(MainDialogTest, DoubleClickWithoutSelectionKeepsTheName) {
  MakeFolders({"modpack\\Castle"});
  std::string name;
  Run([&](HWND window) {
    DoubleClickEntry(window, IDC_MODPACKLIST, "[Castle]");
    HWND list = ::GetDlgItem(window, IDC_MODPACKLIST);
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MODPACKLIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    name = ItemText(window, IDC_MODPACKNAME);
  });
  EXPECT_EQ(name, "Castle");
}

// The folders change on disk while the dialog is open. The first snapshot must still show the old
// entry, and the second must show the new one and drop the removed one.
TEST_F(MainDialogTest, ListFollowsTheFoldersOnlyOnRefreshWhichKeepsNameAndStatus) {
  MakeFolders({"modpack\\Castle"});
  MainState beforeRefresh;
  MainState afterRefresh;
  Run([&](HWND window) {
    DoubleClickEntry(window, IDC_MODPACKLIST, "[Castle]");
    MakeFolders({"modpackx\\Newer"});
    // This removes just the empty Castle folder. The modpack root stays, so both roots still exist
    // when Refresh reads them.
    std::filesystem::remove(root_ / "modpack" / "Castle");
    beforeRefresh = ReadMain(window);
    SendMenuCommand(window, IDC_REFRESH);
    afterRefresh = ReadMain(window);
  });
  EXPECT_EQ(Sorted(beforeRefresh.list), (std::vector<std::string>{"[..]", "[Castle]"}));
  EXPECT_EQ(Sorted(afterRefresh.list), (std::vector<std::string>{"[..]", "[Newer]"}));
  EXPECT_EQ(afterRefresh.name, "Castle") << "the name outlives its entry";
  EXPECT_EQ(afterRefresh.status, "Ready");
}

TEST_F(MainDialogTest, MenuCommandsOpenTheirDialogs) {
  struct Case {
    int command;
    const char* caption;
  };
  const Case cases[] = {
      {ID_APP_ABOUT, "About Tarrock"},
      {ID_HELP_INSTRUCTIONS, "Instructions"},
      {ID_NEW_MODPACKFOLDER, "Add new modpack folder"},
  };
  // The same dialog object is opened once per case, so it must also be able to run again after a
  // cancel.
  for (const Case& c : cases) {
    std::vector<std::string> captions;
    bool stillOpen = false;
    Run([&](HWND window) {
      // Queued before the command is sent, because the command itself opens the nested dialog.
      ExpectDialog(captions);
      SendMenuCommand(window, c.command);
      stillOpen = ::IsWindowVisible(window) != FALSE;
    });
    // Comparing with a vector of one caption catches a missing dialog, a wrong one and a second
    // one alike.
    EXPECT_EQ(captions, std::vector<std::string>{c.caption}) << c.command;
    EXPECT_TRUE(stillOpen);
  }
  EXPECT_TRUE(calls_.shellOpens.empty());
  EXPECT_TRUE(calls_.messageBoxes.empty());
}

TEST_F(MainDialogTest, SiteCommandsOpenTheirAddressesThroughTheShell) {
  bool stillOpen = false;
  Run([&](HWND window) {
    SendMenuCommand(window, ID_MODPACKS_FENMARSH);
    SendMenuCommand(window, ID_MODPACKS_TOBRIN);
    stillOpen = ::IsWindowVisible(window) != FALSE;
  });
  // Ends the test if the count is wrong, so the two indexed reads below stay in range. The
  // recorded order follows the order of the commands.
  ASSERT_EQ(calls_.shellOpens.size(), 2u);
  EXPECT_EQ(calls_.shellOpens[0].file, "https://fenmarsh.example.org/");
  EXPECT_EQ(calls_.shellOpens[1].file, "https://tobrin.example.org/");
  for (const RecordedShellOpen& open : calls_.shellOpens) {
    EXPECT_EQ(open.operation, "open");
    EXPECT_EQ(open.parameters, "(null)");
    EXPECT_EQ(open.directory, "(null)");
    EXPECT_EQ(open.show, SW_HIDE);
  }
  EXPECT_TRUE(stillOpen);
}

// Exit, caption button 1 and Enter must end with IDOK, while Escape and the system close must end
// with IDCANCEL.
TEST_F(MainDialogTest, ClosingCommandsAndKeysEndTheDialog) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    INT_PTR result;
  };
  const Case cases[] = {
      {"File Exit", [](HWND w) { SendMenuCommand(w, ID_APP_EXIT); }, IDOK},
      {"caption button 1", [](HWND w) { ::SendMessageA(w, WM_CAPTIONBUTTON, 1, 0); }, IDOK},
      {"Enter", [](HWND w) { PressKey(w, VK_RETURN); }, IDOK},
      {"Escape", [](HWND w) { PressKey(w, VK_ESCAPE); }, IDCANCEL},
      {"system close", [](HWND w) { ::PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    InstallerDialog dialog;
    app_.m_pMainWnd = &dialog;
    // No cancel is posted after the action, unlike in Run. With one, an Escape that did nothing
    // would still end in IDCANCEL and the case would pass wrongly.
    script_.Then([&](HWND window) { c.act(window); });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
  }
  // The dialog of the last case has been destroyed with its loop pass, so the pointer must not be
  // left behind.
  app_.m_pMainWnd = nullptr;
  EXPECT_TRUE(calls_.messageBoxes.empty());
}

// Windows uses the low four bits of a system command itself, so a handler has to mask them off.
// The third case sends 16 | 7 = 23, and 23 & 0xFFF0 is 16 again, so it must open the same box.
TEST_F(MainDialogTest, HelpCaptionButtonAndSystemMenuEntryOpenTheAboutBox) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {
      {"caption button 4", WM_CAPTIONBUTTON, 4},
      {"system command 16", WM_SYSCOMMAND, 16},
      {"system command 16 with low bits", WM_SYSCOMMAND, 16 | 0x7},
  };
  for (const Case& c : cases) {
    std::vector<std::string> captions;
    Run([&](HWND window) {
      ExpectDialog(captions);
      ::SendMessageA(window, c.message, c.wParam, 0);
    });
    EXPECT_EQ(captions, std::vector<std::string>{"About Tarrock"}) << c.name;
  }
}

// Each procedure is reached by two routes, and both must give the same message box and the same
// status text.
TEST_F(MainDialogTest, InstallAndUninstallAreReachedFromMenuAndCaption) {
  // In an empty folder with no name chosen each procedure stops at its first
  // check, which shows that the command arrived.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    const char* box;
    const char* status;
  };
  const Case cases[] = {
      {"menu Install", WM_COMMAND, IDC_INSTALL, "Error...there is no modpack name.", "Error Installing"},
      {"caption button 2", WM_CAPTIONBUTTON, 2, "Error...there is no modpack name.", "Error Installing"},
      {"menu Uninstall", WM_COMMAND, IDC_UNINSTALL, "There are no back up files to restore.",
       "Error Uninstalling"},
      {"caption button 3", WM_CAPTIONBUTTON, 3, "There are no back up files to restore.",
       "Error Uninstalling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks below expect exactly one box and read index 0, so boxes from earlier cases must
    // not remain.
    calls_.messageBoxes.clear();
    InstallerDialog dialog;
    app_.m_pMainWnd = &dialog;
    ModalScript script;
    std::string status;
    HWND mainWindow = nullptr;
    script.Then([&](HWND window) {
      mainWindow = window;
      ::SendMessageA(window, c.message, c.wParam, 0);
      // Read before Escape, since the status control goes away with the dialog.
      status = ItemText(window, IDC_STATUS);
      PressKey(window, VK_ESCAPE);
    });
    dialog.DoModal();
    ASSERT_EQ(calls_.messageBoxes.size(), 1u);
    EXPECT_EQ(calls_.messageBoxes[0].text, c.box);
    EXPECT_EQ(calls_.messageBoxes[0].caption, "tarrock_dialogs_test");
    EXPECT_EQ(calls_.messageBoxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    // The box has to be owned by the main dialog, which keeps that window disabled while the box
    // is open.
    EXPECT_EQ(calls_.messageBoxes[0].owner, mainWindow);
    EXPECT_EQ(status, c.status);
  }
  app_.m_pMainWnd = nullptr;
}

// The number 0x10001 has 1 in its low word. A handler that looked at the low 16 bits alone would
// take it for button 1 and close the dialog, so the whole value has to be compared.
TEST_F(MainDialogTest, OtherCaptionButtonNumbersChangeNothing) {
  MakeFolders({"modpack\\Castle"});
  MainState before;
  MainState after;
  bool stillOpen = false;
  Run([&](HWND window) {
    DoubleClickEntry(window, IDC_MODPACKLIST, "[Castle]");
    before = ReadMain(window);
    for (const WPARAM id : {WPARAM{0}, WPARAM{5}, WPARAM{99}, WPARAM{0x10001}}) {
      ::SendMessageA(window, WM_CAPTIONBUTTON, id, 0);
    }
    after = ReadMain(window);
    stillOpen = ::IsWindowVisible(window) != FALSE;
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(after.name, before.name);
  EXPECT_EQ(after.status, before.status);
  EXPECT_EQ(after.list, before.list);
  // The one opened dialog is the main dialog itself.
  EXPECT_EQ(script_.Opened().size(), 1u) << "no other dialog opened";
  EXPECT_TRUE(calls_.messageBoxes.empty());
  EXPECT_TRUE(calls_.shellOpens.empty());
}

TEST_F(MainDialogTest, NewFolderFromTheMenuStartsAfreshEachTime) {
  MakeFolders({"modpack", "modpackx"});
  std::vector<std::string> initialTexts;
  MainState afterCreation;
  MainState afterRefresh;
  Run([&](HWND window) {
    for (const char* typed : {"First", "Second"}) {
      // Both steps are queued before either command is sent, one for each dialog. The loop
      // variable typed is captured by value because the loop is over by the time the steps run.
      script_.Then([&initialTexts, typed](HWND folderDialog) {
        initialTexts.push_back(ItemText(folderDialog, IDC_FOLDERNAME));
        ::SetDlgItemTextA(folderDialog, IDC_FOLDERNAME, typed);
        PressKey(folderDialog, VK_RETURN);
      });
    }
    SendMenuCommand(window, ID_NEW_MODPACKFOLDER);
    SendMenuCommand(window, ID_NEW_MODPACKFOLDER);
    afterCreation = ReadMain(window);
    SendMenuCommand(window, IDC_REFRESH);
    afterRefresh = ReadMain(window);
  });
  // The second dialog must show the initial text again, not "First" from the dialog before it.
  EXPECT_EQ(initialTexts, (std::vector<std::string>{"Enter_the_name_of_the_new_folder_you_want_created",
                                                    "Enter_the_name_of_the_new_folder_you_want_created"}));
  EXPECT_EQ(afterCreation.list, (std::vector<std::string>{"[..]"})) << "shown only after Refresh";
  EXPECT_EQ(Sorted(afterRefresh.list), (std::vector<std::string>{"[..]", "[First]", "[Second]"}));
}

// Uses no game folder, since it looks at the window and not at the list. InitInstance has to
// return FALSE, which tells the framework to end the program without entering its main message
// loop, and the main window pointer must be null again afterwards.
TEST(InstallerAppTest, InitInstanceRunsTheMainDialogAndEndsTheProgram) {
  InstallerApp app;
  ModalScript script;
  std::string caption;
  bool isMainWindow = false;
  script.Then([&](HWND window) {
    caption = WindowText(window);
    isMainWindow = AfxGetMainWnd() != nullptr && AfxGetMainWnd()->m_hWnd == window;
    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(caption, "Tarrock Modpacks");
  EXPECT_TRUE(isMainWindow);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

}  // namespace
