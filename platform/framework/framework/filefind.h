// Directory search with the wildcards * and ?.
#pragma once

#include <windows.h>

#include "framework/cstring.h"

class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind();
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // Starts a search; true when at least one entry matches. The first entry
  // is current after the first FindNextFile.
  BOOL FindFile(const char* name = "*.*");
  // Makes the next entry current; false when it was the last one.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA next_{};
  WIN32_FIND_DATAA current_{};
  bool hasNext_ = false;
};
