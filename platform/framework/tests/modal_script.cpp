/*
 * Runs scripted steps against modal dialogs while the test's own code is blocked inside them. A
 * CBT hook on the current thread sees each dialog being created and puts a timer on it; the
 * dialog's message loop then calls OnTimer, which records the caption and runs the next queued
 * step. The static callbacks find their script through one global pointer, so only one script can
 * be in use at a time.
 */
#include "modal_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ModalScript* activeScript = nullptr;
constexpr UINT_PTR kStepTimer = 0x5C21;

bool isDialogClass(const CREATESTRUCTA* create) {
  if ((create->style & WS_CHILD) != 0) return false;
  const char* className = create->lpszClass;
  // A class may be given as an atom instead of a string, and such a value must not be read as
  // text. 0x8002 is 32770, the atom form of "#32770".
  if (IS_INTRESOURCE(className)) return LOWORD(reinterpret_cast<ULONG_PTR>(className)) == 0x8002;
  return std::strcmp(className, "#32770") == 0;
}

}  // namespace

ModalScript::ModalScript() {
  activeScript = this;
  hook_ = ::SetWindowsHookExA(WH_CBT, &ModalScript::CbtHook, nullptr, ::GetCurrentThreadId());
}

ModalScript::~ModalScript() {
  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  activeScript = nullptr;
}

ModalScript& ModalScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

LRESULT CALLBACK ModalScript::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && activeScript != nullptr) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
    if (isDialogClass(create)) {
      ::SetTimer(reinterpret_cast<HWND>(wParam), kStepTimer, 0, &ModalScript::OnTimer);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK ModalScript::OnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(window, id);
  ModalScript* script = activeScript;
  if (script == nullptr) return;
  if (!::IsWindowVisible(window)) {
    // The modal loop shows the dialog once its queue is empty; act after that.
    ::SetTimer(window, id, 0, &ModalScript::OnTimer);
    return;
  }
  script->opened_.push_back(WindowText(window));
  if (script->steps_.empty()) {
    ADD_FAILURE() << "a dialog \"" << WindowText(window) << "\" opened that the test did not expect";
    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // Taken off the queue before it runs: a step that opens another dialog re-enters OnTimer, which
  // must find the following step at the front.
  Step step = std::move(script->steps_.front());
  script->steps_.pop_front();
  step(window);
}

std::string WindowText(HWND window) {
  char buffer[1024] = {};
  const int length = ::GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0u);
}

std::string ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

void PressKey(HWND dialog, WPARAM virtualKey) {
  HWND focus = ::GetFocus();
  // Keys go to the dialog itself when nothing has the focus or the focus lies in another window.
  HWND target = (focus != nullptr && (focus == dialog || ::IsChild(dialog, focus))) ? focus : dialog;
  ::PostMessageA(target, WM_KEYDOWN, virtualKey, 1);
  ::PostMessageA(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void SendMenuCommand(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void ClickButton(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
