// The whole system: the simulated keyboard, the agent, and the frame with the
// keyboard's own page library found through the descriptor of the staged tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "hub_process_support.h"
#include "kbsim_process.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "storage/ini_file.h"
#include "storage/registry_store.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

class HubEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", dir.file("config"));
    env.Set("XDG_DATA_HOME", dir.file("data"));
    env.Set("XDG_DATA_DIRS", QM_STAGE_SHARE);  // holds the keyboard's descriptor
    env.Set("QUILLMARK_USBPORT", "sim:" + dir.file("kbsim.sock"));
  }
  std::u16string PlugOfAgent() const {
    return IniFile(dir.file("config/Quillmark/config.ini")).GetString(u"Setting", u"Plug");
  }

  TempDir dir;
  ScopedEnvironment env;
};

TEST_F(HubEndToEnd, FrameShowsTheKeyboardPageAndClosesWhenTheKeyboardIsUnplugged) {
  KbsimProcess keyboard(dir.file("kbsim.sock"), dir.file("reports.log"));
  ASSERT_TRUE(keyboard.ready());
  ChildProcess agent({QUILLMARK_AGENT_PATH});
  ASSERT_TRUE(WaitFor([&] { return PlugOfAgent() == u"1"; }));

  ChildProcess frame({QUILLMARK_HUB_PATH});
  ASSERT_TRUE(WaitFor([] { return WindowExists({kFrameTitle, kPageTitle}); }));
  EXPECT_EQ(WaitExit(frame, 300), -2);  // the frame keeps running while the keyboard is there

  ASSERT_EQ(keyboard.Control({"unplug"}).status, 0);
  EXPECT_EQ(WaitExit(frame), 0);
  EXPECT_FALSE(WindowExists({kFrameTitle, {}}));
  const auto key = RegistryStore(dir.file("config/Quillmark/registry")).OpenKey(kUserSettingsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetString(u"ExitDeviceName"), u"Quillmark");
  PostByTitle({kAgentTitle, {}}, WM_CLOSE);
  EXPECT_EQ(WaitExit(agent), 0);
}

}  // namespace
}  // namespace qm::test
