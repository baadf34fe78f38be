/*
 * Keeps the vendor id, product id and usage pairs of the program's filter record, and answers
 * whether a device or an interface usage matches. DeviceIds hands out interface ids by cycling
 * through 1..65535, skipping ids still in use.
 */
#include "usbport/device_filter.h"

#include <algorithm>

namespace qm::usb {

DeviceFilter::DeviceFilter(const USBPORT_FILTER& record)
    : vendorId_(record.dwVendorId), productId_(record.dwProductId) {
  // The count is clamped so no more than USBPORT_MAX_USAGES entries of the usages array are read.
  const std::uint32_t count = std::min<std::uint32_t>(record.dwUsageCount, USBPORT_MAX_USAGES);
  for (std::uint32_t i = 0; i < count; ++i) {
    pairs_.push_back({record.usages[i].dwUsage, record.usages[i].dwUsagePage});
  }
}

bool DeviceFilter::MatchesDevice(std::uint32_t vendorId, std::uint32_t productId) const {
  // A filter without usages matches no device, whatever its ids.
  return !pairs_.empty() && vendorId == vendorId_ && productId == productId_;
}

bool DeviceFilter::MatchesUsage(std::uint16_t usage, std::uint16_t usagePage) const {
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& pair) {
    return pair.usage == usage && pair.usagePage == usagePage;
  });
}

std::uint16_t DeviceIds::Acquire() {
  // 65535 tries visit each id once before 0 reports that all are taken.
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    // After 65535 the next id is 1; 0 is never handed out.
    last_ = static_cast<std::uint16_t>(last_ == 0xFFFF ? 1 : last_ + 1);
    if (inUse_.insert(last_).second) return last_;
  }
  return 0;
}

}  // namespace qm::usb
