#include "kbhook/hook_loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace qm::kbhook {
namespace {

template <typename Function>
Function Lookup(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

HookLibrary::~HookLibrary() {
  if (handle_ == nullptr) return;
  RemoveHook();
  dlclose(handle_);
}

bool HookLibrary::Load(const std::string& path) {
  if (handle_ != nullptr) return true;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error_ = reason != nullptr ? reason : path;
    if (std::getenv("QUILLMARK_DEBUG") != nullptr) {
      std::fprintf(stderr, "GetError:%s\n", error_.c_str());
    }
    return false;
  }
  install_ = Lookup<InstallHookFunction>(handle_, kInstallHook);
  enable_ = Lookup<EnableHookFunction>(handle_, kEnableHook);
  remove_ = Lookup<RemoveHookFunction>(handle_, kRemoveHook);
  installMouse_ = Lookup<InstallMouseHookFunction>(handle_, kInstallMouseHook);
  removeMouse_ = Lookup<RemoveMouseHookFunction>(handle_, kRemoveMouseHook);
  return true;
}

void HookLibrary::InstallHook(HWND window) const {
  if (install_ != nullptr) install_(window);
}
void HookLibrary::EnableHook(bool enable) const {
  if (enable_ != nullptr) enable_(enable ? 1 : 0);
}
void HookLibrary::RemoveHook() const {
  if (remove_ != nullptr) remove_();
}
void HookLibrary::InstallMouseHook(HWND window) const {
  if (installMouse_ != nullptr) installMouse_(window);
}
void HookLibrary::RemoveMouseHook() const {
  if (removeMouse_ != nullptr) removeMouse_();
}

}  // namespace qm::kbhook
