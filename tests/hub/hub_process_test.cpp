// The quillmark program itself: one frame per user, the warning and a clean
// end without a keyboard, the titles other programs find it by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hub/warning_dlg.h"
#include "hub_process_support.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "storage/registry_store.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

class HubProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", dir.file("config"));
    env.Set("XDG_DATA_HOME", dir.file("data"));
    env.Set("XDG_DATA_DIRS", dir.file("nothing"));
  }
  // A plugged device whose page is the recording test page.
  void InstallPluggedDevice() {
    const std::string folder = dir.file("device");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(QM_TEST_PAGES) + "all/Setting.so",
                               folder + "/Setting.so");
    std::filesystem::create_directories(dir.path() / "data/quillmark/devices");
    std::ofstream(dir.file("data/quillmark/devices/Pad.ini")) << "[Pad]\nPath=" << folder << "\n";
    std::filesystem::create_directories(dir.path() / "config/Corvane 20/Pad");
    std::ofstream(dir.file("config/Corvane 20/Pad/config.ini")) << "[Setting]\nPlug=1\n";
  }
  RegistryStore Registry() const { return RegistryStore(dir.file("config/Quillmark/registry")); }

  TempDir dir;
  ScopedEnvironment env;
};

TEST_F(HubProcess, WithoutADeviceWarnsThenEndsWithStatusZero) {
  ChildProcess frame({QUILLMARK_HUB_PATH});
  const TitlePath warning{kFrameWarningTitle, u""};
  ASSERT_TRUE(WaitFor([&] { return WindowExists(warning); }));
  EXPECT_FALSE(WindowExists({kFrameTitle, kPageTitle}));
  // The first start made the user's settings key.
  EXPECT_TRUE(Registry().OpenKey(kUserSettingsKey));
  ASSERT_TRUE(PostByTitle(warning, WM_KEYDOWN, 13, 1));
  EXPECT_EQ(WaitExit(frame), 0);
}

TEST_F(HubProcess, ShowsThePageOnceAndRemembersTheDeviceAtExit) {
  InstallPluggedDevice();
  ChildProcess frame({QUILLMARK_HUB_PATH});
  const TitlePath page{kFrameTitle, kPageTitle};
  ASSERT_TRUE(WaitFor([&] { return WindowExists(page); }));

  // A second start ends at once, silently, and the first keeps running.
  ChildProcess second({QUILLMARK_HUB_PATH});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(WindowExists(page));

  ASSERT_TRUE(PostByTitle({kFrameTitle, u""}, WM_CLOSE));
  EXPECT_EQ(WaitExit(frame), 0);
  const auto key = Registry().OpenKey(kUserSettingsKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetString(u"ExitDeviceName"), u"Pad");
}

}  // namespace
}  // namespace qm::test
