// The Qt widget under a Window. It turns Qt's events into the window's
// messages and never handles anything by itself:
//   paint                    WM_PAINT (Window::painter() draws)
//   mouse press, release     WM_L/R/MBUTTONDOWN, ...UP, ...DBLCLK: MK_ flags, client x, y
//   mouse move               WM_MOUSEMOVE
//   wheel                    WM_MOUSEWHEEL: delta in the high word, screen x, y
//   enter, leave             WM_MOUSEHOVER (client x, y), WM_MOUSELEAVE
//   key press, release       WM_KEYDOWN/UP (WM_SYSKEYDOWN/UP with Alt), virtual key in
//                            wParam, then WM_CHAR per character; the pre-translation
//                            hook sees each key message first
//   focus in, out            WM_SETFOCUS, WM_KILLFOCUS
//   show, hide               WM_SHOWWINDOW 1, 0
//   move, resize             WM_MOVE, WM_SIZE
//   close request            WM_CLOSE (default processing destroys the window)
//   enabled changed          WM_ENABLE
#pragma once

#include <QWidget>

#include "platform/window/messages.h"

namespace qm {

class Window;

class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags);
  // The window object stops receiving events, before the widget goes away.
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
  void SendKey(QKeyEvent* event, bool down);

  Window* owner_;
};

// The Windows virtual-key code of a Qt key, 0 for keys without one.
int VirtualKeyFromQtKey(int key);

}  // namespace qm
