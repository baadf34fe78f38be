// The installed devices: descriptor files in the XDG data folders, and the
// config.ini each device's Plug and FWVersion are read from.
#include "hub/installed_devices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hub/switch_device.h"
#include "storage/registry_store.h"
#include "storage/text.h"
#include "temp_dir.h"

namespace qm::test {
namespace {

// Tests how installed devices are listed from descriptor files and read together with each
// device's config.ini. Describe writes a descriptor "<name>.ini" into a descriptor folder, and
// Config writes a config.ini below the test's configuration root. Sources lists "home/" before
// "system/" as descriptor folders, with "config" as the configuration root. The tests pass these
// sources to ListDeviceDescriptors, ReadInstalledDevice, DeviceConfigPath and CSwitchDevice, then
// check the records, paths, device indices and registry values those produce.
class InstalledDevices : public ::testing::Test {
 protected:
  void Describe(const std::string& folder, const std::string& name, const std::string& body) {
    std::filesystem::create_directories(dir.path() / folder);
    std::ofstream(dir.file(folder + "/" + name + ".ini")) << body;
  }
  void Config(const std::string& relative, const std::string& body) {
    std::filesystem::create_directories(dir.path() / "config" / relative);
    std::ofstream(dir.file("config/" + relative + "/config.ini")) << body;
  }
  DeviceSources Sources() const {
    return {{dir.folder() + "home/", dir.folder() + "system/"}, dir.folder() + "config"};
  }
  TempDir dir;
};

// Beta is described in both folders; because home comes first in Sources, its file is the one
// listed, so list[1].file is home/Beta.ini.
TEST_F(InstalledDevices, AreSortedByKeyNameAndTheFirstFolderWins) {
  Describe("system", "Beta", "[Beta]\nPath=/system/beta\n");
  Describe("system", "Alpha", "[Alpha]\nPath=/system/alpha\n");
  Describe("home", "Beta", "[Beta]\nPath=/home/beta\n");
  Describe("home", "notes", "");
  // The renamed file stays in home as notes.txt, and a count of two proves the listing skips files
  // that do not end in .ini.
  std::filesystem::rename(dir.file("home/notes.ini"), dir.file("home/notes.txt"));
  const auto list = ListDeviceDescriptors(Sources());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].keyName, u"Alpha");
  EXPECT_EQ(list[1].keyName, u"Beta");
  EXPECT_EQ(list[1].file, dir.file("home/Beta.ini"));
}

// The descriptor key "Software Version" contains a space and fills szSoftwareVersion, while Plug
// and FWVersion come from the config at "Corvane 20/<key name>".
TEST_F(InstalledDevices, RecordHoldsTheDescriptorValuesAndTheDeviceState) {
  Describe("home", "Pad",
           "[Pad]\nDll=Setting.so\nName=Pad device\nPath=/opt/pad\nDeviceType=Mouse\n"
           "Software Version=2.1\n");
  Config("Corvane 20/Pad", "[Setting]\nPlug=1\nFWVersion=1.07\n");
  VEXOR_DEVICE_INFO info;
  ASSERT_TRUE(ReadInstalledDevice(Sources(), ListDeviceDescriptors(Sources()).at(0), info));
  EXPECT_EQ(FieldText(info.szKeyName), u"Pad");
  EXPECT_EQ(FieldText(info.szDll), u"Setting.so");
  EXPECT_EQ(FieldText(info.szName), u"Pad device");
  EXPECT_EQ(FieldText(info.szPath), u"/opt/pad");
  EXPECT_EQ(FieldText(info.szDeviceType), u"Mouse");
  EXPECT_EQ(FieldText(info.szSoftwareVersion), u"2.1");
  EXPECT_EQ(FieldText(info.szFWVersion), u"1.07");
  EXPECT_EQ(info.nPlug, 1);
}

// SettingsFolder moves the config to config/Quillmark, so Plug=1 and FWVersion 3.00 are read from
// there and the Plug=0 in the family folder is ignored.
TEST_F(InstalledDevices, SettingsFolderNamesTheConfigOfTheDevicesOwnSoftware) {
  Describe("home", "Quillmark", "[Quillmark]\nPath=/opt/kb\nSettingsFolder=Quillmark\n");
  Config("Quillmark", "[Setting]\nPlug=1\nFWVersion=3.00\n");
  Config("Corvane 20/Quillmark", "[Setting]\nPlug=0\n");
  const DeviceDescriptor descriptor = ListDeviceDescriptors(Sources()).at(0);
  EXPECT_EQ(DeviceConfigPath(Sources(), descriptor), dir.folder() + "config/Quillmark/config.ini");
  VEXOR_DEVICE_INFO info;
  ASSERT_TRUE(ReadInstalledDevice(Sources(), descriptor, info));
  EXPECT_EQ(info.nPlug, 1);
  EXPECT_EQ(FieldText(info.szFWVersion), u"3.00");
}

TEST_F(InstalledDevices, SettingsFolderOutsideTheConfigurationFolderFallsBackToTheFamilyFolder) {
  // Three cases fall back to the family folder: an absolute path, a leading "..", and a path whose
  // ".." climbs above the root. Each pass overwrites the same Pad.ini.
  for (const char* folder : {"/etc", "../elsewhere", "a/../../b"}) {
    Describe("home", "Pad", std::string("[Pad]\nSettingsFolder=") + folder + "\n");
    EXPECT_EQ(DeviceConfigPath(Sources(), ListDeviceDescriptors(Sources()).at(0)),
              dir.folder() + "config/Corvane 20/Pad/config.ini")
        << folder;
  }
}

TEST_F(InstalledDevices, MissingValuesAndConfigLeaveFieldsEmptyAndTheDeviceUnplugged) {
  // The section [Other] does not match the key name Bare, so Path stays empty even though the file
  // sets one.
  Describe("home", "Bare", "[Other]\nPath=/not/this\n");
  // The value "yes" is not a number, so nPlug reads as 0.
  Config("Corvane 20/Bare", "[Setting]\nPlug=yes\n");
  VEXOR_DEVICE_INFO info;
  ASSERT_TRUE(ReadInstalledDevice(Sources(), ListDeviceDescriptors(Sources()).at(0), info));
  EXPECT_EQ(FieldText(info.szPath), u"");
  EXPECT_EQ(FieldText(info.szFWVersion), u"");
  EXPECT_EQ(info.nPlug, 0);
}

TEST_F(InstalledDevices, FromEnvironmentSearchesDataHomeThenTheDataFolders) {
  const std::string saved[] = {std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "",
                               std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : ""};
  setenv("XDG_DATA_HOME", "/d/home", 1);
  // The result shows the data home first, then each absolute entry of XDG_DATA_DIRS with
  // "quillmark/devices/" appended. The entry "relative" is dropped, and the trailing slash of
  // "/d/one/" is not doubled.
  setenv("XDG_DATA_DIRS", "/d/one/:relative:/d/two", 1);
  const DeviceSources sources = DeviceSources::FromEnvironment();
  EXPECT_EQ(sources.descriptorFolders,
            (std::vector<std::string>{"/d/home/quillmark/devices/", "/d/one/quillmark/devices/",
                                      "/d/two/quillmark/devices/"}));
  setenv("XDG_DATA_HOME", saved[0].c_str(), 1);
  setenv("XDG_DATA_DIRS", saved[1].c_str(), 1);
}

// The sorted devices are A, B, C and D at indices 0 to 3, and only B and D are plugged.
TEST_F(InstalledDevices, SwitchDeviceFindsPluggedNeighboursAndNamesExactly) {
  for (const char* name : {"A", "B", "C", "D"}) {
    Describe("home", name, std::string("[") + name + "]\nPath=/p/" + name + "\n");
  }
  Config("Corvane 20/B", "[Setting]\nPlug=1\n");
  Config("Corvane 20/D", "[Setting]\nPlug=1\n");
  CSwitchDevice devices(Sources(), dir.folder() + "registry/");
  devices.LoadDevices();
  EXPECT_EQ(devices.FindByName(u"C"), 2);
  // Name lookup is case-sensitive, so "c" is not found.
  EXPECT_EQ(devices.FindByName(u"c"), -1);
  EXPECT_EQ(devices.SelectByName(u"C"), 2);
  EXPECT_EQ(devices.current(), 2);
  EXPECT_EQ(devices.SelectByName(u"none"), -1);
  // Selecting an unknown name leaves the current index at 2.
  EXPECT_EQ(devices.current(), 2);
  // From the current index 2, the nearest plugged device after is D and before is B.
  EXPECT_EQ(devices.NextPluggedName(), u"D");
  EXPECT_EQ(devices.PrevPluggedName(), u"B");
  // Starting at index 4 (past the end) or at 0 (nothing before it) yields an empty name, and so
  // does an index outside 0 to 3.
  EXPECT_EQ(devices.NextPluggedName(4), u"");
  EXPECT_EQ(devices.PrevPluggedName(0), u"");
  EXPECT_EQ(devices.PathAt(1), u"/p/B");
  EXPECT_EQ(devices.KeyNameAt(-1), u"");
  EXPECT_EQ(devices.KeyNameAt(4), u"");
}

TEST_F(InstalledDevices, ExitDeviceIsWrittenOnlyIntoAnExistingUserKey) {
  Describe("home", "A", "[A]\n");
  const std::string registry = dir.folder() + "registry/";
  {
    CSwitchDevice devices(Sources(), registry);
    devices.LoadDevices();
  }
  // Loading and destroying the device list without an existing user settings key does not create
  // that key.
  EXPECT_FALSE(RegistryStore(registry).OpenKey(kUserSettingsKey));
  RegistryStore(registry).CreateKey(kUserSettingsKey);
  {
    CSwitchDevice devices(Sources(), registry);
    devices.LoadDevices();
  }
  // Once the key exists, the same load-and-destroy pass records A, the only device, as
  // ExitDeviceName.
  EXPECT_EQ(RegistryStore(registry).OpenKey(kUserSettingsKey)->GetString(u"ExitDeviceName"), u"A");
}

}  // namespace
}  // namespace qm::test
