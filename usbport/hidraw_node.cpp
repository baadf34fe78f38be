/*
 * Parsing and framing helpers for a hidraw node that depend only on their arguments. They turn
 * HID_ID and release-number text into numbers and pick the descriptor's top-level collections that
 * the filter asks for. They also reshape report bytes between the program's layout and the node's.
 * No file or udev handle is involved.
 */
#include "usbport/hidraw_node.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace qm::usb {

namespace {

// Parses the whole string as base 16. It rejects empty text, anything after the digits and values
// over 32 bits. For example, "258A" gives 0x258A, but "258A:" gives nullopt.
std::optional<std::uint32_t> HexField(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<HidIdentity> ParseHidId(std::string_view text) {
  text = Trimmed(text);
  const std::size_t first = text.find(':');
  // A missing first colon carries npos through, so one test covers both colons. For
  // "0003:0000258A:00000090", first is 4 and second is 13, giving bus 3, vendor 0x258A and product
  // 0x90. A third colon lands in the product field and fails its parse.
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto bus = HexField(text.substr(0, first));
  const auto vendor = HexField(text.substr(first + 1, second - first - 1));
  const auto product = HexField(text.substr(second + 1));
  if (!bus || !vendor || !product) return std::nullopt;
  return HidIdentity{*bus, *vendor, *product};
}

std::optional<std::uint16_t> ParseReleaseNumber(std::string_view text) {
  const auto value = HexField(Trimmed(text));
  // Values too large for 16 bits are refused, not truncated. "0105" gives 0x0105, but "10000"
  // gives nullopt.
  if (!value || *value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::vector<NodeInterface> MatchingInterfaces(const HidDescriptor& descriptor,
                                              const DeviceFilter& filter) {
  std::vector<NodeInterface> interfaces;
  for (const HidCollection& collection : descriptor.collections) {
    if (!filter.MatchesUsage(collection.usage, collection.usagePage)) continue;
    NodeInterface interface;
    interface.usage = collection.usage;
    interface.usagePage = collection.usagePage;
    interface.outputReportId = collection.OutputReportId();
    interface.outputLength = collection.OutputLength();
    interfaces.push_back(interface);
  }
  return interfaces;
}

std::optional<std::vector<std::uint8_t>> FrameOutputReport(bool usesReportIds,
                                                           const NodeInterface& target,
                                                           const std::uint8_t* bytes,
                                                           std::size_t length) {
  if (!usesReportIds) return std::vector<std::uint8_t>(bytes, bytes + length);
  // A zero ID means the collection has no output report. Example: ID 5, output length 8 and three
  // bytes in give nine bytes out: 5, the three bytes, then five zeros.
  if (target.outputReportId == 0 || length > target.outputLength) return std::nullopt;
  std::vector<std::uint8_t> framed(1 + target.outputLength, 0);
  framed[0] = target.outputReportId;
  std::copy(bytes, bytes + length, framed.begin() + 1);
  return framed;
}

std::vector<std::uint8_t> InputAsDelivered(bool usesReportIds, const std::uint8_t* bytes,
                                           std::size_t length) {
  // Without report IDs the node yields the bare report, so a 0 byte is put in front: 8 bytes in
  // become 9 out. With IDs the first byte read is already the ID.
  const std::size_t offset = usesReportIds ? 0 : 1;
  std::vector<std::uint8_t> delivered(offset + length, 0);
  std::copy_n(bytes, length, delivered.data() + offset);
  return delivered;
}

}  // namespace qm::usb
