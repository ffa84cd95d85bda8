#include "caption_buttons.h"

#include <climits>

#include <commctrl.h>

#include "scoped_gdi.h"

namespace {

// Where the cursor is taken to be before the first hit-test: far off every
// screen, so outside every button.
constexpr POINTS kNowhere{SHRT_MIN, SHRT_MIN};

// A TOOLINFO describing one button's tooltip area. The 32-bit program this
// follows passed a 44-byte TOOLINFO, the size of the first version of the
// structure there; on 64-bit Windows the same first version is
// TTTOOLINFOA_V1_SIZE bytes, which is what is used here.
TOOLINFOA ToolInfo(HWND host, int id, const RECT& rect, const char* tip) {
  TOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V1_SIZE;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = host;
  info.uId = static_cast<UINT_PTR>(id);
  info.rect = rect;
  info.hinst = nullptr;
  info.lpszText = const_cast<char*>(tip);
  return info;
}

bool Holds(HRGN region, POINTS point) { return PtInRegion(region, point.x, point.y) != FALSE; }

}  // namespace

CaptionButtons::CaptionButtons() : lastCursor_(kNowhere) {}

CaptionButtons::~CaptionButtons() { Release(); }

// The host's GWL_USERDATA and GWL_WNDPROC slots hold pointers; on 64-bit
// Windows they are reached with SetWindowLongPtrA and the GWLP_ indices, where
// the 32-bit original used SetWindowLongA.
void CaptionButtons::Attach(HWND host) {
  host_ = host;
  SetWindowLongPtrA(host_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CaptionButtonsProc)));

  tooltip_ = CreateWindowExA(0, "tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, host_,
                             nullptr, nullptr, nullptr);
  SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  buttons_ = nullptr;
  buttonCount_ = 0;
  transparentColor_ = 0;
  slotOffset_ = 0;
  tipOffset_ = 0;
  frameKind_ = 4;
  buttonSizeKind_ = 4;
}

void CaptionButtons::SetTransparentColor(COLORREF colour) { transparentColor_ = colour; }
void CaptionButtons::SetFrameKind(int kind) { frameKind_ = kind; }
void CaptionButtons::SetButtonSizeKind(int kind) { buttonSizeKind_ = kind; }
void CaptionButtons::SetSlotOffset(int slots) { slotOffset_ = slots; }
void CaptionButtons::SetTipOffset(int pixels) { tipOffset_ = pixels; }

SIZE CaptionButtons::FrameSize() const {
  if (frameKind_ == 3) return {GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  return {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
}

SIZE CaptionButtons::ButtonSize() const {
  if (buttonSizeKind_ == 3) return {GetSystemMetrics(SM_CXSMSIZE), GetSystemMetrics(SM_CYSMSIZE)};
  return {GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE)};
}

HRGN CaptionButtons::ButtonRegion(int slot) const {
  const SIZE frame = FrameSize();
  const SIZE cell = ButtonSize();
  RECT window{};
  GetWindowRect(host_, &window);
  return CreateRectRgn(window.right - frame.cx - slot * cell.cx, window.top + frame.cy,
                       window.right - frame.cx - (slot - 1) * cell.cx, window.top + frame.cy + cell.cy);
}

RECT CaptionButtons::TipRect(int slot) const {
  const SIZE frame = FrameSize();
  const SIZE cell = ButtonSize();
  RECT client{};
  GetClientRect(host_, &client);
  return {client.right - slot * cell.cx - 1, client.top - tipOffset_ - frame.cy - cell.cy,
          client.right - (slot - 1) * cell.cx - 1, client.top - tipOffset_ - frame.cy};
}

void CaptionButtons::AddButton(int id, HBITMAP hot, HBITMAP normal, const char* tip) {
  if (!hot) hot = normal;
  const SIZE cell = ButtonSize();
  auto* button = new CaptionButton{cell.cx, cell.cy, id, normal, hot, nullptr, nullptr};
  ++buttonCount_;
  const int slot = slotOffset_ + buttonCount_;
  button->region = ButtonRegion(slot);

  TOOLINFOA info = ToolInfo(host_, id, TipRect(slot), tip);
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));

  CaptionButton** end = &buttons_;
  while (*end) end = &(*end)->next;
  *end = button;

  RedrawAll();
}

void CaptionButtons::Release() {
  auto free = [](HGDIOBJ object) {
    if (deleteObserver_) deleteObserver_(object);
    DeleteObject(object);
  };
  while (buttons_) {
    CaptionButton* button = buttons_;
    buttons_ = button->next;
    free(button->normal);
    if (button->hot != button->normal) free(button->hot);
    free(button->region);
    delete button;
  }
}

void CaptionButtons::RedrawAll() {
  int position = 1;
  for (CaptionButton* button = buttons_; button; button = button->next, ++position)
    DrawButton(button, Holds(button->region, lastCursor_), position);
}

void CaptionButtons::DrawButton(CaptionButton* button, bool hot, int position) {
  const int frameY = FrameSize().cy;
  const int cellWidth = ButtonSize().cx;
  gdi::ScopedWindowDC dc(host_);
  RECT client{};
  GetClientRect(host_, &client);

  currentBitmap_ = hot ? button->hot : button->normal;

  // The hot bitmap is taken to be as large as the normal one.
  BITMAP size{};
  GetObjectA(button->normal, sizeof size, &size);
  // Centred in a caption button cell of the normal size, whatever the size kind.
  const int dx = (GetSystemMetrics(SM_CXSIZE) - size.bmWidth) / 2;
  const int dy = (GetSystemMetrics(SM_CYSIZE) - size.bmHeight) / 2;
  const int x = client.right + dx - (slotOffset_ + position) * cellWidth;
  const int y = frameY + dy;

  if (drawObserver_) drawObserver_(button->id, hot, position, currentBitmap_, x, y);
  DrawTransparentBitmap(dc, currentBitmap_, x, y, transparentColor_);
}

void CaptionButtons::UpdateRegions() {
  int position = 1;
  for (CaptionButton* button = buttons_; button; button = button->next, ++position) {
    const int slot = slotOffset_ + position;
    HRGN old = button->region;
    button->region = ButtonRegion(slot);
    if (deleteObserver_) deleteObserver_(old);
    DeleteObject(old);

    TOOLINFOA info = ToolInfo(host_, button->id, TipRect(slot), nullptr);
    SendMessageA(tooltip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void CaptionButtons::TrackHover(POINTS point) {
  int position = 1;
  for (CaptionButton* button = buttons_; button; button = button->next, ++position) {
    const bool holdsNew = Holds(button->region, point);
    const bool holdsLast = Holds(button->region, lastCursor_);
    if (holdsNew && holdsLast) break;  // moved within this button
    if (holdsNew)
      DrawButton(button, true, position);
    else if (holdsLast)
      DrawButton(button, false, position);
  }
  lastCursor_ = point;
}

LRESULT CaptionButtons::PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  return CallWindowProcA(previousProc_, window, message, wParam, lParam);
}

LRESULT CALLBACK CaptionButtonsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CaptionButtons*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return DefWindowProcA(window, message, wParam, lParam);

  switch (message) {
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->previousProc_));
      self->Release();
      return self->PassOn(window, message, wParam, lParam);

    case WM_MOVE:
    case WM_SIZE:
      if (self->buttons_) self->UpdateRegions();
      return self->PassOn(window, message, wParam, lParam);

    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
      self->RedrawAll();
      return self->PassOn(window, message, wParam, lParam);

    case WM_NCHITTEST:
      self->TrackHover(MAKEPOINTS(lParam));
      return self->PassOn(window, message, wParam, lParam);

    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      const LRESULT result = self->PassOn(window, message, wParam, lParam);
      self->RedrawAll();
      return result;
    }

    case WM_NCMOUSEMOVE: {
      // The tooltip areas lie above the client area, where the tooltip's own
      // watch over the host (TTF_SUBCLASS) sees no mouse moves on every
      // system. Hand it the move as the client-area move it understands, so
      // that the button texts show; the move then goes on as usual.
      POINT point{MAKEPOINTS(lParam).x, MAKEPOINTS(lParam).y};
      ScreenToClient(window, &point);
      MSG relay{window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y), static_cast<DWORD>(GetMessageTime()), point};
      SendMessageA(self->tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
      return self->PassOn(window, message, wParam, lParam);
    }

    case WM_NCLBUTTONDOWN: {
      const POINTS point = MAKEPOINTS(lParam);
      for (CaptionButton* button = self->buttons_; button; button = button->next) {
        if (Holds(button->region, point)) {
          // The host may do anything in its handler, even destroy itself and
          // with it the buttons: nothing here is touched after the send.
          SendMessageA(self->host_, WM_CAPTIONBUTTON, static_cast<WPARAM>(button->id & 0xFFFF), lParam);
          return 0;
        }
      }
      return self->PassOn(window, message, wParam, lParam);
    }

    default:
      return self->PassOn(window, message, wParam, lParam);
  }
}

// The key colour is masked out in two monochrome masks and the bitmap is
// combined with the background in a memory DC before it reaches the
// destination. Every DC and bitmap made here is given back when the function
// returns (the owners undo in reverse order of declaration: first the
// selections, then the scratch bitmaps, then the DCs).
void DrawTransparentBitmap(HDC destination, HBITMAP bitmap, int x, int y, COLORREF key) {
  // 1. The bitmap in a source DC.
  gdi::ScopedMemoryDC source(destination);
  gdi::ScopedSelect sourceSelection(source, bitmap);

  // 2. Its size in the source DC's logical units.
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  POINT size{info.bmWidth, info.bmHeight};
  DPtoLP(source, &size, 1);
  const int w = size.x;
  const int h = size.y;

  // 3. Four scratch DCs.
  gdi::ScopedMemoryDC back(destination);
  gdi::ScopedMemoryDC object(destination);
  gdi::ScopedMemoryDC memory(destination);
  gdi::ScopedMemoryDC save(destination);

  // 4. Two monochrome masks and two colour bitmaps, selected into them.
  gdi::ScopedBitmap backBitmap(CreateBitmap(w, h, 1, 1, nullptr));
  gdi::ScopedBitmap objectBitmap(CreateBitmap(w, h, 1, 1, nullptr));
  gdi::ScopedBitmap memoryBitmap(CreateCompatibleBitmap(destination, w, h));
  gdi::ScopedBitmap saveBitmap(CreateCompatibleBitmap(destination, w, h));
  gdi::ScopedSelect backSelection(back, backBitmap);
  gdi::ScopedSelect objectSelection(object, objectBitmap);
  gdi::ScopedSelect memorySelection(memory, memoryBitmap);
  gdi::ScopedSelect saveSelection(save, saveBitmap);

  // 5.
  SetMapMode(source, GetMapMode(destination));
  // 6. Keep the bitmap's own pixels.
  BitBlt(save, 0, 0, w, h, source, 0, 0, SRCCOPY);
  // 7. Object mask: white where the bitmap has the key colour, black elsewhere.
  const COLORREF previousBackground = SetBkColor(source, key);
  BitBlt(object, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SetBkColor(source, previousBackground);
  // 8. The inverse mask.
  BitBlt(back, 0, 0, w, h, object, 0, 0, NOTSRCCOPY);
  // 9. The background under the bitmap.
  BitBlt(memory, 0, 0, w, h, destination, x, y, SRCCOPY);
  // 10. Background blackened where the bitmap is opaque.
  BitBlt(memory, 0, 0, w, h, object, 0, 0, SRCAND);
  // 11. The bitmap's see-through pixels blackened.
  BitBlt(source, 0, 0, w, h, back, 0, 0, SRCAND);
  // 12. Bitmap and background combined.
  BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCPAINT);
  // 13.
  BitBlt(destination, x, y, w, h, memory, 0, 0, SRCCOPY);
  // 14. The bitmap gets its pixels back.
  BitBlt(source, 0, 0, w, h, save, 0, 0, SRCCOPY);
  // 15. Done by the owners on the way out.
}
