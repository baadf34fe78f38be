/*
 * Wraps a scrolling control with image scroll bars. Attach creates a frame at the control's place
 * under its parent, with a clipping window and two bars inside. The control's widget moves into
 * the clipping window, and a watcher makes the frame follow the widget's showing, hiding, moving
 * and resizing. A scroll observer and a 500 ms timer copy the control's scroll information into
 * the bars. Bar notices reach the frame as WM_VSCROLL or WM_HSCROLL and are forwarded to the
 * control. On destroy, Release returns the widget to its first parent.
 */
#include "controls/skin_scroll_wnd.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace qm {
namespace {

// Bar thickness when the image gives no part size.
constexpr int kDefaultPart = 16;

}  // namespace

// Follows the wrapped control: the frame shows, hides and goes with it.
class CSkinScrollWnd::ControlWatcher : public QObject {
 public:
  explicit ControlWatcher(CSkinScrollWnd* frame) : frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShowToParent:
        frame_->ShowWindow(true);
        break;
      case QEvent::HideToParent:
        frame_->ShowWindow(false);
        break;
      case QEvent::Move:
      case QEvent::Resize:
        frame_->FollowControl();
        break;
      default:
        break;
    }
    // The events still pass on, so the control receives them as usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  CSkinScrollWnd* frame_;
};

CSkinScrollWnd::CSkinScrollWnd() = default;

CSkinScrollWnd::~CSkinScrollWnd() {
  DestroyWindow();
}

bool CSkinScrollWnd::Attach(ScrollableWindow& control, const QImage& image, bool leftBar) {
  // Refuses a second attach, an uncreated control or a control without a parent.
  if (exists() || !control.exists() || control.GetParent() == nullptr) return false;
  // A 144 by 48 image gives part size 16 and state height 16. An image narrower than 9 pixels
  // gives 0, and Layout then uses kDefaultPart.
  partSize_ = image.width() / 9;
  stateHeight_ = image.height() / 3;
  leftBar_ = leftBar;
  QWidget* controlWidget = control.widget();
  const QRect place = controlWidget->geometry();
  if (!Create(u"SkinScrollBarFrame", WS_CHILD | WS_VISIBLE, 0, place, control.GetParent())) {
    return false;
  }
  SetDlgCtrlID(control.GetDlgCtrlID());
  if (!limit_.Create(u"LIMIT", WS_CHILD | WS_VISIBLE, 0, GetClientRect(), this) ||
      !horizontal_.Create(true, QRect(), this, kHorizontalBarId) ||
      !vertical_.Create(false, QRect(), this, kVerticalBarId)) {
    // A failed child destroys the frame before the control's widget has been moved, so the control
    // stays where it was.
    DestroyWindow();
    return false;
  }
  limit_.SetDlgCtrlID(kLimitId);
  horizontal_.SetBitmap(image);
  vertical_.SetBitmap(image);

  // The control keeps its parent for its notices; only its widget moves
  // into the clipping window.
  control_ = &control;
  controlHandle_ = control.handle();
  controlWidget_ = controlWidget;
  originalParent_ = controlWidget->parentWidget();
  // Visibility is read before reparenting and restored afterwards, because setParent leaves a
  // widget hidden.
  const bool visible = controlWidget->isVisibleTo(originalParent_);
  controlWidget->setParent(limit_.widget());
  controlWidget->setVisible(visible);
  watcher_ = new ControlWatcher(this);
  // Parented to the widget, the watcher is deleted together with it.
  watcher_->setParent(controlWidget);
  controlWidget->installEventFilter(watcher_);
  const HWND self = handle();
  control.SetScrollObserver([self] {
    // The frame is looked up by its handle on each notice, and nothing happens when the lookup
    // yields null.
    if (auto* frame = static_cast<CSkinScrollWnd*>(FromHandle(self))) frame->SyncBars();
  });
  ShowWindow(visible);
  Layout();
  SyncBars();
  SetTimer(kSyncTimer, kSyncIntervalMs);
  return true;
}

void CSkinScrollWnd::FollowControl() {
  // layingOut_ skips the Move and Resize events that Layout's own setGeometry raises while it
  // runs.
  if (layingOut_ || controlWidget_ == nullptr) return;
  // The owner still places the control in its own client area: the frame
  // takes that place and the control fills the clipping window again.
  const QRect wanted = controlWidget_->geometry();
  // A control that already fills the clipping window at its origin was placed by Layout; any other
  // geometry is the owner's new place for the frame.
  if (wanted == QRect(QPoint(0, 0), limit_.GetClientRect().size())) return;
  MoveWindow(wanted);
  Layout();
}

void CSkinScrollWnd::Layout() {
  ScrollableWindow* control = Control();
  if (control == nullptr) return;
  layingOut_ = true;
  const QRect client = GetClientRect();
  const int part = partSize_ > 0 ? partSize_ : kDefaultPart;
  const bool hasVertical = control->HasScrollBar(SB_VERT);
  const bool hasHorizontal = control->HasScrollBar(SB_HORZ);
  const int barWidth = hasVertical ? part : 0;
  const int barHeight = hasHorizontal ? part : 0;
  const int innerWidth = std::max(0, client.width() - barWidth);
  const int innerHeight = std::max(0, client.height() - barHeight);
  // For example, a 200 by 100 client with part 16 and both bars on the right gives the clip window
  // (0, 0, 184, 84), the vertical bar (184, 0, 16, 84) and the horizontal bar (0, 84, 184, 16).
  // The corner stays uncovered.
  const int innerLeft = leftBar_ ? barWidth : 0;
  limit_.MoveWindow(QRect(innerLeft, 0, innerWidth, innerHeight));
  if (controlWidget_ != nullptr) controlWidget_->setGeometry(0, 0, innerWidth, innerHeight);
  vertical_.MoveWindow(QRect(leftBar_ ? 0 : innerWidth, 0, barWidth, innerHeight));
  horizontal_.MoveWindow(QRect(innerLeft, innerHeight, innerWidth, barHeight));
  vertical_.ShowWindow(hasVertical);
  horizontal_.ShowWindow(hasHorizontal);
  layingOut_ = false;
}

ScrollableWindow* CSkinScrollWnd::Control() const {
  // control_ is used only while its handle still maps back to it.
  if (control_ == nullptr || FromHandle(controlHandle_) != control_) return nullptr;
  return control_;
}

void CSkinScrollWnd::SyncBars() {
  ScrollableWindow* control = Control();
  if (control == nullptr) return;
  for (CSkinScrollBar* bar : {&vertical_, &horizontal_}) {
    const SCROLLINFO info = control->GetScrollInfo(bar == &vertical_ ? SB_VERT : SB_HORZ);
    bar->SetScrollInfo(info);
    // For example, nMax 99 with nPage 100 disables the bar.
    const bool enable = info.nMax >= info.nPage;
    if (bar->IsWindowEnabled() != enable) bar->EnableWindow(enable);
  }
}

void CSkinScrollWnd::Release() {
  if (control_ == nullptr) return;
  // The control lives on: its widget goes back where it came from.
  if (controlWidget_ != nullptr) {
    controlWidget_->removeEventFilter(watcher_);
    delete watcher_;
    if (originalParent_ != nullptr) {
      const bool visible = controlWidget_->isVisibleTo(limit_.widget());
      controlWidget_->setParent(originalParent_);
      controlWidget_->setGeometry(
          GetWindowRect().translated(-originalParent_->mapToGlobal(QPoint(0, 0))));
      controlWidget_->setVisible(visible);
    }
  }
  if (ScrollableWindow* control = Control()) control->SetScrollObserver(nullptr);
  watcher_ = nullptr;
  control_ = nullptr;
}

LRESULT CSkinScrollWnd::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (ScrollableWindow* control = Control()) {
        control->SendMessage(msg, wParam, 0);
        // Thumb tracking is not resynced; the SB_THUMBPOSITION sent at release triggers the sync.
        if (LOWORD(wParam) != SB_THUMBTRACK) SyncBars();
      }
      return 0;
    case WM_TIMER:
      if (wParam != kSyncTimer) return 0;
      // The frame goes with the control it wraps.
      if (Control() == nullptr) {
        // The timer also notices when the control is gone and destroys the frame.
        DestroyWindow();
      } else {
        SyncBars();
      }
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_DESTROY:
      Release();
      return 0;
    default:
      return Window::windowProc(msg, wParam, lParam);
  }
}

}  // namespace qm
