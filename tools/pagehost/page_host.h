// A host window for the settings page library: a top-level window titled
// "Quillmark" that loads Setting.so, calls its exports and routes key
// messages through DllPreTranslateMessage, as the frame does.
#pragma once

#include <string>

#include "platform/window/window.h"

namespace qm {

class PageHost : public Window {
 public:
  ~PageHost() override;
  // Loads the library at path and shows the page in a new host window.
  bool Open(const std::string& libraryPath, std::string& error);
  // Ends the page and unloads the library.
  void Close();

  using InitialFn = int (*)(HWND);
  using SetDevFn = int (*)(const char16_t*, const char16_t*);
  using UninitFn = HWND (*)();
  using ProcessFn = int (*)(UINT, WPARAM, LPARAM);
  using PreTranslateFn = int (*)(const MSG*);

  InitialFn initial = nullptr;
  SetDevFn setDevices = nullptr;
  UninitFn uninitial = nullptr;
  ProcessFn process = nullptr;
  ProcessFn parentDef = nullptr;
  PreTranslateFn preTranslate = nullptr;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void* library_ = nullptr;
  bool pageShown_ = false;
};

}  // namespace qm
