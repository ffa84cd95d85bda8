// The application object and the program-wide services.
#pragma once

#include <windows.h>

#include "framework/cmdtarget.h"
#include "framework/cstring.h"

class CWnd;

class CWinApp : public CCmdTarget {
 public:
  // `appName` null: the title is the executable's file name without extension.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop, for programs whose InitInstance returns TRUE.
  virtual int Run();

  BOOL Enable3dControlsStatic();
  HICON LoadIcon(UINT id) const;

  const char* m_pszAppName;
  HINSTANCE m_hInstance;
  CWnd* m_pMainWnd = nullptr;

  afx_msg void OnHelp();

  DECLARE_MESSAGE_MAP()

 private:
  CString m_appName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application title: the application's name, or without an application
// object the executable's file name without extension.
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The program's start (WinMain of the framework).
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// Support for ActiveX controls in dialogs; the framework hosts none, so this
// only prepares the common controls.
void AfxEnableControlContainer();

// A message box with the application title as caption and, when `type` names
// no icon, the warning icon.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
