/*
 * Keeps the one application object and drives the program through it. Constructing the object
 * registers it in a global pointer, so it must exist before AfxWinMain runs InitInstance, the
 * message loop and ExitInstance. Other Afx functions use the same pointer to find the main window
 * and the program name.
 */
#include "framework/winapp.h"

#include <commctrl.h>

#include "framework/platform_calls.h"
#include "framework/wnd.h"

namespace {

CWinApp* theApplication = nullptr;

// Takes the file name between the last separator and the last dot: C:\Tools\my.app.exe gives
// my.app. Without a separator the search yields -1, so Mid(0) keeps the whole name. A dot in first
// place is not cut, as that would leave an empty title.
CString executableTitle() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  CString name(path, static_cast<int>(length));
  const int slash = name.ReverseFind('\\') > name.ReverseFind('/') ? name.ReverseFind('\\')
                                                                    : name.ReverseFind('/');
  name = name.Mid(slash + 1);
  const int dot = name.ReverseFind('.');
  if (dot > 0) name = name.Left(dot);
  return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName)
    : m_appName(appName != nullptr ? CString(appName) : executableTitle()) {
  m_pszAppName = m_appName;
  m_hInstance = ::GetModuleHandleA(nullptr);
  if (theApplication == nullptr) theApplication = this;
}

CWinApp::~CWinApp() {
  if (theApplication == this) theApplication = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    // IsDialogMessage has already dispatched what it accepts, such as Tab or Enter, so passing the
    // message on below would deliver it twice.
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr &&
        ::IsDialogMessageA(m_pMainWnd->m_hWnd, &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return ExitInstance();
}

BOOL CWinApp::Enable3dControlsStatic() {
  // The system draws dialog controls three-dimensionally by itself.
  return TRUE;
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

void CWinApp::OnHelp() {
  // The program ships no help file; its Instructions dialog is its help.
}

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() { return theApplication != nullptr ? theApplication->m_pMainWnd : nullptr; }

const char* AfxGetAppName() {
  if (theApplication != nullptr) return theApplication->m_pszAppName;
  static const CString title = executableTitle();
  return title;
}

HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

void AfxEnableControlContainer() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
}

int AfxMessageBox(const char* text, UINT type, UINT) {
  // Only a type without an icon gets one: MB_YESNO (0x04) becomes 0x34, while MB_ICONHAND (0x10)
  // stays.
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  HWND owner = nullptr;
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->m_hWnd != nullptr && ::IsWindow(main->m_hWnd)) {
    // The last active popup may be an open dialog; with the main window as owner, that dialog
    // would stay usable behind the box.
    owner = ::GetLastActivePopup(main->m_hWnd);
  }
  return AfxPlatformCalls().MessageBoxA(owner, text, AfxGetAppName(), type);
}
