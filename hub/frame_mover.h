// Moves a borderless top-level window with the mouse while the left button
// is held: the window system's own move where the session offers one
// (QWindow::startSystemMove), else a move of our own that follows the
// pointer until the button is released.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace qm {

class FrameMover : public QObject {
 public:
  // Starts moving window; false when the left button is no longer down.
  bool Start(QWidget* window);
  bool moving() const { return window_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();

  QPointer<QWidget> window_;
  QPoint grabOffset_;  // pointer position relative to the window's origin
};

}  // namespace qm
