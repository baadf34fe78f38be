/*
 * Sets Qt's platform list from the environment before start-up, and turns termination signals into
 * calls on the event loop through a self-pipe: the handler writes one byte, a QSocketNotifier on
 * the read end wakes the loop, and the slot drains the pipe and runs the action.
 */
#include "platform/window/application.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <string>

namespace qm {
namespace {

// Shared by the signal handler and the notifier; both ends stay -1 until the first
// OnTerminationSignal.
int signalPipe[2] = {-1, -1};

// Only writes a byte: the work happens in the event loop.
void OnSignal(int) {
  char byte = 1;
  ssize_t written = write(signalPipe[1], &byte, 1);
  (void)written;
}

}  // namespace

void PrepareQtPlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && chosen[0] != '\0') return;
  std::string platforms;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  if (wayland != nullptr && wayland[0] != '\0') platforms += "wayland;";
  if (x11 != nullptr && x11[0] != '\0') platforms += "xcb;";
  // Qt tries the platforms in order and takes the first that starts.
  platforms += "offscreen";
  setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
}

void OnTerminationSignal(std::function<void()> action) {
  // The pipe is made only once; a later call reuses it and adds another notifier and action.
  // Non-blocking, so the drain loop stops when the pipe is empty and the handler never blocks on a
  // full pipe.
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [action = std::move(action)] {
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    action();
  });
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  sigemptyset(&handler.sa_mask);
  // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
  // EINTR.
  handler.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &handler, nullptr);
}

}  // namespace qm
