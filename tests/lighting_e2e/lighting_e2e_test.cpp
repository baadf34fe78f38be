// The user paints keys and picks a colour on the lighting panel of the real
// page; the agent writes the lighting to a simulated keyboard.
#include <QTest>
#include <algorithm>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/key_matrix.h"
#include "agent_e2e_support.h"
#include "keypage/page/page_info_dlg.h"
#include "keypage/page_globals.h"

namespace qm::test {
namespace {

// The keyboard device folder of the staged skin share, loaded into the library resources before
// the page is built.
const std::string kDevice = QM_SKIN_SHARE "/devices/keyboard/";

// Builds the log line the test expects for a report: the prefix u2 and then the report bytes in
// hex, so expected reports can be matched against LogLines.
std::string CommandLine(const device::Report& report) {
  return "u2 " + device::HexText(report.data(), report.size());
}

class LightingE2ETest : public AgentE2ETest {
 protected:
  void SetUp() override {
    AgentE2ETest::SetUp();
    LibraryResources().Load(kDevice);
    ASSERT_TRUE(host.Create(kFrameTitle, WS_VISIBLE, 0, QRect(0, 0, 1340, 600), nullptr));
    // The real page is created inside the recording host, and TearDown destroys it before the
    // host.
    ASSERT_TRUE(page.CreatePage(&host));
  }
  void TearDown() override {
    page.DestroyWindow();
    host.DestroyWindow();
    // The page's busy flag is reset so that a value left by this test cannot carry into the next
    // one.
    g_pageBusy = 0;
    AgentE2ETest::TearDown();
  }
  void Click(Window& control, QPoint at) {
    QTest::mouseMove(control.widget(), at);
    ProcessPending();
    QTest::mouseClick(control.widget(), Qt::LeftButton, {}, at);
    ProcessPending();
  }
  void Click(Window& control) { Click(control, control.GetClientRect().center()); }
  void ChooseEffect(CLightingDlg& panel, int effect) {
    Click(panel.MenuButton());
    CBtnMenu* menu = panel.EffectMenu();
    ASSERT_NE(menu, nullptr);
    while (effect - menu->FirstVisible() >= menu->VisibleRows()) Click(*menu->DownButton());
    Click(*menu->Row(effect - menu->FirstVisible()), QPoint(20, 8));
  }
  bool LogHas(const std::string& line) {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  RecordingWindow host;
  CPageInfoDlg page;
};

TEST_F(LightingE2ETest, PaintedKeysAndThePickedColourReachTheKeyboard) {
  auto agent = StartAgent();
  // The predicate never holds, so this just runs the event loop for 1500 ms while the agent opens
  // its link.
  RunUntil([] { return false; }, 1500);  // the agent opens its link to the keyboard
  Click(page.Button(PageButton::Backlight));
  CLightingDlg& panel = page.Lighting();
  ASSERT_TRUE(panel.IsWindowVisible());
  ChooseEffect(panel, 19);
  ASSERT_EQ(panel.CurrentEffect(), 19);
  const int painted[] = {16, 30, 44};  // Q, A and Z on the picture
  for (int key : painted) Click(panel.KeyButton(key));
  // The paint colour is read from the panel after painting and must be non-zero, so that painted
  // keys differ from the unpainted ones, which are expected at zero.
  const COLORREF paint = panel.PaintColour();
  ASSERT_NE(paint, 0u);
  Click(panel.ApplyButton());

  const int profile = page.CurrentProfile();
  // Reports are numbered by the page's current profile; the report for matrix position 137 with
  // colour zero is the line waited for, up to 30 s, before the other lines are checked.
  const std::string last = CommandLine(device::KeyColorCommand(profile, 137, 0));
  ASSERT_TRUE(RunUntil([&] { return LogHas(last); }, 30000));
  EXPECT_TRUE(LogHas(CommandLine(device::LightingPrepareCommand())));
  int coloured = 0;
  // Every key with a matrix position other than zero must have its own report: the paint colour
  // for the three painted keys and zero for all the others.
  for (int k = 0; k < kKeyCount; ++k) {
    const std::optional<int> position = device::MatrixPosition(k);
    if (!position || *position == 0) continue;
    const bool isPainted =
        std::find(std::begin(painted), std::end(painted), k) != std::end(painted);
    EXPECT_TRUE(
        LogHas(CommandLine(device::KeyColorCommand(profile, *position, isPainted ? paint : 0))))
        << "key " << k;
    coloured += isPainted ? 1 : 0;
  }
  // Exactly three painted keys are counted, which shows that each clicked key has a non-zero
  // matrix position.
  EXPECT_EQ(coloured, 3);

  ChooseEffect(panel, 16);
  const QPoint red(27, 403);
  Click(panel, red);
  // The picked colour is read from the page's working profile, and Apply is expected to send it in
  // an effect colour report.
  const COLORREF picked = page.Working().profile.lighting.byLightColor;
  EXPECT_GT(GetRValue(picked), 200);
  Click(panel.ApplyButton());
  const std::string colourLine = CommandLine(device::EffectColorCommand(profile, picked));
  EXPECT_TRUE(RunUntil([&] { return LogHas(colourLine); }, 20000)) << colourLine;
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
