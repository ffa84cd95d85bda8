// A byte string in the framework's style: NUL-terminated text that converts to
// `const char*` wherever the Win32 API wants one.
#pragma once

#include <windows.h>

#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: implicit like the framework's
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);

  operator const char*() const { return text_.c_str(); }  // NOLINT
  const char* GetString() const { return text_.c_str(); }
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  char GetAt(int index) const { return text_[static_cast<std::size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  // Byte-wise comparison: < 0, 0 or > 0.
  int Compare(const char* text) const;
  // Comparison that folds only the ASCII letters A to Z.
  int CompareNoCase(const char* text) const;

  // Removes every `ch`; returns how many were removed.
  int Remove(char ch);
  // Replaces every occurrence of `from` (not empty) by `to`; returns the count.
  int Replace(const char* from, const char* to);
  // Position of the first `ch` / `text` at or after `start`, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char ch) const;
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Loads string resource `id` of the module's resources; false (and empty)
  // when there is none.
  BOOL LoadString(UINT id);

  // Writable buffer of at least `minLength` characters plus the terminator;
  // ReleaseBuffer takes the length from the terminator (or `newLength`).
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
