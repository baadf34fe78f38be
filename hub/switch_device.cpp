/*
 * Keeps the records read from the installed descriptors and the index of the one shown. The frame
 * looks devices up by key name, selects one, and asks for the nearest plugged neighbour on either
 * side. The destructor stores the current key name so the next start can show that device again.
 */
#include "hub/switch_device.h"

#include <algorithm>

#include "storage/registry_store.h"
#include "storage/text.h"

namespace qm {

CSwitchDevice::CSwitchDevice(DeviceSources sources, std::string registryFolder)
    : sources_(std::move(sources)), registryFolder_(std::move(registryFolder)) {}

CSwitchDevice::~CSwitchDevice() {
  // The key is made at the first start of the agent or the frame; it is not
  // made here.
  if (const auto key = RegistryStore(registryFolder_).OpenKey(kUserSettingsKey)) {
    // KeyNameAt gives an empty name when the list is empty or current_ lies outside it, so an
    // empty name is stored then.
    key->SetString(u"ExitDeviceName", KeyNameAt(current_));
  }
}

void CSwitchDevice::LoadDevices() {
  devices_.clear();
  for (const DeviceDescriptor& descriptor : ListDeviceDescriptors(sources_)) {
    VEXOR_DEVICE_INFO info;
    if (ReadInstalledDevice(sources_, descriptor, info)) devices_.push_back(info);
  }
}

int CSwitchDevice::FindByName(std::u16string_view name) const {
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (FieldText(devices_[i].szKeyName) == name) return static_cast<int>(i);
  }
  return -1;
}

int CSwitchDevice::SelectByName(std::u16string_view name) {
  const int index = FindByName(name);
  // An unknown name leaves the current device as it was.
  if (index != -1) current_ = index;
  return index;
}

bool CSwitchDevice::IsPlugged(int index) const {
  return devices_[static_cast<std::size_t>(index)].nPlug != 0;
}

std::u16string CSwitchDevice::NextPluggedName(int start) const {
  if (start == -1) start = current_ + 1;
  // Example: with current_ 2 and five records, -1 searches 3 and 4; other negative starts begin at
  // 0.
  for (int i = std::max(start, 0); i < static_cast<int>(devices_.size()); ++i) {
    if (IsPlugged(i)) return KeyNameAt(i);
  }
  return {};
}

std::u16string CSwitchDevice::PrevPluggedName(int start) const {
  // When current_ is 0, a start of -1 stays -1 and nothing is found.
  if (start == -1) start = current_ - 1;
  // With five records, a start of 9 begins the search at 4.
  for (int i = std::min(start, static_cast<int>(devices_.size()) - 1); i >= 0; --i) {
    if (IsPlugged(i)) return KeyNameAt(i);
  }
  return {};
}

std::u16string CSwitchDevice::KeyNameAt(int index) const {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return {};
  return FieldText(devices_[static_cast<std::size_t>(index)].szKeyName);
}

std::u16string CSwitchDevice::PathAt(int index) const {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return {};
  return FieldText(devices_[static_cast<std::size_t>(index)].szPath);
}

}  // namespace qm
