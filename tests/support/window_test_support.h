// Windows that record what they receive, and a way to run the event loop
// until something has happened.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <vector>

#include "platform/window/window.h"

namespace qm::test {

struct Received {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

inline void PrintTo(const Received& r, std::ostream* os) {
  *os << "{msg 0x" << std::hex << r.msg << ", wParam 0x" << r.wParam << ", lParam 0x" << r.lParam
      << std::dec << "}";
}

class RecordingWindow : public Window {
 public:
  std::vector<Received> received;
  // Messages of the window's own life that most tests do not look at.
  std::vector<Received> Posted(UINT from = WM_USER) const {
    std::vector<Received> out;
    for (const Received& r : received) {
      if (r.msg >= from || r.msg == WM_TIMER) out.push_back(r);
    }
    return out;
  }
  std::vector<Received> Of(UINT msg) const {
    std::vector<Received> out;
    std::copy_if(received.begin(), received.end(), std::back_inserter(out),
                 [msg](const Received& r) { return r.msg == msg; });
    return out;
  }
  std::function<void(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    received.push_back({msg, wParam, lParam});
    if (onMessage) onMessage(msg, wParam, lParam);
    return Window::windowProc(msg, wParam, lParam);
  }
};

// Runs the event loop until done() or a generous limit (a failing test ends
// instead of hanging); returns done().
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

inline void ProcessPending() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace qm::test
