// The tree `cmake --install` makes under a temporary DESTDIR, as the package
// does (prefix /usr, stripped): every file in its place, run paths relative
// to the programs, valid desktop entries, no path of the build machine, and
// the installed programs working from there with the simulated keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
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
  for (const char* program : {"quillmark-agent", "quillmarkctl", "quillmark-kbsim", "trayicon"}) {
    EXPECT_EQ(access(Installed(std::string("usr/bin/") + program).c_str(), X_OK), 0) << program;
  }
  const std::string rule = ReadText(Installed("usr/lib/udev/rules.d/70-quillmark.rules"));
  EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos) << rule;
  EXPECT_NE(rule.find("258a"), std::string::npos) << rule;
  // The keyboard's skins are beside its page library, in the private library folder.
  EXPECT_TRUE(fs::is_regular_file(Installed("usr/lib/quillmark/devices/keyboard/Skins.xml")));
  EXPECT_FALSE(fs::exists(Installed("usr/share/quillmark/devices/keyboard")));
}

TEST_F(InstalledTree, ProgramsFindTheirLibrariesThroughRelativeRunPaths) {
  for (const char* program : {"quillmark-agent", "quillmarkctl", "trayicon"}) {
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

TEST_F(InstalledTree, TheInstalledAgentDrivesTheSimulatedKeyboard) {
  TempDir sim;
  const std::string socket = sim.file("kbsim.sock");
  const std::string log = sim.file("reports.log");
  SpawnedProgram keyboard(
      {Installed("usr/bin/quillmark-kbsim").string(), "serve", "--socket", socket, "--log", log},
      InstalledEnvironment());
  ASSERT_TRUE(RunUntil([&] { return fs::exists(socket); })) << keyboard.Output();

  auto environment = InstalledEnvironment();
  environment["QUILLMARK_USBPORT"] = "sim:" + socket;
  SpawnedProgram agent({Installed("usr/bin/quillmark-agent").string()}, environment);
  const TitlePath agentTitle{kAgentTitle, {}};
  ASSERT_TRUE(RunUntil([&] { return WindowExists(agentTitle); }, 10000)) << agent.Output();

  // Its libraries come from the installed tree, none from the build tree.
  const std::string maps = ReadText("/proc/" + std::to_string(agent.pid()) + "/maps");
  EXPECT_NE(maps.find(Installed("usr/lib/quillmark/libquillmark_platform.so").string()),
            std::string::npos);
  EXPECT_NE(maps.find(Installed("usr/lib/quillmark/libusbport.so.1").string()), std::string::npos);
  EXPECT_EQ(maps.find(QM_BUILD_DIR), std::string::npos);

  // A lighting write reaches the keyboard through the installed device library.
  const auto reports = [&] {
    std::ifstream in(log);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += !line.starts_with("#");
    return count;
  };
  const std::size_t before = reports();
  ASSERT_TRUE(PostByTitle(agentTitle, UM_APPLY_LIGHTING, 1, 0));
  EXPECT_TRUE(RunUntil([&] { return reports() > before; }, 10000));
  EXPECT_TRUE(fs::is_regular_file(home_.file("config") + "/Quillmark/config.ini"));

  ASSERT_TRUE(PostByTitle(agentTitle, WM_CLOSE));
  EXPECT_EQ(agent.Wait(), 0) << agent.Output();
}

}  // namespace
}  // namespace qm::test
