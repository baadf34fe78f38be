// The keyboard hook library the key assignment dialog captures keys with:
// "KBHook.so" beside the page library, its three functions looked up by name.
// When it cannot be loaded every call is skipped and nothing is captured.
#pragma once

#include <string>

#include "platform/window/messages.h"

namespace qm::assign {

class HookLibrary {
 public:
  // Loads path and looks up "installhook", "enablehook" and "removehook".
  explicit HookLibrary(const std::string& path);
  ~HookLibrary();
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }

  // From now on the library posts the hook message to window, while enabled.
  void Install(HWND window);
  void Enable(bool on);
  void Remove();

 private:
  using InstallFn = void (*)(HWND);
  using EnableFn = void (*)(int);
  using RemoveFn = void (*)();

  void* handle_ = nullptr;
  bool installed_ = false;
  InstallFn install_ = nullptr;
  EnableFn enable_ = nullptr;
  RemoveFn remove_ = nullptr;
};

// The file name of the hook library in the page library's folder.
inline constexpr char kHookLibraryName[] = "KBHook.so";

}  // namespace qm::assign
