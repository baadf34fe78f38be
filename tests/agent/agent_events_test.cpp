// What the agent does with the keyboard's events, launch keys and the
// keyboard coming and going (here without a keyboard: the link cannot open).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "agent/agent_window.h"
#include "agent_test_support.h"
#include "platform/window/quillmark_messages.h"
#include "storage/ini_file.h"
#include "storage/profile_file.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

// Runs the agent with no keyboard, a program folder that does not exist and no resources. NoClock
// skips every pause. The frame and page windows record what the agent posts to them.
class AgentEventsTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    ASSERT_TRUE(frame_.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
    // The page is created as a child of the frame before the agent starts, so the agent can find
    // the page when it starts.
    ASSERT_TRUE(page_.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame_));
    agent_ = std::make_unique<CAgentWnd>(
        AgentFolders{"/nonexistent/", EnsureDataFolder(kDataFolder), ""}, &clock_);
    ASSERT_TRUE(agent_->CreateAgentWindow());
    ProcessPending();
    // Startup posts are drained and cleared, so each test sees only its own messages.
    page_.received.clear();
  }
  std::vector<Received> PagePosts() {
    ProcessPending();
    return page_.Posted();
  }
  LRESULT Event(WPARAM value, std::uint8_t code, std::uint8_t state = 0) {
    // The state goes in bits 16 and up and the code in the low byte; for example, state 1 with
    // code 0xFE gives lParam 0x100FE.
    return agent_->SendMessage(UM_DEVICE_EVENT, value, (LPARAM{state} << 16) | code);
  }
  ProfileSettings SavedProfile(int index) const {
    ProfileSettings saved{};
    // The name is built from a single digit, so only indexes 0 to 9 can be read.
    EXPECT_TRUE(ReadProfileFile(u"Profile " + std::u16string(1, char16_t(u'0' + index)),
                                ProfilesFolder(), saved));
    return saved;
  }
  std::u16string Setting(std::u16string_view key) const {
    // The "<missing>" default tells an absent key apart from an empty value.
    return IniFile(ConfigIni()).GetString(u"Setting", key, u"<missing>");
  }

  // Gives key k of profile 1 a function and a program, and reloads.
  void AssignLaunch(int k, std::int32_t function, const std::string& program) {
    ProfileSettings profile = agent_->settings().profile;
    profile.buttons[k].bySelFunc = 1;
    profile.buttons[k].byBtnFun = function;
    std::u16string path(program.begin(), program.end());
    std::copy(path.begin(), path.end(), profile.buttons[k].launch);
    ASSERT_TRUE(WriteProfileFile(profile, u"Profile 1", ProfilesFolder()));
    // The reload makes the agent read the profile file just written.
    agent_->SendMessage(UM_RELOAD_SETTINGS);
  }
  // A program that adds a line to a file each time it runs.
  std::string CountingScript() {
    const std::string script = scripts_.folder() + "count.sh";
    // Appends one line per run. RunCount counts those lines, and it is 0 while the file does not
    // exist yet.
    std::ofstream(script) << "#!/bin/sh\necho run >> '" << Runs() << "'\n";
    chmod(script.c_str(), 0700);
    return script;
  }
  std::string Runs() const { return scripts_.folder() + "runs.txt"; }
  std::size_t RunCount() const {
    std::ifstream runs(Runs());
    std::size_t count = 0;
    for (std::string line; std::getline(runs, line);) ++count;
    return count;
  }

  class NoClock : public device::Clock {
    // Returns at once, so pauses in the agent's writes cost no time.
    void Sleep(int) override {}
  } clock_;
  TempDir scripts_;
  RecordingWindow frame_, page_;
  std::unique_ptr<CAgentWnd> agent_;
};

TEST_F(AgentEventsTest, LightingChangesOnTheKeyboardAreSavedAndTold) {
  struct Case {
    std::uint8_t code;
    WPARAM value;
    std::vector<Received> page;  // empty: ignored
    std::uint8_t LightingInfo::*field;
    std::uint8_t stored;
  };
  // The cases run in order and carry state forward: an ignored event leaves the previous value.
  // For example, effect 12 keeps 7. A brightness value is stored one higher: 4 is stored as 5, and
  // 0x100 (low byte 0) is stored as 1.
  const Case cases[] = {
      {0xDF, 7, {{UM_EFFECT_CHANGED, 1, 7}}, &LightingInfo::byLightEffect, 7},
      {0xDF, 12, {}, &LightingInfo::byLightEffect, 7},
      {0xDB, 1, {{UM_DIRECTION_CHANGED, 1, 1}}, &LightingInfo::byLightEffectDirect, 1},
      {0xDB, 2, {}, &LightingInfo::byLightEffectDirect, 1},
      {0xDC, 4, {{UM_BRIGHTNESS_CHANGED, 1, 5}}, &LightingInfo::byLightBright, 5},
      {0xDC, 0x105, {}, &LightingInfo::byLightBright, 5},  // low byte 5: out of range
      {0xDC, 0x100, {{UM_BRIGHTNESS_CHANGED, 1, 1}}, &LightingInfo::byLightBright, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.code) << " " << c.value);
    EXPECT_EQ(Event(c.value, c.code), 1);
    EXPECT_EQ(PagePosts(), c.page);
    // Cleared so the next case compares only its own posts.
    page_.received.clear();
    EXPECT_EQ(agent_->settings().profile.lighting.*c.field, c.stored);
    EXPECT_EQ(SavedProfile(1).lighting.*c.field, c.stored);
  }
}

TEST_F(AgentEventsTest, ProfileEventsSwitchTheProfile) {
  struct Case {
    std::uint8_t code;
    WPARAM value;
    std::uint8_t state;
    int profile;
    std::vector<Received> page;
  };
  // The cases run in order: the second repeats the current profile, and value 9 leaves profile 0
  // in place.
  const Case cases[] = {
      {0xDA, 2, 0, 2, {{UM_SELECT_PROFILE, 0, 2}}},
      {0xDA, 2, 0, 2, {}},  // the current profile: nothing happens
      {0xDA, 6, 0, 0, {{UM_SELECT_PROFILE, 0, 0}}},
      {0xDA, 9, 0, 0, {}},
      {0xFE, 4, 4, 3, {{UM_SELECT_PROFILE, 0, 3}}},
      {0xFE, 2, 1, 3, {}},  // not a profile selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.code) << " " << c.value);
    Event(c.value, c.code, c.state);
    EXPECT_EQ(agent_->settings().config.Profile, c.profile);
    // The profile is checked both in memory and in config.ini.
    EXPECT_EQ(IniFile(ConfigIni()).GetInt(u"Setting", u"Profile", -1), c.profile);
    EXPECT_EQ(PagePosts(), c.page);
    page_.received.clear();
  }
}

TEST_F(AgentEventsTest, AGuardedLaunchKeyStartsItsProgramOncePerHalfSecond) {
  // Function 0x180 is the guarded kind, and code FE with matrix position 1 stands for Escape.
  AssignLaunch(0, 0x180, CountingScript());  // Escape: matrix position 1, code FE
  Event(0xFE, 1, 1);
  // The second press comes within the guard's half second, so it must not start the program again.
  Event(0xFE, 1, 1);
  EXPECT_TRUE(agent_->launchGuard());
  EXPECT_TRUE(RunUntil([&] { return RunCount() >= 1; }));
  EXPECT_TRUE(RunUntil([&] { return !agent_->launchGuard(); }, 2000)) << "the guard expires";
  // A count of exactly 1 after the guard has expired shows that the second press was dropped.
  EXPECT_EQ(RunCount(), 1u);
  Event(0xFE, 1, 1);
  EXPECT_TRUE(RunUntil([&] { return RunCount() >= 2; }));
}

TEST_F(AgentEventsTest, AnUnguardedLaunchKeyStartsItsProgramAtEveryPress) {
  AssignLaunch(0, 0xDF, CountingScript());
  Event(0x29, 1, 1);  // Escape's own code
  // State 0 is a release.
  Event(0x29, 1, 0);  // released: nothing
  Event(0x29, 1, 1);
  EXPECT_FALSE(agent_->launchGuard());
  EXPECT_TRUE(RunUntil([&] { return RunCount() >= 2; }));
  ProcessPending();
  // Pending work is processed before the exact count, so a run started late by the release would
  // show up.
  EXPECT_EQ(RunCount(), 2u);
}

TEST_F(AgentEventsTest, KeyEventsThatStartNothing) {
  AssignLaunch(0, 0xDF, CountingScript());
  Event(0xB8, 1, 1);   // a code standing for another function
  Event(0x29, 14, 1);  // position 14 holds no key
  agent_->SendMessage(UM_LAUNCH_KEY, 0, 111);
  agent_->SendMessage(UM_LAUNCH_KEY, 0, -1);
  // Key 111 and key -1 above start nothing either.
  agent_->SendMessage(UM_LAUNCH_KEY, 0, 5);  // a key without a program
  // Pumps events for 300 ms, which gives any program that was wrongly started time to write its
  // line.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(RunCount(), 0u);
}

TEST_F(AgentEventsTest, AttachAndDetachAreWrittenAndTold) {
  RecordingWindow tray, dialog;
  ASSERT_TRUE(tray.Create(kTrayIconTitle, WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));
  // The test expects the agent to close a window with this title when the keyboard attaches.
  ASSERT_TRUE(dialog.Create(u"VexorMacro", WS_POPUP, 0, QRect(0, 0, 1, 1), nullptr));

  EXPECT_EQ(agent_->SendMessage(UM_DEVICE_LINK, 0, 1), 1);
  EXPECT_EQ(Setting(u"FWVersion"), u"11") << "the link cannot open";
  EXPECT_EQ(Setting(u"Plug"), u"1");
  // The foreground timer runs only while a keyboard is attached.
  EXPECT_TRUE(agent_->HasTimer(TIMER_FOREGROUND));
  ProcessPending();
  EXPECT_EQ(frame_.Posted(), (std::vector<Received>{{UM_DEVICE_LINK, 1, 0}}));
  EXPECT_EQ(tray.Posted(), (std::vector<Received>{{UM_DEVICE_LINK, 1, 0}}));
  EXPECT_FALSE(dialog.exists()) << "closed";

  frame_.received.clear();
  tray.received.clear();
  EXPECT_EQ(agent_->SendMessage(UM_DEVICE_LINK, 0, 0), 1);
  // A single space, which reading the value back trims away.
  EXPECT_NE(ReadBytes(ConfigIni()).find(Utf16LeBytes(u"FWVersion= \r\n")), std::string::npos);
  EXPECT_EQ(Setting(u"Plug"), u"0");
  EXPECT_FALSE(agent_->HasTimer(TIMER_FOREGROUND));
  ProcessPending();
  // A detach posts wParam 0 to the frame and the tray, where an attach posted 1.
  EXPECT_EQ(frame_.Posted(), (std::vector<Received>{{UM_DEVICE_LINK, 0, 0}}));
  EXPECT_EQ(tray.Posted(), (std::vector<Received>{{UM_DEVICE_LINK, 0, 0}}));
}

}  // namespace
}  // namespace qm::test
