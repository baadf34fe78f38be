// The agent and a simulated keyboard: the page's question for the firmware
// version, the link's reset, and the tray helper's start.
#include <gtest/gtest.h>

#include "agent_e2e_support.h"

namespace qm::test {
namespace {

class AgentLinkE2ETest : public AgentE2ETest {};

TEST_F(AgentLinkE2ETest, ThePageAsksForTheFirmwareVersion) {
  auto page = Listen(kPagePath);
  auto agent = StartAgent();
  ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));
  EXPECT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5));

  // After a reset the link is open at once; the keyboard is announced again
  // a moment later, and until then its version reads 0.
  ASSERT_TRUE(PostToAgent(UM_RESET_LINK));
  std::string answer;
  for (int attempt = 0; attempt < 50 && answer != Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5);
       ++attempt) {
    usleep(20000);
    ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));
    answer = NextLineOf(*page, kPagePath);
    ASSERT_TRUE(answer == Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5) ||
                answer == Line(kPagePath, UM_FIRMWARE_VERSION, 0, 0))
        << answer;
  }
  EXPECT_EQ(answer, Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5));
  EXPECT_EQ(Close(*agent), 0);
}

TEST_F(AgentLinkE2ETest, WithoutKeyboardTheQuestionIsNotAnswered) {
  sim().Terminate();
  auto page = Listen(kPagePath);
  auto agent = StartAgent();
  ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));
  ASSERT_TRUE(PostToAgent(UM_SELECT_PROFILE, 2));  // a message behind it, answered at once
  EXPECT_EQ(NextLineOf(*page, kPagePath, 1000), "");
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
