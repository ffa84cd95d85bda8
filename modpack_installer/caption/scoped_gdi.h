// Small owners for GDI handles: each gives back what it holds when it goes out
// of scope, so that a drawing routine cannot leak a DC, a bitmap or leave an
// object selected. Declare them in the order in which they must be undone last
// to first.
#pragma once

#include <windows.h>

namespace gdi {

// A DC from GetWindowDC / GetDC, given back with ReleaseDC.
class ScopedWindowDC {
 public:
  explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
  ~ScopedWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDC(const ScopedWindowDC&) = delete;
  ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A DC from CreateCompatibleDC, deleted with DeleteDC.
class ScopedMemoryDC {
 public:
  explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~ScopedMemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

// Any object made by a Create... function, deleted with DeleteObject.
template <typename T>
class ScopedObject {
 public:
  explicit ScopedObject(T object) : object_(object) {}
  ~ScopedObject() {
    if (object_) DeleteObject(object_);
  }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  operator T() const { return object_; }

 private:
  T object_;
};

using ScopedBitmap = ScopedObject<HBITMAP>;

// Selects an object into a DC and selects the previous one back on the way out.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace gdi
