// Agent tests with a simulated keyboard: a quillmark-kbsim serving a socket
// of the test, the device library pointed at it, and its report log.
#pragma once

#include <string>
#include <vector>

#include "agent_test_support.h"
#include "kbsim_process.h"
#include "window_test_support.h"

namespace qm::test {

class SimKeyboardTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    sim_ = std::make_unique<KbsimProcess>(SocketPath(), LogPath(), SimArguments());
    ASSERT_TRUE(sim_->ready());
    setenv("QUILLMARK_USBPORT", ("sim:" + SocketPath()).c_str(), 1);
  }
  void TearDown() override {
    sim_.reset();
    AgentTest::TearDown();
  }
  virtual std::vector<std::string> SimArguments() const { return {"--fw", "0x0105"}; }

  std::string SocketPath() const { return simFolder_.folder() + "kbsim.sock"; }
  std::string LogPath() const { return simFolder_.folder() + "kbsim.log"; }
  KbsimProcess& sim() { return *sim_; }

  // The reports the keyboard received.
  std::vector<std::string> LogLines() const { return ReportLines(LogPath()); }

  // Runs the event loop until the keyboard has received count reports.
  bool WaitForReports(std::size_t count, int limitMs = 10000) {
    return RunUntil([&] { return LogLines().size() >= count; }, limitMs);
  }

 private:
  TempDir simFolder_;
  std::unique_ptr<KbsimProcess> sim_;
};

}  // namespace qm::test
