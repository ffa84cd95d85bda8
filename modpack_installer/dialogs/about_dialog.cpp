/*
 * Runs the About box: window messages set up and answer its caption button, while the message map
 * sends the two link buttons to OpenLink.
 */
#include "dialogs/about_dialog.h"

#include "dialogs/caption_setup.h"
#include "dialogs/links.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(AboutDialog, CDialog)
  ON_BN_CLICKED(IDC_CONTACT_MAIL, OnContactMail)
  ON_BN_CLICKED(IDC_VISIT_WEBSITE, OnVisitWebsite)
END_MESSAGE_MAP()

AboutDialog::AboutDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

LRESULT AboutDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetUpCloseButton(m_captionButtons, m_hWnd, m_hotBitmap, m_normalBitmap, 0, "Exit");
  } else if (message == WM_CAPTIONBUTTON && wParam == 1) {
    // Button 1 is the id SetUpCloseButton registers; the message still goes on to the base class
    // afterwards.
    OnOK();
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}

void AboutDialog::OnContactMail() { OpenLink(kContactMailAddress); }

void AboutDialog::OnVisitWebsite() { OpenLink(kAuthorWebSite); }
