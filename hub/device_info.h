// One installed device of the product family, as the frame keeps it: the
// values of its descriptor and the Plug and FWVersion of its settings file.
#pragma once

#include <cstdint>

namespace qm {

// Every text field holds at most 259 characters and a terminating zero.
inline constexpr int kDeviceFieldLength = 260;

struct VEXOR_DEVICE_INFO {
  char16_t szKeyName[kDeviceFieldLength];  // the device's key name
  char16_t szDll[kDeviceFieldLength];
  char16_t szPath[kDeviceFieldLength];  // folder of the device's page library
  char16_t szName[kDeviceFieldLength];
  std::int32_t nPlug;  // non-zero: plugged in
  char16_t szDeviceType[kDeviceFieldLength];
  char16_t szSoftwareVersion[kDeviceFieldLength];
  char16_t szFWVersion[kDeviceFieldLength];
};

}  // namespace qm
