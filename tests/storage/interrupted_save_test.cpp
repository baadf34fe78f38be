// Saves killed half way: the files they were replacing stay complete, and
// the temporary files they leave are removed at the next start, never those
// of a writer that is still at work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/atomic_file.h"
#include "storage/config_file.h"
#include "storage/data_folder.h"
#include "storage/ini_file.h"
#include "storage/profile_file.h"
#include "storage/xml_document.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::TempDir;
using test::WriteBytes;

namespace fs = std::filesystem;

// Every file below folder whose name starts with '.', as paths relative to it.
std::vector<std::string> DotFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with('.')) {
      found.push_back(fs::relative(entry.path(), folder).string());
    }
  }
  return found;
}

class InterruptedSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Profiles());
    fs::create_directories(data.folder() + "Macros");
    fs::create_directories(data.folder() + "registry/SOFTWARE");
  }
  std::string Profiles() const { return data.folder() + "Profiles/"; }

  // One round of the saves the agent makes after a keyboard event: the
  // general settings and a profile file, with values that change each round.
  bool SaveRound(int round) const {
    const ConfigFile config(data.folder());
    const ConfigSettings settings{0, static_cast<std::uint8_t>(1 + round % 3),
                                  static_cast<std::uint8_t>(101 + round % 7),
                                  static_cast<std::uint32_t>(round % 2)};
    ProfileSettings profile;
    std::memset(&profile, 0, sizeof profile);
    ValidateProfile(profile, true, 1);
    profile.lighting.byLightEffect = static_cast<std::uint8_t>(round % 10);
    const bool configSaved = config.WriteSettings(settings);
    return WriteProfileFile(profile, u"Profile 1", Profiles()) && configSaved;
  }

  // config.ini holds all three settings and the profile file every key and
  // every lighting value: no save left either of them half written.
  void ExpectComplete() const {
    const IniFile ini(data.folder() + "config.ini");
    for (const char16_t* key : {u"Profile", u"Language", u"UI_Autorun"}) {
      EXPECT_NE(ini.GetString(u"Setting", key, u"<missing>"), u"<missing>");
    }
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Profiles() + "Profile 1.profile")) << "well-formed";
    ASSERT_TRUE(doc.NextElement() && doc.NextChild(u"ButtonSet"));
    ASSERT_TRUE(doc.NextChild(u"Lighting"));
    doc.Enter();
    EXPECT_TRUE(doc.NextChild(u"byAllKeyColor"));
    doc.Rewind();
    doc.NextElement();
    doc.NextChild(u"ButtonSet");
    doc.Enter();
    EXPECT_TRUE(doc.NextChild(u"Button_110"));
    doc.Enter();
    EXPECT_TRUE(doc.NextChild(u"coLightRGB"));
  }

  TempDir data;
};

TEST_F(InterruptedSaves, OnlyTemporaryFilesWhoseWriterIsGoneAreRemoved) {
  const std::string folder = data.folder();
  const std::vector<std::string> abandoned = {
      ".config.ini.AbC123", "Profiles/.Profile 1.profile.x9ZZq0", "Macros/.Combo.macro.000000",
      "registry/SOFTWARE/.values.k3K3k3"};
  const std::vector<std::string> kept = {"config.ini",          ".hidden",
                                         ".config.ini.tmp",     ".config.ini.AbC12!",
                                         "Profiles/.x.ABCDEFG", "Profiles/Profile 1.profile"};
  for (const std::string& name : abandoned) WriteBytes(folder + name, "partial");
  for (const std::string& name : kept) WriteBytes(folder + name, "the user's");
  // A temporary file its writer still holds (through a descriptor of its own,
  // as another process would).
  const std::string live = folder + "Profiles/.Profile 2.profile.Lv1234";
  WriteBytes(live, "being written");
  const int writer = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  EXPECT_EQ(RemoveInterruptedSaves(folder), static_cast<int>(abandoned.size()));
  for (const std::string& name : abandoned) EXPECT_FALSE(fs::exists(folder + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder + name)) << name;
  EXPECT_TRUE(fs::exists(live));

  ::close(writer);
  EXPECT_EQ(RemoveInterruptedSaves(folder), 1) << "its writer is gone now";
  EXPECT_FALSE(fs::exists(live));
}

TEST_F(InterruptedSaves, TheUsersDataFolderIsCleanedWithoutAnArgument) {
  const TempDir home;
  ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  const std::string folder = EnsureDataFolder(kDataFolder);
  WriteBytes(folder + ".config.ini.Q1w2E3", "partial");
  EXPECT_EQ(RemoveInterruptedSaves(), 1);
  EXPECT_FALSE(fs::exists(folder + ".config.ini.Q1w2E3"));
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(InterruptedSaves, AWriterKilledAtRandomMomentsLeavesCompleteFilesAndACleanFolder) {
  ASSERT_TRUE(SaveRound(0));
  std::mt19937 random(20240517);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  constexpr int kKills = 200;
  int leftBehind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int round = 1;; ++round) SaveRound(round);
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SCOPED_TRACE("after kill " + std::to_string(kill + 1));
    ExpectComplete();
    if (HasFatalFailure() || HasNonfatalFailure()) return;
    leftBehind += static_cast<int>(DotFiles(data.folder()).size());
    // What a start does: afterwards no temporary file is left.
    RemoveInterruptedSaves(data.folder());
    ASSERT_EQ(DotFiles(data.folder()), std::vector<std::string>{});
  }
  std::printf("%d kills, %d temporary files left behind and removed\n", kKills, leftBehind);
}

TEST_F(InterruptedSaves, ACleanupNeverTakesTheFileOfALiveWriter) {
  constexpr int kRounds = 300;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) failed += SaveRound(round) ? 0 : 1;
    ::_exit(failed > 255 ? 255 : failed);
  }
  int status = 0;
  int cleanups = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    RemoveInterruptedSaves(data.folder());
    ++cleanups;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed while " << cleanups << " cleanups ran";
  ExpectComplete();
}

}  // namespace
}  // namespace qm
