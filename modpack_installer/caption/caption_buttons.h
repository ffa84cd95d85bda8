// Bitmap buttons with tooltips in the caption bar of a window.
//
// The object subclasses its host window: it draws its buttons after every
// non-client repaint, tracks the cursor through the non-client hit-tests, and
// turns a non-client left press on a button into WM_CAPTIONBUTTON (wParam the
// button id, lParam the press's lParam), sent to the host before the press
// returns. It owns its buttons' bitmaps and regions from AddButton on.
#pragma once

#include <windows.h>

constexpr UINT WM_CAPTIONBUTTON = WM_USER + 1;

// One button in the caption, in the order of adding; CaptionButtons owns the
// records and, from AddButton on, each record's bitmaps and region.
struct CaptionButton {
  int width;       // caption button cell size when the button was added
  int height;
  int id;          // the host's number; its low 16 bits travel with WM_CAPTIONBUTTON
  HBITMAP normal;  // drawn while the cursor is not over the button
  HBITMAP hot;     // drawn while it is; the normal bitmap when the host gave none
  HRGN region;     // hit area in screen coordinates
  CaptionButton* next;
};

// Draws the bitmap at (x, y) of the destination DC with every pixel of the key
// colour left see-through (the caption buttons draw through this).
void DrawTransparentBitmap(HDC destination, HBITMAP bitmap, int x, int y, COLORREF key);

// The window procedure that CaptionButtons::Attach installs on its host.
LRESULT CALLBACK CaptionButtonsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CaptionButtons {
 public:
  CaptionButtons();
  ~CaptionButtons();
  CaptionButtons(const CaptionButtons&) = delete;
  CaptionButtons& operator=(const CaptionButtons&) = delete;

  void Attach(HWND host);
  void SetTransparentColor(COLORREF colour);
  void SetFrameKind(int kind);
  void SetButtonSizeKind(int kind);
  void SetSlotOffset(int slots);
  void SetTipOffset(int pixels);
  void AddButton(int id, HBITMAP hot, HBITMAP normal, const char* tip);
  void Release();
  void RedrawAll();
  void DrawButton(CaptionButton* button, bool hot, int position);

 private:
  friend LRESULT CALLBACK CaptionButtonsProc(HWND, UINT, WPARAM, LPARAM);
  friend struct CaptionButtonsProbe;  // tests look at the state through this

  SIZE FrameSize() const;
  SIZE ButtonSize() const;
  HRGN ButtonRegion(int slot) const;
  RECT TipRect(int slot) const;
  void UpdateRegions();
  void TrackHover(POINTS point);
  LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

  int tipOffset_ = 0;
  HWND tooltip_ = nullptr;
  POINTS lastCursor_;
  WNDPROC previousProc_ = nullptr;
  HWND host_ = nullptr;
  CaptionButton* buttons_ = nullptr;
  HBITMAP currentBitmap_ = nullptr;
  int buttonCount_ = 0;
  COLORREF transparentColor_ = 0;
  int frameKind_ = 4;
  int buttonSizeKind_ = 4;
  int slotOffset_ = 0;

  // Test seams, unset in the program: told of every button draw, and of every
  // GDI object the buttons delete (bitmaps and regions).
  static inline void (*drawObserver_)(int id, bool hot, int position, HBITMAP drawn, int x,
                                      int y) = nullptr;
  static inline void (*deleteObserver_)(HGDIOBJ object) = nullptr;
};
