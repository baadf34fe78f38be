// The quillmark program itself: one frame per user, the warning and a clean
// end without a keyboard, the titles other programs find it by.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "hub/warning_dlg.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "process_support.h"
#include "storage/registry_store.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

// Waits up to limitMs for the program to end; its exit status, or -2 when it
// still runs.
int WaitExit(ChildProcess& child, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < limitMs) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child.pid()) {
      return child.Wait();
    }
    QThread::msleep(10);
  }
  return -2;
}

bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QThread::msleep(10);
  return done();
}

class HubProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir.file("nothing").c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      auto it = saved_.find(name);
      if (it == saved_.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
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
  std::map<std::string, std::string> saved_;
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
