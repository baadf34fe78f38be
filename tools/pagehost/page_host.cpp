/*
 * Loads the settings page library with dlopen and acts as its host window. Open resolves all six
 * exports, creates the window if it does not exist yet, installs the pre-translate hook, then
 * calls the init export with the window handle and sets the devices to null. windowProc passes
 * messages at or above WM_USER to the library while the page is shown. Close calls the library's
 * uninit export and unloads the library.
 */
#include "page_host.h"

#include <dlfcn.h>

#include "platform/window/quillmark_messages.h"

namespace qm {
namespace {

bool PreTranslate(const MSG& msg, void* context) {
  auto* host = static_cast<PageHost*>(context);
  // The hook claims a message only when DllPreTranslateMessage returns nonzero.
  return host->preTranslate != nullptr && host->preTranslate(&msg) != 0;
}

template <typename Fn>
bool Find(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

}  // namespace

PageHost::~PageHost() {
  Close();
  DestroyWindow();
}

bool PageHost::Open(const std::string& libraryPath, std::string& error) {
  // RTLD_NOW resolves every symbol at load time, so unresolved dependencies fail here rather than
  // later during a call.
  library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    error = dlerror();
    return false;
  }
  if (!Find(library_, "InitialPageInfo", initial) ||
      !Find(library_, "SetPreAndNextDev", setDevices) ||
      !Find(library_, "UnIntialPageInfo", uninitial) ||
      !Find(library_, "ProcessFunction", process) ||
      !Find(library_, "ProcessParentDef", parentDef) ||
      !Find(library_, "DllPreTranslateMessage", preTranslate)) {
    // On this failure the library stays in library_, so Close or the destructor unloads it.
    error = "an export is missing";
    return false;
  }
  // An existing window is reused, so Open does not create a second one.
  if (!exists() && !Create(kFrameTitle, WS_VISIBLE, 0, QRect(40, 40, 1340, 600), nullptr)) {
    error = "no window";
    return false;
  }
  SetPreTranslateHook(&PreTranslate, this);
  initial(handle());
  setDevices(nullptr, nullptr);
  pageShown_ = true;
  // The host takes the page's size.
  if (Window* page = Window::FromHandle(FindChildWindow(handle(), kPageTitle))) {
    MoveWindow(QRect(GetWindowRect().topLeft(), page->GetWindowRect().size()));
  }
  return true;
}

void PageHost::Close() {
  // uninit runs only while the page is shown. A second Close finds pageShown_ false and library_
  // null.
  if (pageShown_ && uninitial != nullptr) uninitial();
  pageShown_ = false;
  SetPreTranslateHook(nullptr, nullptr);
  if (library_ != nullptr) dlclose(library_);
  library_ = nullptr;
}

LRESULT PageHost::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    Close();
    DestroyWindow();
    return 0;
  }
  // The library sees user messages first, and a return of 0 means it handled them. Any other
  // result falls through to the default handling.
  if (msg >= WM_USER && process != nullptr && pageShown_ && process(msg, wParam, lParam) == 0) {
    return 0;
  }
  return Window::windowProc(msg, wParam, lParam);
}

}  // namespace qm
