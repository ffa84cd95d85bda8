// The About box and the Instructions: link buttons and the closing caption
// button.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/about_dialog.h"
#include "dialogs/instructions_dialog.h"
#include "resources/resource.h"
#include "tarrock_test_support.h"

namespace {

class AboutInstructionsTest : public GameFolderTest {};

// The script runs inside DoModal, while the dialog's window exists, and writes to locals captured
// by reference. Its steps must be set before DoModal is called, and the results are checked after
// it has returned.
TEST_F(AboutInstructionsTest, LinkButtonsOpenTheirAddressesAndLeaveTheBoxOpen) {
  AboutDialog dialog;
  ModalScript script;
  std::vector<bool> openAfterClick;
  script.Then([&](HWND window) {
    // The mail button is pressed twice to show that a press neither disables it nor is swallowed
    // the second time.
    for (const int button : {IDC_CONTACT_MAIL, IDC_CONTACT_MAIL, IDC_VISIT_WEBSITE}) {
      ClickButton(window, button);
      openAfterClick.push_back(::IsWindowVisible(window) != FALSE);
    }
    ::SendMessageA(window, WM_CAPTIONBUTTON, 1, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(openAfterClick, (std::vector<bool>{true, true, true}));
  // Stops the test when the count is wrong, so the indexing below stays in range.
  ASSERT_EQ(calls_.shellOpens.size(), 3u);
  EXPECT_EQ(calls_.shellOpens[0].file, "mailto:tarrock@example.org");
  EXPECT_EQ(calls_.shellOpens[1].file, "mailto:tarrock@example.org");
  EXPECT_EQ(calls_.shellOpens[2].file, "https://tarrock.example.org/");
  for (const RecordedShellOpen& open : calls_.shellOpens) {
    EXPECT_EQ(open.operation, "open");
    EXPECT_EQ(open.parameters, "(null)");
    EXPECT_EQ(open.directory, "(null)");
    EXPECT_EQ(open.show, SW_HIDE);
  }
}

// BM_CLICK makes the button itself notify its parent, so the path from control to handler is
// tested too. Escape then ends the dialog, hence IDCANCEL where the caption button gives IDOK.
TEST_F(AboutInstructionsTest, RealButtonClickReachesTheHandler) {
  AboutDialog dialog;
  ModalScript script;
  script.Then([&](HWND window) {
    ::SendMessageA(::GetDlgItem(window, IDC_VISIT_WEBSITE), BM_CLICK, 0, 0);
    PressKey(window, VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(calls_.shellOpens.size(), 1u);
  EXPECT_EQ(calls_.shellOpens[0].file, "https://tarrock.example.org/");
}

struct CloseCase {
  const char* name;
  // The dialog object is created inside the call, so no state carries over from one run to the
  // next.
  std::function<INT_PTR()> run;  // runs a fresh dialog with the script in place
};

// Number 2 must leave the dialog open and number 1 must close it with IDOK. Opening each dialog
// twice shows that the caption buttons still work after an earlier window has gone.
TEST_F(AboutInstructionsTest, CaptionButtonOneClosesEachTimeTheDialogOpens) {
  const CloseCase cases[] = {
      {"About", [] { AboutDialog d; return d.DoModal(); }},
      {"Instructions", [] { InstructionsDialog d; return d.DoModal(); }},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int opening = 0; opening < 2; ++opening) {
      ModalScript script;
      // Starts as false, so the check after the run also fails when the script never ran.
      bool openAfterOtherNumber = false;
      script.Then([&](HWND window) {
        ::SendMessageA(window, WM_CAPTIONBUTTON, 2, 0);
        openAfterOtherNumber = ::IsWindowVisible(window) != FALSE;
        // A real press on the button: the caption buttons turn it into
        // WM_CAPTIONBUTTON 1 for the dialog.
        PressNonClient(window, CaptionSlotCentre(window, 1, SM_CXDLGFRAME, SM_CYDLGFRAME));
      });
      EXPECT_EQ(c.run(), IDOK) << "opening " << opening;
      EXPECT_TRUE(openAfterOtherNumber);
    }
  }
}

TEST_F(AboutInstructionsTest, EscapeClosesEither) {
  const CloseCase cases[] = {
      {"About", [] { AboutDialog d; return d.DoModal(); }},
      {"Instructions", [] { InstructionsDialog d; return d.DoModal(); }},
  };
  for (const CloseCase& c : cases) {
    ModalScript script;
    script.Then([](HWND window) { PressKey(window, VK_ESCAPE); });
    EXPECT_EQ(c.run(), IDCANCEL) << c.name;
  }
  // Checked after both dialogs: closing with Escape must not open an address.
  EXPECT_TRUE(calls_.shellOpens.empty());
}

}  // namespace
