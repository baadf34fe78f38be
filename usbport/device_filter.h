// The library's view of the program's filter record, and the device ids it
// hands out for the interfaces it opens.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "usbport/usbport.h"

namespace qm::usb {

class DeviceFilter {
 public:
  DeviceFilter() = default;  // matches nothing
  explicit DeviceFilter(const USBPORT_FILTER& record);

  bool MatchesDevice(std::uint32_t vendorId, std::uint32_t productId) const;
  bool MatchesUsage(std::uint16_t usage, std::uint16_t usagePage) const;

 private:
  struct Pair {
    std::uint32_t usage;
    std::uint32_t usagePage;
  };
  std::uint32_t vendorId_ = 0;
  std::uint32_t productId_ = 0;
  std::vector<Pair> pairs_;
};

// Device ids 1..65535; an id is not handed out again while it is in use, and
// freed ids come back only after every other id has had its turn, so a write
// meant for an interface that has gone does not reach its successor.
class DeviceIds {
 public:
  // 0 when every id is in use.
  std::uint16_t Acquire();
  void Release(std::uint16_t id) { inUse_.erase(id); }

 private:
  std::uint16_t last_ = 0;
  std::set<std::uint16_t> inUse_;
};

}  // namespace qm::usb
