// An agent main window in the test's process, against a simulated keyboard,
// with a clock that records the pauses instead of waiting them out.
#pragma once

#include <functional>
#include <memory>

#include "agent/agent_window.h"
#include "platform/window/quillmark_messages.h"
#include "sim_keyboard_fixture.h"

namespace qm::test {

class SamplingClock : public device::Clock {
 public:
  void Sleep(int milliseconds) override {
    total += milliseconds;
    if (onSleep) onSleep(milliseconds);
  }
  long long total = 0;
  std::function<void(int)> onSleep;
};

class AgentWithKeyboardTest : public SimKeyboardTest {
 protected:
  // Creates the agent and waits until all five interfaces are listed.
  void StartAgent() {
    agent_ = std::make_unique<CAgentWnd>(
        AgentFolders{"/nonexistent/", EnsureDataFolder(kDataFolder), QM_AGENT_RESOURCES}, &clock_);
    ASSERT_TRUE(agent_->CreateAgentWindow());
    ASSERT_TRUE(RunUntil([&] { return agent_->deviceLink().state().interfaces().size() == 5; }));
    ProcessPending();
  }
  // The settings page: child "Quillmark" of the top-level window "Quillmark".
  void OpenPage() {
    ASSERT_TRUE(frame_.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
    ASSERT_TRUE(page_.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame_));
  }
  std::vector<Received> PagePosts() {
    ProcessPending();
    return page_.Posted();
  }

  SamplingClock clock_;
  std::unique_ptr<CAgentWnd> agent_;
  RecordingWindow frame_, page_;
};

}  // namespace qm::test
