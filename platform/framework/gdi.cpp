/*
 * Holds GDI and menu handles and forwards to the Win32 calls. LoadBitmap and Attach delete the
 * bitmap held before they store another, and the destructor deletes the last one.
 */
#include "framework/gdi.h"

#include "framework/winapp.h"
#include "framework/wnd.h"

CBitmap::~CBitmap() { DeleteObject(); }

BOOL CBitmap::LoadBitmap(UINT id) {
  DeleteObject();
  m_hObject = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
  return m_hObject != nullptr;
}

void CBitmap::Attach(HBITMAP bitmap) {
  DeleteObject();
  m_hObject = bitmap;
}

HBITMAP CBitmap::Detach() {
  HBITMAP bitmap = m_hObject;
  m_hObject = nullptr;
  return bitmap;
}

BOOL CBitmap::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  const BOOL deleted = ::DeleteObject(m_hObject);
  // Cleared even when the delete failed, so the destructor never deletes the same handle again.
  m_hObject = nullptr;
  return deleted;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  return ::AppendMenuA(m_hMenu, flags, id, text);
}

UINT CMenu::GetMenuItemCount() const {
  const int count = ::GetMenuItemCount(m_hMenu);
  // A failed count is -1, which would turn into 4294967295 as a UINT.
  return count < 0 ? 0u : static_cast<UINT>(count);
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
