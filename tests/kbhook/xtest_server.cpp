#include "xtest_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qm::test {
namespace {

// X key codes are evdev codes plus 8.
constexpr unsigned kEvdevOffset = 8;

}  // namespace

XTestServer::XTestServer() {
  if (!server_.display().empty()) connection_ = XOpenDisplay(server_.display().c_str());
}

XTestServer::~XTestServer() {
  if (connection_ != nullptr) XCloseDisplay(static_cast<Display*>(connection_));
}

void XTestServer::Key(unsigned evdev, bool press) {
  auto* display = static_cast<Display*>(connection_);
  XTestFakeKeyEvent(display, evdev + kEvdevOffset, press ? True : False, CurrentTime);
  XSync(display, False);
}

void XTestServer::Button(unsigned button, bool press) {
  auto* display = static_cast<Display*>(connection_);
  XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
  XSync(display, False);
}

}  // namespace qm::test
