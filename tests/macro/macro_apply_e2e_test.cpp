// A macro recorded in the editor, saved, assigned to a key through the
// profile file and applied: the simulated keyboard receives its macro block.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "agent/protocol/device_reports.h"
#include "agent/protocol/profile_image.h"
#include "agent_e2e_support.h"
#include "kbhook/kbhook.h"
#include "keypage/macro/macro_dlg.h"
#include "keypage/page_globals.h"
#include "storage/macro_file.h"
#include "storage/profile_file.h"

namespace qm::test {
namespace {

TEST_F(AgentE2ETest, ARecordedMacroReachesTheKeyboardWhenItsKeyIsApplied) {
  LibraryResources().Load(std::string(QM_SKIN_SHARE) + "/devices/keyboard/");
  RecordingWindow page;
  ASSERT_TRUE(page.Create(u"stand-in page", 0, 0, QRect(0, 0, 10, 10), nullptr));
  CMacroDlg dialog;
  std::uint64_t now = 5000;
  dialog.SetClock([&] { return now; });
  dialog.SetWarning([](Window*, int, std::u16string_view) { return IDOK; });
  ASSERT_TRUE(dialog.Create(&page));
  dialog.ShowWindow(true);
  dialog.PrepareMacroList();
  dialog.LoadCurrentMacro();
  const auto click = [&](std::u16string_view name) {
    dialog.SendMessage(WM_COMMAND, 0, HandleToLParam(dialog.Button(name)->handle()));
  };
  const auto hook = [&](WPARAM code, LPARAM flags, std::uint64_t at) {
    now = at;
    dialog.SendMessage(kbhook::kHookMessage, code, flags);
  };
  dialog.NameEdit().SetText(u"Greeting");
  click(u"BUTTON_RECORD");
  hook('A', 0x00, 5000);
  hook('A', 0x80, 5100);
  hook('B', 0x00, 5600);  // half a second later
  hook('B', 0x80, 5650);
  click(u"BUTTON_RECORD");
  click(u"BUTTON_OK");
  MacroInfo saved{};
  ASSERT_TRUE(ReadMacroFile(u"Greeting", saved));

  // The key assignment of Escape, as the page writes it.
  ProfileSettings profile = DefaultsOf(1);
  profile.buttons[0].bySelFunc = 0x52;
  profile.buttons[0].byBtnFun = 0x200;
  const std::u16string_view name = u"Greeting";
  std::copy(name.begin(), name.end(), profile.buttons[0].MacroName);
  ASSERT_TRUE(CreateFolders(ProfilesFolder()));
  ASSERT_TRUE(WriteProfileFile(profile, u"Profile 1", ProfilesFolder()));

  auto agent = StartAgent();
  ASSERT_TRUE(PostToAgent(UM_APPLY_PROFILE, 1, 0));
  const device::MacroBlock block = device::BuildMacroBlock(saved);
  const auto reports = device::MacroBlockReports(block);
  ASSERT_TRUE(WaitForReports(1 + reports.size(), 20000));
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(lines[0], "u2 " + device::HexText(device::MacroCommand(1).data(), 8));
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(lines[1 + i], "u4 " + device::HexText(reports[i].data(), reports[i].size())) << i;
  }
  // a down, a up 100 ms, b down 500 ms, b up 50 ms.
  EXPECT_EQ(saved.events[0], (MacroEvent{0x80, 0x01, 0x04}));
  EXPECT_EQ(saved.events[1], (MacroEvent{0x00, 100, 0x04}));
  EXPECT_EQ(saved.events[2], (MacroEvent{0x81, 0xF4, 0x05}));
  EXPECT_EQ(saved.events[3], (MacroEvent{0x00, 50, 0x05}));
  EXPECT_EQ(lines[1].substr(0, 23), "u4 0c 01 00 01 80 01 04");
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
