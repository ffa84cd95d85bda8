/*
 * Implements a string class over std::string with int lengths and positions, where a failed search
 * gives -1. A null text pointer counts as empty text when building, assigning, comparing or
 * appending. GetBuffer and ReleaseBuffer form a pair: the first exposes the storage for writing,
 * and the second sets the length to match what was written.
 */
#include "framework/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/winapp.h"

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

CString::CString(const char* text) : text_(text != nullptr ? text : "") {}

CString::CString(const char* text, int length) {
  if (text != nullptr && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<std::size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  text_ = text != nullptr ? text : "";
  return *this;
}

CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text != nullptr) text_ += text;
  return *this;
}

CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

int CString::Compare(const char* text) const {
  return std::strcmp(text_.c_str(), text != nullptr ? text : "");
}

// Folds only A to Z, so other letters compare by their byte value. Comparing as unsigned char puts
// bytes from 0x80 up after ASCII, and the result is exactly -1, 0 or 1.
int CString::CompareNoCase(const char* text) const {
  const char* a = text_.c_str();
  const char* b = text != nullptr ? text : "";
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(foldAscii(*a));
    const auto cb = static_cast<unsigned char>(foldAscii(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int CString::Remove(char ch) {
  const auto before = text_.size();
  std::erase(text_, ch);
  return static_cast<int>(before - text_.size());
}

int CString::Replace(const char* from, const char* to) {
  // An empty pattern would match at every position and the loop below would not end.
  if (from == nullptr || *from == '\0') return 0;
  const std::string pattern(from);
  const std::string replacement(to != nullptr ? to : "");
  int count = 0;
  std::size_t at = 0;
  while ((at = text_.find(pattern, at)) != std::string::npos) {
    text_.replace(at, pattern.size(), replacement);
    // Moves past the inserted text so that it is not searched again. Replacing "a" with "aa" in
    // "aba" gives "aabaa" and a count of 2.
    at += replacement.size();
    ++count;
  }
  return count;
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  const auto at = text_.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Empty or null text is found at the start position itself, and a start beyond the end gives -1.
int CString::Find(const char* text, int start) const {
  if (start < 0) start = 0;
  const auto at = text_.find(text != nullptr ? text : "", static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const auto at = text_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
  if (count <= 0) return {};
  return CString(text_.substr(0, static_cast<std::size_t>(count)).c_str());
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  // A start at or past the end gives an empty string, where substr would throw for one past it. A
  // count that is too large is cut: Mid(2, 10) of "castle" is "stle".
  if (first >= GetLength() || count <= 0) return {};
  return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)).c_str());
}

CString CString::Right(int count) const {
  if (count <= 0) return {};
  if (count >= GetLength()) return *this;
  // For "castle" and a count of 3 the start is 6 - 3 = 3, which gives "tle".
  return CString(text_.substr(text_.size() - static_cast<std::size_t>(count)).c_str());
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // second pass.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    text_.clear();
  } else {
    // One extra byte for the terminator that vsnprintf writes, cut off again below. Formatting
    // into a separate string lets an argument point into this string's own text.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(length));
    text_ = std::move(out);
  }
  va_end(args);
}

// Text beyond the buffer's 1023 characters is cut off. An id that cannot be loaded leaves the
// string empty, not with its old value.
BOOL CString::LoadString(UINT id) {
  char buffer[1024];
  const int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  if (length <= 0) {
    text_.clear();
    return FALSE;
  }
  text_.assign(buffer, static_cast<std::size_t>(length));
  return TRUE;
}

char* CString::GetBuffer(int minLength) {
  // Only grows the string, never shortens it, and fills the new part with zeros. After
  // GetBuffer(260) on an empty string and a write of "abc", ReleaseBuffer with a negative length
  // finds the first zero and sets the length to 3.
  if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    text_.resize(std::strlen(text_.c_str()));
  } else {
    text_.resize(static_cast<std::size_t>(newLength));
  }
}

CString operator+(const CString& a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}

CString operator+(const CString& a, const char* b) {
  CString out(a);
  out += b;
  return out;
}

CString operator+(const char* a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}

CString operator+(const CString& a, char b) {
  CString out(a);
  out += b;
  return out;
}

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Orders by byte value with case counting, so "Snow" comes before "castle".
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
