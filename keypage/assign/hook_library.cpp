#include "keypage/assign/hook_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace qm::assign {
namespace {

template <typename Fn>
Fn Lookup(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

HookLibrary::HookLibrary(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // For diagnostics only: the dialog works on without the library.
    const char* error = dlerror();
    std::fprintf(stderr, "GetError:%s\n", error != nullptr ? error : "unknown");
    return;
  }
  install_ = Lookup<InstallFn>(handle_, "installhook");
  enable_ = Lookup<EnableFn>(handle_, "enablehook");
  remove_ = Lookup<RemoveFn>(handle_, "removehook");
}

HookLibrary::~HookLibrary() {
  // The library's capture must end before its code goes away.
  if (installed_) {
    Enable(false);
    Remove();
  }
  if (handle_ != nullptr) dlclose(handle_);
}

void HookLibrary::Install(HWND window) {
  if (install_ == nullptr) return;
  install_(window);
  installed_ = true;
}

void HookLibrary::Enable(bool on) {
  if (enable_ != nullptr) enable_(on ? 1 : 0);
}

void HookLibrary::Remove() {
  if (remove_ == nullptr) return;
  remove_();
  installed_ = false;
}

}  // namespace qm::assign
