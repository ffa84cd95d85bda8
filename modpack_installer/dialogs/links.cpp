/*
 * Passes an address to the shell, which picks the program registered for it.
 */
#include "dialogs/links.h"

#include "framework/framework.h"

void OpenLink(const char* address) {
  AfxPlatformCalls().ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_HIDE);
}
