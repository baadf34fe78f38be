// config.ini and the profile INI files of the data folder: the general
// settings, the profile list and its order, and each profile's group data
// and linked programs. The agent also mirrors Plug and FWVersion into the
// current user's registry key kUserSettingsKey.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "storage/ini_file.h"
#include "storage/records.h"

namespace qm {

class ConfigFile {
 public:
  // dataFolder ends in '/'. The registry is the one of this data folder
  // (UserRegistryFolder) unless registryFolder names another.
  explicit ConfigFile(std::string dataFolder, std::string registryFolder = {});

  const std::string& dataFolder() const { return dataFolder_; }
  IniFile Config() const { return IniFile(dataFolder_ + "config.ini"); }

  bool ConfigExists() const;

  // [Setting] Profile, Language and UI_Autorun, in this order (not Plug).
  bool WriteSettings(const ConfigSettings& settings) const;
  // [Setting] Plug, then DevicePlug in the registry key when it exists.
  bool WritePlug(std::int32_t value) const;
  // [Setting] FWVersion, then FWVersion in the registry key when it exists.
  bool WriteFirmwareVersion(std::u16string_view text) const;

  // Reads [Setting] into settings and the profile list into list. List
  // entries missing from the file are written from what list holds on
  // entry; a list count below 4 is raised to 4. An entry read with an empty
  // name gets the name "Profile %d" of its profile index. Nothing else is
  // validated here.
  void ReadConfig(ConfigSettings& settings, std::span<PROFILE_ICONINFO, kProfileCount> list) const;

  // [ProfileData] Mode_(index+1): the section number of profile index, -1
  // when absent.
  std::int32_t ReadMode(int index) const;
  bool WriteMode(int index, std::int32_t section) const;
  bool WriteListCount(std::int32_t count) const;
  // Clears entry and reads it from section MyXlistIconInfo<section>.
  void ReadListEntry(std::int32_t section, PROFILE_ICONINFO& entry) const;
  // Writes entry to section MyXlistIconInfo<index> of config.ini, then
  // [GROUP] CurrentProfileName into the entry's profile INI file. False when
  // any write failed, also when the name cannot be a file name: config.ini is
  // still written then, the profile INI file is not.
  bool WriteListEntry(int index, const PROFILE_ICONINFO& entry) const;

  // The profile INI file of a profile: data folder + "Profiles/" + name +
  // ".ini", or folder + name + ".ini" when a folder (ending in '/') is given.
  // nullopt when the name is not a safe file name.
  std::optional<std::string> ProfileIniPath(std::u16string_view name,
                                            std::string_view folder = {}) const;
  // Clears links and reads [GROUP] LinkExe0..LinkExe4 of the profile INI
  // file. False, with links left cleared, when the name is not a safe file
  // name.
  bool ReadLinkedPrograms(std::u16string_view name, LinkedPrograms& links,
                          std::string_view folder = {}) const;

 private:
  std::string dataFolder_;
  std::string registryFolder_;
};

}  // namespace qm
