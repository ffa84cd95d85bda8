/*
 * Forwards each virtual call to the Win32 function of the same name and keeps one program-wide
 * pointer to the table in use. Callers reach the table through AfxPlatformCalls, so a swap
 * redirects the calls made after it. The pointer is neither locked nor owning: a replacement table
 * must outlive its use.
 */
#include "framework/platform_calls.h"

namespace {

PlatformCalls realCalls;
PlatformCalls* callsInUse = &realCalls;

}  // namespace

int PlatformCalls::MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  // The leading :: selects the Win32 function; without it the method would call itself.
  return ::MessageBoxA(owner, text, caption, type);
}

HINSTANCE PlatformCalls::ShellExecuteA(HWND owner, const char* operation, const char* file,
                                       const char* parameters, const char* directory, int show) {
  return ::ShellExecuteA(owner, operation, file, parameters, directory, show);
}

BOOL PlatformCalls::ShellExecuteExA(SHELLEXECUTEINFOA* info) { return ::ShellExecuteExA(info); }

BOOL PlatformCalls::CreateProcessA(const char* application, char* commandLine,
                                   SECURITY_ATTRIBUTES* processAttributes,
                                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles,
                                   DWORD creationFlags, void* environment, const char* directory,
                                   STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInfo) {
  return ::CreateProcessA(application, commandLine, processAttributes, threadAttributes,
                          inheritHandles, creationFlags, environment, directory, startupInfo,
                          processInfo);
}

BOOL PlatformCalls::CopyFileA(const char* existing, const char* target, BOOL failIfExists) {
  return ::CopyFileA(existing, target, failIfExists);
}

PlatformCalls& AfxPlatformCalls() { return *callsInUse; }

PlatformCalls* AfxSetPlatformCalls(PlatformCalls* calls) {
  PlatformCalls* previous = callsInUse;
  // Null maps to the built-in table, so the pointer is never null and AfxPlatformCalls can
  // dereference it unchecked.
  callsInUse = calls != nullptr ? calls : &realCalls;
  return previous;
}
