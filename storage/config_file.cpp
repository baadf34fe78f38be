/*
 * ConfigFile keeps config.ini in the data folder and the profile INI files below it, and mirrors
 * two settings into a registry key. It keeps only the two folder paths: each Config() call makes a
 * new IniFile, so every read loads the file again and every write replaces the whole file.
 * ReadConfig reads the settings, makes sure the list count is at least four, and then loads each
 * profile slot through its Mode_ key. A slot with no Mode_ key is first seeded from the caller's
 * list through WriteMode and WriteListEntry.
 */
#include "storage/config_file.h"

#include <cstring>

#include "storage/registry_store.h"
#include "storage/text.h"

namespace qm {

namespace {

constexpr std::u16string_view kSetting = u"Setting";
constexpr std::u16string_view kListNumber = u"MyXlistNumber";
constexpr std::u16string_view kProfileData = u"ProfileData";
constexpr std::u16string_view kGroup = u"GROUP";
// ReadConfig writes this count whenever TotalListNumber is below it. An absent count reads as -1,
// so it is written too.
constexpr std::int32_t kMinimumListCount = 4;

// Keys count from 1: index 0 gives "Mode_1".
std::u16string ModeKey(int index) {
  return u"Mode_" + DecimalText(index + 1);
}

// Section 3 gives "MyXlistIconInfo3".
std::u16string ListSection(std::int32_t section) {
  return u"MyXlistIconInfo" + DecimalText(section);
}

}  // namespace

ConfigFile::ConfigFile(std::string dataFolder, std::string registryFolder)
    : dataFolder_(std::move(dataFolder)), registryFolder_(std::move(registryFolder)) {
  // An empty registryFolder falls back to the registry of this data folder.
  if (registryFolder_.empty()) registryFolder_ = UserRegistryFolder(dataFolder_);
}

bool ConfigFile::ConfigExists() const {
  return Config().Exists();
}

// One replacement of the file for the three values: a profile switch on the
// keyboard writes this at every press.
bool ConfigFile::WriteSettings(const ConfigSettings& settings) const {
  const IniFile::Entry entries[] = {
      {u"Profile", DecimalText(settings.Profile)},
      {u"Language", DecimalText(settings.Language)},
      {u"UI_Autorun", DecimalText(static_cast<std::int32_t>(settings.UI_Autorun))},
  };
  // WriteStrings returns false without writing anything when any of the three keys is rejected, so
  // the file gets all three values or none.
  return Config().WriteStrings(kSetting, entries);
}

bool ConfigFile::WritePlug(std::int32_t value) const {
  const bool ok = Config().WriteInt(kSetting, u"Plug", value);
  // The key is made at installation; these writes never create it.
  const auto key = RegistryStore(registryFolder_).OpenKey(kUserSettingsKey);
  // With no registry key, only the result of the config.ini write counts.
  if (!key) return ok;
  // SetDword is called before "&& ok" is checked, so the registry is written even when the
  // config.ini write failed. The result is false if either write failed.
  return key->SetDword(u"DevicePlug", static_cast<std::uint32_t>(value)) && ok;
}

bool ConfigFile::WriteFirmwareVersion(std::u16string_view text) const {
  const bool ok = Config().WriteString(kSetting, u"FWVersion", text);
  const auto key = RegistryStore(registryFolder_).OpenKey(kUserSettingsKey);
  if (!key) return ok;
  return key->SetString(u"FWVersion", text) && ok;
}

void ConfigFile::ReadConfig(ConfigSettings& settings,
                            std::span<PROFILE_ICONINFO, kProfileCount> list) const {
  const IniFile ini = Config();
  // The casts keep only the low bits: a stored Plug of 300 becomes 44.
  settings.Plug = static_cast<std::uint8_t>(ini.GetInt(kSetting, u"Plug", 0));
  settings.Profile = static_cast<std::uint8_t>(ini.GetInt(kSetting, u"Profile", 0));
  settings.Language = static_cast<std::uint8_t>(ini.GetInt(kSetting, u"Language", 0));
  // UI_Autorun reads as 1 when it is absent. The other three settings read as 0 when absent.
  settings.UI_Autorun = static_cast<std::uint32_t>(ini.GetInt(kSetting, u"UI_Autorun", 1));

  if (ini.GetInt(kListNumber, u"TotalListNumber", -1) < kMinimumListCount) {
    WriteListCount(kMinimumListCount);
  }
  for (int i = 0; i < kProfileCount; ++i) {
    const std::int32_t section = ReadMode(i);
    // -1 means Mode_(i+1) is absent or holds -1. The slot then maps to section i, and that section
    // is filled from list[i].
    if (section == -1) {
      WriteMode(i, i);
      WriteListEntry(i, list[static_cast<std::size_t>(i)]);
    } else {
      PROFILE_ICONINFO& entry = list[static_cast<std::size_t>(i)];
      // The section can differ from i, because Mode_ keys set the order of the list. The entry's
      // ProfileID becomes the section number, not the slot index.
      ReadListEntry(section, entry);
      // A profile without a name would name no profile file: it goes by
      // the name a fresh list gives it.
      if (entry.ProfileName[0] == 0) CopyToField(entry.ProfileName, u"Profile " + DecimalText(i));
    }
  }
}

std::int32_t ConfigFile::ReadMode(int index) const {
  return Config().GetInt(kProfileData, ModeKey(index), -1);
}

bool ConfigFile::WriteMode(int index, std::int32_t section) const {
  return Config().WriteInt(kProfileData, ModeKey(index), section);
}

bool ConfigFile::WriteListCount(std::int32_t count) const {
  return Config().WriteInt(kListNumber, u"TotalListNumber", count);
}

void ConfigFile::ReadListEntry(std::int32_t section, PROFILE_ICONINFO& entry) const {
  const IniFile ini = Config();
  const std::u16string name = ListSection(section);
  // Any field the section lacks is left empty or zero.
  std::memset(&entry, 0, sizeof entry);
  entry.ProfileID = section;
  CopyToField(entry.ProfileName, ini.GetString(name, u"ProfileName"));
  CopyToField(entry.ProfileIconName, ini.GetString(name, u"ProfileIconName"));
  entry.ProfileColor = ini.GetInt(name, u"ProfileColor", 0);
}

bool ConfigFile::WriteListEntry(int index, const PROFILE_ICONINFO& entry) const {
  const IniFile ini = Config();
  const std::u16string section = ListSection(index);
  const std::u16string name = FieldText(entry.ProfileName);
  // Each write comes before "&& ok", so every later write is still tried after one fails.
  bool ok = ini.WriteInt(section, u"ProfileID", index);
  ok = ini.WriteString(section, u"ProfileName", name) && ok;
  ok = ini.WriteString(section, u"ProfileIconName", FieldText(entry.ProfileIconName)) && ok;
  ok = ini.WriteInt(section, u"ProfileColor", entry.ProfileColor) && ok;

  const std::optional<std::string> path = ProfileIniPath(name);
  // By this point config.ini has already been written.
  if (!path) return false;
  // A missing profile INI file loads as empty and is created here. This works only when its folder
  // exists.
  return IniFile(*path).WriteString(kGroup, u"CurrentProfileName", name) && ok;
}

std::optional<std::string> ConfigFile::ProfileIniPath(std::u16string_view name,
                                                      std::string_view folder) const {
  if (!IsSafeFileName(name)) return std::nullopt;
  // For example, dataFolder "/h/.config/Quillmark/" and name "Work" give
  // "/h/.config/Quillmark/Profiles/Work.ini".
  const std::string base = folder.empty() ? dataFolder_ + "Profiles/" : std::string(folder);
  return base + WideToUtf8(name) + ".ini";
}

bool ConfigFile::ReadLinkedPrograms(std::u16string_view name, LinkedPrograms& links,
                                    std::string_view folder) const {
  // links is cleared before the name is checked, so a false return leaves it all zero.
  std::memset(&links, 0, sizeof links);
  const std::optional<std::string> path = ProfileIniPath(name, folder);
  if (!path) return false;
  const IniFile ini(*path);
  for (int k = 0; k < kLinkedProgramCount; ++k) {
    // A missing file or key gives an empty string, because a missing file loads as empty text.
    CopyToField(links.LinkExe[k], ini.GetString(kGroup, u"LinkExe" + DecimalText(k)));
  }
  return true;
}

}  // namespace qm
