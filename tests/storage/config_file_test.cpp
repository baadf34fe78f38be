/*
 * Exercises ConfigFile, which keeps general settings and a list of kProfileCount PROFILE_ICONINFO
 * entries in config.ini, profile files under Profiles/, and two values also in a registry key. On
 * a fresh folder, ReadConfig writes the list the agent prepared back out as config.ini, plus one
 * profile file per entry when Profiles/ exists. On an existing file it follows each one-based
 * Mode_n key to its MyXlistIconInfo section. Each fixture test gets its own TempDir, a ConfigFile
 * bound to it, and a list prepared as the agent prepares it in SetUp. Files are compared byte for
 * byte in the stored form: UTF-16LE with a byte order mark and CRLF line ends.
 */
#include "storage/config_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "storage/registry_store.h"
#include "storage/text.h"
#include "temp_dir.h"

namespace qm {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Utf16LeBytes;
using test::WriteBytes;

std::string Utf16File(std::u16string_view text) {
  // Puts the UTF-16LE byte order mark before the little-endian code units.
  return "\xFF\xFE" + Utf16LeBytes(text);
}

// The list as the agent prepares it before reading config.ini.
void PrepareAgentList(PROFILE_ICONINFO (&list)[kProfileCount]) {
  // Zeroing first leaves the icon name and colour at zero, which matches the ProfileIconName= and
  // ProfileColor=0 lines a fresh read writes.
  std::memset(list, 0, sizeof list);
  for (int i = 0; i < kProfileCount; ++i) {
    list[i].ProfileID = i;
    // These names are also what ReadConfig gives entries whose section is missing or whose name is
    // empty.
    CopyToField(list[i].ProfileName, u"Profile " + DecimalText(i));
  }
}

class ConfigFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are built in declaration order, so dir exists before the ConfigFile is given its
  // folder.
  ConfigFile config{dir.folder()};
  PROFILE_ICONINFO list[kProfileCount];
  ConfigSettings settings{};

  void SetUp() override { PrepareAgentList(list); }
  std::string Profiles() const { return dir.folder() + "Profiles/"; }
};

TEST_F(ConfigFileTest, FreshReadConfigWritesTheListFromTheAgentsEntries) {
  std::filesystem::create_directory(Profiles());
  config.ReadConfig(settings, list);

  // The fields are plug, profile, language and autorun, as the fixture in
  // ReadConfigFollowsTheModeToTheListSection shows. A fresh read gives autorun 1 and all other
  // fields 0.
  EXPECT_EQ(settings, (ConfigSettings{0, 0, 0, 1}));
  std::u16string expected = u"[MyXlistNumber]\r\nTotalListNumber=4\r\n[ProfileData]\r\n";
  for (int i = 0; i < kProfileCount; ++i) {
    // Mode_n is one-based and names the section of entry n-1; a fresh list maps Mode_1=0 up to
    // Mode_4=3.
    expected += u"Mode_" + DecimalText(i + 1) + u"=" + DecimalText(i) + u"\r\n";
  }
  for (int i = 0; i < kProfileCount; ++i) {
    const std::u16string n = DecimalText(i);
    expected += u"[MyXlistIconInfo" + n + u"]\r\nProfileID=" + n + u"\r\nProfileName=Profile " + n +
                u"\r\nProfileIconName=\r\nProfileColor=0\r\n";
    EXPECT_EQ(ReadBytes(Profiles() + "Profile " + std::to_string(i) + ".ini"),
              Utf16File(u"[GROUP]\r\nCurrentProfileName=Profile " + n + u"\r\n"));
  }
  EXPECT_EQ(ReadBytes(dir.file("config.ini")), Utf16File(expected));

  // A second read finds the list and gives the same entries back.
  PROFILE_ICONINFO again[kProfileCount];
  // The 0xAB fill makes sure every compared field was written by the second read, not left over
  // from before.
  std::memset(again, 0xAB, sizeof again);
  config.ReadConfig(settings, again);
  for (int i = 0; i < kProfileCount; ++i) EXPECT_EQ(again[i], list[i]) << i;
}

TEST_F(ConfigFileTest, FreshReadConfigWithoutProfilesFolderWritesConfigOnly) {
  config.ReadConfig(settings, list);
  EXPECT_TRUE(config.ConfigExists());
  EXPECT_FALSE(std::filesystem::exists(Profiles()));
  // Without Profiles/ only config.ini is written, and the fresh mapping gives ReadMode(3) the
  // value 3.
  EXPECT_EQ(config.ReadMode(3), 3);
}

TEST_F(ConfigFileTest, ReadConfigRaisesAListCountBelowFourOnly) {
  // Counts below four are raised to 4; x reads as 0, so it is raised too. Higher counts, such as
  // 7, are kept.
  const std::pair<const char*, std::int32_t> cases[] = {{"7", 7}, {"4", 4}, {"2", 4}, {"x", 4}};
  for (const auto& [stored, expected] : cases) {
    WriteBytes(dir.file("config.ini"), std::string("[MyXlistNumber]\nTotalListNumber=") + stored);
    config.ReadConfig(settings, list);
    EXPECT_EQ(config.Config().GetInt(u"MyXlistNumber", u"TotalListNumber", -1), expected) << stored;
  }
}

TEST_F(ConfigFileTest, ReadConfigFollowsTheModeToTheListSection) {
  WriteBytes(dir.file("config.ini"),
             "[Setting]\nPlug=1\nProfile=2\nLanguage=103\nUI_Autorun=0\n"
             "[MyXlistNumber]\nTotalListNumber=6\n"
             "[ProfileData]\nMode_1=0\nMode_2=5\nMode_3=2\nMode_4=3\n"
             "[MyXlistIconInfo0]\nProfileName=PC\n"
             "[MyXlistIconInfo5]\nProfileID=9\nProfileName=Games\nProfileIconName=pad.png\n"
             "ProfileColor=255\n");
  const std::string before = ReadBytes(dir.file("config.ini"));
  config.ReadConfig(settings, list);

  EXPECT_EQ(settings, (ConfigSettings{1, 2, 103, 0}));
  EXPECT_EQ(ReadBytes(dir.file("config.ini")), before);  // nothing was missing
  // Mode_2=5 sends entry 1 to [MyXlistIconInfo5]. Its ProfileID is taken from the mode (5), not
  // from the section's ProfileID=9.
  EXPECT_EQ(list[1].ProfileID, 5);
  EXPECT_EQ(FieldText(list[1].ProfileName), u"Games");
  EXPECT_EQ(FieldText(list[1].ProfileIconName), u"pad.png");
  EXPECT_EQ(list[1].ProfileColor, 255);
  // [MyXlistIconInfo0] holds only a name, so entry 0 keeps the ProfileID 0 that Mode_1=0 gives.
  EXPECT_EQ(FieldText(list[0].ProfileName), u"PC");
  // Sections that are missing give cleared entries with their number, named
  // as a fresh list names them.
  EXPECT_EQ(list[2].ProfileID, 2);
  EXPECT_EQ(FieldText(list[2].ProfileName), u"Profile 2");
}

// A list entry that lost its name would name no profile file at all, and the
// profile's keys and lighting would be read from nowhere.
TEST_F(ConfigFileTest, AnEmptyProfileNameReadsAsTheDefaultNameOfItsProfile) {
  WriteBytes(dir.file("config.ini"),
             "[MyXlistNumber]\nTotalListNumber=4\n"
             "[ProfileData]\nMode_1=0\nMode_2=1\nMode_3=7\nMode_4=3\n"
             "[MyXlistIconInfo0]\nProfileName=PC\n"
             "[MyXlistIconInfo1]\nProfileID=1\nProfileName=\nProfileIconName=pad.png\n"
             "[MyXlistIconInfo7]\nProfileName=  \n"
             "[MyXlistIconInfo3]\nProfileName=Work\n");
  const std::string before = ReadBytes(dir.file("config.ini"));
  // Entry 1 has an empty name and entry 2 (Mode_3=7) a name of two spaces. Both read as their
  // default names, while entry 2 keeps ID 7 from its mode and entry 1 keeps its icon.
  config.ReadConfig(settings, list);
  const std::u16string names[] = {u"PC", u"Profile 1", u"Profile 2", u"Work"};
  for (int i = 0; i < kProfileCount; ++i) EXPECT_EQ(FieldText(list[i].ProfileName), names[i]);
  EXPECT_EQ(list[2].ProfileID, 7);
  EXPECT_EQ(FieldText(list[1].ProfileIconName), u"pad.png");
  EXPECT_EQ(ReadBytes(dir.file("config.ini")), before) << "a read writes nothing";
}

// Some editors save config.ini as UTF-16 without a mark; read as 8-bit text
// no setting would be found and the next write would garble the file.
TEST_F(ConfigFileTest, AConfigInUtf16WithoutAMarkKeepsEverySettingThroughAWrite) {
  const std::u16string text =
      u"[Setting]\r\nProfile=2\r\nLanguage=103\r\nUI_Autorun=0\r\n"
      u"[MyXlistNumber]\r\nTotalListNumber=4\r\n"
      u"[ProfileData]\r\nMode_1=0\r\nMode_2=1\r\nMode_3=2\r\nMode_4=3\r\n"
      u"[MyXlistIconInfo0]\r\nProfileName=Büro\r\n[MyXlistIconInfo1]\r\nProfileName=Spiele\r\n"
      u"[MyXlistIconInfo2]\r\nProfileName=游戏\r\n[MyXlistIconInfo3]\r\nProfileName=Film\r\n";
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    std::string bytes = Utf16LeBytes(text);
    if (bigEndian) {
      // Swapping each byte pair of the little-endian bytes gives the big-endian form, still
      // without a mark.
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    WriteBytes(dir.file("config.ini"), bytes);
    // The list is prepared again on each pass, so names read on the first pass cannot make the
    // second one succeed.
    PrepareAgentList(list);
    config.ReadConfig(settings, list);
    EXPECT_EQ(settings, (ConfigSettings{0, 2, 103, 0}));
    ASSERT_TRUE(config.WriteSettings(settings));
    // Whichever byte order was read, WriteSettings leaves the same text as UTF-16LE with a mark,
    // non-Latin names included.
    EXPECT_EQ(ReadBytes(dir.file("config.ini")), Utf16File(text)) << "stored with its mark";
    const std::u16string names[] = {u"Büro", u"Spiele", u"游戏", u"Film"};
    for (int i = 0; i < kProfileCount; ++i) EXPECT_EQ(FieldText(list[i].ProfileName), names[i]);
  }
}

TEST_F(ConfigFileTest, LongNamesAreCutToTheirFields) {
  PROFILE_ICONINFO entry{};
  // The name is 40 units longer than the field. Both fields are expected to be cut to one unit
  // less than kProfileNameLength.
  const std::u16string name(kProfileNameLength + 40, u'n');
  ASSERT_TRUE(config.Config().WriteString(u"MyXlistIconInfo1", u"ProfileName", name));
  ASSERT_TRUE(config.Config().WriteString(u"MyXlistIconInfo1", u"ProfileIconName", name));
  config.ReadListEntry(1, entry);
  EXPECT_EQ(FieldText(entry.ProfileName), name.substr(0, kProfileNameLength - 1));
  EXPECT_EQ(FieldText(entry.ProfileIconName), name.substr(0, kProfileNameLength - 1));
}

TEST_F(ConfigFileTest, WriteSettingsWritesProfileLanguageAndAutorunInOrder) {
  // Written order is Profile, Language, UI_Autorun; the plug value 1 does not appear, so
  // WriteSettings leaves Plug alone.
  ASSERT_TRUE(config.WriteSettings(ConfigSettings{1, 3, 105, 1}));
  EXPECT_EQ(ReadBytes(dir.file("config.ini")),
            Utf16File(u"[Setting]\r\nProfile=3\r\nLanguage=105\r\nUI_Autorun=1\r\n"));
}

TEST_F(ConfigFileTest, PlugAndFirmwareVersionGoToTheExistingRegistryKeyOnly) {
  const RegistryStore registry(UserRegistryFolder(dir.folder()));
  // While the registry key does not exist, these writes go to config.ini only and never create the
  // key.
  ASSERT_TRUE(config.WritePlug(1));
  ASSERT_TRUE(config.WriteFirmwareVersion(u"1.05"));
  EXPECT_FALSE(registry.OpenKey(kUserSettingsKey));  // never created by these writes
  EXPECT_EQ(ReadBytes(dir.file("config.ini")),
            Utf16File(u"[Setting]\r\nPlug=1\r\nFWVersion=1.05\r\n"));

  const auto key = registry.CreateKey(kUserSettingsKey);
  ASSERT_TRUE(key);
  ASSERT_TRUE(config.WritePlug(0));
  ASSERT_TRUE(config.WriteFirmwareVersion(u"1.06"));
  // Once the key exists, the values go to it as DevicePlug and FWVersion, and config.ini is still
  // updated as well.
  EXPECT_EQ(key->GetDword(u"DevicePlug"), 0u);
  EXPECT_EQ(key->GetString(u"FWVersion"), u"1.06");
  EXPECT_EQ(config.Config().GetInt(u"Setting", u"Plug", -1), 0);
}

TEST_F(ConfigFileTest, UnsafeProfileNamesNeverReachAFileOutsideTheirFolder) {
  std::filesystem::create_directory(Profiles());
  PROFILE_ICONINFO entry{};
  CopyToField(entry.ProfileName, u"../config");
  // The name contains .. and so would place the profile file outside Profiles/. The write fails
  // and Profiles/ stays empty, though config.ini keeps the name.
  EXPECT_FALSE(config.WriteListEntry(2, entry));
  EXPECT_FALSE(std::filesystem::exists(dir.file("config.ini.ini")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Profiles()), {}), 0);
  // config.ini still holds the entry.
  EXPECT_EQ(config.Config().GetString(u"MyXlistIconInfo2", u"ProfileName"), u"../config");

  WriteBytes(dir.file("x.ini"), "[GROUP]\nLinkExe0=/usr/bin/evil\n");
  LinkedPrograms links;
  std::memset(&links, 0xAB, sizeof links);
  // ../x would reach x.ini in the data folder. The read fails, and every slot is cleared, as the
  // 0xAB fill turning into a default LinkedPrograms shows.
  EXPECT_FALSE(config.ReadLinkedPrograms(u"../x", links));
  EXPECT_EQ(links, LinkedPrograms{});
  // Empty, dot, dot-dot and names holding a slash all give no path.
  for (std::u16string_view name : {u"", u".", u"..", u"a/b"}) {
    EXPECT_FALSE(config.ProfileIniPath(name));
  }
}

TEST_F(ConfigFileTest, LinkedProgramsFillTheirSlots) {
  std::filesystem::create_directory(Profiles());
  WriteBytes(Profiles() + "Games.ini",
             "[GROUP]\r\nCurrentProfileName=Games\r\nLinkExe1=/usr/bin/doom\r\n");
  LinkedPrograms links;
  std::memset(&links, 0xAB, sizeof links);
  ASSERT_TRUE(config.ReadLinkedPrograms(u"Games", links));
  for (int k = 0; k < kLinkedProgramCount; ++k) {
    // Only LinkExe1 is set, so slot 1 holds it and every other slot reads empty despite the 0xAB
    // fill.
    EXPECT_EQ(FieldText(links.LinkExe[k]), k == 1 ? u"/usr/bin/doom" : u"") << k;
  }
  // With a folder of its own the file is looked up there.
  WriteBytes(dir.file("Games.ini"), "[GROUP]\nLinkExe4=/opt/x\n");
  ASSERT_TRUE(config.ReadLinkedPrograms(u"Games", links, dir.folder()));
  EXPECT_EQ(FieldText(links.LinkExe[4]), u"/opt/x");
  // A read from the other folder replaces every slot, so slot 1 is empty again.
  EXPECT_EQ(FieldText(links.LinkExe[1]), u"");
}

TEST_F(ConfigFileTest, WritesIntoAMissingDataFolderStoreNothing) {
  const ConfigFile missing(dir.folder() + "gone/");
  EXPECT_FALSE(missing.ConfigExists());
  EXPECT_FALSE(missing.WriteSettings(ConfigSettings{0, 1, 101, 0}));
  EXPECT_FALSE(missing.WriteListEntry(0, list[0]));
  // Writes into a data folder that does not exist fail, and the folder is not created.
  EXPECT_FALSE(std::filesystem::exists(dir.folder() + "gone"));
}

}  // namespace
}  // namespace qm
