// The layout of a real X server: a private Xvfb with a keymap set by
// setxkbmap, as a user's session would have it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
// xcb's XKB header names a struct member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard/keyboard_layout.h"
#include "private_x_server.h"

extern char** environ;

namespace qm::keyboard {
namespace {

// access with X_OK tests the real user's permission to run the file.
bool IsExecutable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// args is taken by value so the strings that argv points into live until posix_spawn returns.
// posix_spawn does not search PATH, so args[0] must be a full path. Returns -1 when the spawn
// fails.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Locks the keyboard of a display into a layout group, as a layout switch
// of the user does.
bool LockGroup(const std::string& display, std::uint8_t group) {
  // xcb_connect returns a connection object even on failure, so xcb_disconnect below runs on every
  // path.
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  // The XKB extension has to be set up on this connection, at version 1.0, before any XKB request
  // can be sent.
  bool ok = !xcb_connection_has_error(c) &&
            xkb_x11_setup_xkb_extension(c, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                        nullptr, nullptr, nullptr);
  if (ok) {
    // Arguments after the device: no modifier locks are changed, lockGroup is set to 1 so the
    // group in groupLock is locked, and no latches are changed. The checked request and
    // xcb_request_check make the server's error arrive here and now.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0));
    ok = error == nullptr;
    free(error);
  }
  xcb_disconnect(c);
  return ok;
}

// Returns the exit status of the program. It returns -1 when the spawn or the wait fails or when
// the child did not exit normally, for example after a signal.
int RunToEnd(std::vector<std::string> args) {
  const pid_t pid = Spawn(std::move(args));
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class X11Layout : public ::testing::Test {
 protected:
  // Skipping in SetUp also skips the test body. A failed ASSERT here ends the test before the body
  // runs with no display.
  void SetUp() override {
    if (!IsExecutable("/usr/bin/Xvfb") || !IsExecutable("/usr/bin/setxkbmap")) {
      GTEST_SKIP() << "Xvfb or setxkbmap is not installed";
    }
    server_ = std::make_unique<test::PrivateXServer>(std::vector<std::string>{"-noreset"});
    ASSERT_GT(server_->pid(), 0);
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    display_ = server_->display();
  }

  std::unique_ptr<test::PrivateXServer> server_;
  std::string display_;
};

// FromX11Display reads the server's keymap at each call, so it has to be called again after
// setxkbmap changes the layout.
TEST_F(X11Layout, TakesTheKeymapOfTheServer) {
  ASSERT_EQ(RunToEnd({"/usr/bin/setxkbmap", "-display", display_, "de"}), 0);
  auto layout = KeyboardLayout::FromX11Display(display_);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->VkOf(*KeyByScan(0x15)), 'Z');
  EXPECT_EQ(layout->CharacterOf('Z'), u"Z");
  EXPECT_EQ(layout->Name(), "German");

  ASSERT_EQ(RunToEnd({"/usr/bin/setxkbmap", "-display", display_, "fr"}), 0);
  layout = KeyboardLayout::FromX11Display(display_);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->VkOf(*KeyByScan(0x10)), 'A');
}

TEST_F(X11Layout, UsesTheGroupTheUserSwitchedTo) {
  // The first layout of the list is group 0, so the US layout is active and scan code 0x15 gives
  // 'Y'.
  ASSERT_EQ(RunToEnd({"/usr/bin/setxkbmap", "-display", display_, "us,de"}), 0);
  auto layout = KeyboardLayout::FromX11Display(display_);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->VkOf(*KeyByScan(0x15)), 'Y');

  // Group 1 is the German layout of "us,de". The next FromX11Display has to follow the locked
  // group, not the first one.
  ASSERT_TRUE(LockGroup(display_, 1));
  layout = KeyboardLayout::FromX11Display(display_);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->VkOf(*KeyByScan(0x15)), 'Z');
  EXPECT_EQ(layout->CharacterOf(layout->VkOf(*KeyByScan(0x1A))), u"\u00DC");
  EXPECT_EQ(layout->Name(), "German");
}

}  // namespace
}  // namespace qm::keyboard
