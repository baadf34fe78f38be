// Puts image scroll bars beside a scrolling control: a frame window takes
// the control's place, a clipping window inside it holds the control, and
// the bars sit where the control's own bars would be.
#pragma once

#include <QImage>
#include <QPointer>
#include <memory>

#include "controls/scrollable_window.h"
#include "controls/skin_scroll_bar.h"

class QWidget;

namespace qm {

class CSkinScrollWnd : public Window {
 public:
  static constexpr int kLimitId = 200;
  static constexpr int kHorizontalBarId = 100;
  static constexpr int kVerticalBarId = 101;
  static constexpr std::uint64_t kSyncTimer = 100;
  static constexpr unsigned kSyncIntervalMs = 500;

  CSkinScrollWnd();
  ~CSkinScrollWnd() override;

  // Wraps control (already created) with bars drawn from image; leftBar puts
  // the vertical bar on the left.
  bool Attach(ScrollableWindow& control, const QImage& image, bool leftBar = false);

  CSkinScrollBar& VerticalBar() { return vertical_; }
  CSkinScrollBar& HorizontalBar() { return horizontal_; }
  Window& ClipWindow() { return limit_; }
  int PartSize() const { return partSize_; }
  int StateHeight() const { return stateHeight_; }

  // Copies the control's scroll information into the bars; a bar is enabled
  // only when its maximum is at least its page.
  void SyncBars();

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  class ControlWatcher;
  void Layout();
  // The control was moved or resized by its owner.
  void FollowControl();
  void Release();
  // The wrapped control, null once it has been destroyed.
  ScrollableWindow* Control() const;

  ScrollableWindow* control_ = nullptr;
  HWND controlHandle_ = kNoWindow;
  QPointer<QWidget> controlWidget_;
  QPointer<QWidget> originalParent_;
  ControlWatcher* watcher_ = nullptr;
  Window limit_;
  CSkinScrollBar horizontal_;
  CSkinScrollBar vertical_;
  int partSize_ = 0;
  int stateHeight_ = 0;
  bool leftBar_ = false;
  bool layingOut_ = false;
};

}  // namespace qm
