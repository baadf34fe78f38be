// The built hook libraries, loaded as the page library loads them: against a
// private X server whose keyboard and mouse are driven with XTest (as xdotool
// does), and against the program's own windows where there is no X server.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "kbhook/hook_loader.h"
#include "kbhook/kbhook.h"
#include "window_test_support.h"
#include "xtest_server.h"

namespace qm::kbhook {
namespace {

using test::Received;
using test::RecordingWindow;
using test::RunUntil;

// X key codes are evdev codes plus 8.
constexpr unsigned kX = 8;

std::vector<Received> HookMessages(const RecordingWindow& window) {
  return window.Of(kHookMessage);
}

class HookOnX11Test : public testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    server_ = std::make_unique<test::XTestServer>();
    ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
    setenv("DISPLAY", server_->display().c_str(), 1);
    ASSERT_TRUE(window_.Create(u"hook target", 0, 0, QRect(0, 0, 10, 10), nullptr));
  }
  void TearDown() override { unsetenv("DISPLAY"); }

  // Presses and releases, then waits until count hook messages arrived (or
  // a while, when none are expected).
  bool WaitFor(std::size_t count) {
    if (count == 0) {
      RunUntil([] { return false; }, 300);
      return HookMessages(window_).empty();
    }
    return RunUntil([&] { return HookMessages(window_).size() >= count; });
  }

  std::unique_ptr<test::XTestServer> server_;
  RecordingWindow window_;
};

TEST_F(HookOnX11Test, KBHookReportsKeysAndButtonsOnlyWhileEnabled) {
  HookLibrary hook;
  ASSERT_TRUE(hook.Load(QM_KBHOOK_PATH)) << hook.Error();
  hook.InstallHook(window_.handle());
  hook.InstallHook(window_.handle());  // installing again for the same window is accepted
  hook.EnableHook(true);

  server_->Key(KEY_A, true);
  server_->Key(KEY_A, false);
  server_->Key(KEY_KPENTER, true);
  server_->Key(KEY_KPENTER, false);
  server_->Button(1, true);
  server_->Button(1, false);
  server_->Button(3, true);
  server_->Button(3, false);
  ASSERT_TRUE(WaitFor(8));
  const std::vector<Received> expected = {
      {kHookMessage, 'A', kKeyDown},          {kHookMessage, 'A', kKeyUp},
      {kHookMessage, 0x0D, kKeyDownExtended}, {kHookMessage, 0x0D, kKeyUpExtended},
      {kHookMessage, WM_LBUTTONDOWN, 0},      {kHookMessage, WM_LBUTTONUP, 0},
      {kHookMessage, WM_RBUTTONDOWN, 0},      {kHookMessage, WM_RBUTTONUP, 0},
  };
  EXPECT_EQ(HookMessages(window_), expected);

  window_.received.clear();
  hook.EnableHook(false);
  server_->Key(KEY_B, true);
  server_->Key(KEY_B, false);
  server_->Button(1, true);
  server_->Button(1, false);
  EXPECT_TRUE(WaitFor(0)) << "nothing while disabled";

  hook.EnableHook(true);
  hook.RemoveHook();
  hook.EnableHook(true);  // enabling a removed hook delivers nothing either
  server_->Key(KEY_C, true);
  server_->Key(KEY_C, false);
  EXPECT_TRUE(WaitFor(0)) << "nothing after removehook";

  // A new installation after the removal reports again.
  hook.InstallHook(window_.handle());
  hook.EnableHook(true);
  server_->Key(KEY_D, true);
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(HookMessages(window_).front(), (Received{kHookMessage, 'D', kKeyDown}));
  hook.EnableHook(false);
  hook.RemoveHook();
  server_->Key(KEY_D, false);
}

TEST_F(HookOnX11Test, KBHookBReportsMouseButtonsOnlyWithItsMouseHook) {
  HookLibrary hook;
  ASSERT_TRUE(hook.Load(QM_KBHOOK_B_PATH)) << hook.Error();
  ASSERT_TRUE(hook.HasInstallMouseHook());
  hook.InstallHook(window_.handle());
  hook.EnableHook(true);
  server_->Button(1, true);
  server_->Button(1, false);
  server_->Key(KEY_LEFTSHIFT, true);
  server_->Key(KEY_LEFTSHIFT, false);
  ASSERT_TRUE(WaitFor(2));
  const std::vector<Received> keysOnly = {{kHookMessage, 0xA0, kKeyDown},
                                          {kHookMessage, 0xA0, kKeyUp}};
  EXPECT_EQ(HookMessages(window_), keysOnly);

  window_.received.clear();
  hook.InstallMouseHook(window_.handle());
  server_->Button(2, true);
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(HookMessages(window_).front(), (Received{kHookMessage, WM_MBUTTONDOWN, 0}));

  window_.received.clear();
  hook.RemoveMouseHook();
  server_->Button(2, false);
  EXPECT_TRUE(WaitFor(0)) << "no button after removemousehook";
  hook.EnableHook(false);
  hook.RemoveHook();
}

TEST(HookLibrary, AMissingLibraryLeavesEveryCallOut) {
  HookLibrary hook;
  EXPECT_FALSE(hook.Load("/nonexistent/KBHook.so"));
  EXPECT_FALSE(hook.Error().empty());
  RecordingWindow window;
  ASSERT_TRUE(window.Create(u"hook target", 0, 0, QRect(0, 0, 10, 10), nullptr));
  hook.InstallHook(window.handle());
  hook.EnableHook(true);
  hook.RemoveHook();
  EXPECT_TRUE(window.Of(kHookMessage).empty());
}

// Without an X server the transitions are those of the program's own windows.
TEST(HookWithoutX11, ReportsTheKeysAndButtonsOfTheProgramsOwnWindows) {
  unsetenv("DISPLAY");
  HookLibrary hook;
  ASSERT_TRUE(hook.Load(QM_KBHOOK_PATH)) << hook.Error();
  RecordingWindow target;
  ASSERT_TRUE(target.Create(u"hook target", 0, 0, QRect(0, 0, 10, 10), nullptr));
  RecordingWindow typedInto;
  ASSERT_TRUE(typedInto.Create(u"editor", WS_VISIBLE, 0, QRect(0, 0, 100, 100), nullptr));
  QWindow* native = typedInto.widget()->windowHandle();
  ASSERT_NE(native, nullptr);

  auto press = [&](quint32 scan, int key, QEvent::Type type) {
    QKeyEvent event(type, key, Qt::NoModifier, scan, 0, 0);
    QCoreApplication::sendEvent(native, &event);
  };
  auto click = [&](Qt::MouseButton button, QEvent::Type type) {
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(native, &event);
  };

  hook.InstallHook(target.handle());
  press(KEY_Q + kX, Qt::Key_Q, QEvent::KeyPress);
  RunUntil([] { return false; }, 100);
  EXPECT_TRUE(target.Of(kHookMessage).empty()) << "installed but not enabled";

  hook.EnableHook(true);
  press(KEY_Q + kX, Qt::Key_Q, QEvent::KeyPress);
  press(KEY_Q + kX, Qt::Key_Q, QEvent::KeyRelease);
  press(0, Qt::Key_F5, QEvent::KeyPress);  // a platform without scan codes
  click(Qt::RightButton, QEvent::MouseButtonPress);
  click(Qt::RightButton, QEvent::MouseButtonRelease);
  ASSERT_TRUE(RunUntil([&] { return target.Of(kHookMessage).size() >= 5; }));
  const std::vector<Received> expected = {
      {kHookMessage, 'Q', kKeyDown},   {kHookMessage, 'Q', kKeyUp},
      {kHookMessage, 0x74, kKeyDown},  {kHookMessage, WM_RBUTTONDOWN, 0},
      {kHookMessage, WM_RBUTTONUP, 0},
  };
  EXPECT_EQ(target.Of(kHookMessage), expected);

  hook.RemoveHook();
  target.received.clear();
  hook.EnableHook(true);
  press(KEY_Q + kX, Qt::Key_Q, QEvent::KeyPress);
  RunUntil([] { return false; }, 200);
  EXPECT_TRUE(target.Of(kHookMessage).empty()) << "nothing after removehook";
}

}  // namespace
}  // namespace qm::kbhook
