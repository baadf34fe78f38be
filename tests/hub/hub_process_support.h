// Running the frame and its peers as programs from a test.
#pragma once

#include <sys/wait.h>

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "process_support.h"

namespace qm::test {

// Waits up to limitMs for the program to end: its exit status, or -2 while
// it still runs.
inline int WaitExit(ChildProcess& child, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  do {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child.pid()) {
      return child.Wait();
    }
    QThread::msleep(10);
  } while (timer.elapsed() < limitMs);
  return -2;
}

inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QThread::msleep(10);
  return done();
}

// Environment variables set for the programs a test starts, restored after.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    if (saved_.count(name) == 0) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace qm::test
