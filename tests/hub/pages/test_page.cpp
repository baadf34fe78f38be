// Page libraries for the frame's tests, built three ways from this file:
//   QM_PAGE_ALL       every export; records each call
//   QM_PAGE_INITIAL   only InitialPageInfo
//   QM_PAGE_RESIDENT  InitialPageInfo, UnIntialPageInfo and QT400EXIT
// Each call is appended as one line "<folder> <call> <arguments>" to the file
// named by QM_TEST_PAGE_LOG, <folder> being the name of the folder the loaded
// library file lies in; loading and unloading the library are recorded too.
// QM_TEST_PAGE_CONSUME names a virtual key whose key-down the page consumes;
// QM_TEST_PAGE_ANSWER is the answer to the device-link message (default 0).
#include <dlfcn.h>

#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/window/window.h"

namespace {

std::string Folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Folder), &info) == 0 || info.dli_fname == nullptr) return "?";
  return std::filesystem::path(info.dli_fname).parent_path().filename().string();
}

[[maybe_unused]] std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

void Log(const std::string& line) {
  const char* file = std::getenv("QM_TEST_PAGE_LOG");
  if (file == nullptr) return;
  if (FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%s %s\n", Folder().c_str(), line.c_str());
    std::fclose(out);
  }
}

[[maybe_unused]] long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtol(value, nullptr, 10) : fallback;
}

__attribute__((constructor)) void Loaded() {
  Log("load");
}
__attribute__((destructor)) void Unloaded() {
  Log("unload");
}

#ifndef QM_PAGE_INITIAL
// The page: a child of the host titled "Quillmark" that fills the host and
// records the keys it is given.
class TestPage : public qm::Window {
 protected:
  qm::LRESULT windowProc(qm::UINT msg, qm::WPARAM wParam, qm::LPARAM lParam) override {
    if (msg == qm::WM_KEYDOWN) Log("key " + std::to_string(wParam));
    if (msg == qm::WM_PAINT && painter() != nullptr) {
      painter()->fillRect(GetClientRect(), QColor(0x30, 0x60, 0x90));
    }
    return qm::Window::windowProc(msg, wParam, lParam);
  }
};
TestPage* page = nullptr;
#endif

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int InitialPageInfo(qm::HWND host) {
  Log("InitialPageInfo");
#ifndef QM_PAGE_INITIAL
  qm::Window* hostWindow = qm::Window::FromHandle(host);
  if (hostWindow != nullptr && page == nullptr) {
    page = new TestPage;
    page->Create(u"Quillmark", qm::WS_CHILD | qm::WS_VISIBLE, 0, hostWindow->GetClientRect(),
                 hostWindow);
    page->SetFocus();
  }
#else
  (void)host;
#endif
  return 1;
}

#ifndef QM_PAGE_INITIAL
__attribute__((visibility("default"))) qm::HWND UnIntialPageInfo() {
  Log("UnIntialPageInfo");
  const qm::HWND host =
      page != nullptr && page->GetParent() != nullptr ? page->GetParent()->handle() : qm::kNoWindow;
  delete page;
  page = nullptr;
  return host;
}
#endif

#ifdef QM_PAGE_ALL
__attribute__((visibility("default"))) int SetPreAndNextDev(const char16_t* previous,
                                                            const char16_t* next) {
  Log("SetPreAndNextDev " + Utf8(previous) + "|" + Utf8(next));
  return page != nullptr ? 1 : 0;
}

__attribute__((visibility("default"))) int ProcessFunction(qm::UINT msg, qm::WPARAM wParam,
                                                           qm::LPARAM lParam) {
  Log("ProcessFunction " + std::to_string(msg) + " " + std::to_string(wParam) + " " +
      std::to_string(lParam));
  return msg == 0x5401 ? static_cast<int>(EnvNumber("QM_TEST_PAGE_ANSWER", 0)) : 1;
}

__attribute__((visibility("default"))) int ProcessParentDef(qm::UINT msg, qm::WPARAM wParam,
                                                            qm::LPARAM lParam) {
  // Only the messages the tests look at, so the log stays short.
  if (msg == qm::WM_CLOSE || msg == qm::WM_DESTROY || msg == 0x0399) {
    Log("ProcessParentDef " + std::to_string(msg) + " " + std::to_string(wParam) + " " +
        std::to_string(lParam));
  }
  return 1;
}

__attribute__((visibility("default"))) int DllPreTranslateMessage(const qm::MSG* msg) {
  if (msg->message != qm::WM_KEYDOWN) return 0;
  Log("DllPreTranslateMessage " + std::to_string(msg->wParam));
  return static_cast<long>(msg->wParam) == EnvNumber("QM_TEST_PAGE_CONSUME", -1) ? 1 : 0;
}
#endif

#ifdef QM_PAGE_RESIDENT
__attribute__((visibility("default"))) int QT400EXIT() {
  return 0;
}
#endif
}
