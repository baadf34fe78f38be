// The settings page as a user meets it: the staged Setting.so in a host
// window, the agent as a program and the simulated keyboard, with a
// configuration folder of the test's own. For test programs that link the
// page host and are given QM_SETTING_SO and QUILLMARK_AGENT_PATH.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kbsim_process.h"
#include "page_host.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "process_support.h"
#include "temp_dir.h"

namespace qm::test {

// The host as the frame is, noting when the agent says the keyboard is in.
class LinkedHost : public PageHost {
 public:
  bool keyboardIn = false;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == UM_DEVICE_LINK && wParam != 0) keyboardIn = true;
    return PageHost::windowProc(msg, wParam, lParam);
  }
};

// Waits in the event loop without spinning, so the agent and the simulator
// keep the processor for their own pauses.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(50);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

class PageWithAgentTest : public testing::Test {
 protected:
  // The simulated keyboard with firmware 1.05, the device library pointed at it.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    sim_ = std::make_unique<KbsimProcess>(simFolder_.folder() + "kbsim.sock",
                                          simFolder_.folder() + "kbsim.log",
                                          std::vector<std::string>{"--fw", "0x0105"});
    ASSERT_TRUE(sim_->ready());
    setenv("QUILLMARK_USBPORT", ("sim:" + sim_->socket()).c_str(), 1);
  }
  void TearDown() override {
    host_.Close();
    host_.DestroyWindow();
    if (agent_ != nullptr) {
      PostByTitle({kAgentTitle, {}}, WM_CLOSE);
      EXPECT_EQ(agent_->Wait(), 0);
    }
    sim_.reset();
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("QUILLMARK_USBPORT");
  }

  // The page in its host, then the agent, which tells the host once it has
  // found the keyboard.
  void OpenPageAndStartAgent() {
    std::string error;
    ASSERT_TRUE(host_.Open(QM_SETTING_SO, error)) << error;
    page_ = Window::FromHandle(FindChildWindow(host_.handle(), kPageTitle));
    ASSERT_NE(page_, nullptr);
    agent_ = std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMARK_AGENT_PATH});
    ASSERT_TRUE(WaitUntil([&] { return host_.keyboardIn; }, 15000));
  }

  // The reports the keyboard received.
  std::vector<std::string> LogLines() const {
    return ReportLines(simFolder_.folder() + "kbsim.log");
  }

  TempDir config_, simFolder_;
  std::unique_ptr<KbsimProcess> sim_;
  std::unique_ptr<ChildProcess> agent_;
  LinkedHost host_;
  Window* page_ = nullptr;
};

}  // namespace qm::test
