#include "keypage/library/key_page_app.h"

#include <QWidget>

#include "keypage/page/page_info_dlg.h"
#include "keypage/page_globals.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/window/quillmark_messages.h"
#include "platform/window/window.h"

namespace qm {

CKeyPageApp::CKeyPageApp() = default;
CKeyPageApp::~CKeyPageApp() = default;

CKeyPageApp& TheKeyPageApp() {
  static CKeyPageApp app;
  return app;
}

int CKeyPageApp::InitialPageInfo(HWND host) {
  // A second call without UnIntialPageInfo replaces the page.
  page_.reset();
  LibraryResources().Load(ModuleFolder());
  host_ = host;
  page_ = std::make_unique<CPageInfoDlg>();
  page_->SetDeviceNames(previousDevice_, nextDevice_);
  if (Window* window = Window::FromHandle(host)) page_->CreatePage(window);
  return 1;
}

int CKeyPageApp::SetPreAndNextDev(const char16_t* previous, const char16_t* next) {
  previousDevice_ = previous != nullptr ? previous : u"";
  nextDevice_ = next != nullptr ? next : u"";
  if (page_ == nullptr) return 0;
  page_->SetDeviceNames(previousDevice_, nextDevice_);
  return 1;
}

HWND CKeyPageApp::UnIntialPageInfo() {
  if (page_ != nullptr) {
    page_->DestroyWindow();
    page_.reset();
  }
  g_pageBusy = 0;
  const HWND host = host_;
  host_ = kNoWindow;
  return host;
}

int CKeyPageApp::ProcessFunction(UINT msg, WPARAM wParam, LPARAM) {
  if (page_ == nullptr || msg != UM_DEVICE_LINK) return 1;
  if (wParam == 0) {
    if (Window* host = page_->GetParent()) host->PostMessage(WM_CLOSE, 0, 0);
  }
  return 0;
}

// Escape and Enter would close a dialog page; aimed at the page or one of
// its controls they are dropped. Keys for the library's own pop-ups (a
// warning, a dialog) reach them: the walk ends at the first top-level window.
int CKeyPageApp::PreTranslateMessage(const MSG& msg) {
  if (page_ == nullptr || !page_->exists() || msg.message != WM_KEYDOWN) return 0;
  if (msg.wParam != keyboard::kVkEscape && msg.wParam != keyboard::kVkReturn) return 0;
  for (Window* window = Window::FromHandle(msg.hwnd); window != nullptr;
       window = window->GetParent()) {
    if (window == page_.get()) return 1;
    if (window->widget() == nullptr || window->widget()->isWindow()) return 0;
  }
  return 0;
}

}  // namespace qm
