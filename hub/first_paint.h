// Tells when the page inside the frame was first painted and shown, for
// measuring the frame's start: the moment (CLOCK_MONOTONIC, nanoseconds, as
// decimal text) is written to a file once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

namespace qm {

class FirstPaintReport : public QObject {
 public:
  // Watches for the first paint of a child window of frame.
  FirstPaintReport(QWidget* frame, std::string file);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Write();

  QPointer<QWidget> frame_;
  std::string file_;
  bool seen_ = false;
};

}  // namespace qm
