// Drives modal dialogs from a test: each step runs against the next dialog
// window that opens on this thread, as soon as that dialog's modal loop is
// running (a zero-delay timer on the new window, dispatched by the loop).
//
//   ModalScript script;
//   script.Then([](HWND dialog) { ...; PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
//   dialog.DoModal();
//
// Steps may open further dialogs (by sending a command); those take the next
// steps in order. A dialog that opens without a step is cancelled and counts
// as a failure, so that a test never waits for a person.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ModalScript {
 public:
  using Step = std::function<void(HWND dialog)>;

  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  ModalScript& Then(Step step);

  // Steps not run yet.
  std::size_t Pending() const { return steps_.size(); }
  // Captions of the dialogs that opened, in order.
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

  HHOOK hook_ = nullptr;
  std::deque<Step> steps_;
  std::vector<std::string> opened_;
};

// Text of a window or of a dialog's control.
std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);

// Posts a key press (down and up) to the dialog's focused control, as a
// keyboard would deliver it to the modal loop.
void PressKey(HWND dialog, WPARAM virtualKey);
// Sends WM_COMMAND as a menu item does.
void SendMenuCommand(HWND dialog, int id);
// Sends the control's BN_CLICKED notification, as a click on the button does.
void ClickButton(HWND dialog, int id);
