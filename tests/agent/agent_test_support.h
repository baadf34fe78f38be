// A fresh configuration folder per test, and the expected contents of the
// files the agent writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "storage/data_folder.h"
#include "storage/profile_file.h"
#include "storage/records.h"
#include "temp_dir.h"

namespace qm::test {

// Compares file contents without printing them all when they differ.
inline ::testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at;
}

class AgentTest : public ::testing::Test {
 protected:
  // Without a simulator of its own, a test's agent finds no keyboard: its
  // device library points at a simulator that does not exist.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    setenv("QUILLMARK_USBPORT", ("sim:" + config_.folder() + "no-keyboard").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("QUILLMARK_USBPORT");
  }

  std::string DataFolder() const { return config_.folder() + "Quillmark/"; }
  std::string ProfilesFolder() const { return DataFolder() + "Profiles/"; }
  std::string ConfigIni() const { return DataFolder() + "config.ini"; }
  std::string ProfileFile(int i) const {
    return ProfilesFolder() + "Profile " + std::to_string(i) + ".profile";
  }

  // The bytes of a profile file holding the defaults of profile index i.
  std::string DefaultProfileBytes(int i) const {
    ProfileSettings defaults{};
    ValidateProfile(defaults, true, i);
    TempDir other;
    std::u16string name = u"Profile " + std::u16string(1, char16_t(u'0' + i));
    EXPECT_TRUE(WriteProfileFile(defaults, name, other.folder()));
    return ReadBytes(other.folder() + "Profile " + std::to_string(i) + ".profile");
  }

  static ProfileSettings DefaultsOf(int i) {
    ProfileSettings defaults{};
    ValidateProfile(defaults, true, i);
    return defaults;
  }

  // A user's own profile: different lighting from every default.
  static ProfileSettings UserProfile() {
    ProfileSettings user{};
    ValidateProfile(user, true, 0);
    user.lighting.byLightEffect = 3;
    user.lighting.byLightColor = 0x123456;
    user.buttons[5].bySelFunc = 1;
    user.buttons[5].byBtnFun = 0x41;
    return user;
  }

 private:
  TempDir config_;
};

}  // namespace qm::test
