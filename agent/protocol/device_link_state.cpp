/*
 * Keeps the interface list and the active flag up to date from open and close notifications. Opens
 * are matched by usage and usage page, closes by device id. The returned value tells the caller
 * whether to post a link change.
 */
#include "agent/protocol/device_link_state.h"

#include <algorithm>
#include <cstdio>

#include "agent/protocol/device_reports.h"

namespace qm::device {

std::optional<int> DeviceLinkState::TakeNotification(const DEVICE_STATE& record) {
  std::optional<int> post;
  if (record.dwState == USBPORT_INTERFACE_OPENED) {
    Opened(record, post);
  } else if (record.dwState == USBPORT_INTERFACE_CLOSED) {
    Closed(record, post);
  }
  return post;
}

void DeviceLinkState::Opened(const DEVICE_STATE& record, std::optional<int>& post) {
  const auto same = std::find_if(interfaces_.begin(), interfaces_.end(), [&](const auto& entry) {
    return entry.wUsage == record.wUsage && entry.wUsagePage == record.wUsagePage;
  });
  // A reopened usage replaces its record in place, keeping its place in the list, and posts
  // nothing.
  if (same != interfaces_.end()) {
    *same = record;  // the interface came back with a new id
    return;
  }
  interfaces_.push_back(record);
  // Only a usage not yet in the list sets the link active and posts 1.
  active_ = true;
  post = 1;
}

void DeviceLinkState::Closed(const DEVICE_STATE& record, std::optional<int>& post) {
  const bool wasEmpty = interfaces_.empty();
  const auto entry = std::find_if(interfaces_.begin(), interfaces_.end(),
                                  [&](const auto& e) { return e.wDeviceId == record.wDeviceId; });
  if (entry != interfaces_.end()) interfaces_.erase(entry);
  // A close posts 0 when the list was already empty before it, or when it removes the last
  // interface while the link was active. Closing one of several open interfaces posts nothing, and
  // a close with an unknown id leaves the list as it is.
  if (wasEmpty || (interfaces_.empty() && active_)) {
    active_ = false;
    post = 0;
  }
}

std::uint16_t DeviceLinkState::FindInterface(std::uint16_t usage) const {
  for (const DEVICE_STATE& entry : interfaces_) {
    if (entry.wUsage == usage && entry.wUsagePage == kVendorUsagePage) return entry.wDeviceId;
  }
  // Without a match on the vendor page, the id of the most recently opened interface is used.
  return interfaces_.empty() ? 0 : interfaces_.back().wDeviceId;
}

std::string MonitorDebugText(const DEVICE_STATE& record) {
  const char* event = record.dwState == USBPORT_INTERFACE_OPENED   ? "MONITOROPEN"
                      : record.dwState == USBPORT_INTERFACE_CLOSED ? "MONITORCLOSE"
                                                                   : nullptr;
  // States other than opened and closed produce no text.
  if (event == nullptr) return {};
  char text[96];
  std::snprintf(text, sizeof text, "%s:dwDeviceID=%x,usage:0x%x,uagePage:0x%x\n", event,
                static_cast<unsigned>(record.wDeviceId), static_cast<unsigned>(record.wUsage),
                static_cast<unsigned>(record.wUsagePage));
  return text;
}

}  // namespace qm::device
