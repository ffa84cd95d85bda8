// A PlatformCalls table that records message boxes and shell opens instead of
// showing or starting anything; in place for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "framework/platform_calls.h"

struct RecordedMessageBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

struct RecordedShellOpen {
  std::string operation;
  std::string file;
  std::string parameters;  // "(null)" for none
  std::string directory;   // "(null)" for none
  int show;
};

class RecordingCalls : public PlatformCalls {
 public:
  RecordingCalls() : previous_(AfxSetPlatformCalls(this)) {}
  ~RecordingCalls() override { AfxSetPlatformCalls(previous_); }

  int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override {
    messageBoxes.push_back({owner, orNull(text), orNull(caption), type});
    return IDOK;
  }

  HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters,
                          const char* directory, int show) override {
    shellOpens.push_back({orNull(operation), orNull(file), orNull(parameters), orNull(directory), show});
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
  }

  std::vector<RecordedMessageBox> messageBoxes;
  std::vector<RecordedShellOpen> shellOpens;

 private:
  static std::string orNull(const char* text) { return text != nullptr ? text : "(null)"; }
  PlatformCalls* previous_;
};
