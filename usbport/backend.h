// One way of reaching keyboards (hidraw, or the simulated keyboard). A back
// end runs from Start until it is destroyed; its destructor stops its threads
// without reporting the interfaces it had open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "usbport/device_filter.h"

namespace qm::usb {

// Where a back end reports what happens; called from the back end's threads.
class BackendEvents {
 public:
  virtual ~BackendEvents() = default;
  virtual void InterfaceOpened(std::uint16_t deviceId, std::uint16_t usage,
                               std::uint16_t usagePage) = 0;
  virtual void InterfaceClosed(std::uint16_t deviceId, std::uint16_t usage,
                               std::uint16_t usagePage) = 0;
  // The report as the program reads it, report ID first.
  virtual void InputReport(const std::uint8_t* bytes, std::size_t length) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // False (with the reason in error) when watching cannot begin.
  virtual bool Start(std::string& error) = 0;
  virtual bool Write(std::uint16_t deviceId, const std::uint8_t* bytes, std::size_t length) = 0;
  virtual std::uint16_t Version() = 0;
};

std::unique_ptr<Backend> CreateHidrawBackend(const DeviceFilter& filter, BackendEvents& events);
std::unique_ptr<Backend> CreateSimBackend(const std::string& socketPath, const DeviceFilter& filter,
                                          BackendEvents& events);

// Writes a line to stderr when QUILLMARK_DEBUG is set.
void DebugLine(const std::string& text);

}  // namespace qm::usb
