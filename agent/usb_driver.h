// CUSBDriver: the agent's link to the keyboard. A hidden window that receives
// the device library's plug notifications, keeps the list of the keyboard's
// open interfaces and the active flag, tells the agent's main window when the
// keyboard as a whole comes and goes, and writes the commands' reports to the
// right interface.
#pragma once

#include <cstdint>

#include "agent/protocol/device_commands.h"
#include "agent/protocol/device_link_state.h"
#include "platform/window/window.h"

namespace qm {

// The device library's notification message: wParam 1, lParam a DEVICE_STATE.
inline constexpr UINT UM_USB_MONITOR = 0x0502;

// The keyboard's vendor and product id.
inline constexpr std::uint32_t kKeyboardVendorId = 0x258A;
inline constexpr std::uint32_t kKeyboardProductId = 0x0090;

// The filter for the keyboard: its five vendor interfaces, usages 1..5.
USBPORT_FILTER KeyboardFilter();

class CUSBDriver : public Window, public device::ReportWriter {
 public:
  CUSBDriver() = default;
  ~CUSBDriver() override;

  // The link's own window: a pop-up without title, 1 x 1 at (1,1), never
  // shown. It becomes the process's device link.
  bool CreateLinkWindow();

  // Where UM_DEVICE_LINK and the decoded input reports go.
  void SetEventWindow(HWND window);
  HWND eventWindow() const { return eventWindow_; }

  // Sets the filter and the input callback and starts watching; true when
  // the watch runs. A running watch is stopped first.
  bool OpenLink();
  // Clears the filter and the callback, stops watching and opens again.
  void ResetLink();
  std::uint16_t FindInterface(std::uint16_t usage) const { return state_.FindInterface(usage); }
  const device::DeviceLinkState& state() const { return state_; }

  // device::ReportWriter
  bool IsLinkActive() const override { return state_.active(); }
  bool EnsureLink() override { return state_.active() || OpenLink(); }
  int WritePauseMs() const override { return writePauseMs_; }
  bool WriteReport(std::uint16_t usage, const device::Report& report) override;

 protected:
  LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnMonitor(LPARAM lParam);

  device::DeviceLinkState state_;
  int writePauseMs_ = device::kDefaultWritePauseMs;
  HWND eventWindow_ = kNoWindow;
};

}  // namespace qm
