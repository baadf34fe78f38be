// The tree `cmake --install` makes under a temporary DESTDIR, as the package
// does (prefix /usr, stripped): every file in its place, run paths relative
// to the programs, valid desktop entries, no path of the build machine, and
// the installed programs working from there with the simulated keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "installed_files.h"
#include "platform/bus/message_bus.h"
#include "platform/window/quillmark_messages.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "window_test_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class InstalledTree : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    SpawnedProgram install({QM_CMAKE, "--install", QM_BUILD_DIR, "--prefix", "/usr", "--strip"},
                           {{"DESTDIR", root_->path().string()}});
    status_ = install.Wait(180000);
    output_ = install.Output();
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(status_, 0) << output_; }

  static fs::path Root() { return root_->path(); }
  static fs::path Installed(const std::string& relative) { return root_->path() / relative; }

  // What a program of the installed tree sees: nothing of the build tree on
  // any search path, the installed tree's data folders, a settings folder of
  // the test's own.
  std::map<std::string, std::string> InstalledEnvironment() const {
    return {{"PATH", "/usr/bin:/bin"},
            {"LD_LIBRARY_PATH", ""},
            {"XDG_DATA_DIRS", Installed("usr/share").string()},
            {"XDG_DATA_HOME", home_.file("data")},
            {"XDG_CONFIG_HOME", home_.file("config")},
            {"QT_QPA_PLATFORM", "offscreen"}};
  }

  static TempDir* root_;
  static int status_;
  static std::string output_;
  TempDir home_;
};

TempDir* InstalledTree::root_ = nullptr;
int InstalledTree::status_ = -1;
std::string InstalledTree::output_;

TEST_F(InstalledTree, HoldsEveryFileInItsPlace) {
  for (const std::string& file : RequiredInstalledFiles()) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
  for (const char* program :
       {"quillmark", "quillmark-agent", "quillmarkctl", "quillmark-kbsim", "trayicon"}) {
    EXPECT_EQ(access(Installed(std::string("usr/bin/") + program).c_str(), X_OK), 0) << program;
  }
  const std::string rule = ReadText(Installed("usr/lib/udev/rules.d/70-quillmark.rules"));
  EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos) << rule;
  EXPECT_NE(rule.find("258a"), std::string::npos) << rule;
  // The keyboard's page library with its skins is in the private library
  // folder, and its descriptor names that folder as installed.
  EXPECT_FALSE(fs::exists(Installed("usr/share/quillmark/devices/keyboard")));
  const std::string descriptor = ReadText(Installed("usr/share/quillmark/devices/Quillmark.ini"));
  EXPECT_NE(descriptor.find("\nPath=/usr/lib/quillmark/devices/keyboard\n"), std::string::npos)
      << descriptor;
}

TEST_F(InstalledTree, ProgramsFindTheirLibrariesThroughRelativeRunPaths) {
  for (const char* program : {"quillmark", "quillmark-agent", "quillmarkctl", "trayicon"}) {
    SpawnedProgram readelf(
        {"/usr/bin/readelf", "-d", Installed(std::string("usr/bin/") + program)});
    ASSERT_EQ(readelf.Wait(), 0) << program;
    EXPECT_NE(readelf.Output().find("[$ORIGIN/../lib/quillmark]"), std::string::npos)
        << program << "\n"
        << readelf.Output();
  }
}

TEST_F(InstalledTree, HoldsNoPathOfTheBuildMachine) {
  const std::string source = QM_SOURCE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    std::string content;
    if (entry.is_symlink()) {
      content = fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      content = ReadText(entry.path());
    }
    EXPECT_EQ(content.find(source), std::string::npos) << entry.path();
  }
}

TEST_F(InstalledTree, DesktopEntriesAndMetainfoPassTheirValidators) {
  for (const char* entry : {"usr/share/applications/io.quillmark.Quillmark.desktop",
                            "etc/xdg/autostart/quillmark-agent.desktop"}) {
    SpawnedProgram validate({"/usr/bin/desktop-file-validate", Installed(entry)});
    EXPECT_EQ(validate.Wait(), 0) << entry << "\n" << validate.Output();
    EXPECT_EQ(validate.Output(), "") << "no warnings either";
  }
  SpawnedProgram appstream({"/usr/bin/appstreamcli", "validate", "--no-net",
                            Installed("usr/share/metainfo/io.quillmark.Quillmark.metainfo.xml")});
  EXPECT_EQ(appstream.Wait(30000), 0) << appstream.Output();
  // Installed under /usr, the entries name the programs as the menu finds them.
  const std::string menu =
      ReadText(Installed("usr/share/applications/io.quillmark.Quillmark.desktop"));
  EXPECT_NE(menu.find("\nExec=quillmark\n"), std::string::npos) << menu;
  const std::string autostart = ReadText(Installed("etc/xdg/autostart/quillmark-agent.desktop"));
  EXPECT_NE(autostart.find("\nExec=quillmark-agent\n"), std::string::npos) << autostart;
}

// The installed simulated keyboard and agent, started as scripts/run does.
class InstalledSystem : public InstalledTree {
 protected:
  void SetUp() override {
    InstalledTree::SetUp();
    if (HasFatalFailure()) return;
    keyboard_ = std::make_unique<SpawnedProgram>(
        std::vector<std::string>{Installed("usr/bin/quillmark-kbsim").string(), "serve", "--socket",
                                 Socket(), "--log", sim_.file("reports.log")},
        InstalledEnvironment());
    ASSERT_TRUE(RunUntil([&] { return fs::exists(Socket()); })) << keyboard_->Output();
    agent_ = std::make_unique<SpawnedProgram>(
        std::vector<std::string>{Installed("usr/bin/quillmark-agent").string()}, Environment());
    ASSERT_TRUE(RunUntil([&] { return WindowExists(kAgent); }, 10000)) << agent_->Output();
  }
  void TearDown() override {
    if (agent_ && WindowExists(kAgent)) {
      EXPECT_TRUE(PostByTitle(kAgent, WM_CLOSE));
      EXPECT_EQ(agent_->Wait(), 0) << agent_->Output();
    }
  }

  std::string Socket() const { return sim_.file("kbsim.sock"); }
  std::map<std::string, std::string> Environment() const {
    auto environment = InstalledEnvironment();
    environment["QUILLMARK_USBPORT"] = "sim:" + Socket();
    return environment;
  }
  std::size_t Reports() const {
    std::ifstream in(sim_.file("reports.log"));
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += !line.starts_with("#");
    return count;
  }
  // The libraries a process of the installed tree has loaded: the installed
  // ones, none from the build tree.
  static void ExpectInstalledLibraries(pid_t pid, const std::vector<std::string>& libraries) {
    const std::string maps = ReadText("/proc/" + std::to_string(pid) + "/maps");
    for (const std::string& library : libraries) {
      EXPECT_NE(maps.find(Installed(library).string()), std::string::npos) << library;
    }
    EXPECT_EQ(maps.find(QM_BUILD_DIR), std::string::npos);
  }

  static inline const TitlePath kAgent{kAgentTitle, {}};
  TempDir sim_;
  std::unique_ptr<SpawnedProgram> keyboard_;
  std::unique_ptr<SpawnedProgram> agent_;
};

TEST_F(InstalledSystem, TheAgentDrivesTheSimulatedKeyboard) {
  ExpectInstalledLibraries(agent_->pid(), {"usr/lib/quillmark/libquillmark_platform.so",
                                           "usr/lib/quillmark/libusbport.so.1"});
  // A lighting write reaches the keyboard through the installed device library.
  const std::size_t before = Reports();
  ASSERT_TRUE(PostByTitle(kAgent, UM_APPLY_LIGHTING, 1, 0));
  EXPECT_TRUE(RunUntil([&] { return Reports() > before; }, 10000));
  EXPECT_TRUE(fs::is_regular_file(home_.file("config") + "/Quillmark/config.ini"));
}

TEST_F(InstalledSystem, TheFrameShowsTheKeyboardsPage) {
  // The agent records the plugged keyboard where the frame looks for it.
  const std::string config = home_.file("config") + "/Quillmark/config.ini";
  ASSERT_TRUE(RunUntil(
      [&] { return ReadText(config).find(Utf16LeBytes(u"Plug=1")) != std::string::npos; }, 10000));
  // The installed descriptor names /usr/lib/...; this tree lies below DESTDIR,
  // so the user's own descriptor (found first) names the same folder there.
  std::string descriptor = ReadText(Installed("usr/share/quillmark/devices/Quillmark.ini"));
  const std::string path = "/usr/lib/quillmark/devices/keyboard";
  descriptor.replace(descriptor.find(path), path.size(),
                     Installed("usr/lib/quillmark/devices/keyboard").string());
  fs::create_directories(home_.file("data") + "/quillmark/devices");
  WriteBytes(home_.file("data") + "/quillmark/devices/Quillmark.ini", descriptor);

  SpawnedProgram frame({Installed("usr/bin/quillmark").string()}, Environment());
  const TitlePath page{kFrameTitle, kPageTitle};
  ASSERT_TRUE(RunUntil([&] { return WindowExists(page); }, 15000)) << frame.Output();
  ExpectInstalledLibraries(frame.pid(), {"usr/lib/quillmark/libquillmark_platform.so",
                                         "usr/lib/quillmark/devices/keyboard/Setting.so"});
  ASSERT_TRUE(PostByTitle({kFrameTitle, {}}, WM_CLOSE));
  EXPECT_EQ(frame.Wait(), 0) << frame.Output();
}

}  // namespace
}  // namespace qm::test
