#include "hub/page_library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QEvent>

namespace qm {
namespace {

template <typename Fn>
Fn Bind(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

std::string PageLibrary::LibraryPath(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
  return directory + "Setting.so";
}

bool PageLibrary::Load(const std::string& folder) {
  Unload();
  error_.clear();
  const std::string path = LibraryPath(folder);
  // A bare name would make dlopen search the library path: only a path is loaded.
  if (path.find('/') == std::string::npos) {
    error_ = "no folder";
    return false;
  }
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error_ = reason != nullptr ? reason : "cannot load " + path;
    return false;
  }
  entries_.initialPageInfo = Bind<InitialPageInfoFn>(handle_, "InitialPageInfo");
  entries_.setPreAndNextDev = Bind<SetPreAndNextDevFn>(handle_, "SetPreAndNextDev");
  entries_.unInitialPageInfo = Bind<UnIntialPageInfoFn>(handle_, "UnIntialPageInfo");
  entries_.processFunction = Bind<ProcessFunctionFn>(handle_, "ProcessFunction");
  entries_.processParentDef = Bind<ProcessParentDefFn>(handle_, "ProcessParentDef");
  entries_.dllPreTranslateMessage =
      Bind<DllPreTranslateMessageFn>(handle_, "DllPreTranslateMessage");
  entries_.qt400Exit = dlsym(handle_, "QT400EXIT");
  return true;
}

void PageLibrary::Unload() {
  const bool resident = entries_.qt400Exit != nullptr;
  entries_ = PageEntryPoints{};
  if (handle_ != nullptr && !resident) {
    // Windows the page destroyed inside a message handler are deleted later;
    // their code lives in the library, so they must go before it does.
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dlclose(handle_);
  }
  handle_ = nullptr;
}

}  // namespace qm
