#include "xtest_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qm::test {
namespace {

// X key codes are evdev codes plus 8.
constexpr unsigned kEvdevOffset = 8;

}  // namespace

XTestServer::XTestServer() {
  int ends[2];
  if (pipe(ends) != 0) return;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(ends[1]);
  const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", nullptr};
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid_ = -1;
  }
  close(ends[1]);
  std::string number;
  for (char c; read(ends[0], &c, 1) == 1 && c != '\n';) number += c;
  close(ends[0]);
  if (!number.empty()) display_ = ":" + number;
  if (!display_.empty()) connection_ = XOpenDisplay(display_.c_str());
}

XTestServer::~XTestServer() {
  if (connection_ != nullptr) XCloseDisplay(static_cast<Display*>(connection_));
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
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
