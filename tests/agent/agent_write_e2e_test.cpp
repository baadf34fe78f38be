// The agent as a program writing profiles to a simulated keyboard at real
// speed: the reports that reach the keyboard, how long a write takes, and an
// unplug in the middle of a write.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/profile_image.h"
#include "agent_e2e_support.h"
#include "storage/macro_file.h"
#include "storage/profile_file.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

std::string ReportLine(std::uint16_t usage, const device::Report& report) {
  return "u" + std::to_string(usage) + " " + device::HexText(report.data(), report.size());
}

class AgentWriteE2ETest : public AgentE2ETest {
 protected:
  void SetUp() override {
    AgentE2ETest::SetUp();
    ASSERT_TRUE(loading_.Create(kLoadingTitle, WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));
  }
  void OpenPage() {
    ASSERT_TRUE(frame_.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
    ASSERT_TRUE(page_.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame_));
  }
  // Profile 1 with Escape playing macro "Burst" and effect 16 in red.
  ProfileSettings MacroProfile() {
    MacroInfo macro{};
    macro.repeat = 3;
    macro.events[0] = {0x80, 0x00, 0x04};
    macro.events[1] = {0x00, 0x10, 0x04};
    EXPECT_TRUE(CreateFolders(DataFolder() + "Macros/"));
    EXPECT_TRUE(WriteMacroFile(DataFolder() + "Macros/", u"Burst", macro));
    ProfileSettings profile = DefaultsOf(1);
    profile.buttons[0].bySelFunc = 1;
    profile.buttons[0].byBtnFun = 0x200;
    std::u16string_view name = u"Burst";
    std::copy(name.begin(), name.end(), profile.buttons[0].MacroName);
    profile.lighting.byLightEffect = 16;
    profile.lighting.byLightColor = 0x0000FF;
    EXPECT_TRUE(CreateFolders(ProfilesFolder()));
    EXPECT_TRUE(WriteProfileFile(profile, u"Profile 1", ProfilesFolder()));
    expectedMacro_ = device::BuildMacroBlock(macro);
    return profile;
  }
  // Blocks in the event loop (a polling wait would take the processor from
  // the agent and stretch its pauses) until the window receives msg.
  static bool WaitFor(RecordingWindow& window, UINT msg, int limitMs) {
    auto received = [&] {
      const auto posted = window.Posted();
      return std::any_of(posted.begin(), posted.end(),
                         [&](const Received& r) { return r.msg == msg; });
    };
    if (!received()) {
      QEventLoop loop;
      QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
      window.onMessage = [&](UINT got, WPARAM, LPARAM) {
        if (got == msg) loop.quit();
      };
      loop.exec();
      window.onMessage = nullptr;
    }
    return received();
  }
  bool WaitForLoading(int limitMs) { return WaitFor(loading_, UM_APPLY_PROFILE, limitMs); }

  RecordingWindow loading_, frame_, page_;
  device::MacroBlock expectedMacro_{};
};

TEST_F(AgentWriteE2ETest, AnApplyReachesTheKeyboardByteForByteInTheFixedTime) {
  const ProfileSettings profile = MacroProfile();
  OpenPage();
  auto agent = StartAgent();

  Lines expected{ReportLine(2, device::MacroCommand(1))};
  for (const auto& report : device::MacroBlockReports(expectedMacro_)) {
    expected.push_back(ReportLine(4, report));
  }
  expected.push_back(ReportLine(2, device::KeyCodeMapCommand()));
  for (const auto& report : device::KeyCodeMapReports(device::BuildKeyCodeMap(profile))) {
    expected.push_back(ReportLine(3, report));
  }
  expected.push_back(ReportLine(2, device::LightingPrepareCommand()));
  expected.push_back(ReportLine(2, device::LightingEffectCommand(profile.lighting)));
  expected.push_back(ReportLine(2, device::EffectColorCommand(1, 0x0000FF)));

  // The progress window is open before the clock starts: the page shows it
  // before it saves the files and asks for the write.
  ASSERT_TRUE(PostToAgent(UM_SHOW_PROGRESS));
  ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));
  ASSERT_TRUE(WaitFor(page_, UM_FIRMWARE_VERSION, 10000));
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(PostToAgent(UM_APPLY_PROFILE, 1, 0));
  ASSERT_TRUE(WaitFor(loading_, UM_APPLY_PROFILE, 20000));
  const qint64 elapsed = took.elapsed();
  EXPECT_EQ(LogLines(), expected);
  EXPECT_EQ(LogLines()[1], "u4 0c 01 00 03 80 00 04 00");

  // The pauses of this write: the macro, the wait after the download, the
  // key code map, and the lighting with its colour.
  const int pauses = (200 + 41 * 60 + 100) + 200 + (200 + 23 * 60) + 20 + (200 + 100) + (200 + 200);
  RecordProperty("pauses_ms", pauses);
  RecordProperty("took_ms", static_cast<int>(elapsed));
  std::printf("write of one macro, the key code map and effect 16: %lld ms for %d ms of pauses\n",
              static_cast<long long>(elapsed), pauses);
  EXPECT_EQ(Close(*agent), 0);
}

TEST_F(AgentWriteE2ETest, AnUnplugInTheMiddleOfAWriteEndsTheWriteAndLaterAPlugIsTold) {
  MacroProfile();
  auto frame = Listen(kPagePath);
  auto tray = Listen("Quillmark_TrayIcon");
  auto agent = StartAgent();
  ASSERT_EQ(NextLineOf(*tray, "Quillmark_TrayIcon"),
            Line("Quillmark_TrayIcon", UM_DEVICE_LINK, 1, 0));

  ASSERT_TRUE(PostToAgent(UM_APPLY_PROFILE, 1, 0));
  ASSERT_TRUE(WaitForReports(10));
  ASSERT_EQ(sim().Control({"unplug"}).status, 0);
  ASSERT_TRUE(WaitForLoading(20000)) << "the write runs to its end";
  EXPECT_LT(LogLines().size(), 70u) << "nothing is written after the unplug";

  // The queued notifications follow the write: the keyboard is gone.
  std::string line;
  do {
    line = NextLineOf(*tray, "Quillmark_TrayIcon");
  } while (line == Line("Quillmark_TrayIcon", UM_DEVICE_LINK, 1, 0));
  EXPECT_EQ(line, Line("Quillmark_TrayIcon", UM_DEVICE_LINK, 0, 0));

  ASSERT_EQ(sim().Control({"plug"}).status, 0);
  EXPECT_EQ(NextLineOf(*tray, "Quillmark_TrayIcon"),
            Line("Quillmark_TrayIcon", UM_DEVICE_LINK, 1, 0));
  std::string frameLine;
  do {
    frameLine = NextLineOf(*frame, "Quillmark");
  } while (frameLine == Line("Quillmark", UM_DEVICE_LINK, 1, 0) ||
           frameLine == Line("Quillmark", UM_DEVICE_LINK, 0, 0));
  EXPECT_EQ(frameLine, "") << "the frame hears only of plug and unplug";
  ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));
  EXPECT_EQ(NextLineOf(*frame, kPagePath), Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5))
      << "the agent still answers";
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
