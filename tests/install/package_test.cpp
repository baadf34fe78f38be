// The Debian package CPack builds: the files an installation needs, the
// libraries' packages as dependencies, the udev rules reloaded after install.
#include <gtest/gtest.h>

#include <filesystem>

#include "installed_files.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string RunTool(const std::vector<std::string>& argv) {
  SpawnedProgram program(argv);
  EXPECT_EQ(program.Wait(60000), 0) << argv[0] << "\n" << program.Output();
  return program.Output();
}

TEST(Package, HoldsTheInstalledFilesWithItsDependenciesAndUdevReload) {
  TempDir out;
  SpawnedProgram cpack({QM_CPACK, "-G", "DEB", "--config", QM_BUILD_DIR "/CPackConfig.cmake", "-B",
                        out.path().string()});
  ASSERT_EQ(cpack.Wait(600000), 0) << cpack.Output();
  std::string deb;
  for (const auto& entry : fs::directory_iterator(out.path())) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty()) << cpack.Output();

  const std::string files = RunTool({"/usr/bin/dpkg-deb", "--contents", deb});
  for (const std::string& file : RequiredInstalledFiles()) {
    // A symbolic link is listed with its target after " -> ".
    const bool listed = files.find(" ./" + file + "\n") != std::string::npos ||
                        files.find(" ./" + file + " -> ") != std::string::npos;
    EXPECT_TRUE(listed) << file;
  }
  EXPECT_EQ(files.find("./usr/share/quillmark/devices/keyboard/"), std::string::npos)
      << "no compiled module below share/";

  const std::string depends = RunTool({"/usr/bin/dpkg-deb", "--field", deb, "Depends"});
  for (const char* package : {"libqt6widgets6", "libudev1", "libc6", "fonts-liberation"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << depends;
  }
  const std::string description = RunTool({"/usr/bin/dpkg-deb", "--field", deb, "Description"});
  EXPECT_NE(description.find("\n .\n"), std::string::npos) << "a long description in paragraphs";

  TempDir control;
  RunTool({"/usr/bin/dpkg-deb", "--control", deb, control.path().string()});
  const std::string postinst = ReadBytes(control.file("postinst"));
  EXPECT_NE(postinst.find("udevadm control --reload-rules"), std::string::npos) << postinst;
  EXPECT_EQ(fs::status(control.file("postinst")).permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  // The autostart entry is the administrator's to change: a conffile.
  EXPECT_EQ(ReadBytes(control.file("conffiles")), "/etc/xdg/autostart/quillmark-agent.desktop\n");
}

}  // namespace
}  // namespace qm::test
