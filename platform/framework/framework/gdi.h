// GDI and menu holders.
#pragma once

#include <windows.h>

class CWnd;

// Holds a bitmap handle and deletes it on destruction unless it was handed on
// with Detach.
class CBitmap {
 public:
  CBitmap() = default;
  ~CBitmap();
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // Loads bitmap resource `id` of the module's resources, replacing (and
  // deleting) a bitmap held before. False when there is no such bitmap.
  BOOL LoadBitmap(UINT id);
  void Attach(HBITMAP bitmap);
  HBITMAP Detach();
  BOOL DeleteObject();
  HBITMAP GetSafeHandle() const { return m_hObject; }
  operator HBITMAP() const { return m_hObject; }  // NOLINT

  HBITMAP m_hObject = nullptr;
};

// A menu handle that the framework does not own (a window's system menu).
class CMenu {
 public:
  CMenu() = default;
  explicit CMenu(HMENU menu) : m_hMenu(menu) {}

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  UINT GetMenuItemCount() const;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }  // NOLINT

  HMENU m_hMenu = nullptr;
};

// BeginPaint on construction, EndPaint on destruction.
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT
  BOOL DrawIcon(int x, int y, HICON icon);

  PAINTSTRUCT m_ps{};
  HDC m_hDC = nullptr;

 private:
  HWND m_hWnd;
};
