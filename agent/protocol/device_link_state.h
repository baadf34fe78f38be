// The device link's bookkeeping, apart from any window: the interfaces the
// device library reported open, in the order they opened, and the active flag.
// The link's window hands every notification record here and posts what comes
// back; commands look up the interface to write to.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>

#include "usbport/usbport.h"

namespace qm::device {

class DeviceLinkState {
 public:
  bool active() const { return active_; }
  // The result of starting the device library, or 0 on a reset.
  void SetActive(bool active) { active_ = active; }

  // Takes one notification record. Returns the lParam of the UM_DEVICE_LINK
  // post it calls for: 1 when an interface of a new usage opened, 0 when the
  // keyboard as a whole became unavailable; nullopt when nothing is posted.
  std::optional<int> TakeNotification(const DEVICE_STATE& record);

  // The device id of the first interface of that usage on the vendor usage
  // page; without one, the id of the last interface (0 when there is none).
  std::uint16_t FindInterface(std::uint16_t usage) const;

  const std::list<DEVICE_STATE>& interfaces() const { return interfaces_; }

 private:
  void Opened(const DEVICE_STATE& record, std::optional<int>& post);
  void Closed(const DEVICE_STATE& record, std::optional<int>& post);

  bool active_ = false;
  std::list<DEVICE_STATE> interfaces_;
};

// "MONITOROPEN:dwDeviceID=%x,usage:0x%x,uagePage:0x%x\n", or MONITORCLOSE for
// a closed interface; empty for any other state.
std::string MonitorDebugText(const DEVICE_STATE& record);

}  // namespace qm::device
