// CSwitchDevice: the installed devices in enumeration order and the one being
// shown. At its end it remembers the shown device as "ExitDeviceName" of the
// user's settings key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hub/device_info.h"
#include "hub/installed_devices.h"

namespace qm {

class CSwitchDevice {
 public:
  // registryFolder: the root of the user's registry store.
  CSwitchDevice(DeviceSources sources, std::string registryFolder);
  virtual ~CSwitchDevice();
  CSwitchDevice(const CSwitchDevice&) = delete;
  CSwitchDevice& operator=(const CSwitchDevice&) = delete;

  // Empties the list and fills it from the installed descriptors. The
  // current index is not changed.
  void LoadDevices();

  // The first record whose key name equals name exactly (letter case
  // counts), or -1.
  int FindByName(std::u16string_view name) const;
  // FindByName; a found record becomes the current one.
  int SelectByName(std::u16string_view name);
  // The key name of the first plugged record from start upwards (start -1:
  // the one after the current), empty when there is none.
  std::u16string NextPluggedName(int start = -1) const;
  // The same from start downwards (start -1: the one before the current).
  std::u16string PrevPluggedName(int start = -1) const;
  // Empty for -1 or an index outside the list.
  std::u16string KeyNameAt(int index) const;
  std::u16string PathAt(int index) const;

  int current() const { return current_; }
  const std::vector<VEXOR_DEVICE_INFO>& devices() const { return devices_; }
  const std::string& registryFolder() const { return registryFolder_; }

 private:
  bool IsPlugged(int index) const;

  DeviceSources sources_;
  std::string registryFolder_;
  std::vector<VEXOR_DEVICE_INFO> devices_;
  int current_ = 0;
};

}  // namespace qm
