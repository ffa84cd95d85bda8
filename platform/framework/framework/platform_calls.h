// The calls through which the program reaches the user and other programs:
// message boxes, the shell, process starts and file copies. Production code
// uses the real functions; a test puts its own table in place to record what
// the program shows and starts.
#pragma once

#include <windows.h>
#include <shellapi.h>

class PlatformCalls {
 public:
  PlatformCalls() = default;
  virtual ~PlatformCalls() = default;
  PlatformCalls(const PlatformCalls&) = delete;
  PlatformCalls& operator=(const PlatformCalls&) = delete;

  virtual int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
  virtual HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file,
                                  const char* parameters, const char* directory, int show);
  virtual BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
  virtual BOOL CreateProcessA(const char* application, char* commandLine,
                              SECURITY_ATTRIBUTES* processAttributes,
                              SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles,
                              DWORD creationFlags, void* environment, const char* directory,
                              STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInfo);
  virtual BOOL CopyFileA(const char* existing, const char* target, BOOL failIfExists);
};

// The table in use.
PlatformCalls& AfxPlatformCalls();
// Puts `calls` in place (null: the real functions again); returns the table
// that was in use.
PlatformCalls* AfxSetPlatformCalls(PlatformCalls* calls);
