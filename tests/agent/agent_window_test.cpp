/*
 * Drives a CAgentWnd inside the test process on the temporary config folder set up by AgentTest:
 * each test sends it messages or calls its methods directly, then checks settings(), the files on
 * disk and what a recorded page window received. OpenPage creates the frame and its child page
 * under the titles the agent posts to, and PagePosts runs pending events before reading them.
 * Creating the agent window also writes the first-run files, so config.ini and the default
 * profiles exist before each test goes on.
 */
#include "agent/agent_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "agent/tray_icon.h"
#include "agent_test_support.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "process_support.h"
#include "storage/config_file.h"
#include "storage/ini_file.h"
#include "storage/text.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class AgentWindowTest : public AgentTest {
 protected:
  // The agent is returned already created, with its first-run files on disk; a caller that drops
  // the result destroys the agent at the end of that statement, as the first-run test does twice.
  std::unique_ptr<CAgentWnd> StartAgent() {
    auto agent = std::make_unique<CAgentWnd>(
        AgentFolders{"/nonexistent/", EnsureDataFolder(kDataFolder), ""});
    EXPECT_TRUE(agent->CreateAgentWindow());
    return agent;
  }

  // The settings page: child "Quillmark" of the top-level window "Quillmark".
  void OpenPage() {
    ASSERT_TRUE(frame_.Create(kFrameTitle, WS_POPUP, 0, QRect(0, 0, 10, 10), nullptr));
    ASSERT_TRUE(page_.Create(kPageTitle, WS_CHILD, 0, QRect(0, 0, 10, 10), &frame_));
  }
  std::vector<Received> PagePosts() {
    ProcessPending();
    return page_.Posted();
  }

  RecordingWindow frame_, page_;
};

// wParam 0x0102 keeps only its low byte, 2, and the call returns 1; 0x0007 gives 7, beyond the
// four profiles, and is dropped although the call still returns 1.
TEST_F(AgentWindowTest, SelectProfileTakesTheLowByteAndLoadsThatProfile) {
  auto agent = StartAgent();
  std::string before = ReadBytes(ConfigIni());
  EXPECT_EQ(agent->SendMessage(UM_SELECT_PROFILE, 0x0102, 0), 1);
  EXPECT_EQ(agent->settings().config.Profile, 2);
  EXPECT_EQ(agent->SendMessage(UM_SELECT_PROFILE, 0x0007, 0), 1);
  EXPECT_EQ(agent->settings().config.Profile, 2) << "not a profile index: not taken";
  EXPECT_TRUE(SameBytes(ReadBytes(ConfigIni()), before)) << "nothing is written";
  EXPECT_EQ(agent->settings().profile.lighting, DefaultsOf(2).lighting)
      << "the picked profile is loaded with its number";
}

// The list holds four profiles, so 4, -1 and 255 all fall outside it, and each is dropped even
// when forced: no change in memory, on disk or at the page.
TEST_F(AgentWindowTest, SwitchProfileIgnoresIndexesOutsideTheList) {
  OpenPage();
  auto agent = StartAgent();
  std::string before = ReadBytes(ConfigIni());
  ConfigSettings config = agent->settings().config;
  for (int index : {4, -1, 255}) agent->SwitchProfile(index, true);
  EXPECT_EQ(agent->settings().config, config);
  EXPECT_TRUE(SameBytes(ReadBytes(ConfigIni()), before));
  EXPECT_TRUE(PagePosts().empty());
}

// After the first start the current profile is 1, so an unforced switch to 1 keeps the defaults
// loaded at start, while a forced one rereads the user file written just before; neither tells the
// page.
TEST_F(AgentWindowTest, SwitchProfileToTheCurrentIndexReloadsOnlyWhenForced) {
  OpenPage();
  auto agent = StartAgent();
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 1", ProfilesFolder()));
  agent->SwitchProfile(1, false);
  EXPECT_NE(agent->settings().profile.lighting, UserProfile().lighting);
  agent->SwitchProfile(1, true);
  EXPECT_EQ(agent->settings().profile.lighting, UserProfile().lighting);
  EXPECT_EQ(agent->settings().profile.buttons[5], UserProfile().buttons[5]);
  EXPECT_TRUE(PagePosts().empty());
}

// A real switch writes Profile=3 under [Setting], loads Profile 3 from its file and posts
// UM_SELECT_PROFILE with wParam 0 and lParam 3 to the page.
TEST_F(AgentWindowTest, SwitchProfileToAnotherIndexWritesConfigLoadsAndTellsThePage) {
  OpenPage();
  auto agent = StartAgent();
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 3", ProfilesFolder()));
  agent->SwitchProfile(3, false);
  EXPECT_EQ(agent->settings().config.Profile, 3);
  EXPECT_EQ(IniFile(ConfigIni()).GetInt(u"Setting", u"Profile", -1), 3);
  EXPECT_EQ(agent->settings().profile.lighting, UserProfile().lighting);
  EXPECT_EQ(PagePosts(), (std::vector<Received>{{UM_SELECT_PROFILE, 0, 3}}));

  frame_.DestroyWindow();  // no page: the switch still happens, nothing is posted
  agent->SwitchProfile(2, false);
  EXPECT_EQ(agent->settings().config.Profile, 2);
  EXPECT_FALSE(agent->PostToPage(UM_SELECT_PROFILE, 0, 2));
}

// Out-of-range values are put back to defaults: Profile 9 becomes 1, Language 5 becomes 101 and
// UI_Autorun 7 becomes 1. Linked programs come from the INI named after the entry's ProfileName,
// here Profiles/Gaming.ini, and key LinkExe1 fills slot 1 of entry 2 only.
TEST_F(AgentWindowTest, ReloadSettingsValidatesConfigAndReadsLinkedPrograms) {
  auto agent = StartAgent();
  IniFile config(ConfigIni());
  ASSERT_TRUE(config.WriteInt(u"Setting", u"Profile", 9));
  ASSERT_TRUE(config.WriteInt(u"Setting", u"Language", 5));
  ASSERT_TRUE(config.WriteInt(u"Setting", u"UI_Autorun", 7));
  ASSERT_TRUE(config.WriteString(u"MyXlistIconInfo2", u"ProfileName", u"Gaming"));
  IniFile gaming(ProfilesFolder() + "Gaming.ini");
  ASSERT_TRUE(gaming.WriteString(u"GROUP", u"LinkExe1", u"/usr/bin/game"));

  EXPECT_EQ(agent->SendMessage(UM_RELOAD_SETTINGS), 1);
  const AgentSettings& s = agent->settings();
  EXPECT_EQ(s.config.Profile, 1);
  EXPECT_EQ(s.config.Language, 101);
  EXPECT_EQ(s.config.UI_Autorun, 1u);
  EXPECT_EQ(FieldText(s.list[2].ProfileName), u"Gaming");
  EXPECT_EQ(s.list[2].ProfileID, 2);
  EXPECT_EQ(FieldText(agent->linkedPrograms(2).LinkExe[1]), u"/usr/bin/game");
  EXPECT_EQ(FieldText(agent->linkedPrograms(2).LinkExe[0]), u"");
  EXPECT_EQ(FieldText(agent->linkedPrograms(1).LinkExe[1]), u"");
}

// The first agent is dropped at once; the second start must leave the user's Profile 2 file alone
// and rewrite only the removed Profile 0.
TEST_F(AgentWindowTest, FirstRunDefaultsNeverReplaceExistingProfileFiles) {
  StartAgent();  // the first start writes the defaults
  ASSERT_TRUE(fs::exists(ProfileFile(2)));
  // The list was first written before the Profiles folder existed, so the
  // current profile's INI file is still missing and the first-run test passes
  // again on the next start.
  ASSERT_FALSE(fs::exists(ProfilesFolder() + "Profile 1.ini"));
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 2", ProfilesFolder()));
  std::string user = ReadBytes(ProfileFile(2));
  fs::remove(ProfileFile(0));

  StartAgent();
  EXPECT_TRUE(SameBytes(ReadBytes(ProfileFile(2)), user));
  EXPECT_TRUE(SameBytes(ReadBytes(ProfileFile(0)), DefaultProfileBytes(0)))
      << "a missing one is written";
}

// Sending WM_TIMER directly plays the expiry; on that first tick the handler must kill the timer
// and clear the launch guard.
TEST_F(AgentWindowTest, LaunchGuardTimerStopsAtItsFirstExpiry) {
  auto agent = StartAgent();
  ASSERT_TRUE(agent->SetTimer(TIMER_LAUNCH_GUARD, 500));
  agent->SendMessage(WM_TIMER, TIMER_LAUNCH_GUARD, 0);
  EXPECT_FALSE(agent->HasTimer(TIMER_LAUNCH_GUARD));
  EXPECT_FALSE(agent->launchGuard());
}

// The helper script appends one line to a marker each time it runs. While a listener holds the
// Quillmark_TrayIcon window, no start happens; after the listener's scope ends the helper starts,
// and the marker must hold exactly one line, which fails if the first call had run it too.
TEST_F(AgentWindowTest, TrayHelperStartsOnlyWhenItsWindowIsMissing) {
  TempDir program;
  std::string marker = program.file("started");
  WriteBytes(program.file("trayicon"), "#!/bin/sh\necho started >> '" + marker + "'\n");
  fs::permissions(program.file("trayicon"), fs::perms::owner_all);

  {
    ChildProcess tray({QUILLMARKCTL_PATH, "listen", "Quillmark_TrayIcon"});
    while (!WindowExists({kTrayIconTitle, {}})) ProcessPending();
    EXPECT_FALSE(StartTrayIconIfMissing(program.folder()));
  }
  ASSERT_TRUE(StartTrayIconIfMissing(program.folder()));
  ASSERT_TRUE(RunUntil([&] { return ReadBytes(marker) == "started\n"; }));
}

}  // namespace
}  // namespace qm::test
