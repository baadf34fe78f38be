/*
 * Checks the pure helpers behind hidraw device nodes with literal inputs and no real device. It
 * covers parsing sysfs id and release-number text, matching a USBPORT_FILTER against vendor,
 * product and usage pairs, and handing out device ids. It also covers picking interfaces from a
 * parsed HID descriptor, and framing output and input reports. KeyboardFilter fills every usage
 * slot, so dwUsageCount alone decides how many pairs are in use.
 */
#include "usbport/hidraw_node.h"

#include <gtest/gtest.h>

namespace qm::usb {
namespace {

// Slot i holds usage i + 1 on page 0xFF00, so a count of 5 admits usages 1 to 5 and leaves the
// rest unused.
USBPORT_FILTER KeyboardFilter(std::uint32_t count) {
  USBPORT_FILTER filter{};
  filter.dwVendorId = 0x258A;
  filter.dwProductId = 0x0090;
  filter.dwUsageCount = count;
  for (std::uint32_t i = 0; i < USBPORT_MAX_USAGES; ++i) {
    filter.usages[i] = {i + 1, 0xFF00};
  }
  return filter;
}

TEST(HidrawNode, IdentityAndReleaseNumberFromSysfsText) {
  const auto identity = ParseHidId("0003:0000258A:00000090\n");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->bus, 3u);
  EXPECT_EQ(identity->vendorId, 0x258Au);
  EXPECT_EQ(identity->productId, 0x0090u);
  // Each case is refused for a missing, empty, non-hex or extra field.
  for (const char* bad : {"", "0003:0000258A", "0003:zz:0090", "0003::0090", "3:1:2:"}) {
    EXPECT_FALSE(ParseHidId(bad)) << bad;
  }
  // The number is read as hex, so "10000" is 0x10000, one past 16 bits, and is refused.
  EXPECT_EQ(ParseReleaseNumber("0105\n"), 0x0105);
  EXPECT_FALSE(ParseReleaseNumber("10000"));
  EXPECT_FALSE(ParseReleaseNumber("x1"));
}

TEST(HidrawNode, FilterMatchesDeviceAndUsagePairsInUse) {
  const DeviceFilter filter(KeyboardFilter(5));
  EXPECT_TRUE(filter.MatchesDevice(0x258A, 0x0090));
  EXPECT_FALSE(filter.MatchesDevice(0x258A, 0x0091));
  EXPECT_TRUE(filter.MatchesUsage(5, 0xFF00));
  EXPECT_FALSE(filter.MatchesUsage(6, 0xFF00)) << "pair 6 is beyond the count";
  EXPECT_FALSE(filter.MatchesUsage(1, 0xFF01));
  // An all-zero filter matches nothing, not even a device with ids 0.
  EXPECT_FALSE(DeviceFilter(USBPORT_FILTER{}).MatchesDevice(0, 0));
  // A count past USBPORT_MAX_USAGES is taken as all slots rather than refused, so usage 10, in
  // slot 9, matches.
  USBPORT_FILTER tooMany = KeyboardFilter(5);
  tooMany.dwUsageCount = 1000;
  EXPECT_TRUE(DeviceFilter(tooMany).MatchesUsage(10, 0xFF00));
}

TEST(HidrawNode, DeviceIdsAreNeverZeroAndNotReusedAtOnce) {
  DeviceIds ids;
  const std::uint16_t first = ids.Acquire();
  const std::uint16_t second = ids.Acquire();
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  // A just-released id is not handed out on the next Acquire, so a stale id cannot reach a new
  // interface.
  ids.Release(first);
  EXPECT_NE(ids.Acquire(), first);
}

TEST(HidrawNode, EachMatchingCollectionIsAnInterface) {
  HidDescriptor descriptor;
  descriptor.usesReportIds = true;
  // The keyboard collection sits on page 0x0001, which no filter pair names, so only the two
  // 0xFF00 collections become interfaces.
  HidCollection keyboard{0x0001, 0x06, {}, {{1, 8}}, {}};
  HidCollection commands{0xFF00, 0x02, {}, {{5, 64}}, {}};
  HidCollection data{0xFF00, 0x03, {}, {{6, 128}, {7, 256}}, {}};
  descriptor.collections = {keyboard, commands, data};
  const auto interfaces = MatchingInterfaces(descriptor, DeviceFilter(KeyboardFilter(5)));
  ASSERT_EQ(interfaces.size(), 2u);
  // The sizes are read as bits: 64 gives 8 bytes, and the data interface keeps report id 6 with 32
  // bytes, its larger report's 256 bits.
  EXPECT_EQ(interfaces[0].usage, 2);
  EXPECT_EQ(interfaces[0].outputReportId, 5);
  EXPECT_EQ(interfaces[0].outputLength, 8u);
  EXPECT_EQ(interfaces[1].usage, 3);
  EXPECT_EQ(interfaces[1].outputReportId, 6);
  EXPECT_EQ(interfaces[1].outputLength, 32u);
}

TEST(HidrawNode, OutputReportsAreFramedForTheInterface) {
  const std::uint8_t report[8] = {0x0A, 0x03, 0x01, 0, 0, 0, 0, 0x09};
  NodeInterface target;
  target.outputReportId = 5;
  target.outputLength = 16;

  // With report ids, the frame is the id byte, then the report, zero-padded to outputLength + 1,
  // here 17 bytes.
  const auto numbered = FrameOutputReport(true, target, report, 8);
  ASSERT_TRUE(numbered);
  std::vector<std::uint8_t> expected = {5, 0x0A, 0x03, 0x01, 0, 0, 0, 0, 0x09};
  expected.resize(17, 0);
  EXPECT_EQ(*numbered, expected);

  // Without report ids the bytes pass unchanged and are not padded to outputLength.
  const auto plain = FrameOutputReport(false, target, report, 8);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, std::vector<std::uint8_t>(report, report + 8));

  target.outputLength = 7;
  // 8 report bytes exceed an outputLength of 7.
  EXPECT_FALSE(FrameOutputReport(true, target, report, 8)) << "longer than the report";
  target.outputReportId = 0;
  target.outputLength = 64;
  // An outputReportId of 0 under report ids means the interface has no output report.
  EXPECT_FALSE(FrameOutputReport(true, target, report, 8)) << "no output report";
}

TEST(HidrawNode, InputReportsStartWithTheirReportId) {
  const std::uint8_t read[] = {0x08, 0x2A, 0x01};
  // Numbered reports already begin with their id; plain ones get a 0 id byte prepended, so callers
  // always see the id first.
  EXPECT_EQ(InputAsDelivered(true, read, 3), (std::vector<std::uint8_t>{0x08, 0x2A, 0x01}));
  EXPECT_EQ(InputAsDelivered(false, read, 3), (std::vector<std::uint8_t>{0x00, 0x08, 0x2A, 0x01}));
}

}  // namespace
}  // namespace qm::usb
