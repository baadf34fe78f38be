#include "hub/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <ctime>
#include <fstream>

namespace qm {

FirstPaintReport::FirstPaintReport(QWidget* frame, std::string file)
    : frame_(frame), file_(std::move(file)) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
  if (!seen_ && event->type() == QEvent::Paint) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && !widget->isWindow() && widget->parentWidget() == frame_) {
      seen_ = true;
      QCoreApplication::instance()->removeEventFilter(this);
      // The paint runs and is flushed to the screen before the next turn of
      // the event loop: the moment is taken then.
      QTimer::singleShot(0, this, [this] { Write(); });
    }
  }
  return QObject::eventFilter(watched, event);
}

void FirstPaintReport::Write() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  std::ofstream(file_, std::ios::trunc) << nanoseconds << '\n';
}

}  // namespace qm
