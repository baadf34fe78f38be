/*
 * Finds the installed devices and reads each into a VEXOR_DEVICE_INFO record. FromEnvironment
 * builds the ordered descriptor folders and the configuration folder. ListDeviceDescriptors walks
 * those folders and keeps one file per valid key name. ReadInstalledDevice then fills a record
 * from the descriptor's section and from the config.ini that DeviceConfigPath locates. The helpers
 * in the unnamed namespace vet environment paths, key names and the SettingsFolder value.
 */
#include "hub/installed_devices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "storage/data_folder.h"
#include "storage/ini_file.h"
#include "storage/text.h"

namespace qm {
namespace {

constexpr std::string_view kDevicesFolder = "quillmark/devices/";
constexpr std::string_view kDescriptorSuffix = ".ini";
constexpr std::u16string_view kSetting = u"Setting";
// The folder of the product family in the user's configuration folder.
constexpr std::string_view kFamilyFolder = "Corvane 20";

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string WithSlash(std::string folder) {
  // back() needs a non-empty folder; every caller checks for that first.
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string HomeFolder() {
  // $HOME counts only when absolute; otherwise the password entry of the real user is used, and
  // the result is empty when neither gives a folder.
  if (const char* home = std::getenv("HOME"); home != nullptr && IsAbsolute(home)) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

std::vector<std::string> SplitFolders(const std::string& list) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  // Using <= lets an empty last entry be looked at: for "/a:/b/:" the entries are "/a", "/b/" and
  // "", giving "/a/" and "/b/"; the empty one, like any relative one, is dropped.
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    // Relative entries are invalid in the XDG lists and are ignored.
    if (IsAbsolute(folder)) folders.push_back(WithSlash(folder));
    start = end + 1;
  }
  return folders;
}

// A key name as a file stem: valid UTF-8 that fits the record's fields.
bool KeyNameFromStem(const std::string& stem, std::u16string& keyName) {
  if (stem.empty()) return false;
  // Converting back and comparing rejects a stem that does not survive the UTF-8 round trip; a
  // backslash is refused because the frame joins the key name with one to form a registry key
  // path.
  keyName = Utf8ToWide(stem);
  return WideToUtf8(keyName) == stem && keyName.size() < kDeviceFieldLength &&
         keyName.find(u'\\') == std::u16string::npos;
}

// A settings folder named by a descriptor must stay inside the
// configuration folder: relative, without "." or ".." steps.
bool IsInsideFolder(const std::string& relative) {
  // For example "Quillmark" and "a/b" pass, while "/etc", "../x" and "a/./b" fail.
  if (relative.empty() || relative.front() == '/') return false;
  for (const auto& step : std::filesystem::path(relative)) {
    if (step == ".." || step == ".") return false;
  }
  return true;
}

}  // namespace

DeviceSources DeviceSources::FromEnvironment() {
  DeviceSources sources;
  std::string dataHome;
  // Without an absolute XDG_DATA_HOME or a home folder, only the system folders are searched.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && IsAbsolute(xdg)) {
    dataHome = xdg;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    dataHome = WithSlash(home) + ".local/share";
  }
  std::vector<std::string> folders;
  if (!dataHome.empty()) folders.push_back(WithSlash(dataHome));
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // Unset or empty XDG_DATA_DIRS falls back to the usual system folders.
  const std::string list = dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share";
  for (std::string& folder : SplitFolders(list)) folders.push_back(std::move(folder));
  for (const std::string& folder : folders) {
    sources.descriptorFolders.push_back(folder + std::string(kDevicesFolder));
  }
  sources.configHome = ConfigHome();
  return sources;
}

std::vector<DeviceDescriptor> ListDeviceDescriptors(const DeviceSources& sources) {
  // Sorted by the key name's bytes; the first folder that has a name wins.
  std::map<std::string, DeviceDescriptor> found;
  for (const std::string& folder : sources.descriptorFolders) {
    std::error_code error;
    // With the error_code overload a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() <= kDescriptorSuffix.size() || !name.ends_with(kDescriptorSuffix)) continue;
      if (!entry.is_regular_file(error)) continue;
      const std::string stem = name.substr(0, name.size() - kDescriptorSuffix.size());
      DeviceDescriptor descriptor;
      if (!KeyNameFromStem(stem, descriptor.keyName) || found.count(stem) != 0) continue;
      descriptor.file = entry.path().string();
      found.emplace(stem, std::move(descriptor));
    }
  }
  std::vector<DeviceDescriptor> list;
  list.reserve(found.size());
  for (auto& [stem, descriptor] : found) list.push_back(std::move(descriptor));
  return list;
}

std::string DeviceConfigPath(const DeviceSources& sources, const DeviceDescriptor& descriptor) {
  // Without a configuration folder there is no config.ini path at all.
  if (sources.configHome.empty()) return {};
  const std::string settings =
      WideToUtf8(IniFile(descriptor.file).GetString(descriptor.keyName, u"SettingsFolder"));
  // With SettingsFolder "Quillmark" and configuration folder "/home/u/.config" this gives
  // "/home/u/.config/Quillmark/config.ini"; a missing or escaping value uses the family folder
  // instead.
  if (IsInsideFolder(settings))
    return sources.configHome + "/" + WithSlash(settings) + "config.ini";
  return sources.configHome + "/" + std::string(kFamilyFolder) + "/" +
         WideToUtf8(descriptor.keyName) + "/config.ini";
}

bool ReadInstalledDevice(const DeviceSources& sources, const DeviceDescriptor& descriptor,
                         VEXOR_DEVICE_INFO& info) {
  info = VEXOR_DEVICE_INFO{};
  // An unreadable descriptor is reported as failure, so LoadDevices leaves it out of the list.
  if (access(descriptor.file.c_str(), R_OK) != 0) return false;
  const IniFile file(descriptor.file);
  const std::u16string& section = descriptor.keyName;
  CopyToField(info.szKeyName, descriptor.keyName);
  CopyToField(info.szDll, file.GetString(section, u"Dll"));
  CopyToField(info.szName, file.GetString(section, u"Name"));
  CopyToField(info.szPath, file.GetString(section, u"Path"));
  CopyToField(info.szDeviceType, file.GetString(section, u"DeviceType"));
  CopyToField(info.szSoftwareVersion, file.GetString(section, u"Software Version"));
  const IniFile config(DeviceConfigPath(sources, descriptor));
  CopyToField(info.szFWVersion, config.GetString(kSetting, u"FWVersion"));
  // A missing Plug value reads as 0, which the device list treats as unplugged.
  info.nPlug = config.GetInt(kSetting, u"Plug", 0);
  return true;
}

}  // namespace qm
