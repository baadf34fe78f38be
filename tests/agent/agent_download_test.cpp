// The page's write requests, handled by the agent against a simulated
// keyboard: what reaches the keyboard, the pauses, the progress window.
#include <gtest/gtest.h>

#include "agent/protocol/device_reports.h"
#include "agent_fixture.h"
#include "platform/window/quillmark_messages.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// Formats a report as the simulated keyboard logs it: "u", the usage number, a space, then the
// report bytes in hex. In these tests usage 2 carries commands and usage 3 carries the key code
// map's data reports.
std::string Line(std::uint16_t usage, const device::Report& report) {
  return "u" + std::to_string(usage) + " " + device::HexText(report.data(), report.size());
}

// The expected key code map write: its command line first, then one line per data report.
Lines KeyCodeMapLines(const device::KeyCodeMap& map) {
  Lines lines{Line(2, device::KeyCodeMapCommand())};
  for (const device::Report& report : device::KeyCodeMapReports(map))
    lines.push_back(Line(3, report));
  return lines;
}

// The lighting write is two commands, prepare first and then the effect.
Lines LightingLines(const LightingInfo& lighting) {
  return {Line(2, device::LightingPrepareCommand()),
          Line(2, device::LightingEffectCommand(lighting))};
}

// Takes a by value so calls can nest over temporaries.
Lines Joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AgentDownloadTest : public AgentWithKeyboardTest {
 protected:
  void SetUp() override {
    AgentWithKeyboardTest::SetUp();
    ASSERT_TRUE(loading_.Create(kLoadingTitle, WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));
    StartAgent();
    // The progress shown at each pause of the write, without repeats.
    clock_.onSleep = [this](int) {
      // Samples the progress marker at every pause; -1 stands for no progress window.
      const int shown = agent_->progressWindow() ? agent_->progressWindow()->marker().GetPos() : -1;
      // Only changes are kept, so several pauses at one position record a single value.
      if (progress_.empty() || progress_.back() != shown) progress_.push_back(shown);
    };
  }
  LightingInfo CurrentLighting() const { return agent_->settings().profile.lighting; }
  bool LoadingToldOnce() {
    ProcessPending();
    // True only when the loading window got exactly one UM_APPLY_PROFILE, with both parameters
    // zero.
    return loading_.Posted() == std::vector<Received>{{UM_APPLY_PROFILE, 0, 0}};
  }

  RecordingWindow loading_;
  std::vector<int> progress_;
};

TEST_F(AgentDownloadTest, ApplyWritesTheKeyCodeMapThenTheLighting) {
  // The progress window has to exist before the apply, or every sample would be -1.
  EXPECT_EQ(agent_->SendMessage(UM_SHOW_PROGRESS), 1);
  ASSERT_NE(agent_->progressWindow(), nullptr);
  EXPECT_EQ(agent_->SendMessage(UM_APPLY_PROFILE, 1, 0), 1);

  const Lines expected =
      Joined(KeyCodeMapLines(device::DefaultKeyCodeMap()), LightingLines(CurrentLighting()));
  ASSERT_TRUE(WaitForReports(expected.size()));
  EXPECT_EQ(LogLines(), expected);
  // Adds up to 2100 ms: 200 + 23 × 60 = 1580, then 200 + 20 = 220, then 200 + 100 = 300.
  EXPECT_EQ(clock_.total, (200 + 23 * 60) + 200 + 20 + (200 + 100));
  EXPECT_EQ(progress_, (std::vector<int>{50, 70, 60, 70}));
  EXPECT_EQ(agent_->progressWindow(), nullptr) << "released at the end";
  EXPECT_TRUE(LoadingToldOnce());
}

TEST_F(AgentDownloadTest, AfterAResetTheKeyboardIsResetFirst) {
  // lParam 1 puts the reset command ahead of the key code map.
  agent_->SendMessage(UM_APPLY_PROFILE, 1, 1);
  const Lines expected = Joined(
      Joined({Line(2, device::ResetCommand())}, KeyCodeMapLines(device::DefaultKeyCodeMap())),
      LightingLines(CurrentLighting()));
  ASSERT_TRUE(WaitForReports(expected.size()));
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(AgentDownloadTest, WithoutLightingFlagsOnlyTheKeyCodeMapIsWritten) {
  agent_->SendMessage(UM_APPLY_PROFILE, 0, 0);
  // 24 is the number of expected key code map lines, so the wait ends before the comparison.
  ASSERT_TRUE(WaitForReports(24));
  ProcessPending();
  EXPECT_EQ(LogLines(), KeyCodeMapLines(device::DefaultKeyCodeMap()));
  EXPECT_TRUE(LoadingToldOnce()) << "also without a progress window";
}

TEST_F(AgentDownloadTest, ApplyLightingShowsProgressAndUsesTheMessagesIndex) {
  ProfileSettings profile = agent_->settings().profile;
  profile.lighting.byLightEffect = 16;
  profile.lighting.byLightColor = 0x0000FF;  // red
  ASSERT_TRUE(WriteProfileFile(profile, u"Profile 1", ProfilesFolder()));
  agent_->SendMessage(UM_APPLY_LIGHTING, 1);
  // Index 1, taken from the message's wParam, is passed to the effect colour command.
  const Lines expected =
      Joined(LightingLines(profile.lighting), {Line(2, device::EffectColorCommand(1, 0x0000FF))});
  ASSERT_TRUE(WaitForReports(expected.size()));
  EXPECT_EQ(LogLines(), expected);
  EXPECT_EQ(progress_, (std::vector<int>{20, 50, 80}));
  // 20 + 200 + 100 + 200 + 200 = 720 ms of pauses.
  EXPECT_EQ(clock_.total, 20 + 200 + 100 + 200 + 200);
  EXPECT_EQ(agent_->progressWindow(), nullptr);
  EXPECT_TRUE(LoadingToldOnce());
}

}  // namespace
}  // namespace qm::test
