/*
 * Runs the keyboard link. CreateLinkWindow registers the plug notifier, creates the hidden window
 * and makes it the input target. OpenLink configures the device library with the keyboard filter
 * and input callback, then starts it with this window's handle. Plug notifications arrive as
 * UM_USB_MONITOR. OnMonitor takes the record out of the mailbox and feeds it to state_; when
 * state_ returns a value, it posts UM_DEVICE_LINK to the event window. Reports are written to the
 * interface state_ finds for a usage.
 */
#include "agent/usb_driver.h"

#include "agent/debug_output.h"
#include "agent/input_callback.h"
#include "agent/usb_mailbox.h"
#include "platform/window/quillmark_messages.h"

namespace qm {

USBPORT_FILTER KeyboardFilter() {
  USBPORT_FILTER filter{};
  filter.dwVendorId = kKeyboardVendorId;
  filter.dwProductId = kKeyboardProductId;
  // Inclusive range: one filter entry for each usage from kFirstUsage to kLastUsage.
  filter.dwUsageCount = device::kLastUsage - device::kFirstUsage + 1;
  for (std::uint32_t i = 0; i < filter.dwUsageCount; ++i) {
    filter.usages[i].dwUsage = device::kFirstUsage + i;
    filter.usages[i].dwUsagePage = device::kVendorUsagePage;
  }
  return filter;
}

CUSBDriver::~CUSBDriver() {
  // Teardown order: stop being the input target, destroy the window, then drop records whose
  // messages can no longer be handled.
  SetInputTarget(false, kNoWindow);
  DestroyWindow();
  ReleaseAllNotifications();
}

bool CUSBDriver::CreateLinkWindow() {
  // Registered before the window exists and before any OpenLink starts the library, so no
  // notification is missed.
  InstallUsbNotifier();
  if (!Create(u"", WS_POPUP, 0, QRect(1, 1, 1, 1), nullptr)) return false;
  // Uses whatever event window is set so far, possibly kNoWindow; SetEventWindow updates it later.
  SetInputTarget(true, eventWindow_);
  return true;
}

void CUSBDriver::SetEventWindow(HWND window) {
  eventWindow_ = window;
  // While the link window does not exist, this only stores the window and does not make it a
  // target.
  SetInputTarget(exists(), window);
}

bool CUSBDriver::OpenLink() {
  // A running watch is stopped before the filter and callback are replaced.
  if (state_.active()) usbport_Stop(0);
  const USBPORT_FILTER filter = KeyboardFilter();
  usbport_SetFilter(&filter, 0);
  usbport_SetCallback(&OnInputReport, 0);
  state_.SetActive(usbport_Start(static_cast<uintptr_t>(handle()), UM_USB_MONITOR, 0) != 0);
  return state_.active();
}

void CUSBDriver::ResetLink() {
  const USBPORT_FILTER none{};
  usbport_SetFilter(&none, 0);
  usbport_SetCallback(nullptr, 0);
  usbport_Stop(0);
  state_.SetActive(false);
  // ResetLink returns nothing; the reopen's outcome is read from state_.active().
  OpenLink();
}

bool CUSBDriver::WriteReport(std::uint16_t usage, const device::Report& report) {
  const std::uint16_t id = state_.FindInterface(usage);
  return usbport_Write(id, report.data(), static_cast<std::uint32_t>(report.size()), 0) != 0;
}

LRESULT CUSBDriver::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Every message, handled or not, still goes to the default procedure.
  if (msg == UM_USB_MONITOR && wParam == 1) OnMonitor(lParam);
  return DefWindowProc(msg, wParam, lParam);
}

void CUSBDriver::OnMonitor(LPARAM lParam) {
  const auto record = TakeNotification(reinterpret_cast<const DEVICE_STATE*>(lParam));
  // A pointer not in the mailbox, for example one already taken, is ignored.
  if (!record) return;
  DebugOutput(device::MonitorDebugText(*record));
  const std::optional<int> post = state_.TakeNotification(*record);
  // Posted only when state_ yields a value and an event window is set; the value travels in
  // lParam.
  if (post && eventWindow_ != kNoWindow) qm::PostMessage(eventWindow_, UM_DEVICE_LINK, 0, *post);
}

}  // namespace qm
