#include "dialogs/new_folder_dialog.h"

#include <direct.h>

#include "dialogs/caption_setup.h"
#include "resources/resource.h"

NewFolderDialog::NewFolderDialog(CWnd* pParent)
    : CDialog(IDD, pParent), m_folderName("Enter_the_name_of_the_new_folder_you_want_created") {}

INT_PTR NewFolderDialog::DoModal() { return CDialog::DoModal(); }

void NewFolderDialog::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_FOLDERNAME, m_folderName); }

void NewFolderDialog::OnOK() {
  UpdateData(TRUE);
  if (!m_folderName.IsEmpty()) {
    // One level each, results not looked at: a missing root or an existing
    // folder leaves that root as it was, and the other root is still tried.
    _mkdir(CString("modpack\\") + m_folderName);
    _mkdir(CString("modpackx\\") + m_folderName);
  }
  EndDialog(IDOK);
}

LRESULT NewFolderDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      ShowWindow(SW_HIDE);
      break;
    case WM_INITDIALOG:
      // The close box takes the rightmost caption cell; the button goes left of it.
      SetUpCloseButton(m_captionButtons, m_hWnd, m_hotBitmap, m_normalBitmap, 1, "OK");
      break;
    case WM_CAPTIONBUTTON:
      if (wParam == 1) OnOK();
      break;
    default:
      break;
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}
