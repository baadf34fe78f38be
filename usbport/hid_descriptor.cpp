#include "usbport/hid_descriptor.h"

#include <algorithm>

namespace qm::usb {

namespace {

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

// Main item tags.
constexpr std::uint8_t kInput = 0x8;
constexpr std::uint8_t kOutput = 0x9;
constexpr std::uint8_t kCollection = 0xA;
constexpr std::uint8_t kFeature = 0xB;
constexpr std::uint8_t kEndCollection = 0xC;
// Global item tags.
constexpr std::uint8_t kUsagePage = 0x0;
constexpr std::uint8_t kReportSize = 0x7;
constexpr std::uint8_t kReportId = 0x8;
constexpr std::uint8_t kReportCount = 0x9;
constexpr std::uint8_t kPush = 0xA;
constexpr std::uint8_t kPop = 0xB;
// Local item tags.
constexpr std::uint8_t kUsage = 0x0;
constexpr std::uint8_t kUsageMinimum = 0x1;

constexpr std::uint8_t kLongItemPrefix = 0xFE;

// Report lengths are 16-bit numbers in the HID interfaces of the keyboard's
// home platform: no report is longer than 65,535 bytes.
constexpr std::uint64_t kMostReportBits = 65535ull * 8;

struct GlobalState {
  std::uint16_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

struct Item {
  std::uint8_t type;
  std::uint8_t tag;
  std::uint8_t size;
  std::uint32_t value;
};

class Parser {
 public:
  bool Apply(const Item& item);
  bool Finish() const { return depth_ == 0; }
  HidDescriptor result;

 private:
  bool ApplyMain(const Item& item);
  bool ApplyGlobal(const Item& item);
  void ApplyLocal(const Item& item);
  // False when the report would grow beyond kMostReportBits.
  bool AddBits(std::vector<HidReport>& reports) const;

  GlobalState global_;
  std::vector<GlobalState> stack_;
  std::optional<std::uint32_t> firstUsage_;  // with its size, to tell extended usages
  std::uint8_t firstUsageSize_ = 0;
  int depth_ = 0;
};

bool Parser::Apply(const Item& item) {
  switch (item.type) {
    case kMain:
      return ApplyMain(item);
    case kGlobal:
      return ApplyGlobal(item);
    case kLocal:
      ApplyLocal(item);
      return true;
    default:
      return true;  // reserved item type: nothing of ours
  }
}

bool Parser::AddBits(std::vector<HidReport>& reports) const {
  auto it = std::find_if(reports.begin(), reports.end(),
                         [&](const HidReport& r) { return r.id == global_.reportId; });
  if (it == reports.end()) {
    reports.push_back({global_.reportId, 0});
    it = reports.end() - 1;
  }
  // Both factors are below 2^32, so the product fits in 64 bits; the sum
  // is checked against the limit before it could wrap.
  const std::uint64_t bits = std::uint64_t{global_.reportSize} * global_.reportCount;
  if (bits > kMostReportBits - it->bits) return false;
  it->bits += static_cast<std::size_t>(bits);
  return true;
}

bool Parser::ApplyMain(const Item& item) {
  switch (item.tag) {
    case kCollection:
      if (depth_++ == 0) {
        HidCollection collection;
        const std::uint32_t usage = firstUsage_.value_or(0);
        collection.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
        collection.usagePage =
            firstUsageSize_ == 4 ? static_cast<std::uint16_t>(usage >> 16) : global_.usagePage;
        result.collections.push_back(collection);
      }
      break;
    case kEndCollection:
      if (depth_ == 0) return false;
      --depth_;
      break;
    case kInput:
    case kOutput:
    case kFeature: {
      // An item outside every collection belongs to no interface, yet the
      // kernel counts its bits into its report: no length found here would
      // be the one the device uses, so such a descriptor is not read.
      if (depth_ == 0) return false;
      HidCollection& collection = result.collections.back();
      if (!AddBits(item.tag == kInput    ? collection.input
                   : item.tag == kOutput ? collection.output
                                         : collection.feature)) {
        return false;
      }
      break;
    }
    default:
      break;
  }
  firstUsage_.reset();
  return true;
}

bool Parser::ApplyGlobal(const Item& item) {
  switch (item.tag) {
    case kUsagePage:
      global_.usagePage = static_cast<std::uint16_t>(item.value);
      break;
    case kReportSize:
      global_.reportSize = item.value;
      break;
    case kReportCount:
      global_.reportCount = item.value;
      break;
    case kReportId:
      if (item.value == 0 || item.value > 0xFF) return false;
      global_.reportId = static_cast<std::uint8_t>(item.value);
      result.usesReportIds = true;
      break;
    case kPush:
      stack_.push_back(global_);
      break;
    case kPop:
      if (stack_.empty()) return false;
      global_ = stack_.back();
      stack_.pop_back();
      break;
    default:
      break;
  }
  return true;
}

void Parser::ApplyLocal(const Item& item) {
  // A collection's usage is its first Usage (or Usage Minimum).
  if ((item.tag == kUsage || item.tag == kUsageMinimum) && !firstUsage_) {
    firstUsage_ = item.value;
    firstUsageSize_ = item.size;
  }
}

std::uint32_t LittleEndian(const std::uint8_t* data, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | data[i];
  return value;
}

std::size_t Longest(const std::vector<HidReport>& reports) {
  std::size_t longest = 0;
  for (const HidReport& report : reports) longest = std::max(longest, report.bytes());
  return longest;
}

}  // namespace

std::size_t HidCollection::InputLength() const {
  return Longest(input);
}

std::size_t HidCollection::OutputLength() const {
  return Longest(output);
}

std::uint8_t HidCollection::OutputReportId() const {
  return output.empty() ? 0 : output.front().id;
}

std::optional<HidDescriptor> ParseReportDescriptor(const std::uint8_t* data, std::size_t size) {
  Parser parser;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t prefix = data[i];
    if (prefix == kLongItemPrefix) {
      // Long items carry vendor data only: prefix, data size, tag, data.
      if (size - i < 3 || size - i - 3 < data[i + 1]) return std::nullopt;
      i += 3 + data[i + 1];
      continue;
    }
    const std::uint8_t dataSize = (prefix & 0x3) == 3 ? 4 : prefix & 0x3;
    if (size - i - 1 < dataSize) return std::nullopt;
    const Item item{static_cast<std::uint8_t>((prefix >> 2) & 0x3),
                    static_cast<std::uint8_t>(prefix >> 4), dataSize,
                    LittleEndian(data + i + 1, dataSize)};
    if (!parser.Apply(item)) return std::nullopt;
    i += 1 + dataSize;
  }
  if (!parser.Finish()) return std::nullopt;
  return parser.result;
}

}  // namespace qm::usb
