// The base of every window of the system: a Qt widget underneath, a title, and
// a Win32-style message entry. Messages reach a window through windowProc,
// either directly (SendMessage) or through the process's message queue
// (PostMessage, callable from any thread). Input, painting, focus, timers and
// the window's life are turned into the same messages.
//
// A Window object may outlive its window: Create makes the window,
// DestroyWindow (or the object's destructor) ends it. Windows of one process
// are found by title (FindWindow), and titled top-level windows are found from
// other processes of the same user through the message bus.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/window/messages.h"

class QPainter;
class QTimer;
class QWidget;
class QEventLoop;

namespace qm {

// Window styles understood by Create.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
// Extended styles.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;

class WindowWidget;

class Window {
 public:
  Window();
  // Destroys the window if it still exists. By then the derived class is gone,
  // so a class that handles WM_DESTROY destroys its window in its own
  // destructor (or earlier).
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window. With WS_CHILD, parent is the parent window and rect is in
  // its client coordinates; otherwise the window is top-level, parent (may be
  // null) is its owner and rect is in screen coordinates. WM_CREATE is sent
  // before Create returns; when windowProc answers -1 to it the window is
  // destroyed again and Create returns false.
  bool Create(std::u16string_view title, std::uint32_t style, std::uint32_t exStyle,
              const QRect& rect, Window* parent);
  // Sends WM_DESTROY, destroys child and owned windows, then the window itself.
  // The process's main window ends the event loop when it is destroyed.
  bool DestroyWindow();

  HWND handle() const { return handle_; }
  bool exists() const { return handle_ != kNoWindow; }
  // The window of a handle of this process, null when it no longer exists.
  // Only on the user-interface thread.
  static Window* FromHandle(HWND hwnd);
  QWidget* widget() const;
  Window* GetParent() const;

  // The number a child window (a control) is known by in its parent.
  void SetDlgCtrlID(int id) { controlId_ = id; }
  int GetDlgCtrlID() const { return controlId_; }
  // The child or owned window with that number, null when there is none.
  Window* GetDlgItem(int id) const;
  // Tells the parent: WM_COMMAND with wParam = MAKEWPARAM(id, code) and the
  // sender's handle in lParam. Returns the parent's answer, 0 without parent.
  LRESULT NotifyParent(std::uint16_t code);

  void SetWindowText(std::u16string_view title);
  std::u16string GetWindowText() const { return title_; }

  // Calls windowProc at once on this thread.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues the message behind every message posted before it; false when the
  // window does not exist. Safe from any thread.
  bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Starts (or restarts) timer id: WM_TIMER with wParam = id every elapse
  // milliseconds until KillTimer or the window's end.
  bool SetTimer(std::uint64_t id, unsigned elapseMs);
  bool KillTimer(std::uint64_t id);
  bool HasTimer(std::uint64_t id) const { return timers_.count(id) != 0; }

  void ShowWindow(bool show);
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  // A child's rect is in its parent's client coordinates, a top-level
  // window's in screen coordinates.
  void MoveWindow(const QRect& rect);
  QRect GetWindowRect() const;  // screen coordinates
  QRect GetClientRect() const;  // origin 0,0
  QPoint ClientToScreen(QPoint point) const;
  QPoint ScreenToClient(QPoint point) const;
  // The window's outline; an empty region removes it. Mouse input outside the
  // outline passes through.
  void SetWindowRgn(const QRegion& region);
  QRegion GetWindowRgn() const;
  void SetFocus();
  bool HasFocus() const;
  void SetCapture();
  static void ReleaseCapture();
  static HWND GetCapture();
  void Invalidate();
  void UpdateWindow();

  // Shows the window application-modal and runs a nested event loop until
  // EndModal; returns its result (IDCANCEL when the window is destroyed).
  int RunModal();
  void EndModal(int result);

  // The painter of the WM_PAINT being handled, null outside it.
  QPainter* painter() const { return painter_; }

 protected:
  // Handles one message; the default hands it to DefWindowProc.
  virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Default processing: WM_CLOSE destroys the window, WM_NCLBUTTONDOWN with
  // HTCAPTION starts a system move of the top-level window; everything else 0.
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend class WindowWidget;
  friend void DeliverMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DispatchPaint(QPainter& painter);
  void DestroyWidget();

  HWND handle_ = kNoWindow;
  int controlId_ = 0;
  std::u16string title_;
  QPointer<WindowWidget> widget_;
  std::map<std::uint64_t, QTimer*> timers_;
  QPainter* painter_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  bool destroying_ = false;
};

// Posts to a window of this process; false when it does not exist. Any thread.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends to a window of this process; 0 when it does not exist. User-interface
// thread only.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// The first top-level window of this process with the title, in creation order.
HWND FindWindow(std::u16string_view title);
// The first window with the title among the descendants of parent, nearer
// generations first.
HWND FindChildWindow(HWND parent, std::u16string_view title);

// The window whose destruction ends the event loop.
void SetMainWindow(Window* window);
// Ends the event loop once control returns to it.
void PostQuitMessage(int exitCode);

// A host window may look at every key message before it is dispatched
// (a page hosted by a frame handles its accelerators this way). The hook
// returns true when it handled the message; it is then not dispatched.
using PreTranslateHook = bool (*)(const MSG& msg, void* context);
void SetPreTranslateHook(PreTranslateHook hook, void* context);

}  // namespace qm
