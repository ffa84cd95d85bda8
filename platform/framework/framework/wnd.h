// Windows, dialogs and controls.
//
// A CDialog runs a dialog template of the module's resources with the system's
// dialog manager. Its dialog procedure hands every message to WindowProc,
// which looks through the message map and gives what no entry takes to the
// virtual DefWindowProc. CDialog::DefWindowProc runs OnInitDialog for
// WM_INITDIALOG and leaves every other message to the dialog manager's default
// processing. The window's own GWLP_USERDATA slot is left free for others
// (caption buttons keep their object there); the dialog object is found
// through DWLP_USER.
#pragma once

#include <windows.h>

#include "framework/cmdtarget.h"
#include "framework/cstring.h"
#include "framework/gdi.h"

class CDataExchange;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override = default;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL IsIconic() const;
  BOOL IsWindowVisible() const;
  BOOL ShowWindow(int command) const;
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  void SetWindowText(const char* text) const;
  void GetWindowText(CString& text) const;
  HICON SetIcon(HICON icon, BOOL big) const;
  // The window's system menu, or null when it has none. The object lives as
  // long as this CWnd.
  CMenu* GetSystemMenu(BOOL revert);
  HWND GetDlgItemHandle(int id) const;

  // Data exchange between the bound controls and the m_... members:
  // `saveAndValidate` TRUE pulls the controls into the members, FALSE pushes.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  // Routes one message: the message map first, DefWindowProc for the rest.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Receives every message no map entry took.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The default processing of the message being handled (for handlers that
  // take only some cases of a message).
  LRESULT Default();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  MSG m_currentMessage{};

 private:
  CMenu m_systemMenu;
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override = default;

  // Runs the dialog modally and returns the value given to EndDialog, or -1
  // when the dialog could not be created. Without a parent window the
  // application's main window (if it is open) owns the dialog, so that it
  // takes no input while the dialog is open.
  virtual INT_PTR DoModal();
  void EndDialog(int result) const;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDHelp = 0;

 protected:
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR RouteDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool m_defaultRequested = false;
};

class CListBox : public CWnd {
 public:
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index) const;
  int GetTextLen(int index) const;
  // Text of entry `index`; empty when there is none.
  void GetText(int index, CString& text) const;
  int AddString(const char* text) const;
  int DeleteString(int index) const;
  void ResetContent() const;
  // LB_DIR: adds the entries of a directory listing.
  int Dir(UINT attributes, const char* wildcard) const;
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Exchanges the text of control `id` with `value`.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
