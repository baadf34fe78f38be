// Shortcuts of the desktop resolved to their programs, and the linked
// programs that switch profiles.
#include "agent/shortcut.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "agent/linked_programs.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Each case pairs an Exec line with its first argument: the escaped \s still splits, quotes keep
// spaces, \" inside quotes gives a quote, leading blanks are skipped, %% gives a literal %, and a
// lone field code or an empty line gives "".
TEST(Shortcut, ExecProgramIsTheFirstArgumentWithoutFieldCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"gedit %U", "gedit"},
      {"/usr/bin/app\\s--flag", "/usr/bin/app"},  // an escaped space still separates
      {"\"/opt/My Tool/run\" %f", "/opt/My Tool/run"},
      {"\"/opt/quote\\\"d/run\"", "/opt/quote\"d/run"},
      {"  app%% --x", "app%"},
      {"%k", ""},
      {"", ""},
  };
  // The Exec text is streamed into the failure message so that a failing case names itself.
  for (const auto& [exec, program] : cases) EXPECT_EQ(ExecProgram(exec), program) << exec;
}

class ResolveShortcutTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.folder() + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path) << text;
    return path;
  }
  TempDir folder_;
};

TEST_F(ResolveShortcutTest, DesktopFilesGiveTheProgramOfTheirEntry) {
  const std::string program = Write("tool", "#!/bin/sh\n");
  chmod(program.c_str(), 0700);
  // Only the Exec of the [Desktop Entry] group counts: the action group's Exec and the localised
  // Exec[de] are skipped, spaces around '=' and the trailing CRLF are accepted, and %F is dropped.
  const std::string desktop = Write("tool.desktop",
                                    "[Desktop Action New]\nExec=/bin/false\n[Desktop Entry]\n"
                                    "Exec[de]=/bin/false\nName=Tool\nExec = " +
                                        program + " %F\r\n");
  EXPECT_EQ(ResolveShortcut(desktop), program);

  // PATH lists a missing folder ahead of the test folder, so the lookup has to go past an entry
  // that holds nothing. The change stays in force for the rest of the process.
  setenv("PATH", (folder_.folder() + "missing:" + folder_.folder()).c_str(), 1);
  EXPECT_EQ(ResolveShortcut(Write("bare.desktop", "[Desktop Entry]\nExec=tool --new\n")), program)
      << "a bare name is looked up in PATH";
  // A bare name found on no PATH entry gives nullopt, and so does an entry without any Exec key.
  EXPECT_EQ(ResolveShortcut(Write("gone.desktop", "[Desktop Entry]\nExec=not-there\n")),
            std::nullopt);
  EXPECT_EQ(ResolveShortcut(Write("noexec.desktop", "[Desktop Entry]\nName=x\n")), std::nullopt);
}

TEST_F(ResolveShortcutTest, SymbolicLinksGiveTheirTarget) {
  fs::create_directories(folder_.folder() + "links");
  fs::create_symlink("/usr/bin/env", folder_.folder() + "links/absolute");
  // The relative target is resolved against the link's folder with "links/.." collapsed, and it
  // resolves even though nothing exists at the target.
  fs::create_symlink("../Program Files (x86)/app", folder_.folder() + "links/relative");
  EXPECT_EQ(ResolveShortcut(folder_.folder() + "links/absolute"), "/usr/bin/env");
  const auto relative = ResolveShortcut(folder_.folder() + "links/relative");
  EXPECT_EQ(relative, folder_.folder() + "Program Files (x86)/app");
  // WithoutX86 takes " (x86)" out of the folder name and leaves the rest of the path as it was.
  EXPECT_EQ(WithoutX86(*relative), folder_.folder() + "Program Files/app");
}

TEST_F(ResolveShortcutTest, AnythingElseIsNoShortcut) {
  // A plain script that is neither a desktop file nor a symbolic link gives nullopt, and so does a
  // path that does not exist.
  EXPECT_EQ(ResolveShortcut(Write("plain.sh", "#!/bin/sh\n")), std::nullopt);
  EXPECT_EQ(ResolveShortcut(folder_.folder() + "missing.desktop"), std::nullopt);
}

LinkedPrograms Links(std::initializer_list<std::u16string_view> paths) {
  // Value-initialisation zeroes every LinkExe slot, and std::copy writes no terminator, so each
  // copied name ends on the zeros already in its slot.
  LinkedPrograms links{};
  int slot = 0;
  for (std::u16string_view path : paths) {
    std::copy(path.begin(), path.end(), links.LinkExe[slot++]);
  }
  return links;
}

TEST(LinkedPrograms, ProfileOfTheFirstMatchingFileNameIgnoringCase) {
  // The array index is the profile number: profile 0 has no links and profile 2's first slot is
  // empty.
  const LinkedPrograms links[] = {Links({}), Links({u"/usr/bin/gedit", u""}),
                                  Links({u"", u"C:\\Tools\\Editor.EXE", u"/opt/mirel.exe"}),
                                  Links({u"/usr/local/bin/GEDIT"})};
  // Only the file name after the last '\' or '/' is compared, ignoring case, so
  // "C:\Tools\Editor.EXE" matches "editor.exe" in profile 2.
  EXPECT_EQ(LinkedProfileFor(u"editor.exe", links), 2);
  EXPECT_EQ(LinkedProfileFor(u"gedit", links), 1) << "the lowest profile wins";
  EXPECT_EQ(LinkedProfileFor(u"MIREL.exe", links), std::nullopt) << "never switches";
  EXPECT_EQ(LinkedProfileFor(u"bash", links), std::nullopt);
  // An empty name matches nothing, not even the empty slots.
  EXPECT_EQ(LinkedProfileFor(u"", links), std::nullopt);
}

}  // namespace
}  // namespace qm::test
