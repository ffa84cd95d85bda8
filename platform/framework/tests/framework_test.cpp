// The dialog machinery: message maps, DefWindowProc, data exchange, modal runs,
// command routing to the application, message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "modal_script.h"
#include "recording_calls.h"

namespace {

// The edit, static and list ids are looked up in the open window, so dialog template 1 must
// contain controls with these ids.
constexpr int kEdit = 10;
constexpr int kStatic = 11;
constexpr int kList = 12;
constexpr int kButton = 13;
constexpr int kMenuCommand = 100;
constexpr int kDerivedCommand = 500;
constexpr int kAppCommand = 600;
// Values from WM_APP up are left to applications, so the system does not send this message by
// itself.
constexpr UINT kPrivateMessage = WM_APP + 5;

// One message as it arrived in DefWindowProc, kept so that a test can check that both parameters
// came through unchanged.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The dialog most tests run. Its handlers append to `trace`, so a test can check which ran and in
// what order, while the overrides still call the base class to keep the real behaviour in play.
class ProbeDialog : public CDialog {
 public:
  ProbeDialog() : CDialog(1), m_edit("initial"), m_static("pushed") {}

  CString m_edit;
  CString m_static;
  CListBox m_list;
  std::vector<std::string> trace;
  std::vector<Seen> defaults;  // WM_COMMAND and private messages that reached DefWindowProc
  // With a null module this is a shared system cursor, so nobody has to destroy it.
  HCURSOR dragIcon = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));

 protected:
  // Serves both directions, as pDX carries the direction. It also binds m_list to its window,
  // which the list box test needs before it can use the member.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, kEdit, m_edit);
    DDX_Text(pDX, kStatic, m_static);
  }

  BOOL OnInitDialog() override {
    trace.push_back("OnInitDialog");
    return CDialog::OnInitDialog();
  }

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Traced before the base call, because CDialog::DefWindowProc runs OnInitDialog from within
    // it; the trace therefore shows the outer step first.
    if (message == WM_INITDIALOG) trace.push_back("DefWindowProc(WM_INITDIALOG)");
    // Other messages are left out, since an open dialog receives many that no test looks at.
    if (message == WM_COMMAND || message == kPrivateMessage) defaults.push_back({message, wParam, lParam});
    return CDialog::DefWindowProc(message, wParam, lParam);
  }

  afx_msg void OnMenuCommand() { trace.push_back("OnMenuCommand"); }
  afx_msg void OnPress() { trace.push_back("OnPress"); }
  afx_msg void OnListDblClk() { trace.push_back("OnListDblClk"); }
  // Mapped to the same command that DerivedDialog maps again; its entry in the trace of a
  // DerivedDialog would mean that the base map won.
  afx_msg void OnBaseOnly() { trace.push_back("ProbeDialog::OnBaseOnly"); }
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
    trace.push_back("OnSysCommand");
    // Without this call the system command would end here, and SC_CLOSE would no longer close the
    // dialog.
    CDialog::OnSysCommand(nID, lParam);
  }
  afx_msg HCURSOR OnQueryDragIcon() { return dragIcon; }

  DECLARE_MESSAGE_MAP()
};

// The second name is the class whose map is searched when no entry here matches.
BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
  ON_COMMAND(kMenuCommand, OnMenuCommand)
  ON_BN_CLICKED(kButton, OnPress)
  ON_LBN_DBLCLK(kList, OnListDblClk)
  ON_COMMAND(kDerivedCommand, OnBaseOnly)
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

class DerivedDialog : public ProbeDialog {
 protected:
  afx_msg void OnDerived() { trace.push_back("DerivedDialog::OnDerived"); }
  DECLARE_MESSAGE_MAP()
};

// Repeats a command id that ProbeDialog's map also holds, to show that the most derived map is
// searched first.
BEGIN_MESSAGE_MAP(DerivedDialog, ProbeDialog)
  ON_COMMAND(kDerivedCommand, OnDerived)
END_MESSAGE_MAP()

class ProbeApp : public CWinApp {
 public:
  // The application object counts as the current one while it lives, so a test creates it before
  // the dialog or message box that should find it.
  ProbeApp() : CWinApp("Probe Title") {}
  std::vector<std::string> trace;

 protected:
  afx_msg void OnAppCommand() { trace.push_back("OnAppCommand"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeApp, CWinApp)
  ON_COMMAND(kAppCommand, OnAppCommand)
END_MESSAGE_MAP()

TEST(DialogTest, InitDialogPassesDefWindowProcFirstAndPushesData) {
  ProbeDialog dialog;
  ModalScript script;
  std::string edit;
  std::string text;
  HWND boundList = nullptr;
  script.Then([&](HWND window) {
    // The texts are copied while the window is open, because the controls are gone once DoModal
    // has returned.
    edit = ItemText(window, kEdit);
    text = ItemText(window, kStatic);
    boundList = ::GetDlgItem(window, kList);
    // Posted rather than sent, so the dialog handles the close command after this step has
    // returned and not in the middle of it.
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.trace, (std::vector<std::string>{"DefWindowProc(WM_INITDIALOG)", "OnInitDialog"}));
  EXPECT_EQ(edit, "initial");
  EXPECT_EQ(text, "pushed");
  EXPECT_NE(boundList, nullptr);
  EXPECT_EQ(dialog.m_list.m_hWnd, boundList);
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the object lets go of its window when it is destroyed";
}

// One WM_COMMAND and the place where it must end. Each row expects exactly one of three outcomes:
// a dialog handler, an application handler or DefWindowProc.
struct RouteCase {
  const char* name;
  WORD id;
  // High word of wParam: 0 for a menu, 1 for an accelerator, or the notification code when a
  // control sends the message.
  WORD code;
  bool fromControl;  // lParam carries the control's window
  std::vector<std::string> dialogTrace;
  std::vector<std::string> appTrace;
  bool reachesDefWindowProc;
};

TEST(DialogTest, RoutesCommandsAndNotificationsThroughTheMaps) {
  // A command entry takes codes 0 and 1 but not 7. Command 600 with code 0 appears twice: without
  // a control window it reaches the application, with one it goes to DefWindowProc.
  const RouteCase cases[] = {
      {"menu command", kMenuCommand, 0, false, {"OnMenuCommand"}, {}, false},
      {"accelerator command", kMenuCommand, 1, false, {"OnMenuCommand"}, {}, false},
      {"button click", kButton, BN_CLICKED, true, {"OnPress"}, {}, false},
      {"list double-click", kList, LBN_DBLCLK, true, {"OnListDblClk"}, {}, false},
      {"other list notification", kList, LBN_SELCHANGE, true, {}, {}, true},
      {"other code of a command id", kMenuCommand, 7, true, {}, {}, true},
      {"derived entry first", kDerivedCommand, 0, false, {"DerivedDialog::OnDerived"}, {}, false},
      {"application command", kAppCommand, 0, false, {}, {"OnAppCommand"}, false},
      {"control notification not for the app", kAppCommand, 0, true, {}, {}, true},
      {"unknown command", 777, 0, false, {}, {}, true},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New objects for each row keep the traces of one case out of the next.
    ProbeApp app;
    DerivedDialog dialog;
    ModalScript script;
    script.Then([&](HWND window) {
      // Drops what opening the dialog recorded, so that the trace holds just the effect of the
      // command sent below.
      dialog.trace.clear();
      // The list's window is passed for the button row too, so that row passes only if routing
      // goes by the id in wParam.
      const LPARAM control = c.fromControl ? reinterpret_cast<LPARAM>(::GetDlgItem(window, kList)) : 0;
      ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(c.id, c.code), control);
      PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.trace, c.dialogTrace);
    EXPECT_EQ(app.trace, c.appTrace);
    bool reached = false;
    for (const Seen& seen : dialog.defaults) {
      // The id is compared as well, because other WM_COMMAND messages, from controls or from
      // closing the dialog, may have been recorded.
      if (seen.message == WM_COMMAND && LOWORD(seen.wParam) == c.id) reached = true;
    }
    EXPECT_EQ(reached, c.reachesDefWindowProc);
  }
}

TEST(DialogTest, BaseEntriesServeCommandsTheDerivedMapLacks) {
  DerivedDialog dialog;
  ModalScript script;
  script.Then([](HWND window) {
    SendMenuCommand(window, kMenuCommand);
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  // Closing adds nothing to the trace, as neither probe class traces IDCANCEL, so the menu
  // command's entry is still the last.
  EXPECT_EQ(dialog.trace.back(), "OnMenuCommand");
}

TEST(DialogTest, UnmappedMessagesReachDefWindowProcWithTheirValues) {
  ProbeDialog dialog;
  ModalScript script;
  // Starts at a value other than the expected 0, so the check fails if the message is never sent.
  LRESULT result = -1;
  script.Then([&](HWND window) {
    result = ::SendMessageA(window, kPrivateMessage, 7, 9);
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  std::vector<Seen> privates;
  for (const Seen& seen : dialog.defaults) {
    if (seen.message == kPrivateMessage) privates.push_back(seen);
  }
  ASSERT_EQ(privates.size(), 1u);
  EXPECT_EQ(privates[0].wParam, 7u);
  EXPECT_EQ(privates[0].lParam, 9);
  EXPECT_EQ(result, 0) << "the default processing of an unknown message";
}

TEST(DialogTest, OkPullsTheControlsAndEndsWithOk) {
  ProbeDialog dialog;
  ModalScript script;
  script.Then([](HWND window) {
    ::SetDlgItemTextA(window, kEdit, "typed");
    PostMessageA(window, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Until OK is handled "typed" exists only in the control, so the member can have it only through
  // a pull.
  EXPECT_STREQ(dialog.m_edit, "typed");
}

TEST(DialogTest, CancelEndsWithoutPullingTheControls) {
  ProbeDialog dialog;
  ModalScript script;
  script.Then([](HWND window) {
    ::SetDlgItemTextA(window, kEdit, "typed");
    // Goes in by the keyboard: the dialog manager turns Escape into the IDCANCEL command.
    PressKey(window, VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_STREQ(dialog.m_edit, "initial");
}

TEST(DialogTest, EnterIsTheOkCommand) {
  ProbeDialog dialog;
  ModalScript script;
  script.Then([](HWND window) {
    ::SetFocus(::GetDlgItem(window, kEdit));
    // The focus is on the edit control because Enter on a focused push button would press that
    // button instead.
    PressKey(window, VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(DialogTest, SystemCommandHandlerCanLeaveTheRestToTheDefault) {
  ProbeDialog dialog;
  ModalScript script;
  // The handler passes the command on, the default processing turns SC_CLOSE into WM_CLOSE, and
  // the dialog manager answers that with IDCANCEL. If one link were missing, this step would not
  // end the dialog.
  script.Then([](HWND window) { ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "SC_CLOSE closes the dialog as its close box does";
  EXPECT_EQ(dialog.trace.back(), "OnSysCommand");
}

TEST(DialogTest, QueryDragIconReturnsTheHandlersCursor) {
  ProbeDialog dialog;
  ModalScript script;
  LRESULT result = 0;
  script.Then([&](HWND window) {
    // For this message a dialog procedure returns the result itself, while most others return TRUE
    // and leave the result in DWLP_MSGRESULT. Returning plain TRUE here would lose the cursor.
    result = ::SendMessageA(window, WM_QUERYDRAGICON, 0, 0);
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  EXPECT_EQ(reinterpret_cast<HCURSOR>(result), dialog.dragIcon);
}

TEST(DialogTest, MissingTemplateFailsAtOnce) {
  class Missing : public CDialog {
   public:
    // Relies on the module's resources having no dialog template with this id.
    Missing() : CDialog(4711) {}
  } dialog;
  ModalScript script;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(script.Opened().empty());
}

TEST(DialogTest, DialogRunWithoutParentIsOwnedByTheOpenMainWindow) {
  ProbeApp app;
  ProbeDialog main;
  ProbeDialog inner;
  // Registered before its window exists; it can own another dialog only once that window is open,
  // which is why the inner dialog is started from the first step.
  app.m_pMainWnd = &main;
  ModalScript script;
  HWND mainWindow = nullptr;
  HWND owner = nullptr;
  BOOL mainEnabled = TRUE;
  script.Then([&](HWND window) {
    mainWindow = window;
    // Blocks in a nested message loop until the second step closes the inner dialog; only then is
    // the close command for the main dialog posted.
    inner.DoModal();
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  script.Then([&](HWND window) {
    owner = ::GetWindow(window, GW_OWNER);
    // Has to be read while the inner dialog is open, since the owner is enabled again when a modal
    // dialog ends.
    mainEnabled = ::IsWindowEnabled(mainWindow);
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  main.DoModal();
  EXPECT_EQ(script.Opened().size(), 2u);
  EXPECT_EQ(owner, mainWindow);
  EXPECT_FALSE(mainEnabled) << "the main window takes no input while the inner dialog runs";
}

TEST(DialogTest, UpdateDataMovesTextBothWays) {
  ProbeDialog dialog;
  ModalScript script;
  std::string pushed;
  script.Then([&](HWND window) {
    ::SetDlgItemTextA(window, kStatic, "from the control");
    // Pulls all bound controls, m_edit included, so the new member text must be assigned after
    // this call or it would be overwritten.
    dialog.UpdateData(TRUE);
    dialog.m_edit = "from the member";
    dialog.UpdateData(FALSE);
    pushed = ItemText(window, kEdit);
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  EXPECT_STREQ(dialog.m_static, "from the control");
  EXPECT_EQ(pushed, "from the member");
}

TEST(ListBoxTest, WrapsTheListMessages) {
  ProbeDialog dialog;
  ModalScript script;
  std::vector<std::string> texts;
  int selection = 0;
  script.Then([&](HWND window) {
    CListBox& list = dialog.m_list;
    list.AddString("beta");
    list.AddString("alpha");
    list.AddString("gamma");
    // Entry 2 is "gamma" in insertion order as well as in sorted order. The expected "alpha",
    // "beta" then shows that the list box sorts its entries.
    list.DeleteString(2);
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      texts.emplace_back(text);
    }
    // Starts with text so that the check proves GetText clears the string for an index that does
    // not exist.
    CString none("stale");
    list.GetText(17, none);
    texts.emplace_back(none);
    // Read before SetCurSel, while nothing is selected and the list box answers LB_ERR.
    selection = list.GetCurSel();
    list.SetCurSel(1);
    if (list.GetCurSel() == 1) texts.emplace_back("selected 1");
    list.ResetContent();
    texts.push_back(std::to_string(list.GetCount()));
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  EXPECT_EQ(texts, (std::vector<std::string>{"alpha", "beta", "", "selected 1", "0"}));
  EXPECT_EQ(selection, LB_ERR);
}

TEST(MessageBoxTest, AddsTheWarningIconAndTheApplicationTitle) {
  // Must exist before the first box, which would otherwise be a real one waiting for a click.
  RecordingCalls calls;
  {
    // The inner scope destroys the application object, so the third box below has to manage
    // without one.
    ProbeApp app;
    AfxMessageBox("Error...there is no modpack name.", MB_OK);
    AfxMessageBox("informed", MB_OK | MB_ICONINFORMATION);
  }
  AfxMessageBox("no application object");
  ASSERT_EQ(calls.messageBoxes.size(), 3u);
  EXPECT_EQ(calls.messageBoxes[0].text, "Error...there is no modpack name.");
  EXPECT_EQ(calls.messageBoxes[0].caption, "Probe Title");
  // MB_OK names no icon, so the warning icon is added; the second box keeps its information icon
  // instead of getting both.
  EXPECT_EQ(calls.messageBoxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(calls.messageBoxes[1].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(calls.messageBoxes[2].caption, "framework_test") << "the executable's name without extension";
  // Without an application object there is no main window to own the box.
  EXPECT_EQ(calls.messageBoxes[2].owner, nullptr);
}

TEST(MessageBoxTest, IsOwnedByTheOpenMainWindow) {
  RecordingCalls calls;
  ProbeApp app;
  ProbeDialog main;
  app.m_pMainWnd = &main;
  ModalScript script;
  HWND mainWindow = nullptr;
  script.Then([&](HWND window) {
    mainWindow = window;
    // Shown from within the running dialog, because the main window can own the box only while it
    // is open.
    AfxMessageBox("shown over the main window");
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  main.DoModal();
  ASSERT_EQ(calls.messageBoxes.size(), 1u);
  EXPECT_EQ(calls.messageBoxes[0].owner, mainWindow);
}

TEST(PlatformCallsTest, ReplacementIsUndoneInOrder) {
  PlatformCalls* real = &AfxPlatformCalls();
  {
    RecordingCalls outer;
    {
      RecordingCalls inner;
      // A recorder puts itself in use when constructed and restores the table before it when
      // destroyed. The nested scopes guarantee the reverse order; otherwise a destroyed table
      // could be put back.
      EXPECT_EQ(&AfxPlatformCalls(), &inner);
    }
    EXPECT_EQ(&AfxPlatformCalls(), &outer);
  }
  EXPECT_EQ(&AfxPlatformCalls(), real);
}

TEST(WinAppTest, RunsInitInstanceAndEndsWhenItReturnsFalse) {
  class OneShot : public CWinApp {
   public:
    int ran = 0;
    BOOL InitInstance() override {
      ++ran;
      return FALSE;
    }
    int ExitInstance() override { return 42; }
  } app;
  EXPECT_EQ(AfxGetApp(), &app);
  // A FALSE from InitInstance skips the message loop, which would otherwise wait for messages, and
  // the value of ExitInstance becomes the program's result.
  EXPECT_EQ(AfxWinMain(::GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW), 42);
  EXPECT_EQ(app.ran, 1);
}

}  // namespace

namespace {

// Gives each test a folder holding two empty files and one subfolder, and removes it afterwards.
class FileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = std::string(temp) + "framework_find_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    ::CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr);
    for (const char* name : {"\\a.txt", "\\b.txt"}) {
      // CREATE_ALWAYS also succeeds when an aborted run left the file behind. The handle is closed
      // at once, as it was opened without sharing.
      HANDLE file = ::CreateFileA((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ::CloseHandle(file);
    }
  }
  // Contents go first, since RemoveDirectoryA removes only empty folders.
  void TearDown() override {
    ::DeleteFileA((folder_ + "\\a.txt").c_str());
    ::DeleteFileA((folder_ + "\\b.txt").c_str());
    ::RemoveDirectoryA((folder_ + "\\sub").c_str());
    ::RemoveDirectoryA(folder_.c_str());
  }
  std::string folder_;
};

TEST_F(FileFindTest, FindFileTellsWhetherAFileOrFolderExists) {
  // One object serves all four searches, so a new FindFile must replace the search before it, and
  // a failed one must not report the earlier match.
  CFileFind find;
  EXPECT_TRUE(find.FindFile((folder_ + "\\a.txt").c_str()));
  EXPECT_TRUE(find.FindFile((folder_ + "\\sub").c_str()));
  EXPECT_FALSE(find.FindFile((folder_ + "\\missing.txt").c_str()));
  EXPECT_FALSE(find.FindFile((folder_ + "\\missing\\a.txt").c_str()));
}

TEST_F(FileFindTest, NextFileWalksEveryEntryAndReportsTheLast) {
  CFileFind find;
  ASSERT_TRUE(find.FindFile((folder_ + "\\*").c_str()));
  std::vector<std::string> names;
  std::vector<std::string> folders;
  BOOL more = TRUE;
  while (more) {
    // FALSE arrives together with the last entry, not after it, so the entry is handled before
    // `more` is tested. A loop of the form while (FindNextFile()) would lose the last one.
    more = find.FindNextFile();
    // The dot entries are skipped through the loop test, so the loop also ends properly if one of
    // them comes last.
    if (find.IsDots()) continue;
    names.emplace_back(find.GetFileName());
    if (find.IsDirectory()) folders.emplace_back(find.GetFileName());
  }
  // The order of a directory search is up to the file system, so the names are sorted before they
  // are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  EXPECT_EQ(folders, std::vector<std::string>{"sub"});
  EXPECT_FALSE(find.FindNextFile()) << "nothing after the last entry";
}

}  // namespace
