// What the hidraw back end knows about one hidraw node, apart from udev and
// file descriptors: which of its collections are interfaces for the program,
// and how a report is framed on its way in and out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "usbport/device_filter.h"
#include "usbport/hid_descriptor.h"

namespace qm::usb {

struct HidIdentity {
  std::uint32_t bus = 0;
  std::uint32_t vendorId = 0;
  std::uint32_t productId = 0;
};

// The HID_ID property of a HID device: "0003:0000258A:00000090".
std::optional<HidIdentity> ParseHidId(std::string_view text);
// A USB device's bcdDevice attribute: four hex digits, "0105".
std::optional<std::uint16_t> ParseReleaseNumber(std::string_view text);

// One top-level collection opened as an interface.
struct NodeInterface {
  std::uint16_t deviceId = 0;
  std::uint16_t usage = 0;
  std::uint16_t usagePage = 0;
  std::uint8_t outputReportId = 0;
  std::size_t outputLength = 0;
};

// The collections the filter asks for, in descriptor order (device ids unset).
std::vector<NodeInterface> MatchingInterfaces(const HidDescriptor& descriptor,
                                              const DeviceFilter& filter);

// The bytes to write for a report to that interface. With report IDs: the
// interface's output report ID, then the report padded with zeros to the
// output report length; nullopt when the interface has no output report or
// the report is longer than it. Without report IDs: the report as it is.
std::optional<std::vector<std::uint8_t>> FrameOutputReport(bool usesReportIds,
                                                           const NodeInterface& target,
                                                           const std::uint8_t* bytes,
                                                           std::size_t length);

// An input report as the program sees it: the report ID first, 0 when the
// node does not number its reports (hidraw then reads the report alone).
std::vector<std::uint8_t> InputAsDelivered(bool usesReportIds, const std::uint8_t* bytes,
                                           std::size_t length);

}  // namespace qm::usb
