/*
 * Shows the Instructions dialog, whose caption button is set up on WM_INITDIALOG and closes it
 * through OnOK.
 */
#include "dialogs/instructions_dialog.h"

#include "dialogs/caption_setup.h"

InstructionsDialog::InstructionsDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

LRESULT InstructionsDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetUpCloseButton(m_captionButtons, m_hWnd, m_hotBitmap, m_normalBitmap, 0, "Exit");
  } else if (message == WM_CAPTIONBUTTON && wParam == 1) {
    // The 1 matches the id given in SetUpCloseButton.
    OnOK();
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}
