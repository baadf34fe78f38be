// The agent as a program: started, found by title, started twice, ended.
#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <filesystem>

#include "agent_test_support.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "process_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The agent's top-level window, looked up by title alone with no child path; every wait, post and
// existence check below uses it.
const TitlePath kAgent{kAgentTitle, {}};

// Builds the exact config.ini bytes a first run must write: UTF-16 little-endian after its byte
// order mark, CRLF line ends, four list entries numbered 0 to 3, and mode keys one higher than
// their values, so Mode_1=0 through Mode_4=3.
std::string ConfigText() {
  std::u16string text;
  auto line = [&](std::u16string_view l) { (text += l) += u"\r\n"; };
  line(u"[Setting]");
  line(u"Profile=1");
  line(u"Language=101");
  line(u"UI_Autorun=0");
  line(u"[MyXlistNumber]");
  line(u"TotalListNumber=4");
  line(u"[ProfileData]");
  for (char16_t i = u'0'; i <= u'3'; ++i)
    line(u"Mode_" + std::u16string(1, char16_t(i + 1)) + u"=" + i);
  for (char16_t i = u'0'; i <= u'3'; ++i) {
    line(u"[MyXlistIconInfo" + std::u16string(1, i) + u"]");
    line(u"ProfileID=" + std::u16string(1, i));
    line(u"ProfileName=Profile " + std::u16string(1, i));
    line(u"ProfileIconName=");
    line(u"ProfileColor=0");
  }
  return "\xFF\xFE" + Utf16LeBytes(text);
}

class AgentProcessTest : public AgentTest {
 protected:
  // Starts an agent and waits until its window can be found.
  std::unique_ptr<ChildProcess> StartAgent() {
    // Polls every 10 ms for at most 10 s; the check is EXPECT rather than ASSERT, so the process
    // is still returned and can be closed or waited for.
    auto agent = std::make_unique<ChildProcess>(std::vector<std::string>{QUILLMARK_AGENT_PATH});
    QElapsedTimer waited;
    waited.start();
    while (!WindowExists(kAgent) && waited.elapsed() < 10000) usleep(10000);
    EXPECT_TRUE(WindowExists(kAgent));
    return agent;
  }
  // The agent is closed through its window's WM_CLOSE, and the result is the process's exit code,
  // which each test here expects to be 0.
  static int Close(ChildProcess& agent) {
    EXPECT_TRUE(PostByTitle(kAgent, WM_CLOSE));
    return agent.Wait();
  }
};

// Each default profile file must match byte for byte what WriteProfileFile gives for that index's
// validated defaults.
TEST_F(AgentProcessTest, FirstRunCreatesTheDataFolderConfigAndDefaultProfiles) {
  auto agent = StartAgent();
  EXPECT_TRUE(fs::is_directory(DataFolder()));
  EXPECT_TRUE(fs::is_directory(ProfilesFolder()));
  EXPECT_TRUE(fs::is_directory(DataFolder() + "Macros/"));
  EXPECT_TRUE(SameBytes(ReadBytes(ConfigIni()), ConfigText()));
  for (int i = 0; i < kProfileCount; ++i) {
    EXPECT_TRUE(SameBytes(ReadBytes(ProfileFile(i)), DefaultProfileBytes(i))) << "profile " << i;
  }
  EXPECT_EQ(Close(*agent), 0);
}

// The second start must exit with code 1, leave config.ini byte-identical and leave the first
// agent answering; after the first closes, a new agent can start.
TEST_F(AgentProcessTest, ASecondAgentEndsAtOnceWhileTheFirstRunsOn) {
  auto first = StartAgent();
  std::string config = ReadBytes(ConfigIni());
  ChildProcess second({QUILLMARK_AGENT_PATH});
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_TRUE(SameBytes(ReadBytes(ConfigIni()), config)) << "the second touches no file";
  EXPECT_TRUE(WindowExists(kAgent));
  EXPECT_TRUE(PostByTitle(kAgent, UM_RELOAD_SETTINGS)) << "the first still answers";
  EXPECT_EQ(Close(*first), 0);
  EXPECT_FALSE(WindowExists(kAgent));

  auto next = StartAgent();  // the lock went with the first agent
  kill(next->pid(), SIGTERM);
  EXPECT_EQ(next->Wait(), 0) << "a termination signal ends the agent cleanly";
  EXPECT_FALSE(WindowExists(kAgent));
}

// The user file is written while no agent runs, and the later start must change neither it nor
// config.ini.
TEST_F(AgentProcessTest, ALaterStartKeepsTheUsersProfileFiles) {
  auto first = StartAgent();
  EXPECT_EQ(Close(*first), 0);
  ASSERT_TRUE(WriteProfileFile(UserProfile(), u"Profile 1", ProfilesFolder()));
  std::string user = ReadBytes(ProfileFile(1));
  std::string config = ReadBytes(ConfigIni());

  auto again = StartAgent();
  EXPECT_EQ(Close(*again), 0);
  EXPECT_TRUE(SameBytes(ReadBytes(ProfileFile(1)), user));
  EXPECT_TRUE(SameBytes(ReadBytes(ConfigIni()), config));
}

// DISPLAY names a display nothing serves, with the Qt platform and Wayland variables removed, so
// the child starts with no usable display; the child has already taken its environment, so setting
// the variables back only affects processes started after it.
TEST_F(AgentProcessTest, RunsWithoutADisplay) {
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":97", 1);  // a display that does not answer
  auto agent = StartAgent();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  EXPECT_EQ(Close(*agent), 0);
}

}  // namespace
}  // namespace qm::test
