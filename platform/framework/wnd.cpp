/*
 * Wraps window handles in objects and routes dialog messages to their handlers. DialogProc finds
 * the object for a window, RouteDialogMessage saves the state around the call, and WindowProc
 * tries the message map before falling back to DefWindowProc. For a dialog that fallback mostly
 * just sets a flag, which RouteDialogMessage turns into the answer the dialog manager expects. A
 * dialog's handle is valid from WM_INITDIALOG to WM_NCDESTROY, and the data exchange functions
 * need it to reach the controls.
 */
#include "framework/wnd.h"

#include <commctrl.h>

#include "framework/winapp.h"

// --- CWnd -------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }

void CWnd::SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  if (length <= 0) {
    text.Empty();
    return;
  }
  char* buffer = text.GetBuffer(length + 1);
  // The length asked for above may be larger than the real text, so the string is cut to the
  // number of characters copied.
  const int copied = ::GetWindowTextA(m_hWnd, buffer, length + 1);
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) const {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

// The returned menu is a member of this window object, so the next call overwrites its handle.
// With revert set, the system resets the menu and returns no handle, which gives nullptr here.
CMenu* CWnd::GetSystemMenu(BOOL revert) {
  m_systemMenu.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
  return m_systemMenu.m_hMenu != nullptr ? &m_systemMenu : nullptr;
}

HWND CWnd::GetDlgItemHandle(int id) const { return ::GetDlgItem(m_hWnd, id); }

// TRUE moves data from the controls into the members, FALSE from the members into the controls.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
  LRESULT result = 0;
  // WM_COMMAND is left out because OnCommand has already offered it to the message map; a second
  // dispatch would repeat that search.
  if (message != WM_COMMAND && DispatchMessageMap(message, wParam, lParam, &result)) {
    return result;
  }
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (DispatchMessageMap(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  // Commands from menus and accelerators go on to the application object.
  CWinApp* app = AfxGetApp();
  // A control's notification carries the control's handle in lParam and so stops at this window;
  // only commands with lParam 0 reach the application.
  if (lParam == 0 && app != nullptr && app->DispatchMessageMap(WM_COMMAND, wParam, lParam, nullptr)) {
    return TRUE;
  }
  return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived, taken from m_currentMessage, so changes a handler made to its
// own parameters have no effect.
LRESULT CWnd::Default() {
  return DefWindowProc(m_currentMessage.message, m_currentMessage.wParam, m_currentMessage.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

// --- CDialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  AfxEnableControlContainer();  // the common control classes (tooltips, ...)
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  if (owner == nullptr) {
    CWnd* main = AfxGetMainWnd();
    // A dialog that is itself the main window cannot be its own owner, and the stored handle may
    // belong to a window already destroyed.
    if (main != nullptr && main != this && main->m_hWnd != nullptr && ::IsWindow(main->m_hWnd)) {
      owner = ::GetLastActivePopup(main->m_hWnd);
    }
  }
  return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), owner,
                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) const { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // The controls are read before EndDialog, while they still exist.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Reached when no handler took the message, or when a handler calls Default. Calling the system's
// DefDlgProc here would enter DialogProc again and recurse, so only the flag is set. The 0
// returned is therefore not the system's result.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  // Everything else gets the dialog manager's default processing once the
  // dialog procedure returns.
  m_defaultRequested = true;
  return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = nullptr;
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->m_hWnd = window;
    ::SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
  } else {
    dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(window, DWLP_USER));
  }
  if (dialog == nullptr) return FALSE;  // before WM_INITDIALOG (WM_SETFONT, ...)
  const INT_PTR result = dialog->RouteDialogMessage(window, message, wParam, lParam);
  // WM_NCDESTROY is the last message of the window. The object is still used after routing it, so
  // no handler may delete the object. Clearing the handle lets tests of m_hWnd see that the window
  // is gone.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, DWLP_USER, 0);
    dialog->m_hWnd = nullptr;
  }
  return result;
}

namespace {

// Messages whose result a dialog procedure returns itself instead of putting
// it into DWLP_MSGRESULT.
bool returnsResultDirectly(UINT message) {
  // A message missing here would have its result stored and TRUE returned instead; for a
  // WM_CTLCOLOR message the system would then take 1 for the brush handle.
  switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CDialog::RouteDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers may send messages to this dialog again; keep the outer state.
  const MSG outerMessage = m_currentMessage;
  const bool outerDefault = m_defaultRequested;
  m_currentMessage = MSG{window, message, wParam, lParam, 0, {0, 0}};
  m_defaultRequested = false;

  const LRESULT result = WindowProc(message, wParam, lParam);
  // Read before the outer flag is put back below, which would overwrite the answer for this
  // message.
  const bool useDefault = m_defaultRequested;

  m_currentMessage = outerMessage;
  m_defaultRequested = outerDefault;

  // Comes before the flag test because the result of WM_INITDIALOG is itself the answer: TRUE lets
  // the dialog manager set the initial focus.
  if (message == WM_INITDIALOG) return result;
  if (useDefault) return FALSE;
  if (returnsResultDirectly(message)) return result;
  ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
  // TRUE tells the dialog manager to pass on the stored result: a handler that returns 5 gives the
  // sender 5. The result is stored last because messages sent in between could overwrite it.
  return TRUE;
}

// --- CListBox ---------------------------------------------------------------

int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }

int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }

int CListBox::SetCurSel(int index) const {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
}

int CListBox::GetTextLen(int index) const {
  return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}

void CListBox::GetText(int index, CString& text) const {
  // LB_GETTEXT takes no buffer size, so the length must be known before copying. An invalid index
  // gives LB_ERR (-1) and ends as an empty string.
  const int length = GetTextLen(index);
  if (length == LB_ERR || length <= 0) {
    text.Empty();
    return;
  }
  char* buffer = text.GetBuffer(length + 1);
  const auto copied = SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  text.ReleaseBuffer(copied == LB_ERR ? 0 : static_cast<int>(copied));
}

// Returns the index of the new string, which in a sorted list box need not be the last one.
int CListBox::AddString(const char* text) const {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CListBox::DeleteString(int index) const {
  return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}

void CListBox::ResetContent() const { SendMessage(LB_RESETCONTENT); }

int CListBox::Dir(UINT attributes, const char* wildcard) const {
  return static_cast<int>(SendMessage(LB_DIR, attributes, reinterpret_cast<LPARAM>(wildcard)));
}

// --- Data exchange ----------------------------------------------------------

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // Bound afresh each time, so that a dialog object run twice binds the
  // control of its current window.
  HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
  // When the dialog has no such control, the object keeps the handle it had.
  if (item != nullptr) control.m_hWnd = item;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
  // A missing control leaves the value untouched, whereas an empty control empties it when saving.
  if (item == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    const int length = ::GetWindowTextLengthA(item);
    if (length <= 0) {
      value.Empty();
      return;
    }
    char* buffer = value.GetBuffer(length + 1);
    const int copied = ::GetWindowTextA(item, buffer, length + 1);
    value.ReleaseBuffer(copied < 0 ? 0 : copied);
  } else {
    ::SetWindowTextA(item, value);
  }
}
