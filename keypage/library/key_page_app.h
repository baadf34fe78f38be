// The page library's application object: the state the exports manage
// between the host's calls, one instance per loaded library.
#pragma once

#include <memory>
#include <string>

#include "platform/window/messages.h"

namespace qm {

class CPageInfoDlg;

class CKeyPageApp {
 public:
  CKeyPageApp();
  ~CKeyPageApp();

  int InitialPageInfo(HWND host);
  int SetPreAndNextDev(const char16_t* previous, const char16_t* next);
  HWND UnIntialPageInfo();
  int ProcessFunction(UINT msg, WPARAM wParam, LPARAM lParam);
  // Nonzero when the message was consumed.
  int PreTranslateMessage(const MSG& msg);

  CPageInfoDlg* Page() { return page_.get(); }
  HWND Host() const { return host_; }

 private:
  HWND host_ = kNoWindow;
  std::unique_ptr<CPageInfoDlg> page_;
  std::u16string previousDevice_;
  std::u16string nextDevice_;
};

// The one application object of the loaded library.
CKeyPageApp& TheKeyPageApp();

}  // namespace qm
