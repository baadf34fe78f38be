// A control whose content scrolls: it tells which scroll bars it has and
// what they show, handles WM_VSCROLL and WM_HSCROLL itself, and says when
// the scroll information changed. CSkinScrollWnd puts image bars beside it.
#pragma once

#include <functional>

#include "controls/control_messages.h"
#include "platform/window/window.h"

namespace qm {

class ScrollableWindow : public Window {
 public:
  virtual bool HasScrollBar(int bar) const = 0;
  virtual SCROLLINFO GetScrollInfo(int bar) const = 0;
  // Called whenever the scroll information may have changed.
  void SetScrollObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 protected:
  void ScrollInfoChanged() {
    if (observer_) observer_();
  }

 private:
  std::function<void()> observer_;
};

}  // namespace qm
