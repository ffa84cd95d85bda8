/*
 * Runs a directory search that reads one entry ahead. FindFile only fetches the first entry, so
 * FindNextFile must be called before any name or attribute is read. When FindNextFile returns
 * FALSE after a successful FindFile, the entry it just made current is the last one and still
 * counts.
 */
#include "framework/filefind.h"

#include <cstring>

CFileFind::~CFileFind() { Close(); }

BOOL CFileFind::FindFile(const char* name) {
  // Releases the handle of an earlier search when the object is reused.
  Close();
  handle_ = ::FindFirstFileA(name != nullptr ? name : "*.*", &next_);
  hasNext_ = handle_ != INVALID_HANDLE_VALUE;
  return hasNext_;
}

BOOL CFileFind::FindNextFile() {
  if (!hasNext_) return FALSE;
  current_ = next_;
  hasNext_ = ::FindNextFileA(handle_, &next_) != FALSE;
  return hasNext_;
}

void CFileFind::Close() {
  if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  hasNext_ = false;
}

CString CFileFind::GetFileName() const { return CString(current_.cFileName); }

BOOL CFileFind::IsDirectory() const { return (current_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

BOOL CFileFind::IsDots() const {
  return IsDirectory() && (std::strcmp(current_.cFileName, ".") == 0 || std::strcmp(current_.cFileName, "..") == 0);
}
