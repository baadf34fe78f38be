/*
 * Tests PageResources and its free helper functions against a small library folder built in a
 * temporary directory. The fixture points XDG_CONFIG_HOME at a second temporary directory, so the
 * data folder that Load creates lands there. It also restores the variable after each test. Each
 * fixture test calls Load before any other query, then may call SelectLanguage, and reads the
 * documents, paths and language code afterwards. Other tests check that a second Load replaces
 * what was read and that EnsureStrings refills a strings document that is empty.
 */
#include "keypage/page_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "controls/skin/skin_value.h"
#include "keypage/skin_language.h"
#include "storage/text.h"
#include "temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Builds a minimal Strings.xml with the GLOBAL language code, font and size and one
// MAIN/BUTTON_APPLY text. Each file gets a different apply text, so a test can tell which language
// file was read.
std::string StringsFile(std::string_view lang, std::string_view apply) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STRINGS><GLOBAL><LANG>" + std::string(lang) +
         "</LANG><FONT>Liberation Sans</FONT><SIZE>13</SIZE></GLOBAL><MAIN><BUTTON_APPLY>" +
         std::string(apply) + "</BUTTON_APPLY></MAIN></STRINGS>\n";
}

// The library path is passed in with its trailing slash and the result is appended to it. 101
// takes the root Strings.xml, and 102 to 107 each take Skins/Languages/<code>/Strings.xml.
TEST(LanguageStringsPath, EachLanguageNumberHasItsFile) {
  const std::string lib = "/opt/qm/devices/keyboard/";
  const std::pair<int, std::string> cases[] = {
      {101, lib + "Strings.xml"},
      {102, lib + "Skins/Languages/GE/Strings.xml"},
      {103, lib + "Skins/Languages/FR/Strings.xml"},
      {104, lib + "Skins/Languages/JP/Strings.xml"},
      {105, lib + "Skins/Languages/KR/Strings.xml"},
      {106, lib + "Skins/Languages/CS/Strings.xml"},
      {107, lib + "Skins/Languages/CT/Strings.xml"},
      // Numbers outside the range mean English.
      {100, lib + "Strings.xml"},
      {108, lib + "Strings.xml"},
      {0, lib + "Strings.xml"},
  };
  for (const auto& [number, path] : cases) {
    EXPECT_EQ(LanguageStringsPath(lib, number), path) << number;
  }
}

TEST(GlobalSettings, LangFontAndSize) {
  XmlDocument strings;
  ASSERT_TRUE(strings.SetText(Utf8ToWide(StringsFile("CS", "x"))));
  EXPECT_EQ(LanguageCode(strings), u"CS");
  EXPECT_EQ(GlobalFontFace(strings), u"Liberation Sans");
  EXPECT_EQ(GlobalFontSize(strings), 13);

  // A document with nothing loaded gives empty texts and no size, not an error.
  XmlDocument empty;
  EXPECT_EQ(LanguageCode(empty), u"");
  EXPECT_EQ(GlobalFontFace(empty), u"");
  EXPECT_EQ(GlobalFontSize(empty), std::nullopt);
}

class PageResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before setenv, because the pointer getenv returns may not
    // stay valid once the variable changes.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    lib_ = library_.folder();
    // The UK folder is left without a Strings.xml, so English texts come from the root file. CS
    // holds a translation. Korean has no folder at all, which gives the unreadable-language case.
    fs::create_directories(lib_ + "Skins/Languages/UK");
    fs::create_directories(lib_ + "Skins/Languages/CS");
    test::WriteBytes(lib_ + "Strings.xml", StringsFile("UK", "APPLY"));
    test::WriteBytes(lib_ + "Skins/Languages/CS/Strings.xml", StringsFile("CS", "应用"));
    test::WriteBytes(lib_ + "Skins.xml",
                     "<SKINS><MAIN><MAIN_NORMAL>main_normal.jpg</MAIN_NORMAL></MAIN></SKINS>");
    test::WriteBytes(lib_ + "Buttons.xml",
                     "<BUTTONS><MAIN><BUTTON_APPLY>APPLY,1,2,3,4,,FALSE</BUTTON_APPLY></MAIN>"
                     "</BUTTONS>");
  }
  void TearDown() override {
    // An empty saved value is taken to mean the variable was unset, so a variable that was set to
    // an empty string ends up removed.
    if (oldConfig_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    }
  }

  test::TempDir config_;
  test::TempDir library_;
  std::string lib_;
  std::string oldConfig_;
};

// The data folder is Quillmark/ under XDG_CONFIG_HOME. Load must create its Macros and Profiles
// subfolders and leave the folder readable only by its owner.
TEST_F(PageResourcesTest, LoadReadsTheThreeDocumentsAndMakesTheDataFolders) {
  PageResources resources;
  resources.Load(lib_);
  EXPECT_EQ(resources.LibraryFolder(), lib_);
  EXPECT_EQ(SkinValue(resources.Skins(), u"MAIN", u"MAIN_NORMAL"), u"main_normal.jpg");
  EXPECT_EQ(SkinValue(resources.Rects(), u"MAIN", u"BUTTON_APPLY"), u"APPLY,1,2,3,4,,FALSE");
  EXPECT_EQ(SkinValue(resources.Strings(), u"MAIN", u"BUTTON_APPLY"), u"APPLY");
  // Skinned buttons are made from the same documents.
  const SkinDocuments documents = resources.ButtonDocuments();
  EXPECT_EQ(documents.rects, &resources.Rects());
  EXPECT_EQ(documents.strings, &resources.Strings());
  EXPECT_EQ(documents.libraryFolder, lib_);

  const std::string data = config_.folder() + "Quillmark/";
  EXPECT_EQ(resources.DataFolder(), data);
  EXPECT_TRUE(fs::is_directory(data + "Macros"));
  EXPECT_TRUE(fs::is_directory(data + "Profiles"));
  // Masking with perms::all keeps only the permission bits, which must equal owner_all, that is
  // 0700.
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The leftover file is the profile's name with a leading dot and a random suffix. It must be
// removed, while the finished profile beside it stays.
TEST_F(PageResourcesTest, LoadRemovesTheTemporaryFilesOfInterruptedSaves) {
  const std::string profiles = config_.folder() + "Quillmark/Profiles/";
  fs::create_directories(profiles);
  test::WriteBytes(profiles + ".Profile 1.profile.a1B2c3", "half a profile");
  test::WriteBytes(profiles + "Profile 1.profile", "kept");
  PageResources resources;
  resources.Load(lib_);
  EXPECT_FALSE(fs::exists(profiles + ".Profile 1.profile.a1B2c3"));
  EXPECT_TRUE(fs::exists(profiles + "Profile 1.profile"));
}

// The second Load happens after Buttons.xml is removed. The rectangle entry must then read empty
// rather than keep the text read the first time.
TEST_F(PageResourcesTest, LoadingAgainReplacesWhatWasRead) {
  PageResources resources;
  resources.Load(lib_);
  fs::remove(lib_ + "Buttons.xml");
  test::WriteBytes(lib_ + "Skins.xml",
                   "<SKINS><MAIN><MAIN_NORMAL>b.jpg</MAIN_NORMAL></MAIN></SKINS>");
  resources.Load(lib_);
  EXPECT_EQ(SkinValue(resources.Skins(), u"MAIN", u"MAIN_NORMAL"), u"b.jpg");
  EXPECT_EQ(SkinValue(resources.Rects(), u"MAIN", u"BUTTON_APPLY"), u"");
}

// For English the state images and the key layout come from Languages/UK/. The background image
// always comes from Skins/ under the name in Skins.xml.
TEST_F(PageResourcesTest, EnglishTakesImagesAndLayoutFromTheUKFolder) {
  PageResources resources;
  resources.Load(lib_);
  ASSERT_TRUE(resources.SelectLanguage(kLanguageEnglish));
  EXPECT_EQ(resources.LanguageCode(), u"UK");
  EXPECT_EQ(resources.StateImageFolder(), lib_ + "Skins/Languages/UK/");
  EXPECT_EQ(resources.KeyboardButtonsPath(), lib_ + "Skins/Languages/UK/KeyboardButtons.xml");
  EXPECT_EQ(resources.BackgroundImagePath(), lib_ + "Skins/main_normal.jpg");
}

// The CS strings file replaces the English texts, but images and the key layout come from the
// common Skins/ folder and the root KeyboardButtons.xml.
TEST_F(PageResourcesTest, OtherLanguagesTakeTheCommonImagesAndLayout) {
  PageResources resources;
  resources.Load(lib_);
  ASSERT_TRUE(resources.SelectLanguage(kLanguageSimplifiedChinese));
  EXPECT_EQ(resources.LanguageCode(), u"CS");
  EXPECT_EQ(SkinValue(resources.Strings(), u"MAIN", u"BUTTON_APPLY"), u"应用");
  EXPECT_EQ(resources.StateImageFolder(), lib_ + "Skins/");
  EXPECT_EQ(resources.KeyboardButtonsPath(), lib_ + "KeyboardButtons.xml");
  EXPECT_EQ(resources.BackgroundImagePath(), lib_ + "Skins/main_normal.jpg");
}

// Korean has no strings file here, so SelectLanguage fails and leaves the strings empty. A later
// EnsureStrings fills them from the English root file.
TEST_F(PageResourcesTest, UnreadableLanguageEmptiesTheStringsUntilAButtonAsks) {
  PageResources resources;
  resources.Load(lib_);
  EXPECT_FALSE(resources.SelectLanguage(kLanguageKorean));
  EXPECT_EQ(SkinValue(resources.Strings(), u"MAIN", u"BUTTON_APPLY"), u"");
  // Without a language code the common folders are used.
  EXPECT_EQ(resources.StateImageFolder(), lib_ + "Skins/");
  resources.EnsureStrings();
  EXPECT_EQ(SkinValue(resources.Strings(), u"MAIN", u"BUTTON_APPLY"), u"APPLY");
  // A document that holds texts is left as it is.
  ASSERT_TRUE(resources.SelectLanguage(kLanguageSimplifiedChinese));
  resources.EnsureStrings();
  EXPECT_EQ(resources.LanguageCode(), u"CS");
}

// Both paths are canonicalised so that symbolic links or a trailing slash cannot make equal
// folders compare unequal.
TEST(ModuleFolder, IsTheFolderOfTheModuleHoldingTheCode) {
  // Linked statically, the module is this test program.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string folder = ModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(fs::canonical(folder), fs::canonical(fs::path(self).parent_path()));
}

}  // namespace
}  // namespace qm
