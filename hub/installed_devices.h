// The installed devices of the product family. Each is described by a file
// "quillmark/devices/<key name>.ini" in the XDG data folders, written when the
// device's software is installed (or staged by the build), with the values
// Dll, Name, Path, DeviceType and "Software Version" in a section named after
// the key name.
//
// Where the frame reads a device's Plug and FWVersion: from the config.ini
// that the device's own software keeps. A descriptor may name that folder
// with the value "SettingsFolder", relative to the user's configuration
// folder (the keyboard's descriptor says "Quillmark", the agent's data
// folder). Without it the family folder is used:
// <configuration folder>/Corvane 20/<key name>/config.ini.
#pragma once

#include <string>
#include <vector>

#include "hub/device_info.h"

namespace qm {

// Where the frame looks for installed devices and per-user settings.
struct DeviceSources {
  // Folders holding the descriptor files, each ending in '/', searched in
  // order: for a key name found twice the first folder wins.
  std::vector<std::string> descriptorFolders;
  // The user's configuration folder, without '/' at the end.
  std::string configHome;

  // $XDG_DATA_HOME (default ~/.local/share) then every absolute folder of
  // $XDG_DATA_DIRS (default /usr/local/share:/usr/share), each followed by
  // "quillmark/devices/"; the configuration folder of the data folder code.
  static DeviceSources FromEnvironment();
};

struct DeviceDescriptor {
  std::u16string keyName;  // the file name without ".ini"
  std::string file;
};

// Every descriptor, sorted by key name. Names that do not fit a record field,
// or that are not valid UTF-8, are left out.
std::vector<DeviceDescriptor> ListDeviceDescriptors(const DeviceSources& sources);

// The config.ini whose [Setting] Plug and FWVersion tell the device's state.
std::string DeviceConfigPath(const DeviceSources& sources, const DeviceDescriptor& descriptor);

// Fills a cleared record from the descriptor and the device's config.ini. A
// missing value leaves its field empty; a missing config.ini gives Plug 0.
// False when the descriptor file cannot be read.
bool ReadInstalledDevice(const DeviceSources& sources, const DeviceDescriptor& descriptor,
                         VEXOR_DEVICE_INFO& info);

}  // namespace qm
