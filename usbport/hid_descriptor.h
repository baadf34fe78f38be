// A small HID report descriptor parser: the top-level collections of one HID
// device with their usage, report IDs and report lengths. That is all the
// library needs to address each collection as an interface of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::usb {

// The reports of one kind (input, output or feature) with one report ID.
struct HidReport {
  std::uint8_t id = 0;  // 0 when the descriptor does not number its reports
  std::size_t bits = 0;
  std::size_t bytes() const { return (bits + 7) / 8; }
};

struct HidCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // In the order of their first item.
  std::vector<HidReport> input;
  std::vector<HidReport> output;
  std::vector<HidReport> feature;

  // The longest report of the kind, without the report ID byte.
  std::size_t InputLength() const;
  std::size_t OutputLength() const;
  // The ID of the first output report; 0 when there is none or IDs are not used.
  std::uint8_t OutputReportId() const;
};

struct HidDescriptor {
  bool usesReportIds = false;
  std::vector<HidCollection> collections;  // top-level collections in order
};

// Nullopt for a descriptor that cannot be read: an item cut off at the end, a
// Pop without Push, an End Collection without its Collection, a collection
// left open, a report ID of 0, an Input, Output or Feature item outside every
// collection, or a report longer than 65,535 bytes.
std::optional<HidDescriptor> ParseReportDescriptor(const std::uint8_t* data, std::size_t size);

}  // namespace qm::usb
