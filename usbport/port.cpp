// The exported functions: one watch per process, run by the back end that
// QUILLMARK_USBPORT selects.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "usbport/backend.h"
#include "usbport/usbport.h"

namespace qm::usb {

namespace {

constexpr std::string_view kSimPrefix = "sim:";

// Holds the process-wide state behind the exported functions and turns back-end events into
// notifier and callback calls. Controlling-thread calls take mutex_. The event methods read only
// the atomics, so they never wait on a Start, Stop or Write in progress.
class Port final : public BackendEvents {
 public:
  // Reaches a back end only through CreateBackend at the next Start. A null pointer leaves a
  // default-constructed filter.
  void SetFilter(const USBPORT_FILTER* filter) {
    std::lock_guard lock(mutex_);
    filter_ = filter != nullptr ? DeviceFilter(*filter) : DeviceFilter();
  }
  void SetCallback(USBPORT_INPUT_CALLBACK callback) { callback_.store(callback); }
  void SetNotifier(USBPORT_NOTIFIER notifier) { notifier_.store(notifier); }

  // The old back end is destroyed first; for the simulator, that joins its reader thread. Window
  // and message are stored before the new back end starts, so events raised during its Start
  // already reach the right window. A back end that is created but fails to start is discarded,
  // and its error goes to DebugLine.
  bool Start(uintptr_t window, std::uint32_t message) {
    std::lock_guard lock(mutex_);
    backend_.reset();
    if (notifier_.load() == nullptr) {
      DebugLine("usbport: no notifier registered; not starting");
      return false;
    }
    window_.store(window);
    message_.store(message);
    std::string error;
    backend_ = CreateBackend(error);
    if (backend_ && !backend_->Start(error)) backend_.reset();
    if (!backend_) DebugLine("usbport: " + error);
    return backend_ != nullptr;
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    backend_.reset();
  }

  bool Write(std::uint32_t deviceId, const std::uint8_t* bytes, std::uint32_t length) {
    std::lock_guard lock(mutex_);
    // Device ids are 16-bit and 0 is never handed out, so anything outside 1..0xFFFF is refused
    // before the narrowing cast. The lock is held through the back end's write, so Stop waits for
    // it.
    if (!backend_ || bytes == nullptr || length == 0 || deviceId == 0 || deviceId > 0xFFFF) {
      return false;
    }
    return backend_->Write(static_cast<std::uint16_t>(deviceId), bytes, length);
  }

  std::uint16_t Version() {
    std::lock_guard lock(mutex_);
    return backend_ ? backend_->Version() : 0;
  }

  void InterfaceOpened(std::uint16_t deviceId, std::uint16_t usage,
                       std::uint16_t usagePage) override {
    Notify(USBPORT_INTERFACE_OPENED, deviceId, usage, usagePage);
  }
  void InterfaceClosed(std::uint16_t deviceId, std::uint16_t usage,
                       std::uint16_t usagePage) override {
    Notify(USBPORT_INTERFACE_CLOSED, deviceId, usage, usagePage);
  }
  // Runs on a back-end thread without the mutex. The first byte is passed as the report ID, so
  // reports must arrive with the ID (or 0) in front. An empty report has no such byte and is
  // dropped.
  void InputReport(const std::uint8_t* bytes, std::size_t length) override {
    const USBPORT_INPUT_CALLBACK callback = callback_.load();
    if (callback == nullptr || length == 0) return;
    callback(bytes[0], bytes, static_cast<std::uint32_t>(length));
  }

 private:
  std::unique_ptr<Backend> CreateBackend(std::string& error) {
    const char* selection = std::getenv("QUILLMARK_USBPORT");
    const std::string_view choice = selection != nullptr ? selection : "";
    // Unset, empty or "hidraw" selects hidraw. "sim:/run/kb" gives the socket path "/run/kb",
    // while a bare "sim:" falls through to the error.
    if (choice.empty() || choice == "hidraw") return CreateHidrawBackend(filter_, *this);
    if (choice.substr(0, kSimPrefix.size()) == kSimPrefix && choice.size() > kSimPrefix.size()) {
      return CreateSimBackend(std::string(choice.substr(kSimPrefix.size())), filter_, *this);
    }
    error =
        "QUILLMARK_USBPORT must be \"hidraw\" or \"sim:PATH\", not \"" + std::string(choice) + "\"";
    return nullptr;
  }

  void Notify(std::uint32_t state, std::uint16_t deviceId, std::uint16_t usage,
              std::uint16_t usagePage) {
    DEVICE_STATE record;
    // Zeroing first leaves the reserved bytes 0. The record lives on this stack frame, so it is
    // valid only during the notifier call.
    std::memset(&record, 0, sizeof record);
    record.dwState = state;
    record.wDeviceId = deviceId;
    record.wUsage = usage;
    record.wUsagePage = usagePage;
    const USBPORT_NOTIFIER notifier = notifier_.load();
    if (notifier == nullptr) return;
    // wParam is always 1, and lParam is the record's address.
    notifier(window_.load(), message_.load(), 1, reinterpret_cast<intptr_t>(&record));
  }

  // Guards the back end's life against the controlling thread's calls; the
  // back end's own threads never take it.
  std::mutex mutex_;
  DeviceFilter filter_;
  std::unique_ptr<Backend> backend_;
  std::atomic<USBPORT_INPUT_CALLBACK> callback_{nullptr};
  std::atomic<USBPORT_NOTIFIER> notifier_{nullptr};
  std::atomic<uintptr_t> window_{0};
  std::atomic<std::uint32_t> message_{0};
};

// Created on first use and shared by every exported function.
Port& ThePort() {
  static Port port;
  return port;
}

}  // namespace

void DebugLine(const std::string& text) {
  const char* debug = std::getenv("QUILLMARK_DEBUG");
  // Printing needs QUILLMARK_DEBUG set to something other than an empty string or "0".
  if (debug != nullptr && *debug != '\0' && std::strcmp(debug, "0") != 0) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace qm::usb

extern "C" {

__attribute__((visibility("default"))) void usbport_SetNotifier(USBPORT_NOTIFIER notifier) {
  qm::usb::ThePort().SetNotifier(notifier);
}

__attribute__((visibility("default"))) void usbport_SetFilter(const USBPORT_FILTER* filter,
                                                              uint32_t) {
  qm::usb::ThePort().SetFilter(filter);
}

__attribute__((visibility("default"))) void usbport_SetCallback(USBPORT_INPUT_CALLBACK callback,
                                                                uint32_t) {
  qm::usb::ThePort().SetCallback(callback);
}

// The reserved arguments are ignored, and each boolean result maps to 1 or 0.
__attribute__((visibility("default"))) int32_t usbport_Start(uintptr_t window, uint32_t message,
                                                             uint32_t) {
  return qm::usb::ThePort().Start(window, message) ? 1 : 0;
}

__attribute__((visibility("default"))) void usbport_Stop(uint32_t) {
  qm::usb::ThePort().Stop();
}

__attribute__((visibility("default"))) int32_t usbport_Write(uint32_t deviceId,
                                                             const uint8_t* bytes, uint32_t length,
                                                             uint32_t) {
  return qm::usb::ThePort().Write(deviceId, bytes, length) ? 1 : 0;
}

__attribute__((visibility("default"))) uint16_t usbport_GetVersion(uint32_t) {
  return qm::usb::ThePort().Version();
}

}  // extern "C"
