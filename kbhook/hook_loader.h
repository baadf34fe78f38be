// A hook library as its callers use it: loaded at run time by path, its
// functions looked up by name, every call to a function the library lacks
// (or to a library that could not be loaded) skipped.
#pragma once

#include <string>

#include "kbhook/kbhook.h"

namespace qm::kbhook {

class HookLibrary {
 public:
  HookLibrary() = default;
  // Removes the hook and unloads the library (its code stays mapped: a
  // message it posted may still be queued).
  ~HookLibrary();
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;

  // Loads the library file at path and looks its functions up; false (and
  // every function absent) when it cannot be loaded. With QUILLMARK_DEBUG
  // set the reason goes to standard error.
  bool Load(const std::string& path);
  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }

  void InstallHook(HWND window) const;
  void EnableHook(bool enable) const;
  void RemoveHook() const;
  void InstallMouseHook(HWND window) const;
  void RemoveMouseHook() const;
  bool HasInstallMouseHook() const { return installMouse_ != nullptr; }

 private:
  void* handle_ = nullptr;
  std::string error_;
  InstallHookFunction install_ = nullptr;
  EnableHookFunction enable_ = nullptr;
  RemoveHookFunction remove_ = nullptr;
  InstallMouseHookFunction installMouse_ = nullptr;
  RemoveMouseHookFunction removeMouse_ = nullptr;
};

}  // namespace qm::kbhook
