// The page library of the device being shown: a shared object "Setting.so"
// in the device's folder, loaded at run time and driven through the names it
// exports. A library may lack any of them; a missing one is not called.
#pragma once

#include <string>

#include "platform/window/messages.h"

namespace qm {

// The exports, extern "C", the caller removing the arguments. Texts are
// zero-terminated UTF-16 strings. Results are 32-bit numbers.
using InitialPageInfoFn = int (*)(HWND host);
using SetPreAndNextDevFn = int (*)(const char16_t* previous, const char16_t* next);
// Returns the host window it let go of; the frame does not use it.
using UnIntialPageInfoFn = HWND (*)();
using ProcessFunctionFn = int (*)(UINT msg, WPARAM wParam, LPARAM lParam);
using ProcessParentDefFn = int (*)(UINT msg, WPARAM wParam, LPARAM lParam);
using DllPreTranslateMessageFn = int (*)(const MSG* msg);

struct PageEntryPoints {
  InitialPageInfoFn initialPageInfo = nullptr;
  SetPreAndNextDevFn setPreAndNextDev = nullptr;
  UnIntialPageInfoFn unInitialPageInfo = nullptr;
  ProcessFunctionFn processFunction = nullptr;
  ProcessParentDefFn processParentDef = nullptr;
  DllPreTranslateMessageFn dllPreTranslateMessage = nullptr;
  // Never called: a library exporting "QT400EXIT" stays loaded for good.
  void* qt400Exit = nullptr;
};

class PageLibrary {
 public:
  PageLibrary() = default;
  ~PageLibrary() { Unload(); }
  PageLibrary(const PageLibrary&) = delete;
  PageLibrary& operator=(const PageLibrary&) = delete;

  // The library file of a folder: the folder part of path (anything after the
  // last '/' is dropped) followed by "Setting.so".
  static std::string LibraryPath(const std::string& folder);

  // Loads "Setting.so" of folder and binds the exports. On failure nothing
  // is bound and false is returned; the reason is kept in error().
  bool Load(const std::string& folder);
  // Clears the table and frees the library, unless it exports "QT400EXIT".
  void Unload();

  bool loaded() const { return handle_ != nullptr; }
  const PageEntryPoints& entries() const { return entries_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  PageEntryPoints entries_;
  std::string error_;
};

}  // namespace qm
