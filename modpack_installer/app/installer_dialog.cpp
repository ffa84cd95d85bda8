/*
 * Sets up the installer's main dialog and routes user commands to their handlers. Menu and control
 * commands come through the message map, presses on the caption-bar buttons come through
 * DefWindowProc, and both can end in the same handlers, such as OnInstall. OnInitDialog must first
 * let the base class bind the controls, then fill the list, then attach and configure the caption
 * buttons before adding any. The name and status text live in members that UpdateData copies to
 * and from the controls.
 */
#include "app/installer_dialog.h"

#include "dialogs/about_dialog.h"
#include "dialogs/instructions_dialog.h"
#include "dialogs/links.h"
#include "dialogs/new_folder_dialog.h"
#include "resources/resource.h"

namespace {

// The system-menu entry "&About Tarrock...".
constexpr UINT kAboutSystemCommand = 0x0010;

}  // namespace

BEGIN_MESSAGE_MAP(InstallerDialog, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_COMMAND(IDC_INSTALL, OnInstall)
  ON_COMMAND(IDC_UNINSTALL, OnUninstall)
  ON_LBN_DBLCLK(IDC_MODPACKLIST, OnModpackDblClk)
  ON_COMMAND(IDC_REFRESH, OnRefresh)
  ON_COMMAND(ID_APP_ABOUT, OnAbout)
  ON_COMMAND(ID_HELP_INSTRUCTIONS, OnInstructions)
  ON_COMMAND(ID_NEW_MODPACKFOLDER, OnNewModpackFolder)
  ON_COMMAND(ID_MODPACKS_FENMARSH, OnFenmarshSite)
  ON_COMMAND(ID_MODPACKS_TOBRIN, OnTobrinSite)
  ON_COMMAND(ID_APP_EXIT, OnOK)
END_MESSAGE_MAP()

InstallerDialog::InstallerDialog(CWnd* pParent)
    : CDialog(IDD, pParent), m_modpackName(""), m_status("Ready") {
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

// UpdateData runs this in both directions: TRUE copies control text into the members, FALSE copies
// the members into the controls. The base OnInitDialog does the latter, which is how "Ready" first
// appears.
void InstallerDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_MODPACKLIST, m_modpackList);
  DDX_Text(pDX, IDC_MODPACKNAME, m_modpackName);
  DDX_Text(pDX, IDC_STATUS, m_status);
}

BOOL InstallerDialog::OnInitDialog() {
  CDialog::OnInitDialog();

  CMenu* systemMenu = GetSystemMenu(FALSE);
  if (systemMenu != nullptr) {
    CString aboutText;
    aboutText.LoadString(IDS_ABOUTBOX);
    if (!aboutText.IsEmpty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      systemMenu->AppendMenu(MF_STRING, kAboutSystemCommand, aboutText);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  // Must follow CDialog::OnInitDialog, whose data exchange binds m_modpackList to its control.
  FillModpackList();

  m_buttonBitmaps[0].LoadBitmap(IDB_EXIT_HOT);
  m_buttonBitmaps[1].LoadBitmap(IDB_EXIT);
  // Attach resets the colour, offsets and kinds, so the setters have to come after it. They also
  // have to precede AddButton, which computes each button's region and tooltip area from them.
  m_captionButtons.Attach(m_hWnd);
  m_captionButtons.SetFrameKind(4);
  m_captionButtons.SetTransparentColor(RGB(255, 0, 255));
  m_captionButtons.SetSlotOffset(0);
  // The menu bar lies between the caption and the client area.
  m_captionButtons.SetTipOffset(15);
  m_captionButtons.SetButtonSizeKind(4);
  // The handles pass to the caption buttons, which delete them.
  m_captionButtons.AddButton(1, m_buttonBitmaps[0].Detach(), m_buttonBitmaps[1].Detach(), "Exit");

  // Detach empties the CBitmap, so its destructor does not delete a handle the caption buttons now
  // own.
  m_buttonBitmaps[2].LoadBitmap(IDB_INSTALL_HOT);
  m_buttonBitmaps[3].LoadBitmap(IDB_INSTALL);
  m_captionButtons.AddButton(2, m_buttonBitmaps[2].Detach(), m_buttonBitmaps[3].Detach(),
                             "Install Modpack");

  m_buttonBitmaps[4].LoadBitmap(IDB_UNINSTALL_HOT);
  m_buttonBitmaps[5].LoadBitmap(IDB_UNINSTALL);
  m_captionButtons.AddButton(3, m_buttonBitmaps[4].Detach(), m_buttonBitmaps[5].Detach(),
                             "Uninstall Modpack");

  m_buttonBitmaps[6].LoadBitmap(IDB_HELP_HOT);
  m_buttonBitmaps[7].LoadBitmap(IDB_HELP);
  m_captionButtons.AddButton(4, m_buttonBitmaps[6].Detach(), m_buttonBitmaps[7].Detach(),
                             "Help ...");

  return TRUE;
}

void InstallerDialog::SetStatus(const char* text) {
  // Pulls first so that a name typed but not yet read survives; otherwise the push below would
  // overwrite the edit box with the old m_modpackName.
  UpdateData(TRUE);
  m_status = text;
  UpdateData(FALSE);
}

void InstallerDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0x0012
  // still matches 0x0010.
  if ((nID & 0xFFF0) == kAboutSystemCommand) {
    OnAbout();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void InstallerDialog::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    // The + 1 rounds an odd gap up: a 37-pixel client and a 32-pixel icon give (37 - 32 + 1) / 2 =
    // 3.
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CPaintDC dc(this);  // the controls paint themselves
  }
}

HCURSOR InstallerDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// WM_CAPTIONBUTTON has no message map entry, so it ends up here. wParam is the id passed to
// AddButton, and the cases must match the ids in OnInitDialog.
LRESULT InstallerDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CAPTIONBUTTON) {
    switch (wParam) {
      case 1:
        OnOK();
        break;
      case 2:
        OnInstall();
        break;
      case 3:
        OnUninstall();
        break;
      case 4:
        OnAbout();
        break;
      default:
        break;
    }
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}

void InstallerDialog::OnAbout() {
  AboutDialog dialog;
  dialog.DoModal();
}

void InstallerDialog::OnInstructions() {
  InstructionsDialog dialog;
  dialog.DoModal();
}

void InstallerDialog::OnNewModpackFolder() {
  NewFolderDialog dialog;
  dialog.DoModal();
}

void InstallerDialog::OnFenmarshSite() { OpenLink(kFenmarshWebSite); }

void InstallerDialog::OnTobrinSite() { OpenLink(kTobrinWebSite); }
