// A private X server (Xvfb) whose keyboard and mouse a test drives with
// XTest, as xdotool does. Kept apart from the Qt code: Xlib's macros clash
// with Qt's names.
#pragma once

#include <sys/types.h>
#include <string>

namespace qm::test {

class XTestServer {
 public:
  XTestServer();
  ~XTestServer();
  XTestServer(const XTestServer&) = delete;
  XTestServer& operator=(const XTestServer&) = delete;

  bool ready() const { return connection_ != nullptr; }
  const std::string& display() const { return display_; }
  // A key by its evdev code, a button by its X number (1 left, 2 middle, 3 right).
  void Key(unsigned evdev, bool press);
  void Button(unsigned button, bool press);

 private:
  pid_t pid_ = -1;
  std::string display_;
  void* connection_ = nullptr;
};

}  // namespace qm::test
