/*
 * Moves a top-level window with the pointer while the left button is held. Start asks the window
 * system to do the move and only falls back when it refuses. In the fallback it grabs the mouse,
 * installs an application-wide filter and moves the window so the cursor keeps its offset from the
 * window's corner. Stop undoes both and runs on left release or on a move with the button up.
 */
#include "hub/frame_mover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace qm {

bool FrameMover::Start(QWidget* window) {
  // A move starts only while the left button is down.
  if (window == nullptr || (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) return false;
  QWindow* handle = window->windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return true;
  // Without a window manager that moves windows (a bare X server, for
  // example) the pointer is followed here.
  Stop();
  window_ = window;
  // For a cursor at (500, 300) and a window at (400, 250) the offset is (100, 50).
  grabOffset_ = QCursor::pos() - window->pos();
  QGuiApplication::instance()->installEventFilter(this);
  window->grabMouse();
  return true;
}

void FrameMover::Stop() {
  if (window_ != nullptr) window_->releaseMouse();
  window_ = nullptr;
  QGuiApplication::instance()->removeEventFilter(this);
}

bool FrameMover::eventFilter(QObject* watched, QEvent* event) {
  if (window_ == nullptr) {
    // A filter left installed without a window removes itself.
    Stop();
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if ((mouse->buttons() & Qt::LeftButton) == 0) {
        Stop();
        return false;
      }
      window_->move(mouse->globalPosition().toPoint() - grabOffset_);
      // Moves during the fallback are consumed and do not reach widgets.
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Stop();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace qm
