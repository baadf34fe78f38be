// A private X server (Xvfb) whose keyboard and mouse a test drives with
// XTest, as xdotool does. Kept apart from the Qt code: Xlib's macros clash
// with Qt's names.
#pragma once

#include <string>

#include "private_x_server.h"

namespace qm::test {

class XTestServer {
 public:
  XTestServer();
  ~XTestServer();
  XTestServer(const XTestServer&) = delete;
  XTestServer& operator=(const XTestServer&) = delete;

  bool ready() const { return connection_ != nullptr; }
  const std::string& display() const { return server_.display(); }
  // A key by its evdev code, a button by its X number (1 left, 2 middle, 3 right).
  void Key(unsigned evdev, bool press);
  void Button(unsigned button, bool press);

 private:
  PrivateXServer server_;
  void* connection_ = nullptr;
};

}  // namespace qm::test
