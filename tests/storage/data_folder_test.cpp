/*
 * Checks where EnsureDataFolder and ListFiles look. The data folder sits below XDG_CONFIG_HOME
 * when that variable holds an absolute path, and below $HOME/.config otherwise. Each level is
 * created with owner-only permissions. ScopedEnv sets or unsets a variable for one scope and
 * restores it in the destructor.
 */
#include "storage/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace qm {
namespace {

using test::TempDir;
using test::WriteBytes;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  // The optional tells an unset variable from an empty one, so the destructor unsets what was
  // unset before.
  std::optional<std::string> old_;
};

TEST(DataFolder, CreatesEveryLevelBelowTheConfigFolder) {
  TempDir dir;
  const std::string config = dir.file("cfg");
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  EXPECT_EQ(EnsureDataFolder(kProfilesFolder), config + "/Quillmark/Profiles/");
  for (const char* level : {"cfg", "cfg/Quillmark", "cfg/Quillmark/Profiles"}) {
    const auto status = std::filesystem::status(dir.file(level));
    EXPECT_TRUE(std::filesystem::is_directory(status)) << level;
    // Permissions are compared whole, so every created level, the config home included, must be
    // exactly owner-only.
    EXPECT_EQ(status.permissions(), std::filesystem::perms::owner_all) << level;
  }
  EXPECT_EQ(EnsureDataFolder(kDataFolder), config + "/Quillmark/");
}

TEST(DataFolder, RelativeOrEmptyConfigHomeFallsBackToDotConfig) {
  TempDir dir;
  ScopedEnv home("HOME", dir.path().c_str());
  // A relative path, an empty value and an unset variable all fall back to $HOME/.config.
  for (const char* xdg : {"relative/cfg", "", static_cast<const char*>(nullptr)}) {
    ScopedEnv env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(EnsureDataFolder(kMacrosFolder), dir.folder() + ".config/Quillmark/Macros/");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(".config/Quillmark/Macros")));
  // Nothing is created relative to the working directory.
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(DataFolder, ListFilesGivesTheNamesWithoutTheExtension) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("Macros/Folder.macro"));
  for (const char* name :
       {"A.macro", "B.macro", "C.txt", "D.macro.bak", "E.macro.macro", ".macro", "Bad\xFF.macro"}) {
    WriteBytes(dir.file(std::string("Macros/") + name), "x");
  }
  // The stale entry shows the vector is replaced, not appended to.
  std::vector<std::u16string> names{u"stale"};
  ASSERT_TRUE(ListFiles(dir.folder(), "Macros/", u".macro", names));
  std::sort(names.begin(), names.end());
  // The folder named Folder.macro, the bare .macro, the name with the byte 0xFF, and names with
  // other endings are all left out.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B", u"E"}));

  // A missing folder returns false and still empties the vector.
  EXPECT_FALSE(ListFiles(dir.folder(), "Missing/", u".macro", names));
  EXPECT_TRUE(names.empty());
}

TEST(DataFolder, ListFilesLooksInTheUsersDataFolder) {
  TempDir dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
  std::filesystem::create_directories(dir.file("Quillmark/Profiles"));
  WriteBytes(dir.file("Quillmark/Profiles/Games.profile"), "x");
  std::vector<std::u16string> names;
  // The two-argument form looks below the user's data folder, taken here from XDG_CONFIG_HOME.
  ASSERT_TRUE(ListFiles("Profiles/", u".profile", names));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Games"}));
}

}  // namespace
}  // namespace qm
