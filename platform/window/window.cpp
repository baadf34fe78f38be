/*
 * Builds Win32-style windows on Qt widgets. Each Window owns a WindowWidget, is entered in the
 * registry under a handle, and gets its messages through Dispatch, which calls the overridable
 * windowProc. Posted messages return through DeliverMessage, sent ones through SendMessage. Mouse
 * capture, the main window and the pre-translate hook are process-wide; timers and the modal loop
 * belong to each window. Destruction follows a fixed order and defers deleting widgets and timers
 * while any handler is running. Destroying the main window posts a quit.
 */
#include "platform/window/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "platform/window/message_queue.h"
#include "platform/window/window_registry.h"
#include "platform/window/window_widget.h"

namespace qm {
namespace {

// Number of messages being handled right now on the user-interface thread. A
// window destroyed while any handler runs may still have its widget on the
// call stack, so its widget is then deleted once control is back in the loop.
int dispatchDepth = 0;

// The window whose destruction ends the event loop; kNoWindow when none is set.
HWND mainWindow = kNoWindow;
// At most one window holds the mouse; kNoWindow when none does.
HWND captureWindow = kNoWindow;
// One hook for the whole process; SetPreTranslateHook replaces any earlier one together with its
// context.
PreTranslateHook preTranslateHook = nullptr;
void* preTranslateContext = nullptr;

// char16_t and QChar are both UTF-16 code units, so the text is copied as it is, with its length
// and without a terminator.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A child gets no flags and stays an embedded widget. A caption gives a framed Window, or a Dialog
// when owned. No caption gives a frameless Window, or a Tool when owned. WS_EX_TOOLWINDOW adds
// Tool in either case.
Qt::WindowFlags FlagsFor(std::uint32_t style, std::uint32_t exStyle, bool owned) {
  Qt::WindowFlags flags;
  if (style & WS_CHILD) return flags;
  if (style & WS_CAPTION) {
    flags = owned ? Qt::Dialog : Qt::Window;
  } else {
    flags = (owned ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  return flags;
}

// The timer may be the one whose WM_TIMER is being handled right now.
void DeleteTimer(QTimer* timer) {
  // Stopping first keeps a timer whose deletion is deferred from firing once more.
  timer->stop();
  if (dispatchDepth > 0 && QCoreApplication::instance() != nullptr) {
    timer->deleteLater();
  } else {
    delete timer;
  }
}

}  // namespace

// True only when a hook is set and it claims the message.
bool RunPreTranslateHook(const MSG& msg) {
  return preTranslateHook != nullptr && preTranslateHook(msg, preTranslateContext);
}

// A window of the process that appears cancels the mouse mode of a window
// elsewhere that holds the mouse: its hold would take the first click meant
// for the new window, which may have opened over the cursor without the
// holder seeing the pointer leave. The holder decides what to give up.
void CancelCaptureModeFor(const QWidget* shownWindow) {
  // captureWindow may name a window that is already gone, in which case Lookup finds nothing.
  Window* holder = registry::Lookup(captureWindow);
  if (holder == nullptr || holder->widget() == nullptr) return;
  // When the capture holder's own top-level window is the one shown, its capture stays.
  if (holder->widget()->window() == shownWindow) return;
  holder->SendMessage(WM_CANCELMODE, 0, 0);
}

void DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A message for a handle that no longer exists is dropped without a word.
  if (Window* window = registry::Lookup(hwnd)) window->Dispatch(msg, wParam, lParam);
}

Window::Window() = default;

Window::~Window() {
  DestroyWindow();
}

bool Window::Create(std::u16string_view title, std::uint32_t style, std::uint32_t exStyle,
                    const QRect& rect, Window* parent) {
  // A Window holds one window at a time; it can create again only after DestroyWindow.
  if (exists()) return false;
  bool child = (style & WS_CHILD) != 0;
  // Only a child needs a live parent; a top-level window may be unowned.
  if (child && (parent == nullptr || !parent->exists())) return false;
  queue::EnsureDispatcher();

  QWidget* parentWidget = parent != nullptr ? parent->widget() : nullptr;
  // Any parent makes the window owned, so a captioned top-level window with a parent becomes a
  // Qt::Dialog.
  auto* widget = new WindowWidget(this, parentWidget, FlagsFor(style, exStyle, parent != nullptr));
  widget->setGeometry(rect);
  widget->setWindowTitle(ToQString(title));
  widget->setEnabled((style & WS_DISABLED) == 0);
  // A child without WS_VISIBLE stays hidden when its parent is shown.
  if ((style & WS_VISIBLE) == 0) widget->hide();
  widget_ = widget;
  title_ = title;
  // Registered before WM_CREATE, so the create handler can already use the handle and send
  // messages. Windows without WS_CHILD are entered as top-level.
  handle_ = registry::Add(this, parent != nullptr ? parent->handle() : kNoWindow, !child, title);

  // A WM_CREATE handler returning -1 vetoes the window: it is destroyed and Create returns false.
  if (Dispatch(WM_CREATE, 0, 0) == -1) {
    DestroyWindow();
    return false;
  }
  // Other processes find the window once its creation is complete.
  if (exists()) registry::Publish(handle_);
  if (exists() && (style & WS_VISIBLE)) ShowWindow(true);
  return exists();
}

bool Window::DestroyWindow() {
  // destroying_ makes a nested DestroyWindow, from a WM_DESTROY handler or a dependent reaching
  // back, return false instead of tearing down twice.
  if (!exists() || destroying_) return false;
  destroying_ = true;
  HWND self = handle_;
  // Timers go first, so no WM_TIMER reaches a window that is half destroyed.
  for (auto& [id, timer] : timers_) DeleteTimer(timer);
  timers_.clear();
  if (captureWindow == self) ReleaseCapture();

  Dispatch(WM_DESTROY, 0, 0);
  // Dependents go after this window's WM_DESTROY, so its handler still sees them, and in the
  // reverse of the registry's order.
  std::vector<HWND> dependents = registry::Dependents(self);
  for (auto it = dependents.rbegin(); it != dependents.rend(); ++it) {
    if (Window* dependent = registry::Lookup(*it)) dependent->DestroyWindow();
  }
  // Leaving the registry before WM_NCDESTROY makes lookups, sends and posts for this handle fail
  // from here on.
  registry::Remove(self);
  Dispatch(WM_NCDESTROY, 0, 0);
  DestroyWidget();
  handle_ = kNoWindow;
  destroying_ = false;
  // A modal loop still running on this window ends with IDCANCEL.
  if (modalLoop_ != nullptr) modalLoop_->exit(IDCANCEL);
  if (mainWindow == self) {
    mainWindow = kNoWindow;
    // The quit is posted, so messages already in the queue are handled first.
    queue::PostQuit(0);
  }
  return true;
}

void Window::DestroyWidget() {
  WindowWidget* widget = widget_.data();
  widget_.clear();
  if (widget == nullptr) return;
  widget->Detach();
  widget->hide();
  // While any handler runs, this widget may still be on the call stack, so it is deleted from the
  // event loop instead.
  if (dispatchDepth > 0 && QCoreApplication::instance() != nullptr) {
    widget->deleteLater();
  } else {
    delete widget;
  }
}

Window* Window::FromHandle(HWND hwnd) {
  return registry::Lookup(hwnd);
}

QWidget* Window::widget() const {
  return widget_.data();
}

Window* Window::GetParent() const {
  return registry::Lookup(registry::Parent(handle_));
}

// Looks only at this window's dependents and returns the first whose controlId_ matches.
Window* Window::GetDlgItem(int id) const {
  for (HWND dependent : registry::Dependents(handle_)) {
    Window* window = registry::Lookup(dependent);
    if (window != nullptr && window->controlId_ == id) return window;
  }
  return nullptr;
}

LRESULT Window::NotifyParent(std::uint16_t code) {
  Window* parent = GetParent();
  if (parent == nullptr) return 0;
  // The control id goes in the low word and the code in the high word; for example, id 5 with code
  // 1 gives wParam 0x00010005. lParam carries the sender's handle.
  return parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<std::uint16_t>(controlId_), code),
                             HandleToLParam(handle_));
}

void Window::SetWindowText(std::u16string_view title) {
  title_ = title;
  if (widget_ != nullptr) widget_->setWindowTitle(ToQString(title));
  // The registry gets the new title too, so FindWindow and FindChildWindow find the window under
  // it.
  if (exists()) registry::SetTitle(handle_, title);
}

LRESULT Window::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Nested sends raise the depth further; it drops back to 0 only when the outermost handler
  // returns.
  ++dispatchDepth;
  LRESULT result = windowProc(msg, wParam, lParam);
  --dispatchDepth;
  return result;
}

LRESULT Window::DispatchPaint(QPainter& painter) {
  // The painter is valid only while the WM_PAINT handler runs.
  painter_ = &painter;
  LRESULT result = Dispatch(WM_PAINT, 0, 0);
  painter_ = nullptr;
  return result;
}

LRESULT Window::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A message sent to a destroyed window returns 0 without calling any handler.
  return exists() ? Dispatch(msg, wParam, lParam) : 0;
}

bool Window::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return queue::Post(handle_, msg, wParam, lParam);
}

LRESULT Window::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(msg, wParam, lParam);
}

// Only WM_CLOSE, which destroys the window, and caption dragging are handled here; every other
// message returns 0.
LRESULT Window::DefWindowProc(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION && widget_ != nullptr) {
        QWidget* top = widget_->window();
        // Hands the move to the window system. Nothing happens until the top-level widget has a
        // native window.
        if (top->windowHandle() != nullptr) top->windowHandle()->startSystemMove();
      }
      return 0;
    default:
      return 0;
  }
}

bool Window::SetTimer(std::uint64_t id, unsigned elapseMs) {
  if (!exists()) return false;
  // operator[] adds an empty entry for a new id. Calling SetTimer again with the same id restarts
  // that timer with the new interval.
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer;
    HWND self = handle_;
    // The lambda captures the handle rather than this, so a timer that fires after its window is
    // gone finds nothing and does nothing.
    QObject::connect(timer, &QTimer::timeout, [self, id] {
      if (Window* window = registry::Lookup(self)) window->SendMessage(WM_TIMER, id, 0);
    });
  }
  timer->start(static_cast<int>(elapseMs));
  return true;
}

bool Window::KillTimer(std::uint64_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  DeleteTimer(it->second);
  timers_.erase(it);
  return true;
}

void Window::ShowWindow(bool show) {
  if (widget_ != nullptr) widget_->setVisible(show);
}

bool Window::IsWindowVisible() const {
  return widget_ != nullptr && widget_->isVisible();
}

void Window::EnableWindow(bool enable) {
  if (widget_ != nullptr) widget_->setEnabled(enable);
}

bool Window::IsWindowEnabled() const {
  return widget_ != nullptr && widget_->isEnabled();
}

void Window::MoveWindow(const QRect& rect) {
  if (widget_ != nullptr) widget_->setGeometry(rect);
}

QRect Window::GetWindowRect() const {
  if (widget_ == nullptr) return {};
  // The window rectangle is the widget's top-left corner in screen coordinates plus its size; the
  // client rectangle below starts at 0,0.
  return QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
}

QRect Window::GetClientRect() const {
  return widget_ != nullptr ? QRect(QPoint(0, 0), widget_->size()) : QRect();
}

QPoint Window::ClientToScreen(QPoint point) const {
  return widget_ != nullptr ? widget_->mapToGlobal(point) : point;
}

QPoint Window::ScreenToClient(QPoint point) const {
  return widget_ != nullptr ? widget_->mapFromGlobal(point) : point;
}

void Window::SetWindowRgn(const QRegion& region) {
  if (widget_ == nullptr) return;
  // An empty region removes the mask, so the whole rectangle shows.
  if (region.isEmpty()) {
    widget_->clearMask();
  } else {
    widget_->setMask(region);
  }
}

QRegion Window::GetWindowRgn() const {
  return widget_ != nullptr ? widget_->mask() : QRegion();
}

void Window::SetFocus() {
  if (widget_ != nullptr) widget_->setFocus(Qt::OtherFocusReason);
}

bool Window::HasFocus() const {
  return widget_ != nullptr && widget_->hasFocus();
}

void Window::SetCapture() {
  // Taking capture for a different window first releases the old holder, which then gets
  // WM_CAPTURECHANGED.
  if (widget_ == nullptr || captureWindow == handle_) return;
  ReleaseCapture();
  widget_->grabMouse();
  captureWindow = handle_;
}

void Window::ReleaseCapture() {
  HWND previous = captureWindow;
  if (previous == kNoWindow) return;
  // Cleared before the notification, so a WM_CAPTURECHANGED handler sees no capture and may take
  // it again.
  captureWindow = kNoWindow;
  Window* window = registry::Lookup(previous);
  if (window == nullptr) return;
  if (window->widget_ != nullptr) window->widget_->releaseMouse();
  window->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

HWND Window::GetCapture() {
  return captureWindow;
}

void Window::Invalidate() {
  if (widget_ != nullptr) widget_->update();
}

void Window::UpdateWindow() {
  if (widget_ != nullptr) widget_->repaint();
}

int Window::RunModal() {
  // Each window runs at most one modal loop; a refused call returns IDCANCEL.
  if (widget_ == nullptr || modalLoop_ != nullptr) return IDCANCEL;
  widget_->setWindowModality(Qt::ApplicationModal);
  widget_->show();
  QEventLoop loop;
  modalLoop_ = &loop;
  // Returns the value given to EndModal, or IDCANCEL when the window is destroyed during the loop.
  int result = loop.exec();
  modalLoop_ = nullptr;
  // The widget may have been destroyed while the loop ran.
  if (widget_ != nullptr) {
    widget_->hide();
    widget_->setWindowModality(Qt::NonModal);
  }
  return result;
}

void Window::EndModal(int result) {
  if (modalLoop_ != nullptr) modalLoop_->exit(result);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return queue::Post(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* window = registry::Lookup(hwnd);
  // An unknown handle yields 0.
  return window != nullptr ? window->SendMessage(msg, wParam, lParam) : 0;
}

HWND FindWindow(std::u16string_view title) {
  return registry::FindTopLevel(title);
}

HWND FindChildWindow(HWND parent, std::u16string_view title) {
  return registry::FindDescendant(parent, title);
}

void SetMainWindow(Window* window) {
  // Passing null clears the main window, so no destruction ends the loop any more.
  mainWindow = window != nullptr ? window->handle() : kNoWindow;
}

void PostQuitMessage(int exitCode) {
  queue::PostQuit(exitCode);
}

void SetPreTranslateHook(PreTranslateHook hook, void* context) {
  preTranslateHook = hook;
  preTranslateContext = context;
}

}  // namespace qm
