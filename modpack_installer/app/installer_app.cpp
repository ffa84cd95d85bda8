#include "app/installer_app.h"

#include "app/installer_dialog.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(InstallerApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

InstallerApp::InstallerApp() = default;

BOOL InstallerApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControlsStatic();

  InstallerDialog dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  // The dialog object ends here; nothing may find it through m_pMainWnd later.
  m_pMainWnd = nullptr;

  // No message loop: the program ends.
  return FALSE;
}
