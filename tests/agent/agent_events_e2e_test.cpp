// The agent as a program reacting to a simulated keyboard and to the
// desktop: the keyboard's own keys, a launch key, and a linked program that
// comes to the foreground of an X server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <filesystem>
#include <fstream>

#include "agent_e2e_support.h"
#include "private_x_server.h"
#include "storage/ini_file.h"
#include "storage/profile_file.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class AgentEventsE2ETest : public AgentE2ETest {
 protected:
  int ConfigProfile() const { return IniFile(ConfigIni()).GetInt(u"Setting", u"Profile", -1); }
  ProfileSettings SavedProfile(int index) const {
    ProfileSettings saved{};
    EXPECT_TRUE(ReadProfileFile(u"Profile " + std::u16string(1, char16_t(u'0' + index)),
                                ProfilesFolder(), saved));
    return saved;
  }
  int Input(std::vector<std::string> bytes) {
    bytes.insert(bytes.begin(), "input");
    return sim().Control(bytes).status;
  }
};

TEST_F(AgentEventsE2ETest, TheKeyboardsOwnKeysReachTheFilesAndThePage) {
  auto page = Listen(kPagePath);
  auto agent = StartAgent();
  ASSERT_TRUE(PostToAgent(UM_FIRMWARE_VERSION));  // answered once the keyboard is in
  ASSERT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_FIRMWARE_VERSION, 1, 5));

  ASSERT_EQ(Input({"0d", "03", "02"}), 0);  // profile 2 chosen on the keyboard
  EXPECT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_SELECT_PROFILE, 0, 2));
  EXPECT_EQ(ConfigProfile(), 2);

  ASSERT_EQ(Input({"00", "00", "01", "01", "07"}), 0);  // effect 7
  EXPECT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_EFFECT_CHANGED, 2, 7));
  ASSERT_EQ(Input({"00", "00", "01", "07", "03"}), 0);  // brightness step 3
  EXPECT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_BRIGHTNESS_CHANGED, 2, 4));
  ASSERT_EQ(Input({"08", "fe", "05", "00"}), 0);  // the keyboard's off report
  EXPECT_EQ(NextLineOf(*page, kPagePath), Line(kPagePath, UM_DEVICE_TOGGLE, 0, 0));
  EXPECT_EQ(SavedProfile(2).lighting.byLightEffect, 7);
  EXPECT_EQ(SavedProfile(2).lighting.byLightBright, 4);
  EXPECT_EQ(Close(*agent), 0);
}

TEST_F(AgentEventsE2ETest, ALaunchKeyStartsItsProgram) {
  TempDir work;
  const std::string marker = work.folder() + "started";
  const std::string script = work.folder() + "launch me.sh";
  std::ofstream(script) << "#!/bin/sh\ntouch '" << marker << "'\n";
  chmod(script.c_str(), 0700);
  ProfileSettings profile = DefaultsOf(1);
  profile.buttons[0].bySelFunc = 1;
  profile.buttons[0].byBtnFun = 0x180;
  const std::u16string path(script.begin(), script.end());
  std::copy(path.begin(), path.end(), profile.buttons[0].launch);
  ASSERT_TRUE(CreateFolders(ProfilesFolder()));
  ASSERT_TRUE(WriteProfileFile(profile, u"Profile 1", ProfilesFolder()));

  auto agent = StartAgent();
  ASSERT_EQ(Input({"08", "01", "01", "fe"}), 0);  // Escape (position 1) pressed
  EXPECT_TRUE(RunUntil([&] { return fs::exists(marker); }, 5000));
  EXPECT_EQ(Close(*agent), 0);
}

// A private X server where the test plays the window manager: it names the
// active window and the process that owns it.
class XServer {
 public:
  ~XServer() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  const std::string& display() const { return server_.display(); }

  // Creates a window owned by process pid and makes it the active one.
  bool Activate(pid_t pid) {
    connection_ = xcb_connect(display().c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return false;
    xcb_ewmh_connection_t ewmh;
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection_, &ewmh), nullptr)) {
      return false;
    }
    const xcb_screen_t* screen = ewmh.screens[0];
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_ewmh_set_wm_pid(&ewmh, window, static_cast<std::uint32_t>(pid));
    xcb_ewmh_set_active_window(&ewmh, 0, window);
    xcb_aux_sync_free(connection_);
    xcb_ewmh_connection_wipe(&ewmh);
    return true;
  }

 private:
  static void xcb_aux_sync_free(xcb_connection_t* connection) {
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  PrivateXServer server_;
  xcb_connection_t* connection_ = nullptr;
};

TEST_F(AgentEventsE2ETest, ALinkedProgramInTheForegroundSwitchesTheProfile) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  XServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";

  // A program named editor.exe, linked to profile 2 by a Windows path.
  TempDir work;
  const std::string editor = work.folder() + "editor.exe";
  fs::copy_file("/bin/sleep", editor);
  ChildProcess running({editor, "30"});
  ASSERT_TRUE(CreateFolders(ProfilesFolder()));
  ASSERT_TRUE(IniFile(ProfilesFolder() + "Profile 2.ini")
                  .WriteString(u"GROUP", u"LinkExe0", u"C:\\Tools\\Editor.EXE"));
  ASSERT_TRUE(server.Activate(running.pid()));

  auto page = Listen(kPagePath);
  setenv("DISPLAY", server.display().c_str(), 1);
  auto agent = StartAgent();
  unsetenv("DISPLAY");
  // The check runs every two seconds while the keyboard is in.
  EXPECT_EQ(NextLineOf(*page, kPagePath, 8000), Line(kPagePath, UM_SELECT_PROFILE, 0, 2));
  EXPECT_EQ(ConfigProfile(), 2);
  EXPECT_TRUE(WaitForReports(1));
  EXPECT_EQ(LogLines().front(), "u2 0a 03 01 00 00 00 00 00") << "sent before the switch";
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
