// Raw key and button events of the whole desktop through XInput2, read on a
// connection and a thread of their own. Raw events reach every client that
// asks for them on the root window, whichever window has the focus, without
// any grab: other programs keep their input.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include "kbhook/hook_state.h"
#include "platform/keyboard/keyboard_layout.h"

namespace qm::kbhook {
namespace {

// X key codes are evdev codes plus 8.
constexpr int kEvdevOffset = 8;

class X11Source : public EventSource {
 public:
  X11Source(Display* display, int opcode, int wakeRead, int wakeWrite)
      : display_(display), opcode_(opcode), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {
    numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    thread_ = std::thread([this] { Run(); });
  }
  ~X11Source() override {
    const char stop = 1;
    [[maybe_unused]] ssize_t written = write(wakeWrite_, &stop, 1);
    thread_.join();
    XCloseDisplay(display_);
    close(wakeRead_);
    close(wakeWrite_);
  }

 private:
  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
      while (XPending(display_) > 0) Handle();
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      if (fds[0].revents & (POLLERR | POLLHUP)) return;
    }
  }

  void Handle() {
    XEvent event;
    XNextEvent(display_, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != opcode_) return;
    if (!XGetEventData(display_, cookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    switch (cookie->evtype) {
      case XI_RawKeyPress:
      case XI_RawKeyRelease:
        OnKey(raw->detail, cookie->evtype == XI_RawKeyPress);
        break;
      case XI_RawButtonPress:
      case XI_RawButtonRelease:
        if (auto hook = TranslateButton(static_cast<unsigned>(raw->detail),
                                        cookie->evtype == XI_RawButtonPress)) {
          Deliver(*hook);
        }
        break;
      default:
        break;
    }
    XFreeEventData(display_, cookie);
  }

  void OnKey(int keycode, bool press) {
    if (keycode < kEvdevOffset) return;
    const auto evdev = static_cast<std::uint16_t>(keycode - kEvdevOffset);
    bool numLock = true;
    if (IsKeypadKey(evdev) && numLockMask_ != 0) {
      XkbStateRec state;
      if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success) {
        numLock = (state.locked_mods & numLockMask_) != 0;
      }
    }
    auto layout = keyboard::CurrentLayout();
    if (auto hook = TranslateKey(evdev, press, numLock, *layout)) Deliver(*hook);
  }

  Display* display_;
  int opcode_;
  int wakeRead_;
  int wakeWrite_;
  unsigned numLockMask_ = 0;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<EventSource> OpenX11Source() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  int opcode = 0, firstEvent = 0, firstError = 0;
  int major = 2, minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
    return nullptr;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XISetMask(bits, XI_RawButtonPress);
  XISetMask(bits, XI_RawButtonRelease);
  // The master devices only: each transition once, whichever slave made it.
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  // When the server goes away the thread ends instead of Xlib ending the
  // whole program.
  XSetIOErrorExitHandler(
      display, [](Display*, void*) {}, nullptr);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::make_unique<X11Source>(display, opcode, wake[0], wake[1]);
}

}  // namespace qm::kbhook
