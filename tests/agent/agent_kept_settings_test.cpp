// The agent never loses what the user stored: a picked profile is the one a
// change on the keyboard is saved into, a profile list without names still
// finds the profiles, saves interrupted earlier are cleaned away at start, and
// a burst of keyboard events does not rewrite config.ini more than it must.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "agent/agent_window.h"
#include "agent_test_support.h"
#include "platform/window/quillmark_messages.h"
#include "storage/profile_file.h"
#include "storage/text.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

class AgentKeptSettingsTest : public AgentTest {
 protected:
  class NoClock : public device::Clock {
    void Sleep(int) override {}
  } clock_;

  void StartAgent() {
    ASSERT_TRUE(frame_.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
    ASSERT_TRUE(page_.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame_));
    agent_ = std::make_unique<CAgentWnd>(
        AgentFolders{"/nonexistent/", EnsureDataFolder(kDataFolder), ""}, &clock_);
    ASSERT_TRUE(agent_->CreateAgentWindow());
    ProcessPending();
    page_.received.clear();
  }
  LRESULT Event(WPARAM value, std::uint8_t code, std::uint8_t state = 0) {
    return agent_->SendMessage(UM_DEVICE_EVENT, value, (LPARAM{state} << 16) | code);
  }
  static ProfileSettings Read(const std::u16string& name, const std::string& folder) {
    ProfileSettings p;
    std::memset(&p, 0, sizeof p);
    EXPECT_TRUE(ReadProfileFile(name, folder, p));
    return p;
  }
  // A second user profile, different from UserProfile() in keys and lighting.
  static ProfileSettings OtherProfile() {
    ProfileSettings p = DefaultsOf(2);
    p.lighting.byLightEffect = 5;
    p.lighting.byLightColor = 0x00AA00;
    p.buttons[7].bySelFunc = 2;
    p.buttons[7].byBtnFun = 0x52;
    return p;
  }

  RecordingWindow frame_, page_;
  std::unique_ptr<CAgentWnd> agent_;
};

TEST_F(AgentKeptSettingsTest, AChangeOnTheKeyboardAfterAPickIsSavedIntoThePickedProfile) {
  StartAgent();
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 1", ProfilesFolder()));
  ASSERT_TRUE(WriteProfileFile(OtherProfile(), u"Profile 2", ProfilesFolder()));
  agent_->SendMessage(UM_RELOAD_SETTINGS);
  const std::string configBefore = ReadBytes(ConfigIni());

  EXPECT_EQ(agent_->SendMessage(UM_SELECT_PROFILE, 2, 0), 1);
  EXPECT_EQ(ReadBytes(ConfigIni()), configBefore) << "a pick writes nothing";
  EXPECT_EQ(agent_->settings().profile.buttons[7].byBtnFun, 0x52) << "the picked profile is loaded";

  Event(7, 0xDF);  // the keyboard's effect key: effect 7
  ProcessPending();
  EXPECT_EQ(page_.Posted(), (std::vector<Received>{{UM_EFFECT_CHANGED, 2, 7}}));
  ProfileSettings expected = OtherProfile();
  expected.lighting.byLightEffect = 7;
  const ProfileSettings two = Read(u"Profile 2", ProfilesFolder());
  EXPECT_EQ(two.lighting, expected.lighting);
  EXPECT_EQ(std::memcmp(two.buttons, expected.buttons, sizeof two.buttons), 0)
      << "profile 2 keeps its own keys";
  EXPECT_EQ(Read(u"Profile 1", ProfilesFolder()).lighting, UserProfile().lighting)
      << "profile 1 untouched";
}

// With the names gone from the list the agent would read no profile file and
// send the keyboard an all-dark lighting.
TEST_F(AgentKeptSettingsTest, AProfileListWithoutNamesStillFindsEachProfile) {
  CreateFolders(ProfilesFolder());
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 1", ProfilesFolder()));
  WriteBytes(
      ConfigIni(),
      "[Setting]\nProfile=1\nLanguage=101\nUI_Autorun=0\n[MyXlistNumber]\nTotalListNumber=4\n"
      "[ProfileData]\nMode_1=0\nMode_2=1\nMode_3=2\nMode_4=3\n"
      "[MyXlistIconInfo0]\nProfileName=\n[MyXlistIconInfo1]\nProfileName=\n"
      "[MyXlistIconInfo2]\nProfileName=\n[MyXlistIconInfo3]\nProfileName=\n");
  StartAgent();
  EXPECT_EQ(FieldText(agent_->settings().list[1].ProfileName), u"Profile 1");
  EXPECT_EQ(agent_->settings().profile.lighting, UserProfile().lighting);
  EXPECT_NE(agent_->settings().profile.lighting.byLightBright, 0);
}

TEST_F(AgentKeptSettingsTest, TheAgentRemovesInterruptedSavesAtStart) {
  CreateFolders(ProfilesFolder());
  WriteBytes(DataFolder() + ".config.ini.aB3dE6", "half");
  WriteBytes(ProfilesFolder() + ".Profile 1.profile.Zz9Yy8", "half");
  StartAgent();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();
  }
}

// Counts the replacements of a file of the data folder: each one renames a
// temporary file of its own name over it. (The renames onto the file itself
// would be merged by inotify into one event when they follow each other.)
class Replacements {
 public:
  explicit Replacements(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM);
  }
  ~Replacements() { ::close(fd_); }
  int Count(const std::string& name) {
    alignas(inotify_event) char buffer[65536];
    int count = 0;
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && std::string_view(event->name).starts_with("." + name + ".")) ++count;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  int fd_;
};

TEST_F(AgentKeptSettingsTest, AProfileSwitchOnTheKeyboardWritesConfigIniOnce) {
  StartAgent();
  Replacements replaced(DataFolder());
  Event(2, 0xDA);
  EXPECT_EQ(agent_->settings().config.Profile, 2);
  EXPECT_EQ(replaced.Count("config.ini"), 1);
  Event(4, 0xFE, 4);
  EXPECT_EQ(agent_->settings().config.Profile, 3);
  EXPECT_EQ(replaced.Count("config.ini"), 1);
}

}  // namespace
}  // namespace qm::test
